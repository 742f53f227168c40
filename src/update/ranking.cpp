// The ranking analysis, its ranking order, the ranking file written whole and its history copies.
#include "update/ranking.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <system_error>

#include "chart/slots.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "formula/context.h"
#include "formula/evaluator.h"
#include "formula/long_run.h"
#include "formula/rank_history.h"
#include "formula/series_evaluator.h"
#include "formula/series_needs.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/market_stats_file.h"
#include "store/periods.h"
#include "store/rank_file.h"
#include "store/series.h"
#include "store/series_reader.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "update/market_stats.h"

namespace update {

namespace fs = std::filesystem;
using platform::Currency;

namespace {

constexpr int kDaily = 0;
constexpr int kWeekly = 1;
constexpr std::size_t kTitleChars = 5;
// The item values a run over many dates keeps at once (8 bytes each): more dates than fit load the market again.
constexpr std::size_t kValuesPerPass = 4'000'000;
// The ranking order shows its progress once per this many records (and at each item's last), not at every one
// of its up to 28 × stock_count records.
constexpr int kOrderLineStep = 256;
// The rank scopes, in the order they are ranked: all markets, then NY, NA and the other markets.
constexpr int kScopes = 4;
// A formula that reads a ranking position reads the ranking of the run before it.
constexpr std::string_view kRankPositionName = "ランキング順位";

std::string runcaption(int period)
{
    switch (period) {
    case kDaily:
        return std::string(kRankingTitle);
    case kWeekly:
        return "ポルカナ（週間株価ランキング分析）";
    default:
        return "ポルカナ（月間株価ランキング分析）";
    }
}

std::string ordercaption(int scope, int item)
{
    static constexpr const char* kScopeNames[kScopes] = { "全市場", "ＮＹ市場", "ＮＡ市場", "他市場" };
    static constexpr const char* kDigits[store::kRankItems + 1] = { "０", "１", "２", "３", "４", "５", "６", "７" };
    return std::string("ポルカナ（") + kScopeNames[scope] + "株価ランキング" + kDigits[item] + "順位セット）";
}

// The formulas of the items that have one, each prepared and tokenised once per run.
struct Items {
    std::vector<int> used; // item numbers 1..7 with a formula, ascending
    std::vector<formula::Formula> formulas; // parallel to `used`
    std::array<bool, store::kRankItems + 1> set {};
    bool reads_ranking = false;
    store::SeriesNeeds needs;
};

Items prepareitems(const RankingSetup& setup, int period)
{
    Items items;
    for (int k = 1; k <= store::kRankItems; ++k) {
        const std::string& text = setup.rankanalysis[static_cast<std::size_t>(k)];
        if (text.empty())
            continue;
        items.used.push_back(k);
        items.set[static_cast<std::size_t>(k)] = true;
        const formula::Formula& f = items.formulas.emplace_back(text);
        if (f.prepared().find(kRankPositionName) != std::string::npos)
            items.reads_ranking = true;
        items.needs = store::combinedneeds(items.needs, formula::seriesneeds(f, period));
    }
    // The statistics read the latest bars of the run's own period.
    if (period == kWeekly)
        items.needs.chart.weekly = true;
    else if (period != kDaily)
        items.needs.chart.monthly = true;
    return items;
}

// One analysis date of a run: where it falls and what the stock loop gathered for it.
struct DateRun {
    std::string text; // the analysis date as given
    double run_date = 0; // the axis stock's last stored day on or before it
    store::AnaRec added; // the stocks' statistics, added from zero
    std::vector<double> values; // (master position − 2) × items used + item's place
};

template <std::size_t N, typename T> void addarray(std::array<T, N>& into, const std::array<T, N>& from)
{
    for (std::size_t i = 0; i < N; ++i)
        into[i] = static_cast<T>(into[i] + from[i]);
}

// The statistics the run leaves: the record before it, its cleared ranges emptied, with the stocks added.
store::AnaRec finishedstats(const store::AnaRec& before, const store::AnaRec& added, double run_date, int period)
{
    store::AnaRec s = before;
    clearmarketstats(s);
    s.ana_date = run_date;
    s.ana_period = static_cast<std::uint8_t>(period);
    addarray(s.rise_by_market, added.rise_by_market);
    addarray(s.fall_by_market, added.fall_by_market);
    addarray(s.rise_by_industry, added.rise_by_industry);
    addarray(s.fall_by_industry, added.fall_by_industry);
    addarray(s.rise_by_band, added.rise_by_band);
    addarray(s.fall_by_band, added.fall_by_band);
    addarray(s.volume_by_market, added.volume_by_market);
    addarray(s.volume_by_industry, added.volume_by_industry);
    addarray(s.volume_by_band, added.volume_by_band);
    addarray(s.turnover_by_market, added.turnover_by_market);
    addarray(s.turnover_by_industry, added.turnover_by_industry);
    addarray(s.turnover_by_band, added.turnover_by_band);
    return s;
}

// The last of daily[1..count] dated on or before `date`; 0 when none is.
int dayon(const std::vector<store::Bar>& daily, int count, double date)
{
    auto first = daily.begin() + 1;
    auto it
        = std::upper_bound(first, first + count, date, [](double d, const store::Bar& bar) { return d < bar.date; });
    return static_cast<int>(it - first);
}

// The days from..to merged into one bar, as a load that ends at `to` builds its last week or month.
store::Bar merged(const std::vector<store::Bar>& daily, int from, int to)
{
    std::vector<store::Bar> days(daily.begin() + from - 1, daily.begin() + to + 1);
    days[0] = store::Bar {};
    std::vector<store::Bar> out;
    store::groupbars(days, to - from + 1, std::vector<int> { 1 }, out);
    return out[1];
}

int periodstart(const std::vector<store::Bar>& daily, int d, int period)
{
    auto begins = [&](int day) {
        const double before = daily[static_cast<std::size_t>(day - 1)].date;
        const double date = daily[static_cast<std::size_t>(day)].date;
        return period == kWeekly ? store::weekbegins(before, date) : store::monthbegins(before, date);
    };
    while (d > 1 && !begins(d))
        --d;
    return d;
}

// The stock's statistics at day d of its loaded series: the period's latest bar as a load ending at day d leaves
// it, and the one before.
void addstatsat(store::AnaRec& stats, const store::Database& run, const store::StockRec& stock, int d, int period)
{
    const std::vector<store::Bar>& daily = run.chart.daily_bars;
    if (d == run.chart.daily_count) {
        const std::vector<store::Bar>& bars = period == kDaily ? daily
            : period == kWeekly                                ? run.chart.weekly_bars
                                                               : run.chart.monthly_bars;
        const int n = period == kDaily ? run.chart.daily_count
            : period == kWeekly        ? run.chart.weekly_count
                                       : run.chart.monthly_count;
        if (n >= 1)
            addmarketstat(stats, stock, bars[static_cast<std::size_t>(n)],
                n >= 2 ? &bars[static_cast<std::size_t>(n - 1)] : nullptr);
        return;
    }
    if (period == kDaily) {
        addmarketstat(stats, stock, daily[static_cast<std::size_t>(d)],
            d >= 2 ? &daily[static_cast<std::size_t>(d - 1)] : nullptr);
        return;
    }
    const int start = periodstart(daily, d, period);
    const store::Bar latest = merged(daily, start, d);
    if (start == 1) {
        addmarketstat(stats, stock, latest, nullptr);
        return;
    }
    const store::Bar before = merged(daily, periodstart(daily, start - 1, period), start - 1);
    addmarketstat(stats, stock, latest, &before);
}

double headerdate(const fs::path& file)
{
    platform::RecordFile f(file, store::kRankRecordLength, platform::RecordFile::Mode::Read);
    return f.read(1).f64(2);
}

// Ranks over all markets and within each market, written into rank_table's records (element j is the stock at
// master position j + 1): for each set item, rank 1 for the largest value; equal values take consecutive ranks in
// the order the heap sort leaves them, each sort of a scope starting from the order its previous sort left.
void rankingorderset(std::vector<store::RankRec>& rank_table, int count, store::Database& run,
    const std::array<bool, store::kRankItems + 1>& set, RunDisplay& display)
{
    store::RankWork work;
    work.rank_header_copy.stock_count = static_cast<std::int16_t>(count);
    const std::size_t size = static_cast<std::size_t>(count) + 1;
    work.rank_sort_all.assign(size, store::RankRec {});
    work.rank_sort_ny.assign(size, store::RankRec {});
    work.rank_sort_na.assign(size, store::RankRec {});
    work.rank_sort_other.assign(size, store::RankRec {});
    std::vector<store::RankRec>* markets[] = { &work.rank_sort_ny, &work.rank_sort_na, &work.rank_sort_other };
    // The sorts take their scope and counts from the store; the ranking loaded there keeps its own.
    const std::array<int, 4> loaded_counts = run.rank_market_counts;
    const int loaded_market = run.rank_market;
    run.rank_market_counts = {};
    for (int j = 1; j <= count; ++j) {
        const store::RankRec& rec = rank_table[static_cast<std::size_t>(j)];
        work.rank_sort_all[static_cast<std::size_t>(j)] = rec;
        const int found = store::findstockrecord(run, rec.code, store::CodeMatch::Exact);
        const int market = found == store::kNoValue ? 0 : run.stock_table[static_cast<std::size_t>(found)].market;
        const std::size_t group = market == 1 ? 0 : market == 2 ? 1 : 2;
        int& n = run.rank_market_counts[group];
        (*markets[group])[static_cast<std::size_t>(++n)] = rec;
        ++run.rank_market_counts[3];
    }
    const std::vector<store::RankRec>* sorted[kScopes]
        = { &work.rank_sort_all, &work.rank_sort_ny, &work.rank_sort_na, &work.rank_sort_other };
    for (int scope = 0; scope < kScopes; ++scope) {
        const int n = scope == 0 ? count : run.rank_market_counts[static_cast<std::size_t>(scope - 1)];
        for (int k = 1; k <= store::kRankItems; ++k) {
            if (!set[static_cast<std::size_t>(k)])
                continue;
            display.caption(ordercaption(scope, k));
            run.rank_market = scope;
            store::sortupdaterank(work, run, k, 1);
            for (int j = 1; j <= n; ++j) {
                const store::RankRec& rec = (*sorted[scope])[static_cast<std::size_t>(j)];
                rank_table[static_cast<std::size_t>(rec.position)]
                    .ranks[static_cast<std::size_t>(scope)][static_cast<std::size_t>(k)]
                    = static_cast<std::int16_t>(j);
                if (j % kOrderLineStep == 0 || j == n)
                    display.line(store::removeblanks(rec.code), static_cast<int>(100.0 * j / n));
            }
        }
    }
    run.rank_market_counts = loaded_counts;
    run.rank_market = loaded_market;
}

class Run {
public:
    Run(const RankingJob& job, int period)
        : job_(job)
        , period_(period)
        , setup_(job.setup)
        , items_(prepareitems(job.setup, period))
        , long_(job.db, { setup_.AnalysisSystemFirstFile, setup_.Vemoinidir, setup_.sar })
        , run_(long_.store())
        , ctx_(long_.context())
    {
        ctx_.ranking_period = period;
        header_ = job.db.rank_header;
        stats_ = job.db.ana_state;
    }

    // Resolves every analysis date against the axis stock; throws RankingFailed before anything is written.
    void resolve(const std::vector<std::string>& texts)
    {
        std::string axis_code = setup_.correlation_meigaracode;
        if (chart::findworkmeigara(run_, axis_code) == store::kNoValue)
            throw RankingFailed("基準銘柄コード：" + setup_.correlation_meigaracode
                + "が銘柄一覧に見つからないため、ランキング分析の日付を決められません。");
        run_.second_slot = run_.work_slot;
        axis_record_ = run_.second_slot.record;
        std::vector<double> dates;
        double last = 0;
        for (const std::string& text : texts) {
            const std::optional<double> date = platform::parsedate(store::removeblanks(text));
            if (!date)
                throw RankingFailed("分析日付：" + text + "は日付ではありません。");
            dates.push_back(*date);
            last = std::max(last, *date);
        }
        store::loadsecondseries(run_, job_.options, axis_record_, last, &reader(), store::kDailyOnly);
        const std::vector<store::Bar>& axis = run_.second.daily_bars;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const int d = dayon(axis, run_.second.daily_count, dates[i]);
            if (d < 1)
                throw RankingFailed("分析日付：" + texts[i] + "は、株価データの最初の日付（"
                    + platform::formatdate(axis[1].date) + "）より前です。");
            DateRun& r = dates_.emplace_back();
            r.text = texts[i];
            r.run_date = axis[static_cast<std::size_t>(d)].date;
        }
    }

    bool readsranking() const { return items_.reads_ranking; }
    std::size_t datecount() const { return dates_.size(); }

    // Runs the stock loop over dates first..end − 1 together, then writes each of them in turn, each followed
    // by `after(files)` (the rotation), and `done()` once it stands. A date's files and what `after` writes through
    // `files` are one transaction (the job's, or one of the date's own committed before the next date), so a kill or a
    // failure never leaves a ranking without its history rotation; a date that fails leaves the run's memory as the
    // last date that stood.
    template <typename After, typename Done> void pass(std::size_t first, std::size_t end, After&& after, Done&& done)
    {
        stockloop(first, end);
        for (std::size_t i = first; i < end; ++i) {
            const Kept kept = keep();
            try {
                std::optional<platform::FileTransaction> own;
                platform::FileTransaction& files = job_.transaction ? *job_.transaction : own.emplace();
                write(dates_[i], files);
                after(files);
                if (own)
                    own->commit();
            } catch (...) {
                restore(kept);
                throw;
            }
            done();
            if (items_.reads_ranking) {
                // The next date reads this one's ranking, as a run of its own would after the windows reread it.
                // The run's own copy of the ranking between dates is read without a word.
                platform::SilentPrompter quiet;
                store::loadrankfile(run_, setup_.Vemoinidir, std::string(kRankFileName), quiet, setup_.rank_sort_key,
                    setup_.rank_sort_array);
            }
            dates_[i].values = {};
        }
    }

    // The dates that one stock loop can hold.
    std::size_t datesperpass() const
    {
        const std::size_t per_date
            = std::max<std::size_t>(1, items_.used.size()) * static_cast<std::size_t>(std::max(run_.stock_count, 1));
        return std::max<std::size_t>(1, kValuesPerPass / per_date);
    }

    // What the caller's store takes after a file was written: the ranking read again, the statistics and the
    // history dates.
    void publish()
    {
        if (!written_)
            return;
        store::Database& db = job_.db;
        store::loadrankfile(db, setup_.Vemoinidir, std::string(kRankFileName), job_.prompter, setup_.rank_sort_key,
            setup_.rank_sort_array);
        db.ana_state = stats_;
        db.date_table = run_.date_table;
        db.date_count = run_.date_count;
    }

    store::Database& store() { return run_; }

private:
    store::SeriesReader& reader()
    {
        if (!reader_)
            reader_ = std::make_unique<store::SeriesReader>(job_.options.random_dir);
        return *reader_;
    }

    void stockloop(std::size_t first, std::size_t end)
    {
        const std::size_t used = items_.used.size();
        const int stocks = run_.stock_count;
        double last_date = 0;
        for (std::size_t i = first; i < end; ++i) {
            dates_[i].added = store::AnaRec {};
            dates_[i].values.assign(used * static_cast<std::size_t>(std::max(stocks - 1, 0)), 0.0);
            last_date = std::max(last_date, dates_[i].run_date);
        }
        job_.display.caption(runcaption(period_));
        const double error_value = static_cast<double>(setup_.RankErrDefault);
        std::vector<int> days(end - first);
        for (int p = 2; p <= stocks; ++p) {
            const store::StockRec& stock = run_.stock_table[static_cast<std::size_t>(p)];
            job_.display.line(store::removeblanks(stock.code), static_cast<int>(100.0f * p / stocks));
            auto value = [&](std::size_t date, std::size_t u) -> double& {
                return dates_[date].values[static_cast<std::size_t>(p - 2) * used + u];
            };
            if (stock.data_record < 2 || chart::findworkmeigararaw(run_, stock.code) == store::kNoValue) {
                // A master record without a data record has no bars: its items have no value.
                for (std::size_t i = first; i < end; ++i)
                    for (std::size_t u = 0; u < used; ++u)
                        value(i, u) = error_value;
                continue;
            }
            run_.cur_slot = run_.work_slot;
            store::loadneeded(run_, job_.options, stock.data_record, axis_record_, last_date, &reader(), loadneeds());
            int low = run_.chart.daily_count;
            const store::StockRec counted = marketstatstock(job_.db, stock); // the run's store holds no deleted list
            for (std::size_t i = first; i < end; ++i) {
                days[i - first] = std::max(1, dayon(run_.chart.daily_bars, run_.chart.daily_count, dates_[i].run_date));
                low = std::min(low, days[i - first]);
                addstatsat(dates_[i].added, run_, counted, days[i - first], period_);
            }
            if (used == 0)
                continue;
            if (end - first == 1 && days[0] == run_.chart.daily_count) {
                for (std::size_t u = 0; u < used; ++u) {
                    bool ok = true;
                    const Currency v = items_.formulas[u].value(ctx_, 0, ok);
                    value(first, u) = ok ? v.to_double() : error_value;
                }
                continue;
            }
            formula::TermCache cache(ctx_, low, run_.chart.daily_count);
            for (std::size_t u = 0; u < used; ++u) {
                formula::FormulaSeries series(cache, items_.formulas[u]);
                for (std::size_t i = first; i < end; ++i) {
                    bool ok = true;
                    const Currency v = series.value(days[i - first], ok);
                    value(i, u) = ok ? v.to_double() : error_value;
                }
            }
        }
    }

    store::SeriesNeeds loadneeds() const { return items_.needs; }

    // What a date's write and rotation change in memory, to be put back when the date does not stand.
    struct Kept {
        store::RankHeader header;
        store::AnaRec stats;
        bool written;
        store::AnaRec ana_state;
        std::vector<double> date_table;
        int date_count;
        store::RankHeader rank_header;
    };
    Kept keep() const
    {
        return { header_, stats_, written_, run_.ana_state, run_.date_table, run_.date_count, run_.rank_header };
    }
    void restore(const Kept& k)
    {
        header_ = k.header;
        stats_ = k.stats;
        written_ = k.written;
        run_.ana_state = k.ana_state;
        run_.date_table = k.date_table;
        run_.date_count = k.date_count;
        run_.rank_header = k.rank_header;
    }

    void write(const DateRun& date, platform::FileTransaction& files)
    {
        const int stocks = run_.stock_count;
        const int count = std::max(stocks - 1, 0);
        store::RankHeader header = header_;
        header.stock_count = static_cast<std::int16_t>(count);
        header.date = date.run_date;
        header.period = static_cast<std::uint8_t>(period_);
        for (int k = 1; k <= store::kRankItems; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k);
            header.item_flags[kk] = items_.set[kk] ? -1 : 0;
            header.item_titles[kk] = rankitemtitle(setup_.rankkoumoku[kk]);
        }
        std::vector<store::RankRec> table(static_cast<std::size_t>(count) + 1);
        const std::size_t used = items_.used.size();
        for (int p = 2; p <= stocks; ++p) {
            const store::StockRec& stock = run_.stock_table[static_cast<std::size_t>(p)];
            store::RankRec& rec = table[static_cast<std::size_t>(p - 1)];
            rec.code = stock.code;
            rec.position = static_cast<std::int16_t>(p - 1);
            rec.name = stock.name;
            rec.values[0] = p;
            for (std::size_t u = 0; u < used; ++u)
                rec.values[static_cast<std::size_t>(items_.used[u])]
                    = date.values[static_cast<std::size_t>(p - 2) * used + u];
        }
        rankingorderset(table, count, run_, items_.set, job_.display);

        // The whole file: the header, each stock's record at its data record, every other record empty.
        int records = 1;
        for (int p = 2; p <= stocks; ++p)
            records = std::max(records, run_.stock_table[static_cast<std::size_t>(p)].data_record);
        const std::string empty = store::encoderankrec(store::RankRec {}).bytes();
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(records) * store::kRankRecordLength);
        bytes += store::encoderankheader(header).bytes();
        for (int r = 2; r <= records; ++r)
            bytes += empty;
        for (int p = 2; p <= stocks; ++p) {
            const int r = run_.stock_table[static_cast<std::size_t>(p)].data_record;
            if (r < 2)
                continue;
            bytes.replace(static_cast<std::size_t>(r - 1) * store::kRankRecordLength, store::kRankRecordLength,
                store::encoderankrec(table[static_cast<std::size_t>(p - 1)]).bytes());
        }
        const store::AnaRec stats = finishedstats(stats_, date.added, date.run_date, period_);
        run_.ana_state = stats;

        files.write(setup_.Vemoinidir / kRankFileName, bytes);
        store::saveanafile(run_, setup_.Vemoinidir, &files);
        header_ = header;
        stats_ = stats;
        written_ = true;
    }

    const RankingJob& job_;
    int period_;
    const RankingSetup& setup_;
    Items items_;
    formula::LongRun long_;
    store::Database& run_;
    formula::Context& ctx_;
    std::unique_ptr<store::SeriesReader> reader_;
    int axis_record_ = 0;
    std::vector<DateRun> dates_;
    store::RankHeader header_; // the header in memory: its two reserved fields pass on to the next file
    store::AnaRec stats_; // the statistics in memory before the next date
    bool written_ = false;
};

std::vector<std::string> rankdaylines(const store::StoreOptions& options)
{
    const fs::path file = options.system_dir / kRankDayFileName;
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(file);
    if (!lines)
        throw RankingFailed("ランキング分析の日付ファイルが見つかりません：" + file.string());
    std::vector<std::string> dates;
    for (const std::string& line : *lines)
        if (platform::parsedate(store::removeblanks(line)))
            dates.push_back(line);
    return dates;
}

} // namespace

RankingSetup rankingsetup(
    const config::Settings& settings, const config::RegistryValues& registry, const fs::path& Vemoinidir)
{
    RankingSetup s;
    const auto& r = settings.stockranking;
    s.rankanalysis = { "", r.rankanalysis1, r.rankanalysis2, r.rankanalysis3, r.rankanalysis4, r.rankanalysis5,
        r.rankanalysis6, r.rankanalysis7 };
    s.rankkoumoku = { "", r.rankkoumoku1, r.rankkoumoku2, r.rankkoumoku3, r.rankkoumoku4, r.rankkoumoku5,
        r.rankkoumoku6, r.rankkoumoku7 };
    s.correlation_meigaracode = settings.chartdisplay.correlation_meigaracode;
    s.RankErrDefault = registry.RankErrDefault;
    s.AnalysisSystemFirstFile = registry.AnalysisSystemFirstFile;
    s.rankmaxfilecount = r.rankmaxfilecount;
    s.rank_sort_key = r.rank_sort_key;
    s.rank_sort_array = r.rank_sort_array;
    s.sar = { settings.chartdisplay.sarafinitial, settings.chartdisplay.sarafupcount, settings.chartdisplay.sarafmax };
    s.Vemoinidir = Vemoinidir;
    return s;
}

std::string rankitemtitle(std::string_view caption) { return platform::left_chars(caption, kTitleChars); }

void rankinganalysis(const RankingJob& job, std::string_view analysis_day)
{
    Run run(job, job.ranking_period);
    run.resolve({ std::string(analysis_day) });
    run.pass(
        0, 1, [](platform::FileTransaction&) {}, [] {});
    run.publish();
}

void checkrankmaxfilecount(int rankmaxfilecount)
{
    if (rankmaxfilecount < 1)
        throw RankingFailed("ランキング履歴の保存数（rankmaxfilecount）が1未満のため、ランキング履歴を作れません。");
}

int rankhistoryrotate(
    store::Database& db, const fs::path& dir, int rankmaxfilecount, platform::FileTransaction* transaction)
{
    checkrankmaxfilecount(rankmaxfilecount);
    const fs::path ranking = dir / kRankFileName;
    auto copy = [&](int n) { return dir / formula::rankhistoryname(n); };
    int n = 0;
    while (n <= rankmaxfilecount - 1 && platform::isfile(copy(n)))
        ++n;
    if (n >= 1) {
        const double newest = headerdate(copy(0));
        if (newest == 0 || newest == headerdate(ranking))
            n = 0;
    }
    // The copies shift up as far as they run without a gap; a copy beyond the gap keeps its number.
    for (int j = n; j >= 1; --j) {
        if (transaction)
            transaction->copy(copy(j - 1), copy(j));
        else
            fs::rename(copy(j - 1), copy(j));
    }
    if (transaction)
        transaction->copy(ranking, copy(0));
    else
        platform::copy_file_atomically(ranking, copy(0));

    db.date_table.assign(static_cast<std::size_t>(rankmaxfilecount) + 1, 0.0);
    int found = 0;
    for (int j = 0; j < rankmaxfilecount && platform::isfile(copy(j)); ++j) {
        db.date_table[static_cast<std::size_t>(j) + 1] = headerdate(copy(j));
        ++found;
    }
    db.date_count = found - 1;
    platform::RecordFile file(ranking, store::kRankRecordLength, platform::RecordFile::Mode::Read);
    db.rank_header = store::decoderankheader(file.read(1));
    return db.date_count + 1;
}

RankingButtonResult rankingdaterun(const RankingJob& job, const RankingButtonRequest& request)
{
    RankingButtonResult result;
    const platform::MessageStyle information { platform::Buttons::Ok, platform::Icon::Information, 1 };
    std::optional<Run> run;
    try {
        run.emplace(job, job.ranking_period);
        const std::vector<std::string> texts
            = request.different_rankfile ? rankdaylines(job.options) : std::vector { request.analysis_day };
        const bool rotate = request.different_rankfile || job.ranking_period == kDaily;
        if (rotate)
            checkrankmaxfilecount(job.setup.rankmaxfilecount);
        run->resolve(texts);
        int rank_file_no = -1;
        auto after = [&](platform::FileTransaction& files) {
            if (rotate)
                rank_file_no
                    = rankhistoryrotate(run->store(), job.setup.Vemoinidir, job.setup.rankmaxfilecount, &files);
        };
        // A formula that reads the ranking position reads the run before it: each date then runs alone.
        const std::size_t step = run->readsranking() ? 1 : run->datesperpass();
        for (std::size_t first = 0; first < run->datecount(); first += step)
            run->pass(first, std::min(first + step, run->datecount()), after, [&] {
                result.rank_file_no = rank_file_no;
                ++result.runs;
            });
        run->publish();
    } catch (const RunStopped&) {
        result.stopped = true;
        if (run)
            run->publish();
        job.prompter.message("株価ランキング分析を中止しました。\r\n分析を終えた日付：" + std::to_string(result.runs)
                + "件\r\n中止した日付とその後の日付のランキングファイルは書き換えていません。",
            kRankingTitle, information);
    } catch (const std::runtime_error& e) {
        // The trap of the button's run: every failure, from the date to the last file written, in one message.
        result.failed = true;
        if (run) {
            try {
                run->publish();
            } catch (const std::runtime_error&) {
            }
        }
        job.prompter.message("株価ランキング分析ができませんでした。\r\n" + platform::failuretext(e)
                + (result.runs > 0 ? "\r\n分析を終えた日付：" + std::to_string(result.runs) + "件" : std::string()),
            kRankingTitle, { platform::Buttons::Ok, platform::Icon::Critical, 1 });
    }
    return result;
}

} // namespace update
