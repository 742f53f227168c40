// The formula-line chart engine: settings tables, the value pass through the term cache, ranges and the grid.
#include "chart/kinds/formula_lines.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/composite_keys.h"
#include "chart/kinds.h"
#include "chart/original_keys.h"
#include "formula/evaluator.h"
#include "formula/series_evaluator.h"
#include "store/text_helpers.h"
#include "store/usdate.h"

namespace chart {

using platform::Currency;

namespace {

using D = config::Settings::ChartDisplay;

// Builds a line setting in field order. originalchart leaves maxminid at kScaleOwn because its
// lines share the chart's own scale mode, while compositelines passes each line's own mode.
FormulaLineSetting lineof(
    int check, const std::string& koumoku, const std::string& analysis, int color, int maxminid = kScaleOwn)
{
    return { check, koumoku, analysis, color, maxminid };
}

// The fallback range: candles not drawn, the signed scale mode, and every range that fixrange
// cannot use.
const ValueRange kDefaultRange { Currency(100), Currency(-100) };

// False when no lines are given as well as when every line is off.
bool anyinuse(const FormulaLines& values)
{
    return std::any_of(values.lines.begin(), values.lines.end(), [](const FormulaLines::Line& l) { return l.inuse; });
}

// The daily bar that closes bar k of the period's series (count its bars): the daily bar itself, the newest daily
// bar for the newest period, else the day before the next period's first day. Without daily bars to search, the
// daily bar at the same offset from the newest.
int closingday(const store::Database& db, FormulaPeriod period, const std::vector<store::Bar>& series, int count, int k)
{
    const int daily_count = db.chart.daily_count;
    const std::vector<store::Bar>& days = db.chart.daily_bars;
    // Bars are numbered from 1, as in seriesof. The search covers days 1 … searched, capped at the
    // vector's last index, so a daily count beyond the vector reads nothing past its end.
    const int searched = std::min(daily_count, static_cast<int>(days.size()) - 1);
    if (period == FormulaPeriod::daily || searched < 1)
        return daily_count + k - count;
    // The newest bar of the period has no next bar to search for, so it closes at the newest daily
    // bar.
    if (k >= count)
        return daily_count;
    // Example: bar k's successor starts on the date D. lower_bound finds the first day dated D or
    // later, and the day before it is bar k's last day. If every searched day is earlier, the
    // result is `searched` itself.
    const double next = series[static_cast<std::size_t>(k) + 1].date;
    const auto begins = std::lower_bound(days.begin() + 1, days.begin() + 1 + searched, next,
        [](const store::Bar& b, double date) { return b.date < date; });
    return static_cast<int>(begins - days.begin()) - 1;
}

} // namespace

// Bars are used from index 1, so count is held to 0 … size − 1. Example: a daily count of 300 over
// 251 bars gives 250.
const std::vector<store::Bar>& seriesof(const store::Database& db, FormulaPeriod period, int& count)
{
    const std::vector<store::Bar>* bars = &db.chart.daily_bars;
    count = db.chart.daily_count;
    if (period == FormulaPeriod::weekly) {
        bars = &db.chart.weekly_bars;
        count = db.chart.weekly_count;
    } else if (period == FormulaPeriod::monthly) {
        bars = &db.chart.monthly_bars;
        count = db.chart.monthly_count;
    }
    count = std::clamp(count, 0, std::max(0, static_cast<int>(bars->size()) - 1));
    return *bars;
}

// Reads the settings through the kind's table of member pointers. A kind without a table yields a
// chart with only `kind` set and no lines.
FormulaChartSetting originalchart(const config::Settings& settings, int kind)
{
    const D& d = settings.chartdisplay;
    FormulaChartSetting c;
    c.kind = kind;
    const OriginalKeys* keys = originalkeysof(kind);
    if (!keys)
        return c;
    for (std::size_t n = 0; n < keys->count; ++n) {
        const OriginalLineKeys& k = keys->lines[n];
        c.lines.push_back(lineof(d.*k.check, d.*k.koumoku, d.*k.analysis, d.*k.color));
    }
    c.maxminid = d.*keys->maxminid;
    c.candles = d.*keys->candles;
    c.title = d.*keys->title;
    c.default_title = keys->default_title;
    return c;
}

// A period not matched below reads the daily composite keys.
std::vector<FormulaLineSetting> compositelines(const config::Settings& settings, FormulaPeriod period)
{
    const D& d = settings.chartdisplay;
    CompositePeriod composite = CompositePeriod::daily;
    if (period == FormulaPeriod::weekly)
        composite = CompositePeriod::weekly;
    else if (period == FormulaPeriod::monthly)
        composite = CompositePeriod::monthly;
    std::vector<FormulaLineSetting> lines;
    for (const CompositeKeys& k : compositekeys(composite))
        lines.push_back(lineof(d.*k.check, d.*k.koumoku, d.*k.analysis, d.*k.color, d.*k.maxminid));
    return lines;
}

std::string formulacharttitle(const FormulaChartSetting& chart)
{
    if (chart.title.empty())
        return chart.default_title;
    return "【" + store::firstword(chart.title) + "】";
}

FormulaLines formulalines(
    formula::Context& ctx, const std::vector<FormulaLineSetting>& lines, FormulaPeriod period, int position, int shown)
{
    FormulaLines out;
    out.period = period;
    const store::Database& db = ctx.db;
    int count = 0;
    const std::vector<store::Bar>& series = seriesof(db, period, count);
    // With position held to count and shown to position, first is at least 1 and first + shown − 1
    // equals position. Example: position 100 and shown 30 copy bars 71 … 100.
    position = std::clamp(position, 0, count);
    shown = std::clamp(shown, 0, position);
    out.position = position;
    out.shown = shown;
    const auto n = static_cast<std::size_t>(shown);
    const int first = position - shown + 1;
    out.bars.assign(series.begin() + first, series.begin() + first + shown);
    // Every line gets n slots, in use or not, so readers can index any slot of any line.
    out.lines.resize(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        out.lines[l].inuse = lines[l].inuse();
        out.lines[l].value.assign(n, Currency {});
        out.lines[l].ok.assign(n, 0);
    }
    // Nothing to evaluate: every slot stays at 0 with no status.
    if (shown == 0 || !anyinuse(out))
        return out;

    // Each slot is evaluated at the daily bar that closes its bar, so that a weekly or monthly row sees its own
    // period whole and nothing after it; the term cache covers the daily bars from the first slot's to the last's.
    const int daily_count = db.chart.daily_count;
    std::vector<int> days(n);
    for (std::size_t j = 0; j < n; ++j)
        days[j] = closingday(db, period, series, count, first + static_cast<int>(j));
    const int daily_last = days[n - 1];
    // The first slot's day can fall at or below 0 when the daily offset runs past the oldest bar,
    // so the cache starts no lower than day 1.
    const int cached_first = std::max(1, days[0]);
    std::unique_ptr<formula::TermCache> cache;
    // The cache is built only for a non-empty day range within the daily count whose bars the
    // vector really holds. Otherwise every slot is evaluated directly below.
    if (daily_last >= cached_first && daily_last <= daily_count
        && db.chart.daily_bars.size() > static_cast<std::size_t>(daily_count)) {
        // A weekly or monthly view reads one day of each period: the days between are never evaluated (inside
        // its period a weekly term would be evaluated on the series cut at each of them).
        std::vector<int> read;
        // The list is kept strictly increasing, so a day that closes two slots, or lies below the
        // cache, is not listed twice or at all. A daily view passes an empty list.
        if (period != FormulaPeriod::daily)
            for (int d : days)
                if (d >= cached_first && (read.empty() || d > read.back()))
                    read.push_back(d);
        cache = std::make_unique<formula::TermCache>(ctx, cached_first, daily_last, read);
    }

    // The lines' formulas made together: terms that one pass computes (a %K and a %D of one period) are
    // computed once even where different lines name them.
    std::vector<formula::Formula> prepared;
    // `used` keeps pointers into `prepared`. Reserving first stops emplace_back from reallocating
    // and leaving those pointers dangling.
    prepared.reserve(lines.size());
    std::vector<const formula::Formula*> used;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // A line not in use gets an empty formula, so `prepared` stays indexed like `lines`.
        prepared.emplace_back(out.lines[l].inuse ? std::string_view(lines[l].analysis) : std::string_view());
        if (out.lines[l].inuse)
            used.push_back(&prepared.back());
    }
    // Every in-use formula is handed to the cache at once, before any FormulaSeries reads it.
    if (cache)
        cache->prepare(used, 0);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        FormulaLines::Line& line = out.lines[l];
        if (!line.inuse)
            continue;
        const formula::Formula& formula = prepared[l];
        std::unique_ptr<formula::FormulaSeries> values;
        if (cache)
            values = std::make_unique<formula::FormulaSeries>(*cache, formula, 0);
        for (std::size_t j = 0; j < n; ++j) {
            const int d = days[j];
            bool status = false;
            // Days inside the cache read it. Any other day evaluates the formula at its offset
            // from the newest daily bar. Example: daily count 500 and day 498 give offset −2.
            const Currency v
                = values && d >= cached_first ? values->value(d, status) : formula.value(ctx, d - daily_count, status);
            // A failed evaluation leaves the slot at 0 with status 0, which the range and caption
            // functions skip.
            if (status) {
                line.value[j] = v;
                line.ok[j] = 1;
            }
        }
    }
    return out;
}

ValueRange candlerange(const FormulaLines& values, bool candles)
{
    if (!candles)
        return kDefaultRange;
    // Both ends start at the sentinels. Lows of 0 or below are skipped, so a bar without data
    // cannot pull the minimum to 0. When no low is positive, the minimum stays at its sentinel,
    // and fixrange turns that into −100 … 100.
    ValueRange r;
    const Currency zero;
    for (const store::Bar& b : values.bars) {
        if (b.high > r.maximum)
            r.maximum = b.high;
        if (b.low > zero && b.low < r.minimum)
            r.minimum = b.low;
    }
    return r;
}

ValueRange linerange(const FormulaLines& values, std::size_t line)
{
    ValueRange r;
    // An index past the lines or a line not in use returns both sentinels untouched.
    if (line >= values.lines.size() || !values.lines[line].inuse)
        return r;
    const FormulaLines::Line& l = values.lines[line];
    // The first value sets both ends: a value beyond a start value (±99999999999) would otherwise leave that
    // start value standing as a bound that no value has.
    bool seen = false;
    for (std::size_t j = 0; j < l.value.size(); ++j) {
        if (!l.ok[j])
            continue;
        if (!seen || l.value[j] > r.maximum)
            r.maximum = l.value[j];
        if (!seen || l.value[j] < r.minimum)
            r.minimum = l.value[j];
        seen = true;
    }
    return r;
}

ValueRange sharedlinerange(const FormulaLines& values)
{
    ValueRange r;
    // A line with no values returns sentinels, which max and min leave standing. The result is the
    // span of every in-use line's valid values, or the sentinels when there are none.
    for (std::size_t line = 0; line < values.lines.size(); ++line) {
        const ValueRange one = linerange(values, line);
        r.maximum = std::max(r.maximum, one.maximum);
        r.minimum = std::min(r.minimum, one.minimum);
    }
    return r;
}

void settlescale(int mode, bool candles, bool anyline, ValueRange& line, ValueRange& candle)
{
    if (!anyline)
        return;
    // The joined mode without candles, kScaleOwn and any unknown mode leave both ranges as they
    // are. The percent and signed modes change only the line range.
    if (mode == kScaleJoined && candles) {
        const ValueRange joined { std::max(line.maximum, candle.maximum), std::min(line.minimum, candle.minimum) };
        line = candle = joined;
    } else if (mode == kScalePercent) {
        line = { Currency(100), Currency(0) };
    } else if (mode == kScaleSigned) {
        line = kDefaultRange;
    }
}

ValueRange fixrange(ValueRange range, bool nolines)
{
    // The maximum's start value: a maximum still equal to it, or a minimum still at
    // kRangeSentinel, means no value was seen.
    const Currency low_sentinel = Currency::from_raw(-kRangeSentinel.raw());
    if (nolines || range.maximum == low_sentinel || range.minimum == kRangeSentinel)
        return kDefaultRange;
    // One value v is widened by a tenth of its magnitude. Example: 50 gives 55 … 45, and −20 gives
    // −18 … −22. A raw sum that would overflow 64 bits falls back to the default range.
    if (range.maximum == range.minimum) {
        const Currency v = range.maximum;
        const Currency tenth = (v < Currency {} ? Currency::from_raw(0) - v : v) / 10;
        std::int64_t top = 0;
        std::int64_t bottom = 0;
        if (__builtin_add_overflow(v.raw(), tenth.raw(), &top) || __builtin_sub_overflow(v.raw(), tenth.raw(), &bottom))
            return kDefaultRange;
        range = { Currency::from_raw(top), Currency::from_raw(bottom) };
    }
    // Still empty (0, or a value whose tenth rounds to nothing) or upside down: the drawing divides by the range.
    if (range.maximum <= range.minimum)
        return kDefaultRange;
    return range;
}

GridRule gridrule(const ValueRange& range)
{
    const double low = static_cast<double>(range.minimum.raw());
    // Works in raw units as doubles. A negative or NaN span counts as 0.
    double r = static_cast<double>(range.maximum.raw()) - low;
    if (!(r > 0))
        r = 0;
    // The loop stops at the smallest power of ten with r below 50·power, which keeps q between 0
    // and 9.
    double power = 1; // 10^(k − 1)
    while (std::floor(r / (50 * power)) > 0)
        power *= 10;
    // Example: r = 2,000,000 ends with power 100,000, so q = 4 and the step is 500,000. A range of
    // 0 keeps power 1 and q 0, giving a step of 10.
    const double q = std::floor(r / (5 * power));
    double step = 10 * power;
    if (q == 1)
        step = 2 * power;
    else if (q >= 2 && q <= 4)
        step = 5 * power;
    // floor + 1 puts the first value strictly above the minimum, even when the minimum is a
    // multiple of the step. Example: low −1,000,000 and step 500,000 give −500,000.
    return { step, (std::floor(low / step) + 1) * step };
}

std::vector<Currency> gridvalues(const ValueRange& range, const GridRule& grid, bool withtop)
{
    std::vector<Currency> out;
    const double top = static_cast<double>(range.maximum.raw());
    // A zero or NaN step from an unsettled rule yields no values instead of looping.
    if (!(grid.step_units > 0))
        return out;
    // Never more than a handful by the rule; the bound keeps a range handed in unsettled from running long.
    constexpr int kMostGridValues = 64;
    for (int n = 0; n < kMostGridValues; ++n) {
        const double v = grid.first_units + n * grid.step_units;
        if (v > top || (!withtop && v >= top))
            break;
        // Values are rounded to the nearest raw unit.
        out.push_back(Currency::from_raw(static_cast<std::int64_t>(std::llround(v))));
    }
    return out;
}

Currency captionvalue(const FormulaLines& values, std::size_t line)
{
    // shown 0 is checked first, since shown − 1 would wrap as an unsigned index. A line not in use
    // has status 0 everywhere and so gives 0.
    if (line >= values.lines.size() || values.shown == 0)
        return Currency {};
    const FormulaLines::Line& l = values.lines[line];
    const auto last = static_cast<std::size_t>(values.shown - 1);
    return l.ok[last] ? platform::roundcy(l.value[last], 2) : Currency {};
}

Currency legendvalue(const FormulaLines& values, std::size_t line)
{
    if (line >= values.lines.size() || values.shown == 0)
        return store::kNoValueCurrency;
    const FormulaLines::Line& l = values.lines[line];
    const auto last = static_cast<std::size_t>(values.shown - 1);
    return l.inuse && l.ok[last] ? platform::roundcy(l.value[last], 2) : store::kNoValueCurrency;
}

std::string linecaption(const FormulaLineSetting& setting, const FormulaLines& values, std::size_t line)
{
    return setting.koumoku + ":" + captionvalue(values, line).to_string();
}

FormulaChart formulachart(
    formula::Context& ctx, const FormulaChartSetting& chart, int position, int shown, bool perline, std::size_t lead)
{
    FormulaChart out;
    out.values = formulalines(ctx, chart.lines, chart.period, position, shown);
    // Only a candles setting of exactly 1 draws the candles.
    const bool candles = chart.candles == 1;
    const bool anyline = anyinuse(out.values);
    const ValueRange candle = candlerange(out.values, candles);
    if (!perline) {
        ValueRange line = sharedlinerange(out.values);
        // The candle range is settled on a copy, so the joined mode can widen it together with the
        // line range.
        ValueRange settled = candle;
        settlescale(chart.maxminid, candles, anyline, line, settled);
        out.candles = fixrange(settled);
        // With no line in use, the line range is the default even if settling left other values.
        out.lines = fixrange(line, !anyline);
        out.line_ranges.assign(chart.lines.size(), out.lines);
    } else {
        out.candles = fixrange(candle);
        out.lines = kDefaultRange;
        // Each line settles its own range with its own scale mode. The candle range comes from the
        // lead line alone. A lead index past the lines leaves the line range at the default and
        // the candles at their own fixed range.
        for (std::size_t l = 0; l < chart.lines.size(); ++l) {
            ValueRange line = linerange(out.values, l);
            ValueRange settled = candle;
            const bool inuse = out.values.lines[l].inuse;
            settlescale(chart.lines[l].maxminid, candles, inuse, line, settled);
            out.line_ranges.push_back(fixrange(line, !inuse));
            if (l == lead) {
                out.lines = out.line_ranges.back();
                out.candles = fixrange(settled);
            }
        }
    }
    // The grid follows the shared range, or the lead line's range.
    out.grid = gridrule(out.lines);
    return out;
}

double plotheight(Currency v, const ValueRange& range, double height)
{
    const double span = range.maximum.to_double() - range.minimum.to_double();
    if (!(span > 0))
        return 0;
    // Computes (v − min)·height / span. Example: range 0 … 200 over a height of 100 puts 50 at 25.
    // A span that is not positive puts every value at 0.
    return v.to_double() * height / span - range.minimum.to_double() * height / span;
}

} // namespace chart
