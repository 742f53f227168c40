// The indicator panes' lines, shared by screen and print: paths and members, and the fitted ranges.
#include "chart/kinds/indicator_lines.h"

#include <algorithm>

#include "chart/reference.h"
#include "config/index_codes.h"
#include "indicators/averages.h"
#include "indicators/deviation.h"
#include "indicators/deviation_series.h"
#include "indicators/oscillators.h"
#include "indicators/rci.h"
#include "indicators/vr.h"
#include "store/text_helpers.h"

namespace chart {

using indicators::Series;
using platform::Currency;

namespace {

// The deviation range when no line is fitted: both lines off, or the Dow index's own chart.
constexpr int kDeviationFixedSpan = 10;
// The deviation range tracking starts inverted, so a pane without any value keeps it.
const Currency kDeviationLowStart = Currency(999);
// The range starts with maximum −999 and minimum 999, so the first value seen sets both ends.
const Currency kDeviationHighStart = Currency(-999);
// A range whose both ends are 0 becomes 0 to this.
const Currency kEmptyRangeTop = Currency(100);
// The volume pane's range label keeps its decimals below this value.
const Currency kWholeLabelFrom = Currency(10);

} // namespace

// Each source pairs a path, which fills `out` for daily bars first … last, with a member that
// gives one bar's value. Both capture db by reference, so the database must outlive the source.
LineSource rsisource(const store::Database& db, int period)
{
    return {
        [&db, period](int first, int last, std::span<Currency> out) {
            indicators::rsiseries(db, Series::daily, period, first, last, out, store::kNoValue);
        },
        [&db, period](int k) { return indicators::rsidaily(db, period, k, store::kNoValue); },
    };
}

// The member also holds `scratch` by reference, so the caller's state must live as long as the
// source.
LineSource stochksource(const store::Database& db, int k_period, indicators::State& scratch)
{
    return {
        [&db, k_period](int first, int last, std::span<Currency> out) {
            indicators::stochkseries(db, Series::daily, k_period, first, last, out, store::kNoValue);
        },
        [&db, &scratch, k_period](int k) { return indicators::stochkdaily(db, scratch, k_period, k, store::kNoValue); },
    };
}

LineSource stochdsource(const store::Database& db, int k_period, int d_period, indicators::State& scratch)
{
    return {
        [&db, k_period, d_period](int first, int last, std::span<Currency> out) {
            indicators::stochdseries(db, Series::daily, k_period, d_period, first, last, out, store::kNoValue);
        },
        [&db, &scratch, k_period, d_period](
            int k) { return indicators::stochddaily(db, scratch, k_period, d_period, k, store::kNoValue); },
    };
}

// The paths are replaced with lambdas that capture `this`. A copy of this object would still call
// the original, so it must stay where it was built while its sources are in use.
StochasticsSources::StochasticsSources(
    const store::Database& db, int k_period, int d_period, indicators::State& scratch)
    : db_(db)
    , k_period_(k_period)
    , d_period_(d_period)
    , k_(stochksource(db, k_period, scratch))
    , d_(stochdsource(db, k_period, d_period, scratch))
{
    k_.path = [this](int first, int last, std::span<Currency> out) { path(true, first, last, out); };
    d_.path = [this](int first, int last, std::span<Currency> out) { path(false, first, last, out); };
}

// One stochkdseries call fills both lines. The line not asked for is kept, to answer the next
// request for it over the same first, last and size. Example: a K path over 1 … 100 keeps D, and a
// D path over 1 … 100 then copies it.
void StochasticsSources::path(bool k_line, int first, int last, std::span<Currency> out)
{
    Kept& mine = k_line ? kept_k_ : kept_d_;
    if (mine.held && mine.first == first && mine.last == last && mine.values.size() == out.size()) {
        std::copy(mine.values.begin(), mine.values.end(), out.begin());
        // A kept set answers only once.
        mine.held = false;
        return;
    }
    Kept& other = k_line ? kept_d_ : kept_k_;
    // The other line's kept set is dropped before computing, so a failure cannot leave stale
    // values marked as held.
    other.held = false;
    other.values.resize(out.size());
    const std::span<Currency> k_out = k_line ? out : std::span<Currency>(other.values);
    const std::span<Currency> d_out = k_line ? std::span<Currency>(other.values) : out;
    try {
        indicators::stochkdseries(db_, Series::daily, k_period_, d_period_, first, last, k_out, d_out, store::kNoValue);
    } catch (const indicators::IndicatorError&) {
        // The pair refuses what either line refuses: this line alone may still have a path.
        if (k_line)
            indicators::stochkseries(db_, Series::daily, k_period_, first, last, out, store::kNoValue);
        else
            indicators::stochdseries(db_, Series::daily, k_period_, d_period_, first, last, out, store::kNoValue);
        // After the fallback nothing is kept, since only the requested line was computed.
        return;
    }
    other.first = first;
    other.last = last;
    other.held = true;
}

LineSource vrsource(const store::Database& db, int period)
{
    return {
        [&db, period](int first, int last, std::span<Currency> out) {
            indicators::vrseries(db, Series::daily, period, first, last, out, store::kNoValue);
        },
        [&db, period](int k) { return indicators::vrdaily(db, period, k, store::kNoValue); },
    };
}

LineSource rcisource(const store::Database& db, int period)
{
    return {
        [&db, period](int first, int last, std::span<Currency> out) {
            indicators::rciseries(db, Series::daily, period, first, last, out, store::kNoValue);
        },
        [&db, period](int k) { return indicators::rcidaily(db, period, k, store::kNoValue); },
    };
}

LineSource volumeaveragesource(const store::Database& db, int period)
{
    return {
        [&db, period](int first, int last, std::span<Currency> out) {
            indicators::volumemadailyseries(db, period, first, last, out, store::kNoValue);
        },
        [&db, period](int k) { return indicators::volumemadaily(db, period, k, store::kNoValue); },
    };
}

LineSource deviationsource(const store::Database& db, int period)
{
    return {
        [&db, period](int first, int last, std::span<Currency> out) {
            indicators::madeviationseries(db, Series::daily, period, first, last, out, store::kNoValue);
        },
        [&db, period](int k) { return indicators::madeviationdaily(db, period, k, store::kNoValue); },
    };
}

LineSource dowdeviationsource(const store::Database& db, int period)
{
    return {
        [&db, period](int first, int last, std::span<Currency> out) {
            indicators::madeviationgapdailyseries(db, period, first, last, out, store::kNoValue);
        },
        [&db, period](int k) { return indicators::madeviationgapdaily(db, period, k, store::kNoValue); },
    };
}

PaneLine paneline(
    const PaneFrame& f, int check, platform::Color color, std::string word, int period, const LineSource& source)
{
    return f.line(check, color, std::move(word), period, source.path, source.member);
}

// A negative volume can raise the maximum but never lowers the minimum.
void VolumeRange::volume(Currency v)
{
    if (v > max_)
        max_ = v;
    if (v >= Currency(0) && v < min_)
        min_ = v;
}

void VolumeRange::value(Currency v)
{
    if (v == store::kNoValueCurrency)
        return;
    if (v > max_)
        max_ = v;
    if (v < min_)
        min_ = v;
}

// Equal ends are widened by a tenth each, so 50 … 50 becomes 55 … 45. 0 … 0 stays equal and
// becomes 0 … 100. zero_base then forces the bottom to 0.
PaneRange VolumeRange::fitted(bool zero_base) const
{
    PaneRange r { min_, max_ };
    if (r.max == r.min) {
        r.max = r.max + r.max / 10;
        r.min = r.min - r.min / 10;
    }
    if (r.max == Currency(0) && r.min == Currency(0))
        r.max = kEmptyRangeTop;
    if (zero_base)
        r.min = Currency(0);
    return r;
}

// Values of 10 or more are labelled by their whole part. Smaller values keep their decimals.
std::string volumerangelabel(Currency max) { return (max >= kWholeLabelFrom ? wholepart(max) : max).to_string(); }

PaneRange deviationrange(const PaneLine& one, const PaneLine& two, bool fixed)
{
    PaneRange r { kDeviationLowStart, kDeviationHighStart };
    const int slots = static_cast<int>(std::max(one.values.size(), two.values.size()));
    // Slots start at 1. Lines not shown and missing values are skipped, so a pane with no values
    // keeps the inverted start of 999 … −999.
    for (int j = 1; j < slots; ++j)
        for (const PaneLine* l : { &one, &two }) {
            const Currency v = l->at(j);
            if (!l->shown || v == store::kNoValueCurrency)
                continue;
            if (v > r.max)
                r.max = v;
            if (v < r.min)
                r.min = v;
        }
    // The fixed span −10 … 10 overrides every value seen.
    if ((!one.shown && !two.shown) || fixed)
        r = { Currency(-kDeviationFixedSpan), Currency(kDeviationFixedSpan) };
    if (r.max == Currency(0) && r.min == Currency(0))
        r.max = kEmptyRangeTop;
    return r;
}

bool dowownchart(const store::Database& db)
{
    // A valid stock-table index (1 … size − 1) supplies the code. Otherwise the current slot's own
    // code is used. Blanks are removed before comparing with the Dow code.
    const int index = db.cur_slot.index;
    const std::string code = index >= 1 && index < static_cast<int>(db.stock_table.size())
        ? store::removeblanks(db.stock_table[static_cast<std::size_t>(index)].code)
        : store::removeblanks(db.cur_slot.code);
    return code == config::kDowCode;
}

} // namespace chart
