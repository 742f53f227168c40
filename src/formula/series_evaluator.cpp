// Term values over a range of bars, read on the series cut at each bar, and formulas and conditions read from them.
#include "formula/series_evaluator.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "formula/series_needs.h"
#include "formula/series_terms.h"
#include "store/series_cut.h"

namespace formula {

namespace {

using store::kNoValueCurrency;

// The names whose value is the simulated trade, which the simulator changes between bars.
constexpr std::array<std::string_view, 4> kTradeNames = { "買い値", "売り値", "買い日付", "売り日付" };

bool istradename(std::string_view name)
{
    for (std::string_view n : kTradeNames)
        if (n == name)
            return true;
    return false;
}

// Bar indices are 16-bit: past that a term's window arithmetic fails differently at different series lengths.
constexpr int kLongestShiftedSeries = 32767;

// The bars of the first stretch of a formula that reads a trade value: a run reads its bars one after the other,
// each stretch read through is followed by one twice as long while the trade stays, and a position that ends
// early wastes little.
constexpr int kFirstStretch = 16;

bool sametrade(const SimulatedTrade& a, const SimulatedTrade& b)
{
    return a.buy_price == b.buy_price && a.sell_price == b.sell_price && a.buy_date == b.buy_date
        && a.sell_date == b.sell_date;
}

} // namespace

struct TermCache::Values {
    // A trade value is the same at every bar for as long as the run leaves its trade as it is: its value and
    // status are those of `seen`, evaluated again once the context's trade differs.
    enum class Kind { constant, stored, trade, live };
    Kind kind = Kind::stored;
    std::string text; // the operand as the formula holds it
    int offset = 0;
    // A trade value's are evaluated again as it is read (mutable), once the trade differs from `seen`.
    mutable Currency constant;
    mutable bool constant_status = false;
    mutable SimulatedTrade seen;
    mutable bool evaluated = false; // a trade value evaluated for `seen`
    bool daily_only = false; // it reads the daily bars of either stock and nothing of their periods or margins
    std::vector<Currency> values; // bars first..last
    std::vector<std::uint8_t> ok;
};

// One family's values for one set of arguments, at offset 0 of the series cut at each bar from..to.
struct TermCache::Base {
    std::string text; // the operand that first asked for it: the term's argument texts point into it
    Term term;
    const Handler* handler = nullptr;
    SeriesFill fill = nullptr;
    indicators::Series series = indicators::Series::daily;
    int from = 1;
    int to = 0;
    std::vector<Currency> values; // bar i at i − from
    std::vector<std::uint8_t> ok;
};

TermCache::TermCache(Context& ctx, int first, int last)
    : ctx_(ctx)
    , first_(first)
    , last_(last)
{
    const store::Database& db = ctx.db;
    if (first < 1 || first > last || last > db.chart.daily_count
        || db.chart.daily_bars.size() <= static_cast<std::size_t>(db.chart.daily_count))
        throw std::invalid_argument("bars " + std::to_string(first) + " to " + std::to_string(last)
            + " are not a range of the loaded daily series");
}

TermCache::TermCache(Context& ctx, int first, int last, const std::vector<int>& days)
    : TermCache(ctx, first, last)
{
    if (days.empty())
        return;
    chosen_.assign(static_cast<std::size_t>(last - first + 1), 0);
    int before = first - 1;
    for (int d : days) {
        if (d <= before || d > last)
            throw std::invalid_argument("day " + std::to_string(d) + " is not a later day of bars "
                + std::to_string(first) + " to " + std::to_string(last));
        chosen_[static_cast<std::size_t>(d - first)] = 1;
        before = d;
    }
}

TermCache::~TermCache() = default;

void TermCache::requirechosen(int d) const
{
    if (d < first_ || d > last_)
        throw std::out_of_range("bar " + std::to_string(d) + " outside the evaluated range");
    if (!chosen(d))
        throw std::out_of_range("bar " + std::to_string(d) + " is not one of the days read");
}

store::StoreCut& TermCache::cut(bool daily_only)
{
    // A term that reads no period is evaluated on a cut that groups none: the weeks and months of each day
    // would be built for nothing.
    std::unique_ptr<store::StoreCut>& c = daily_only ? daily_cut_ : cut_;
    if (!c) {
        const store::SeriesParts parts = daily_only ? store::kDailyOnly : store::SeriesParts {};
        c = std::make_unique<store::StoreCut>(ctx_.db, last_, parts, parts);
    }
    return *c;
}

const TermCache::Values& TermCache::operand(std::string_view text, int offset)
{
    const Values& values = unsettledoperand(text, offset);
    settle();
    return values;
}

const TermCache::Values& TermCache::unsettledoperand(std::string_view text, int offset)
{
    std::string key(text);
    key.push_back('\n');
    key += std::to_string(offset);
    auto it = operands_.find(key);
    if (it == operands_.end()) {
        auto values = std::make_unique<Values>();
        values->text = text;
        values->offset = offset;
        const std::size_t waiting = pending_.size();
        try {
            make(*values);
            it = operands_.emplace(std::move(key), std::move(values)).first;
        } catch (...) {
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(waiting), pending_.end());
            throw;
        }
    }
    return *it->second;
}

void TermCache::make(Values& v)
{
    const std::string_view text = v.text;
    const int offset = v.offset;

    std::string rewritten;
    std::string_view t = text;
    if (t.find('(') == std::string_view::npos && isshortcutname(t)) {
        rewritten.assign(t).append("(0)");
        t = rewritten;
    }
    if (t.find('(') == std::string_view::npos) {
        // A number, or no value: the same at every bar.
        v.kind = Values::Kind::constant;
        v.constant = Currency(0);
        v.constant_status = true;
        evalfunction(ctx_, text, v.constant, offset, v.constant_status);
        return;
    }

    Term call;
    const bool split = splitterm(t, offset, call);
    const bool keyword = split && !isnumerictext(call.text[static_cast<std::size_t>(call.count - 1)]);
    // A trade value reads nothing of the series: only the trade, which the run changes between bars.
    if (split && istradename(call.name) && !keyword && ctx_.ranking_period == 0) {
        v.kind = Values::Kind::trade;
        return;
    }
    const store::SeriesNeeds needs = operandneeds(text, ctx_.ranking_period);
    const auto none = [](const store::SeriesParts& p) { return !p.weekly && !p.monthly && !p.margins; };
    v.daily_only = none(needs.chart) && none(needs.second_parts);
    if (split && (istradename(call.name) || keyword)) {
        v.kind = Values::Kind::live;
        return;
    }

    const std::size_t n = static_cast<std::size_t>(last_ - first_ + 1);
    v.values.assign(n, kNoValueCurrency);
    v.ok.assign(n, 0);

    // A term of a family with a fill reads its values at bar d + k; the bars where d + k is not a bar of the
    // series, or where k looks past d, are evaluated on the cut series.
    indicators::Series series {};
    const SeriesFill fill = split ? findseriesfill(call.name, series) : nullptr;
    const FunctionEntry* entry = fill ? ctx_.functions.find(call.name) : nullptr;
    bool shifted = entry != nullptr && ctx_.ranking_period == 0 && ctx_.db.chart.daily_count <= kLongestShiftedSeries
        && entry->pattern.accepts(call.count) && entry->pattern.kind(call.count - 1) == ArgKind::Offset;
    for (int j = 0; shifted && j + 1 < call.count; ++j)
        shifted = entry->pattern.kind(j) != ArgKind::Offset;
    if (shifted) {
        try {
            convertarguments(entry->pattern, offset, call);
        } catch (const std::invalid_argument&) {
            shifted = false;
        } catch (const std::overflow_error&) {
            shifted = false;
        }
    }
    int cut_to = last_;
    if (shifted && call.k <= 0) {
        const int k = call.k;
        const int lo = std::max(first_, 1 - k);
        const std::string_view last_arg = call.text[static_cast<std::size_t>(call.count - 1)];
        std::string key(t.substr(0, static_cast<std::size_t>(last_arg.data() - t.data())));
        auto it = bases_.find(key);
        if (it == bases_.end()) {
            auto base = std::make_unique<Base>();
            base->text = t;
            splitterm(base->text, 0, base->term);
            convertarguments(entry->pattern, 0, base->term);
            base->handler = &entry->handler;
            base->fill = fill;
            base->series = series;
            it = bases_.emplace(std::move(key), std::move(base)).first;
        }
        Base& base = *it->second;
        if (base.series == indicators::Series::weekly || base.series == indicators::Series::monthly) {
            periodvalues(v, base, k);
            return;
        }
        // A stock shorter than the shift: no bar of the range reaches a bar of the series, and the cut stops
        // at the range's last bar.
        cut_to = std::min(lo - 1, last_);
        if (cut_to >= first_)
            cutevaluate(v, first_, cut_to, v.values.data(), v.ok.data());
        if (lo <= last_) {
            // A stochastics line waits for the other line of its period, should the formulas being made name it.
            const Pending p { &v, &base, lo, k };
            if (base.fill == stochkfill || base.fill == stochdfill)
                pending_.push_back(p);
            else
                takebase(p);
        }
        return;
    }
    if (cut_to >= first_)
        cutevaluate(v, first_, cut_to, v.values.data(), v.ok.data());
}

void TermCache::fillpending(const std::vector<Pending>& pending)
{
    // %K and %D of one period and series, neither filled yet: both over the bars either reads, in one pass.
    for (const Pending& d : pending) {
        if (d.base->fill != stochdfill || d.base->to >= d.base->from)
            continue;
        for (const Pending& k : pending) {
            Base& kb = *k.base;
            Base& db = *d.base;
            if (kb.fill != stochkfill || kb.to >= kb.from || kb.series != db.series
                || kb.term.integer(0) != db.term.integer(0))
                continue;
            const int from = std::min(k.lo + k.k, d.lo + d.k);
            const int to = last_ + std::max(k.k, d.k);
            const auto n = static_cast<std::size_t>(to - from + 1);
            std::vector<Currency> k_values(n), d_values(n);
            std::vector<std::uint8_t> k_ok(n), d_ok(n);
            stochkdfill(ctx_, db.series, { kb.handler, &kb.term, k_values.data(), k_ok.data() },
                { db.handler, &db.term, d_values.data(), d_ok.data() }, from, to);
            kb.values = std::move(k_values);
            kb.ok = std::move(k_ok);
            db.values = std::move(d_values);
            db.ok = std::move(d_ok);
            kb.from = db.from = from;
            kb.to = db.to = to;
            break;
        }
    }
    for (const Pending& p : pending)
        takebase(p);
}

void TermCache::takebase(const Pending& p)
{
    Base& base = *p.base;
    Values& v = *p.values;
    fillbase(base, p.lo + p.k, last_ + p.k);
    const auto from = static_cast<std::ptrdiff_t>(p.lo + p.k - base.from);
    const auto to = static_cast<std::ptrdiff_t>(p.lo - first_);
    const auto bars = static_cast<std::ptrdiff_t>(last_ - p.lo + 1);
    std::copy_n(base.values.begin() + from, bars, v.values.begin() + to);
    std::copy_n(base.ok.begin() + from, bars, v.ok.begin() + to);
}

void TermCache::periodvalues(Values& v, Base& base, int k)
{
    // At the loaded series' last day the series cut there is the loaded series itself, wherever its periods are
    // grouped whole (a load for the newest periods alone leaves the older ones empty, dated 0): its weeks or months
    // are then read in place, and no cut is moved over every day before it.
    const bool monthly = base.series == indicators::Series::monthly;
    const store::StockSeries& loaded = ctx_.db.chart;
    const std::vector<store::Bar>& bars = monthly ? loaded.monthly_bars : loaded.weekly_bars;
    const int count = monthly ? loaded.monthly_count : loaded.weekly_count;
    bool in_place = last_ == loaded.daily_count && count >= 1 && static_cast<int>(bars.size()) > count;
    for (int j = 1; in_place && j <= count; ++j)
        in_place = bars[static_cast<std::size_t>(j)].date != 0;
    std::vector<int>& periods = monthly ? month_of_ : week_of_;
    if (periods.empty() && in_place) {
        // The period of each day: the last one that begins on or before its date, as the cut numbers them.
        periods.assign(static_cast<std::size_t>(last_) + 1, 0);
        int p = 0;
        for (int d = 1; d <= last_; ++d) {
            const double date = loaded.daily_bars[static_cast<std::size_t>(d)].date;
            while (p < count && bars[static_cast<std::size_t>(p) + 1].date <= date)
                ++p;
            periods[static_cast<std::size_t>(d)] = p;
        }
    } else if (periods.empty()) {
        store::StoreCut& c = cut(false);
        c.moveto(last_);
        week_of_ = c.chart().weekof();
        month_of_ = c.chart().monthof();
    }
    const std::vector<int>& of = periods;
    const auto put = [&](int d, Currency value, std::uint8_t ok) {
        v.values[static_cast<std::size_t>(d - first_)] = value;
        v.ok[static_cast<std::size_t>(d - first_)] = ok;
    };
    // Every period before the last one at day d is whole there, as it is at the cache's last bar; the period
    // holding d is whole only on its last day up to that bar.
    const int lo = std::max(1, of[static_cast<std::size_t>(first_)] + k);
    const int hi = of[static_cast<std::size_t>(last_)] + k;
    if (lo <= hi) {
        if (in_place) {
            fillbase(base, lo, hi);
        } else {
            store::StoreCut& c = cut(false);
            c.moveto(last_);
            store::CutInPlace cut_in_place(c, ctx_.db);
            fillbase(base, lo, hi);
        }
    }
    std::vector<int> partial;
    for (int d = first_; d <= last_; ++d) {
        const int period = of[static_cast<std::size_t>(d)];
        const int j = period + k;
        const bool whole = d == last_ || of[static_cast<std::size_t>(d) + 1] != period;
        if (j >= 1 && (k < 0 || whole))
            put(d, base.values[static_cast<std::size_t>(j - base.from)],
                base.ok[static_cast<std::size_t>(j - base.from)]);
        else if (chosen(d))
            partial.push_back(d);
    }
    // Days inside their period: the term at its own offset on the series cut at that day.
    for (int d : partial) {
        store::StoreCut& c = cut(false);
        c.moveto(d);
        store::CutInPlace cut_in_place(c, ctx_.db);
        const int j = of[static_cast<std::size_t>(d)] + k;
        Currency value;
        std::uint8_t ok = 0;
        perbarfill(ctx_, base.series, *base.handler, base.term, j, j, &value, &ok);
        put(d, value, ok);
    }
}

void TermCache::fillbase(Base& base, int from, int to)
{
    // The bars filled change only once a fill has returned: a fault of the program passing through leaves them.
    const auto run = [&](int a, int b, std::vector<Currency>& values, std::vector<std::uint8_t>& ok) {
        values.resize(static_cast<std::size_t>(b - a + 1));
        ok.resize(values.size());
        base.fill(ctx_, base.series, *base.handler, base.term, a, b, values.data(), ok.data());
    };
    if (base.to < base.from) {
        run(from, to, base.values, base.ok);
        base.from = from;
        base.to = to;
        return;
    }
    std::vector<Currency> values;
    std::vector<std::uint8_t> ok;
    if (from < base.from) {
        run(from, base.from - 1, values, ok);
        base.values.insert(base.values.begin(), values.begin(), values.end());
        base.ok.insert(base.ok.begin(), ok.begin(), ok.end());
        base.from = from;
    }
    if (to > base.to) {
        run(base.to + 1, to, values, ok);
        base.values.insert(base.values.end(), values.begin(), values.end());
        base.ok.insert(base.ok.end(), ok.begin(), ok.end());
        base.to = to;
    }
}

void TermCache::cutevaluate(const Values& values, int from, int to, Currency* out, std::uint8_t* ok)
{
    store::StoreCut& c = cut(values.daily_only);
    for (int d = from; d <= to; ++d) {
        if (!chosen(d))
            continue; // never read: its value stays none
        c.moveto(d);
        store::CutInPlace in_place(c, ctx_.db);
        Currency v(0);
        bool status = true;
        evalfunction(ctx_, values.text, v, values.offset, status);
        out[d - from] = v;
        ok[d - from] = status ? 1 : 0;
    }
}

void TermCache::tradevalue(const Values& v)
{
    if (v.evaluated && sametrade(v.seen, ctx_.trade))
        return;
    v.evaluated = false;
    v.constant = Currency(0);
    v.constant_status = true;
    evalfunction(ctx_, v.text, v.constant, v.offset, v.constant_status);
    v.seen = ctx_.trade;
    v.evaluated = true;
}

Currency TermCache::read(const Values& values, int d, bool& status)
{
    requirechosen(d);
    switch (values.kind) {
    case Values::Kind::trade:
        tradevalue(values);
        [[fallthrough]];
    case Values::Kind::constant:
        status = values.constant_status;
        return values.constant;
    case Values::Kind::stored:
        status = values.ok[static_cast<std::size_t>(d - first_)] != 0;
        return values.values[static_cast<std::size_t>(d - first_)];
    case Values::Kind::live:
        break;
    }
    Currency v;
    std::uint8_t ok = 0;
    cutevaluate(values, d, d, &v, &ok);
    status = ok != 0;
    return v;
}

struct TermCache::FormulaValues {
    explicit FormulaValues(const Formula& f)
        : formula(f)
    {
    }
    Formula formula;
    std::vector<const Values*> operands;
    bool live = false; // an operand is evaluated afresh at every read
    // An operand is a trade value (and none is live): the bars are computed a stretch at a time, for the trade
    // `seen`, and again once the run changes the trade.
    bool trade = false;
    bool computed = false;
    int from = 1; // the bars computed: all of the range, or the stretch from..to of a formula of a trade value
    int to = 0;
    SimulatedTrade seen;
    std::vector<Currency> values; // bars from..to, once computed
    std::vector<std::uint8_t> ok;
    std::vector<Currency> scratch; // the operands' values at the bar being read
    std::vector<std::vector<Currency>> constants; // a column of each constant or trade operand while folding
    std::vector<const Currency*> columns;
};

void TermCache::settle()
{
    if (pending_.empty())
        return;
    std::vector<Pending> pending;
    pending.swap(pending_);
    try {
        fillpending(pending);
    } catch (...) {
        // Operands left unfilled are forgotten with the formulas that hold them, so that the next formula naming
        // them makes them afresh.
        const auto unfilled = [&](const Values* v) {
            return std::any_of(pending.begin(), pending.end(), [&](const Pending& p) { return p.values == v; });
        };
        std::erase_if(formulas_, [&](const auto& entry) {
            const std::vector<const Values*>& operands = entry.second->operands;
            return std::any_of(operands.begin(), operands.end(), unfilled);
        });
        std::erase_if(operands_, [&](const auto& entry) { return unfilled(entry.second.get()); });
        throw;
    }
}

TermCache::FormulaValues& TermCache::formula(const Formula& formula, int offset)
{
    FormulaValues& values = unsettledformula(formula, offset);
    settle();
    return values;
}

void TermCache::prepare(std::span<const Formula* const> formulas, int offset)
{
    for (const Formula* f : formulas)
        unsettledformula(*f, offset);
    settle();
}

TermCache::FormulaValues& TermCache::unsettledformula(const Formula& formula, int offset)
{
    // Formulas of the same operands and operators have the same values.
    const Tokens& tokens = formula.tokens();
    std::string key = std::to_string(offset);
    for (const std::string& text : tokens.operands)
        key.append(1, '\x01').append(text);
    for (const std::string& op : tokens.operators)
        key.append(1, '\x02').append(op);
    auto it = formulas_.find(key);
    if (it == formulas_.end()) {
        auto values = std::make_unique<FormulaValues>(formula);
        for (const std::string& text : tokens.operands) {
            const Values& v = unsettledoperand(text, offset);
            values->operands.push_back(&v);
            values->live = values->live || v.kind == Values::Kind::live;
            values->trade = values->trade || v.kind == Values::Kind::trade;
        }
        values->trade = values->trade && !values->live;
        values->scratch.resize(values->operands.size());
        it = formulas_.emplace(std::move(key), std::move(values)).first;
    }
    return *it->second;
}

Currency TermCache::read(FormulaValues& f, int d, bool& status)
{
    requirechosen(d);
    if (!f.live) {
        if (f.trade)
            stretch(f, d);
        else
            compute(f);
        const std::size_t i = static_cast<std::size_t>(d - f.from);
        status = f.ok[i] != 0;
        return f.values[i];
    }
    // A formula of one operand is that operand's value, or -999 when it has none.
    const std::size_t n = f.operands.size();
    if (n == 1) {
        const Currency v = read(*f.operands[0], d, status);
        return status ? v : kNoValueCurrency;
    }
    for (std::size_t i = 0; i < n; ++i) {
        f.scratch[i] = read(*f.operands[i], d, status);
        if (!status)
            return kNoValueCurrency;
    }
    return f.formula.fold(f.scratch.data(), status);
}

void TermCache::compute(FormulaValues& f)
{
    if (f.live || f.trade || f.computed)
        return;
    fold(f, first_, last_);
    f.constants = {};
    f.from = first_; // read() finds bar d at d − from
    f.to = last_;
    f.computed = true;
}

void TermCache::stretch(FormulaValues& f, int d)
{
    const bool same = f.computed && sametrade(f.seen, ctx_.trade);
    if (same && d >= f.from && d <= f.to)
        return;
    const int length = same && d == f.to + 1 ? 2 * (f.to - f.from + 1) : kFirstStretch;
    foldtrade(f, d, d + std::min(length - 1, last_ - d));
}

void TermCache::foldtrade(FormulaValues& f, int from, int to)
{
    f.computed = false;
    for (const Values* v : f.operands)
        if (v->kind == Values::Kind::trade)
            tradevalue(*v);
    fold(f, from, to);
    f.seen = ctx_.trade;
    f.from = from;
    f.to = to;
    f.computed = true;
}

bool TermCache::readstrade(const FormulaValues& f) { return f.trade; }

bool TermCache::pertrade(const FormulaValues& f)
{
    if (!f.trade)
        return false;
    for (const Values* v : f.operands)
        if (v->kind != Values::Kind::constant && v->kind != Values::Kind::trade)
            return false;
    return true;
}

Currency TermCache::tradeconstant(FormulaValues& f, bool& status)
{
    if (!pertrade(f))
        throw std::logic_error("the formula's value is not the same at every bar");
    // As a bar of fold: an operand without a value leaves none; otherwise the fold of the one bar.
    const std::size_t n = f.operands.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Values& v = *f.operands[i];
        if (v.kind == Values::Kind::trade)
            tradevalue(v);
        if (!v.constant_status) {
            status = false;
            return kNoValueCurrency;
        }
        f.scratch[i] = v.constant;
    }
    status = true;
    return f.formula.fold(f.scratch.data(), status);
}

const Currency* TermCache::stretchvalues(FormulaValues& f, int from, int to, const std::uint8_t*& ok)
{
    ok = nullptr;
    if (!chosen_.empty())
        throw std::logic_error("a cache of chosen days holds no stretch of every bar");
    if (f.live)
        return nullptr;
    int at = first_; // the bar of the values' first element
    if (!f.trade) {
        compute(f);
    } else {
        if (!f.computed || !sametrade(f.seen, ctx_.trade) || from < f.from || to > f.to)
            foldtrade(f, from, to);
        at = f.from;
    }
    const std::size_t i = static_cast<std::size_t>(from - at);
    ok = f.ok.data() + i;
    return f.values.data() + i;
}

void TermCache::fold(FormulaValues& f, int from, int to)
{
    // The operands are constants, trade values as they are now and stored values: the fold runs over the bars
    // at once.
    const std::size_t size = static_cast<std::size_t>(to - from + 1);
    const std::size_t at = static_cast<std::size_t>(from - first_);
    const std::size_t n = f.operands.size();
    f.constants.resize(n);
    f.columns.resize(n);
    f.ok.assign(size, 1);
    for (std::size_t j = 0; j < n; ++j) {
        const Values& v = *f.operands[j];
        if (v.kind == Values::Kind::constant || v.kind == Values::Kind::trade) {
            f.constants[j].assign(size, v.constant);
            f.columns[j] = f.constants[j].data();
            if (!v.constant_status)
                f.ok.assign(size, 0);
        } else {
            f.columns[j] = v.values.data() + at;
            std::uint8_t* ok = f.ok.data();
            const std::uint8_t* operand_ok = v.ok.data() + at;
            for (std::size_t i = 0; i < size; ++i)
                ok[i] &= operand_ok[i];
        }
    }
    f.values.resize(size);
    f.formula.foldbars(f.columns.data(), size, f.ok.data(), f.values.data());
}

const Currency* TermCache::formulavalues(FormulaValues& f, const std::uint8_t*& ok)
{
    compute(f);
    const bool whole = f.computed && !f.trade && chosen_.empty();
    ok = whole ? f.ok.data() : nullptr;
    return whole ? f.values.data() : nullptr;
}

FormulaSeries::FormulaSeries(TermCache& cache, const Formula& formula, int offset)
    : cache_(&cache)
    , formula_(&cache.formula(formula, offset))
    , values_(cache.formulavalues(*formula_, ok_))
    , first_(cache.first())
    , last_(cache.last())
{
}

Currency FormulaSeries::read(int d, bool& status) const { return cache_->read(*formula_, d, status); }

const Currency* FormulaSeries::stretch(int from, int to, const std::uint8_t*& ok) const
{
    return cache_->stretchvalues(*formula_, from, to, ok);
}

ConditionSeries::ConditionSeries(TermCache& cache, const Condition& condition)
    : cache_(&cache)
    , condition_(&condition)
{
    std::vector<const Formula*> sides;
    for (std::size_t i = 0; i < condition.sidecount(); ++i)
        sides.push_back(&condition.side(i));
    cache.prepare(sides, 0);
    sides_.reserve(condition.sidecount());
    for (std::size_t i = 0; i < condition.sidecount(); ++i)
        sides_.emplace_back(cache, condition.side(i), 0);
    std::vector<const Currency*> values;
    std::vector<const std::uint8_t*> ok;
    bool whole = true;
    for (const FormulaSeries& side : sides_) {
        const std::uint8_t* side_ok = nullptr;
        values.push_back(side.values(side_ok));
        ok.push_back(side_ok);
        if (values.back() != nullptr)
            continue;
        whole = false;
        // A side read afresh at every read leaves the condition to be evaluated bar by bar.
        if (!side.readstrade())
            return;
    }
    const std::size_t bars = static_cast<std::size_t>(cache.last() - cache.first() + 1);
    if (!whole) {
        // The trade stays the same over the bars of a position: the parts that read it are walked at each bar
        // where their sides are whole columns and values of the trade alone, else computed over a stretch of
        // bars at a time, as the trade values are; the others once (a loss cut beside a crossing works out the
        // crossing once a stock, not once a position).
        trade_stretches_ = true;
        stretch_values_.assign(sides_.size(), nullptr);
        stretch_ok_.assign(sides_.size(), nullptr);
        whole_values_ = values;
        whole_ok_ = ok;
        constants_.assign(sides_.size(), Currency(0));
        constants_ok_.assign(sides_.size(), 0);
        parts_.resize(condition.orpartcount());
        for (std::size_t k = 0; k < parts_.size(); ++k) {
            Part& part = parts_[k];
            part.sides = condition.orpartsides(k);
            part.per_bar = true;
            for (std::size_t j : part.sides) {
                part.trade = part.trade || values[j] == nullptr;
                part.per_bar = part.per_bar && (values[j] != nullptr || sides_[j].pertrade());
            }
            part.per_bar = part.per_bar && part.trade;
            part.single = part.per_bar && condition.singlecomparison(k, part.comparison);
            stretched_parts_ = stretched_parts_ || (part.trade && !part.per_bar);
            if (part.trade)
                continue;
            part.held.resize(bars);
            part.prices.resize(bars);
            condition.holdsbars(values.data(), ok.data(), bars, part.held.data(), part.prices.data(), k, k + 1);
        }
        return;
    }
    held_.resize(bars);
    trade_prices_.resize(bars);
    sets_trade_price_ = condition.holdsbars(values.data(), ok.data(), bars, held_.data(), trade_prices_.data());
}

void ConditionSeries::stretch(int d)
{
    const bool same = held_to_ >= held_from_ && sametrade(held_trade_, cache_->context().trade);
    const int length = same && d > held_to_ ? 2 * (held_to_ - held_from_ + 1) : kFirstStretch;
    const int to = d + std::min(length - 1, cache_->last() - d);
    held_to_ = held_from_ - 1; // nothing held while the stretch is computed, should a side throw
    const std::size_t bars = static_cast<std::size_t>(to - d + 1);
    for (std::size_t k = 0; k < parts_.size(); ++k) {
        Part& part = parts_[k];
        if (!part.trade || part.per_bar)
            continue;
        for (std::size_t j : part.sides)
            stretch_values_[j] = sides_[j].stretch(d, to, stretch_ok_[j]);
        part.held.resize(bars);
        part.prices.resize(bars);
        condition_->holdsbars(
            stretch_values_.data(), stretch_ok_.data(), bars, part.held.data(), part.prices.data(), k, k + 1);
    }
    held_trade_ = cache_->context().trade;
    held_from_ = d;
    held_to_ = to;
}

bool ConditionSeries::holds(int d)
{
    const int first = cache_->first();
    if (trade_stretches_ && d >= first && d <= cache_->last()) {
        if (stretched_parts_ && (d < held_from_ || d > held_to_ || !sametrade(held_trade_, cache_->context().trade)))
            stretch(d);
        if (parts_.empty())
            return false;
        Currency price;
        for (std::size_t k = 0; k < parts_.size(); ++k) {
            const Part& part = parts_[k];
            bool held = false;
            if (part.per_bar) {
                held = walkpart(k, d, price);
            } else {
                const std::size_t i = static_cast<std::size_t>(d - (part.trade ? held_from_ : first));
                price = part.prices[i];
                held = part.held[i] != 0;
            }
            if (held) {
                cache_->context().trade_price = price;
                return true;
            }
        }
        cache_->context().trade_price = price;
        return false;
    }
    if (!held_.empty() && d >= first && d <= cache_->last()) {
        const std::size_t i = static_cast<std::size_t>(d - first);
        if (sets_trade_price_)
            cache_->context().trade_price = trade_prices_[i];
        return held_[i] != 0;
    }
    struct AtBar final : Condition::SideValues {
        const std::vector<FormulaSeries>& sides;
        int bar;
        AtBar(const std::vector<FormulaSeries>& s, int b)
            : sides(s)
            , bar(b)
        {
        }
        Currency value(std::size_t side, const Formula&, bool& status) override
        {
            return sides[side].value(bar, status);
        }
    } at(sides_, d);
    return condition_->holds(cache_->context(), at);
}

bool ConditionSeries::compared(int d) const
{
    return condition_->compares([&](std::size_t j) {
        bool status = false;
        sides_[j].value(d, status);
        return status;
    });
}

bool ConditionSeries::walkpart(std::size_t part, int d, Currency& trade_price)
{
    const SimulatedTrade& trade = cache_->context().trade;
    if (!constants_set_ || !sametrade(constants_trade_, trade)) {
        constants_set_ = false; // should a side throw
        for (std::size_t j = 0; j < sides_.size(); ++j) {
            if (whole_values_[j] != nullptr || !sides_[j].pertrade())
                continue;
            bool status = true;
            constants_[j] = sides_[j].tradeconstant(status);
            constants_ok_[j] = status ? 1 : 0;
        }
        constants_trade_ = trade;
        constants_set_ = true;
    }
    const std::size_t i = static_cast<std::size_t>(d - cache_->first());
    const Part& p = parts_[part];
    if (p.single) {
        const auto side = [&](std::size_t j, bool& status) {
            if (const Currency* column = whole_values_[j]) {
                status = whole_ok_[j][i] != 0;
                return column[i];
            }
            status = constants_ok_[j] != 0;
            return constants_[j];
        };
        bool a_ok = false;
        bool b_ok = false;
        const Currency a = side(p.comparison.left, a_ok);
        const Currency b = side(p.comparison.right, b_ok);
        return p.comparison.holds(a, a_ok, b, b_ok, trade_price);
    }
    // The part's sides at the bar, in the places of the constants, which they overwrite only for sides of whole
    // columns.
    for (std::size_t j : p.sides)
        if (const Currency* column = whole_values_[j]) {
            constants_[j] = column[i];
            constants_ok_[j] = whole_ok_[j][i];
        }
    return condition_->holdspart(part, constants_.data(), constants_ok_.data(), trade_price);
}

std::vector<std::uint8_t> holdsateverybar(Context& ctx, const Condition& condition, int first, int last)
{
    TermCache cache(ctx, first, last);
    ConditionSeries series(cache, condition);
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(last - first + 1));
    for (int d = first; d <= last; ++d)
        out.push_back(series.holds(d) ? 1 : 0);
    return out;
}

std::vector<Outcome> valuesateverybar(Context& ctx, const Formula& formula, int offset, int first, int last)
{
    TermCache cache(ctx, first, last);
    FormulaSeries series(cache, formula, offset);
    std::vector<Outcome> out;
    out.reserve(static_cast<std::size_t>(last - first + 1));
    for (int d = first; d <= last; ++d) {
        bool status = true;
        Currency v = series.value(d, status);
        out.emplace_back(v, status);
    }
    return out;
}

} // namespace formula
