// Date, price and position conversions of the price panes and the trend-line clipping.
#include "chart/conversions.h"

#include <cmath>
#include <stdexcept>

namespace chart {

namespace {

// Currency holds about ±9.2 × 10^14; a value beyond that (or not a number) has no position.
constexpr double kCurrencyLimit = 9.0e14;

std::optional<Currency> to_currency(double v)
{
    // Gives nothing for NaN, an infinity or a magnitude above kCurrencyLimit, so
    // Currency::from_double only ever sees values it can hold; each caller turns that nothing into
    // its own default.
    if (!std::isfinite(v) || std::fabs(v) > kCurrencyLimit)
        return std::nullopt;
    return Currency::from_double(v);
}

// The width of one slot, or nothing when the pane shows no slot or has no width.
std::optional<Currency> slotwidth(int pane_width, int shown)
{
    // No slot or no width leaves nothing to divide by; for example, a pane 1000 wide showing 40
    // slots has slots 25 wide.
    if (shown < 1 || pane_width <= 0)
        return std::nullopt;
    auto w = to_currency(static_cast<double>(pane_width) / shown);
    // A quotient that comes out as zero or less in Currency would make every slot collapse onto x
    // = 0, so it counts as no width as well.
    if (!w || *w <= Currency(0))
        return std::nullopt;
    return w;
}

// A floor equal to the ceiling leaves no range to divide by in price_y or ytoprice.
bool empty_range(const PriceScale& s) { return s.high == s.low; }

} // namespace

const store::Bar* PaneSeries::at(int index) const
{
    // Index 0 is never a bar, and an index must lie within both the stored count and the vector,
    // whichever is smaller.
    if (!bars || index < 1 || index > count || index >= static_cast<int>(bars->size()))
        return nullptr;
    return &(*bars)[static_cast<std::size_t>(index)];
}

std::optional<PaneSeries> paneseries(const store::Database& db, int pane)
{
    switch (pane) {
    case kDailyPane:
        return PaneSeries { &db.chart.daily_bars, db.chart.daily_count, db.daily_pos };
    case kWeeklyPane:
        return PaneSeries { &db.chart.weekly_bars, db.chart.weekly_count, db.weekly_pos };
    case kMonthlyPane:
        return PaneSeries { &db.chart.monthly_bars, db.chart.monthly_count, db.monthly_pos };
    // The second stock's bars sit index for index beside the chart stock's daily bars, so they
    // borrow the chart stock's daily count and position.
    case kSecondPane:
        return PaneSeries { &db.second.daily_bars, db.chart.daily_count, db.daily_pos };
    default:
        return std::nullopt;
    }
}

std::optional<PaneSeries> paneseries(const store::Database& db, int pane, int position)
{
    // The pane's own series with only the window's end replaced; an unknown pane code stays
    // nothing.
    std::optional<PaneSeries> series = paneseries(db, pane);
    if (series)
        series->position = position;
    return series;
}

double xtobardate(const store::Database& db, double x, int pane, int pane_width, int shown, int default_value)
{
    auto series = paneseries(db, pane);
    if (!series)
        return default_value;
    return xtobardate(*series, x, pane_width, shown, default_value);
}

double xtobardate(const PaneSeries& series, double x, int pane_width, int shown, int default_value)
{
    auto w = slotwidth(pane_width, shown);
    if (!w || !std::isfinite(x))
        return default_value;
    // Slots count from 1 at the left edge: with slots 25 wide, x = 60 gives floor(2.4) + 1 = 3,
    // while a negative x or x at the pane width falls outside 1 to shown.
    double slot = std::floor(x / w->to_double()) + 1;
    if (slot < 1 || slot > shown)
        return default_value;
    // Slot 1 is the oldest shown bar: with position 200 and 40 shown, slot 3 is bar 200 − 40 + 3 =
    // 163.
    const store::Bar* bar = series.at(series.position - shown + static_cast<int>(slot));
    if (!bar || !bar->hasdata())
        return default_value;
    return bar->date;
}

Currency visiblerange(const PaneSeries& series, double date, int pane_width, int shown, int default_value)
{
    Currency result(default_value);
    auto w = slotwidth(pane_width, shown);
    if (!w)
        return result;
    // The loop does not stop at a match, so the last slot carrying the date wins; with slots 25
    // wide, slot 3 gives 25 × 2 + 12.5 = 62.5.
    for (int s = 1; s <= shown; ++s) {
        const store::Bar* bar = series.at(series.position - shown + s);
        if (bar && bar->hasdata() && bar->date == date)
            result = *w * (s - 1) + *w / 2;
    }
    return result;
}

Currency visiblerangeprint(const PaneSeries& series, double date, int pane_width, int shown, int default_value)
{
    return visiblerange(series, date, pane_width, shown, default_value);
}

Currency bardatetox(const store::Database& db, double date, int pane, int pane_width, int shown, int default_value)
{
    auto series = paneseries(db, pane);
    if (!series)
        return Currency(default_value);
    return visiblerange(*series, date, pane_width, shown, default_value);
}

Currency bardatetoxprint(const store::Database& db, double date, int pane, int pane_width, int shown, int default_value)
{
    return bardatetox(db, date, pane, pane_width, shown, default_value);
}

double price_y(Currency price, const PriceScale& scale, double pane_height)
{
    // Linear from floor to ceiling: with a scale of 100 to 200 and height 1000, a price of 150
    // lies at 500.
    double range = (scale.high - scale.low).to_double();
    if (range == 0)
        return 0;
    return (price.to_double() - scale.low.to_double()) * pane_height / range;
}

Currency pricetoynomargin(Currency price, const PriceScale& scale, int pane_height, int default_value)
{
    if (empty_range(scale))
        return Currency(default_value);
    // A y too large for Currency, from a price far outside a narrow scale, falls back to the
    // default.
    return to_currency(price_y(price, scale, pane_height)).value_or(Currency(default_value));
}

Currency pricetoy(const View& view, Currency price, int pane, int pane_height, int default_value)
{
    auto scale = panescale(view, pane);
    if (!scale)
        return Currency(default_value);
    return pricetoynomargin(price, *scale, pane_height, default_value);
}

Currency ytoprice(const View& view, double y, int pane, int pane_height, int default_value)
{
    auto scale = panescale(view, pane);
    if (!scale || empty_range(*scale) || pane_height <= 0 || !std::isfinite(y))
        return Currency(default_value);
    double range = (scale->high - scale->low).to_double();
    // Only chart 1 is ever drawn upside down, so the other panes ignore chart_flip.
    bool flipped = pane == kDailyPane && view.chart_flip;
    // Upside down the ceiling is at y = 0 and the floor at the height, where the trend lines of that chart lie.
    auto step = to_currency(flipped ? -range * y / pane_height : range * y / pane_height);
    if (!step)
        return Currency(default_value);
    // Flipped, the price falls from the ceiling as y grows: with 100 to 200 and height 1000, y =
    // 250 reads 200 − 25 = 175, and unflipped 100 + 25 = 125.
    Currency price = (flipped ? scale->high : scale->low) + *step;
    // Prices exactly on the floor or the ceiling are kept; anything beyond them maps to the
    // default.
    if (price < scale->low || price > scale->high)
        return Currency(default_value);
    return price;
}

TrendClip cliptrendline(const store::Database& db, const PriceScale& scale, double date1, Currency price1, double date2,
    Currency price2, int pane, int shown, const IndexLookup& lookup)
{
    auto series = paneseries(db, pane);
    if (!series)
        return TrendClip {};
    return visiblerangema(*series, scale, date1, price1, date2, price2, shown, lookup);
}

TrendClip visiblerangema(const PaneSeries& series, const PriceScale& scale, double date1, Currency price1, double date2,
    Currency price2, int shown, const IndexLookup& lookup)
{
    TrendClip clip;
    if (date1 == date2)
        return clip;
    // Orders the ends by date so that (da, pa) is always the earlier end, whichever order the
    // caller gave.
    double da = date1 < date2 ? date1 : date2;
    double db_ = date1 < date2 ? date2 : date1;
    Currency pa = date1 < date2 ? price1 : price2;
    Currency pb = date1 < date2 ? price2 : price1;
    if (shown < 1)
        return clip;
    // This index can be below 1 when fewer bars exist than are shown; it is clamped only to find
    // the window's first date, and at() skips the slots below 1 in the walk.
    const int first_index = series.position - shown + 1;
    const store::Bar* last = series.at(series.position);
    const store::Bar* first = series.at(first_index < 1 ? 1 : first_index);
    if (!first || !last)
        return clip;
    double f = first->date, l = last->date;
    // The line and the window overlap when an end of either one lies within the other.
    bool overlap = (da <= f && f <= db_) || (da <= l && l <= db_) || (f <= da && da <= l) || (f <= db_ && db_ <= l);
    if (!overlap || !lookup)
        return clip;
    int ia = lookup(da);
    int ib = lookup(db_);
    // Equal indexes, two ends in one week or one month, would divide by zero in the slope.
    if (ia == store::kNoValue || ib == store::kNoValue || ia == ib)
        return clip;
    try {
        // Price per bar index: with ends of 100 at index 10 and 130 at index 40, the slope is 1
        // and the base is 130 − 40 = 90, so bar 25 lies at 115.
        auto slope = to_currency((pb - pa).to_double() / (ib - ia));
        if (!slope)
            return clip;
        Currency base = pb - *slope * ib;
        for (int s = 1; s <= shown; ++s) {
            int index = first_index + s - 1;
            const store::Bar* bar = series.at(index);
            if (!bar || bar->date < da || bar->date > db_)
                continue;
            // A shown bar's own index is what the date lookup gives for its date.
            Currency v = *slope * index + base;
            if (!bar->hasdata() || !(scale.low < v && v < scale.high))
                continue;
            // The first qualifying bar becomes the start; every later one overwrites the end, so
            // the end is the last qualifying bar.
            if (clip.trend_clip_start_price == store::kNoValueCurrency) {
                clip.trend_clip_start_price = v;
                clip.trend_clip_start_date = bar->date;
            } else {
                clip.trend_clip_end_price = v;
                clip.trend_clip_end_date = bar->date;
            }
        }
    } catch (const std::overflow_error&) {
        // An overflow anywhere in the walk discards the partly built clip rather than drawing half
        // a line.
        return TrendClip {};
    }
    // A single qualifying bar sets a start but no end, so such a line is not drawn.
    clip.drawn = clip.trend_clip_start_price != store::kNoValueCurrency
        && clip.trend_clip_end_price != store::kNoValueCurrency;
    return clip;
}

} // namespace chart
