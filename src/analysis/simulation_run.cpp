// The trade simulator: the stocks chosen, each loaded once on a store of the run's own, its days walked through
// the buy and sell analyses, and every trade and unclosed position handed to the report.
#include "analysis/simulation_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/stock_workers.h"
#include "chart/slots.h"
#include "formula/condition.h"
#include "formula/context.h"
#include "formula/formula_text.h"
#include "formula/long_run.h"
#include "formula/series_evaluator.h"
#include "formula/series_needs.h"
#include "platform/exclusive_run.h"
#include "platform/text.h"
#include "store/lookups.h"
#include "store/periods.h"
#include "store/run_store.h"
#include "store/series.h"
#include "store/series_cut.h"
#include "store/series_reader.h"
#include "store/text_helpers.h"

namespace analysis {

namespace {

using platform::Currency;

// Analyses 0..2 are buy analyses 1..3 and 3..5 sell analyses 1..3, as the context numbers the simulation bars.
constexpr std::size_t kAnalyses = 6;
constexpr std::size_t kSaleAnalyses = 3;
// Only the part before the first "not" (the main test) and the one after it (the reset) are ever evaluated.
constexpr std::size_t kMainPart = 0;
constexpr std::size_t kResetPart = 1;
constexpr std::size_t kPartsEvaluated = 2;
constexpr int kIndividualStock = 1; // sim_analysis_option
constexpr int kSellFirstOption = 1; // sim_option
constexpr int kLastListingMarket = 3; // sim_jyoujyou 1..3 are listing codes, 4..7 kind codes 1..4
constexpr int kLastMarket = 7;
constexpr std::size_t kShortNameChars = 8;
constexpr std::size_t kUnitSharesValue = 8; // the ninth company value of a stock slot
// Loads end at the newest stored day: evaluation never reads past the day it is at, the trades may.
constexpr double kNewestDay = 1e9;

std::array<std::string, kAnalyses> analysistexts(const config::Settings::VemoSimulation& s)
{
    return { s.sim_buy_analysis, s.sim_buy_analysis2, s.sim_buy_analysis3, s.sim_sale_analysis, s.sim_sale_analysis2,
        s.sim_sale_analysis3 };
}

// An analysis as prepared once per run: its text's parts split at "not", the first two of them prepared.
struct Analysis {
    std::string text;
    std::vector<formula::Condition> parts;
};

std::string shortname(const std::string& name)
{
    const std::size_t blank = name.find(' ');
    return blank == std::string::npos ? platform::left_chars(name, kShortNameChars) : name.substr(0, blank);
}

int tradeshares(Currency unit)
{
    const double v = std::nearbyint(unit.to_double());
    return static_cast<int>(std::clamp(
        v, static_cast<double>(std::numeric_limits<int>::min()), static_cast<double>(std::numeric_limits<int>::max())));
}

// The daily, weekly and monthly bar counts of the series cut at a day: what the simulation bars record.
struct Counts {
    int daily = 0;
    int weekly = 0;
    int monthly = 0;
};

// How the parts of the analyses are evaluated at a day of the stock loaded in the context.
class Evaluator {
public:
    virtual ~Evaluator() = default;
    // The days first..last (1 ≤ first ≤ last ≤ daily_count) of the stock just loaded will be asked for.
    virtual void startstock(int first, int last) = 0;
    // Part `part` of analysis `a` at day d, leaving the context's trade price as the condition leaves it.
    virtual bool holds(std::size_t a, std::size_t part, int d) = 0;
    // Whether some comparison of that part has a value on both its sides at day d.
    virtual bool compared(std::size_t a, std::size_t part, int d) = 0;
    virtual Counts counts(int d) = 0;
    virtual void endstock() = 0;
};

// Each part prepared once per run and read from a term cache filled once per stock.
class WholeSeriesPath final : public Evaluator {
public:
    WholeSeriesPath(formula::Context& ctx, const std::array<Analysis, kAnalyses>& analyses)
        : ctx_(ctx)
        , analyses_(analyses)
    {
    }

    void startstock(int first, int last) override
    {
        endstock();
        cache_ = std::make_unique<formula::TermCache>(ctx_, first, last);
        periods(last);
    }

    bool holds(std::size_t a, std::size_t part, int d) override { return series(a, part).holds(d); }

    bool compared(std::size_t a, std::size_t part, int d) override { return series(a, part).compared(d); }

    Counts counts(int d) override
    {
        const std::size_t i = static_cast<std::size_t>(d);
        return { d, week_of_[i], month_of_[i] };
    }

    void endstock() override
    {
        for (std::unique_ptr<formula::ConditionSeries>& s : series_)
            s.reset();
        cache_.reset();
    }

private:
    formula::ConditionSeries& series(std::size_t a, std::size_t part)
    {
        std::unique_ptr<formula::ConditionSeries>& s = series_[a * kPartsEvaluated + part];
        if (!s)
            s = std::make_unique<formula::ConditionSeries>(*cache_, analyses_[a].parts[part]);
        return *s;
    }

    // The week and the month of each day 1..last. Stocks share their days, so the grouping of the stock before
    // is kept while the dates are the same.
    void periods(int last)
    {
        const std::vector<store::Bar>& days = ctx_.db.chart.daily_bars;
        const std::size_t end = static_cast<std::size_t>(last) + 1;
        bool same = dates_.size() == end;
        for (std::size_t d = 1; d < end && same; ++d)
            same = dates_[d] == days[d].date;
        if (same)
            return;
        dates_.assign(end, 0);
        week_of_.assign(end, 0);
        month_of_.assign(end, 0);
        for (std::size_t d = 1; d < end; ++d) {
            const bool first_day = d == 1;
            dates_[d] = days[d].date;
            week_of_[d] = week_of_[d - 1] + (first_day || store::weekbegins(days[d - 1].date, days[d].date) ? 1 : 0);
            month_of_[d] = month_of_[d - 1] + (first_day || store::monthbegins(days[d - 1].date, days[d].date) ? 1 : 0);
        }
    }

    formula::Context& ctx_;
    const std::array<Analysis, kAnalyses>& analyses_;
    std::unique_ptr<formula::TermCache> cache_;
    std::vector<double> dates_; // the days that week_of_ and month_of_ group
    std::array<std::unique_ptr<formula::ConditionSeries>, kAnalyses * kPartsEvaluated> series_;
    std::vector<int> week_of_;
    std::vector<int> month_of_;
};

// The way the days were first simulated: the analysis in force split at "not", prepared and evaluated afresh
// at every day, on the stock's series cut at that day as a load ending there would hold them (store::StoreCut,
// the cut the term cache reads too).
class PerBarPath final : public Evaluator {
public:
    PerBarPath(formula::Context& ctx, const std::array<Analysis, kAnalyses>& analyses)
        : ctx_(ctx)
        , analyses_(analyses)
    {
    }

    void startstock(int, int last) override { cut_ = std::make_unique<store::StoreCut>(ctx_.db, last); }

    bool holds(std::size_t a, std::size_t part, int d) override
    {
        const std::vector<std::string> parts = formula::splitnot(analyses_[a].text);
        if (part >= parts.size())
            return false;
        cut_->moveto(d);
        const store::CutInPlace in_place(*cut_, ctx_.db);
        return formula::conditionholds(ctx_, parts[part]);
    }

    bool compared(std::size_t a, std::size_t part, int d) override
    {
        if (part >= analyses_[a].parts.size())
            return false;
        cut_->moveto(d);
        const store::CutInPlace in_place(*cut_, ctx_.db);
        const formula::Condition& condition = analyses_[a].parts[part];
        return condition.compares([&](std::size_t j) {
            bool status = false;
            condition.side(j).value(ctx_, 0, status);
            return status;
        });
    }

    Counts counts(int d) override
    {
        cut_->moveto(d);
        const store::StockSeries& cut = cut_->chart().series();
        return { cut.daily_count, cut.weekly_count, cut.monthly_count };
    }

    void endstock() override { cut_.reset(); }

private:
    formula::Context& ctx_;
    const std::array<Analysis, kAnalyses>& analyses_;
    std::unique_ptr<store::StoreCut> cut_;
};

// A stock's simulation as the report takes it: every completed trade, then its unclosed positions.
struct StockOutcome {
    SimulatedStock stock;
    std::vector<SimulatedTradeRecord> trades;
    std::vector<UnclosedPosition> unclosed;
    std::unique_ptr<SimulationSink::Prepared> prepared; // what the report made of the trades on the worker
    bool evaluated = false; // a day of the stock was tested
    bool compared = false; // … and on one of them a comparison of the analysis in force had both its values
};

// Terms whose value a stock may take over from the stock simulated before it: the trade values (0 until the run
// first trades) and the bars at which the analyses last fired (the simulation keywords).
constexpr std::array<std::string_view, 4> kTradeTerms { "買い値", "買い日付", "売り値", "売り日付" };
constexpr std::string_view kSimulationKeyword = "simulation"; // simulationbuy1, wsimulationsale2, …

bool names(const std::string& text, std::string_view term) { return text.find(term) != std::string::npos; }

// True when no stock's trades can depend on the stock simulated before it, so that the stocks may be simulated
// in any order on any thread. A stock sets the opening side's trade values before it first tests the closing
// side, so the closing side may read those (the default loss cut reads 買い値 in a buy-first run); anything else
// reading a trade value or a simulation keyword may read what the stock before left.
bool stocksindependent(const config::Settings::VemoSimulation& settings, SimulationSide side)
{
    const std::array<std::string, kAnalyses> texts = analysistexts(settings);
    const bool buy_first = side == SimulationSide::BuyFirst;
    for (std::size_t a = 0; a < kAnalyses; ++a) {
        const bool closing = (a >= kSaleAnalyses) == buy_first;
        if (names(texts[a], kSimulationKeyword))
            return false;
        for (std::size_t t = 0; t < kTradeTerms.size(); ++t) {
            const bool opening_value = (t < 2) == buy_first; // 買い値 and 買い日付 are a buy-first run's entry
            if (names(texts[a], kTradeTerms[t]) && !(closing && opening_value))
                return false;
        }
    }
    return true;
}

SimulationSide runside(const config::Settings::VemoSimulation& settings)
{
    return settings.sim_option == kSellFirstOption ? SimulationSide::SellFirst : SimulationSide::BuyFirst;
}

// Simulates stock after stock on a store of its own: one per thread of the run. The trade values and the fired
// analyses' bars that the context keeps go on from one stock to the next, as the run has always let them.
class StockSimulator final : public StockWorker<StockOutcome> {
public:
    StockSimulator(
        const SimulationJob& job, const std::vector<int>& walk, const std::optional<store::StockSlot>& second)
        : job_(job)
        , walk_(walk)
        , long_(job.db, { std::nullopt, job.Vemoinidir, job.sar })
        , run_(long_.store())
        , ctx_(long_.context())
        , reader_(job.options.random_dir)
        , side_(runside(job.settings))
    {
        const std::array<std::string, kAnalyses> texts = analysistexts(job.settings);
        for (std::size_t a = 0; a < kAnalyses; ++a) {
            analyses_[a].text = texts[a];
            const std::vector<std::string> parts = formula::splitnot(texts[a]);
            for (std::size_t p = 0; p < parts.size() && p < kPartsEvaluated; ++p) {
                const formula::Condition& c = analyses_[a].parts.emplace_back(parts[p]);
                needs_ = store::combinedneeds(needs_, formula::seriesneeds(c));
            }
        }
        if (job.path == SimulationPath::PerBar)
            evaluator_ = std::make_unique<PerBarPath>(ctx_, analyses_);
        else
            evaluator_ = std::make_unique<WholeSeriesPath>(ctx_, analyses_);
        if (second) {
            run_.second_slot = *second;
            second_record_ = second->record;
        }
    }

    StockOutcome work(std::size_t item) override
    {
        StockOutcome out;
        out.stock = simulatedstock(run_, walk_[item]);
        simulate(out);
        // The trades' text is laid out here, beside the other workers, rather than in turn on the thread that
        // takes every stock.
        if (!out.trades.empty())
            out.prepared = job_.report.prepare(out.stock, out.trades);
        return out;
    }

    // The stock at master position p as the report names it, its shares not yet known.
    static SimulatedStock simulatedstock(const store::Database& db, int p)
    {
        const store::StockRec& rec = db.stock_table[static_cast<std::size_t>(p)];
        SimulatedStock stock;
        stock.master_index = p;
        stock.data_record = rec.data_record;
        stock.code = rec.code;
        stock.name = rec.name;
        stock.short_name = shortname(rec.name);
        return stock;
    }

private:
    // A position opened at a price.
    struct Entry {
        Currency price;
        double date = 0;
    };

    // The largest day of the loaded series dated on or before `date`; 1 when none is.
    int dayonorbefore(double date) const
    {
        for (int d = run_.chart.daily_count; d >= 1; --d)
            if (run_.chart.daily_bars[static_cast<std::size_t>(d)].date <= date)
                return d;
        return 1;
    }

    const store::Bar& bar(int d) const { return run_.chart.daily_bars[static_cast<std::size_t>(d)]; }

    // A day that can be traded at its open: one with data (a day without data stores 0 for every price).
    bool opens(int d) const { return bar(d).hasdata() && bar(d).open > Currency(0); }

    // The first day from `from` on, up to the newest stored day, that can be traded at its open; 0 when none is.
    int openday(int from) const
    {
        for (int d = from; d <= run_.chart.daily_count; ++d)
            if (opens(d))
                return d;
        return 0;
    }

    void record(std::size_t analysis, int d)
    {
        const Counts c = evaluator_->counts(d);
        ctx_.simulation_bars[analysis] = c.daily;
        ctx_.wsimulation_bars[analysis] = c.weekly;
        ctx_.msimulation_bars[analysis] = c.monthly;
    }

    void settrade(bool buy, Currency price, double date)
    {
        if (buy) {
            ctx_.trade.buy_price = price;
            ctx_.trade.buy_date = date;
        } else {
            ctx_.trade.sell_price = price;
            ctx_.trade.sell_date = date;
        }
    }

    void simulate(StockOutcome& out)
    {
        const store::StockRec& rec = run_.stock_table[static_cast<std::size_t>(out.stock.master_index)];
        chart::findworkmeigararaw(run_, rec.code);
        run_.cur_slot = run_.work_slot;
        out.stock.shares = tradeshares(run_.cur_slot.fin[kUnitSharesValue]);
        store::loadneeded(run_, job_.options, rec.data_record, second_record_, kNewestDay, &reader_, needs_);
        if (run_.chart.daily_count >= 1)
            days(out);
    }

    void days(StockOutcome& out)
    {
        const SimulatedStock& stock = out.stock;
        std::vector<UnclosedPosition>& unclosed = out.unclosed;
        const int n = run_.chart.daily_count; // the newest stored day
        const int first = dayonorbefore(job_.settings.sim_start_date);
        const int last = dayonorbefore(job_.settings.sim_end_date);
        if (first > last)
            return;
        const bool buy_first = side_ == SimulationSide::BuyFirst;
        bool holding = false;
        bool priced = false; // the open position has an entry price (an entry found on day n without the
                             // same-day open has none)
        Entry entry;
        int stage = 0;
        std::size_t in_force = 0;
        evaluator_->startstock(first, last);
        for (int d = first; d <= last; ++d) {
            // A day without data fires nothing, as a screening hit needs a trade on its analysis day: a stock's
            // suspension neither trades nor triggers a loss cut on its zero close.
            if (!bar(d).hasdata())
                continue;
            const bool buy_side = buy_first != holding;
            const std::size_t base = buy_side ? 0 : kSaleAnalyses;
            if (stage == 0)
                in_force = base;
            const bool fired = evaluator_->holds(in_force, kMainPart, d);
            out.evaluated = true;
            out.compared = out.compared || fired || evaluator_->compared(in_force, kMainPart, d);
            if (fired) {
                if (stage == 0 && !analyses_[base + 1].text.empty()) {
                    record(base, d);
                    in_force = base + 1;
                    stage = 1;
                    continue;
                }
                if (stage == 1 && !analyses_[base + 2].text.empty()) {
                    record(base + 1, d);
                    in_force = base + 2;
                    stage = 2;
                    continue;
                }
                record(base + static_cast<std::size_t>(stage), d);
                stage = 0;
                if (!holding) {
                    if (d == n && !job_.sim_sameday_open) {
                        // No day follows to open at yet: a position without a price that nothing reports.
                        holding = true;
                        priced = false;
                        continue;
                    }
                    // A day without data has no open to trade at: the next day with one is taken.
                    const bool sameday = job_.sim_sameday_open && opens(d);
                    const int at = sameday ? d : openday(d + 1);
                    if (at == 0) {
                        unclosed.push_back(
                            { UnclosedReason::EntryUnpriced, side_, Currency(0), bar(d).date, bar(d).date });
                        continue;
                    }
                    holding = true;
                    priced = true;
                    entry = { bar(at).open, bar(at).date };
                    settrade(buy_first, entry.price, entry.date);
                    if (sameday)
                        --d; // the exit side is tested on the entry day itself
                    continue;
                }
                // Without the same-day close an exit found on the newest day has no price yet: the position
                // stays open.
                if (d == n && !job_.sim_close_exit)
                    continue;
                holding = false;
                if (!priced)
                    continue;
                SimulatedTradeRecord trade;
                trade.side = side_;
                trade.entry_code = stock.code;
                trade.entry_name = stock.name;
                trade.entry_price = entry.price;
                trade.entry_date = entry.date;
                if (job_.sim_close_exit) {
                    trade.exit_price = ctx_.trade_price != Currency(0) ? ctx_.trade_price : bar(d).close;
                    trade.exit_date = bar(d).date;
                } else {
                    const int at = openday(d + 1);
                    if (at == 0) {
                        unclosed.push_back(
                            { UnclosedReason::ExitUnpriced, side_, entry.price, entry.date, bar(d).date });
                        continue;
                    }
                    trade.exit_price = bar(at).open;
                    trade.exit_date = bar(at).date;
                }
                settrade(!buy_first, trade.exit_price, trade.exit_date);
                out.trades.push_back(trade);
                continue;
            }
            if (analyses_[in_force].parts.size() < kPartsEvaluated || !evaluator_->holds(in_force, kResetPart, d))
                continue;
            stage = 0;
            if (holding && priced)
                unclosed.push_back({ UnclosedReason::Dropped, side_, entry.price, entry.date, bar(d).date });
            holding = false;
        }
        evaluator_->endstock();
        if (holding && priced)
            unclosed.push_back({ UnclosedReason::OpenAtEnd, side_, entry.price, entry.date, bar(last).date });
    }

    const SimulationJob& job_;
    const std::vector<int>& walk_; // the master positions of the run's stocks
    formula::LongRun long_;
    store::Database& run_;
    formula::Context& ctx_;
    store::SeriesReader reader_;
    SimulationSide side_;
    std::array<Analysis, kAnalyses> analyses_;
    store::SeriesNeeds needs_;
    std::unique_ptr<Evaluator> evaluator_;
    int second_record_ = 0;
};

// The run's state for one call: the stocks chosen on a store of its own, simulated on the run's stock
// simulators, and reported in their order.
class Run {
public:
    Run(const SimulationJob& job, SimulationResult& result)
        : job_(job)
        , result_(result)
        , run_(store::runstore(job.db))
    {
        for (const std::string& text : analysistexts(job.settings)) {
            const std::vector<std::string> parts = formula::splitnot(text);
            for (std::size_t p = 0; p < parts.size() && p < kPartsEvaluated; ++p)
                needs_ = store::combinedneeds(needs_, formula::seriesneeds(formula::Condition(parts[p])));
        }
    }

    void go()
    {
        choosesecond();
        if (result_.outcome == SimulationResult::Outcome::Failed)
            return;
        const std::vector<int> walk = stocks();
        const int threads = stocksindependent(job_.settings, runside(job_.settings)) ? std::max(1, job_.threads) : 1;
        std::vector<std::unique_ptr<StockWorker<StockOutcome>>> workers;
        for (int t = 0; t < threads; ++t)
            workers.push_back(std::make_unique<StockSimulator>(job_, walk, second_));
        job_.report.runstart(runside(job_.settings));
        OrderedSteps<StockOutcome> steps;
        steps.before = [&](std::size_t i) {
            if (job_.status)
                job_.status(simulationstatus(StockSimulator::simulatedstock(run_, walk[i])));
            return true;
        };
        steps.take = [&](std::size_t, StockOutcome&& out) {
            examined_ += out.evaluated ? 1 : 0;
            valued_ += out.compared ? 1 : 0;
            result_.trades += static_cast<int>(out.trades.size());
            if (!out.trades.empty())
                job_.report.trades(out.stock, out.trades, std::move(out.prepared));
            ++result_.stocks;
            job_.report.stockend(out.stock, out.unclosed);
        };
        steps.after = [&](std::size_t i) {
            if (i + 1 < walk.size() && job_.stop_requested && job_.stop_requested()) {
                result_.outcome = SimulationResult::Outcome::Stopped;
                return false;
            }
            return true;
        };
        orderedwork(walk.size(), workers, steps);
        job_.report.runend(result_.outcome == SimulationResult::Outcome::Stopped);
        // Without a word a run whose analyses read nothing would look like one that found no trade.
        if (result_.outcome == SimulationResult::Outcome::Done && examined_ > 0 && valued_ == 0
            && result_.notice.empty())
            result_.notice = std::string(kSimulationNoValueMessage);
    }

private:
    // The second stock's series are loaded only where a part names them; without them a code the master lacks
    // does not matter.
    void choosesecond()
    {
        if (!needs_.second)
            return;
        std::string code = job_.settings.sim_meigaracode2;
        if (chart::findworkmeigara(run_, code) == store::kNoValue) {
            result_.outcome = SimulationResult::Outcome::Failed;
            result_.reason = "第二銘柄コード：" + code + "が見つかりません。";
            return;
        }
        second_ = run_.work_slot;
    }

    bool inmarket(const store::StockRec& stock) const
    {
        const int market = job_.settings.sim_jyoujyou;
        if (market == 0)
            return true;
        if (market < 0 || market > kLastMarket)
            return false;
        if (market <= kLastListingMarket)
            return stock.market == market;
        return stock.kind == market - kLastListingMarket;
    }

    // The master positions to simulate, in ascending order. An individual text that is a whole code takes that
    // stock alone; any other text the stocks whose stored code begins with it (case-sensitive; the empty text
    // every stock).
    std::vector<int> stocks()
    {
        std::vector<int> chosen;
        if (job_.settings.sim_analysis_option == kIndividualStock) {
            const std::string& text = job_.settings.sim_meigaracode;
            const int whole = store::findstockrecord(run_, text);
            if (whole != store::kNoValue) {
                chosen.push_back(whole);
            } else {
                for (int p = 2; p <= run_.stock_count; ++p)
                    if (run_.stock_table[static_cast<std::size_t>(p)].code.compare(0, text.size(), text) == 0)
                        chosen.push_back(p);
            }
            if (chosen.empty())
                result_.notice = "銘柄コード：" + store::removeblanks(text) + "が見つかりません。";
        } else {
            for (int p = 2; p <= run_.stock_count; ++p)
                if (inmarket(run_.stock_table[static_cast<std::size_t>(p)]))
                    chosen.push_back(p);
        }
        std::erase_if(chosen, [this](int p) {
            const store::StockRec& stock = run_.stock_table[static_cast<std::size_t>(p)];
            return (stock.deleted != 0 && job_.options.deleteshow_check != 1) || stock.data_record < 2;
        });
        return chosen;
    }

    const SimulationJob& job_;
    SimulationResult& result_;
    store::Database run_;
    store::SeriesNeeds needs_;
    std::optional<store::StockSlot> second_; // none when no part reads the second stock
    int examined_ = 0; // stocks of which a day was tested
    int valued_ = 0; // … of which a comparison had both its values on a day
};

} // namespace

std::string simulationstatus(const SimulatedStock& stock)
{
    return std::string(kSimulationStatusHead) + stock.short_name + "（" + store::removeblanks(stock.code) + "）";
}

SimulationResult simulationrun(const SimulationJob& job, SimulationState& state)
{
    SimulationResult result;
    const platform::ExclusiveRun exclusive(state.running);
    if (exclusive.refused()) {
        result.outcome = SimulationResult::Outcome::Refused;
        result.reason = "売買シミュレーションは実行中です。";
        return result;
    }
    try {
        Run run(job, result);
        run.go();
    } catch (const SimulationReportFailed& e) {
        result.outcome = SimulationResult::Outcome::Failed;
        result.reason = e.what();
    }
    return result;
}

} // namespace analysis
