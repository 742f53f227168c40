// Conversions between bar dates, prices and pane positions of the price panes, and the clipping of trend lines.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "chart/view.h"
#include "store/bar.h"
#include "store/database.h"

namespace chart {

// Pane coordinates: x runs from 0 at the left edge of slot 1 to the pane width at the right edge of the newest
// slot; y runs upward from 0 at the price floor to the pane height at the ceiling. Widths and heights are the
// pane's size in its own scale units, taken to whole numbers by the caller. `shown` is the fitted number of bars
// per screen (fittedbars). Every routine gives its default for a pane code outside 0 to 3.

// The bars behind a pane code: the chart stock's daily, weekly or monthly bars, or the second stock's daily
// bars (which lie day by day beside the chart stock's, so they use the daily count and position).
struct PaneSeries {
    const std::vector<store::Bar>* bars = nullptr;
    int count = 0;
    int position = 0; // index of the newest shown bar
    // The bar at a 1-based index, or nullptr outside the series.
    const store::Bar* at(int index) const;
};
std::optional<PaneSeries> paneseries(const store::Database& db, int pane);
// The same window ending at `position` instead of the pane's stored one: a print at its own position (the second
// stock's print at second_pos) clips and places its trend lines in the bars it printed.
std::optional<PaneSeries> paneseries(const store::Database& db, int pane, int position);

// The date of the bar under x, or `default_value` as a day number: left of slot 1, right of the newest slot,
// at a slot without a bar or at a bar without data.
double xtobardate(const store::Database& db, double x, int pane, int pane_width, int shown, int default_value);
// The same over the window that `series` ends at (its position): a chart shown at its own position (the second
// stock's daily chart at second_pos while unlinked) reads the bars it shows.
double xtobardate(const PaneSeries& series, double x, int pane_width, int shown, int default_value);
// x of the middle of the slot of the shown bar with that date (the last such slot), or `default_value` when no
// shown bar with data carries it.
Currency bardatetox(const store::Database& db, double date, int pane, int pane_width, int shown, int default_value);
// The same for the printed charts.
Currency bardatetoxprint(
    const store::Database& db, double date, int pane, int pane_width, int shown, int default_value);
// The same over the window that `series` ends at (its position), on screen and on paper: a drawing whose window
// differs from the pane's stored position (a window clamped to start at bar 1, a print at its own position)
// places its ends in the bars it drew. The default where no shown bar with data carries the date, or where the
// window has no slot or no width.
Currency visiblerange(const PaneSeries& series, double date, int pane_width, int shown, int default_value);
Currency visiblerangeprint(const PaneSeries& series, double date, int pane_width, int shown, int default_value);

// The one price-to-y mapping of every price pane, its candles, lines, trend lines and pointer alike: the floor
// at 0 and the ceiling at `pane_height`, with no margin. A scale without range puts every price at 0.
double price_y(Currency price, const PriceScale& scale, double pane_height);
// y of a price on the screen pane, from the pane's stored scale; `default_value` for a scale without range.
// No range test: prices outside the scale lie outside 0 to the height.
Currency pricetoy(const View& view, Currency price, int pane, int pane_height, int default_value);
// y of a price on a printed pane, from the print's own scale; `default_value` for a scale without range.
Currency pricetoynomargin(Currency price, const PriceScale& scale, int pane_height, int default_value);
// The price at y on the screen pane (the inverse of pricetoy; chart 1 upside down reads y from the top), or
// `default_value` when it lies outside the scale (edges inside) or the scale or the height is empty.
Currency ytoprice(const View& view, double y, int pane, int pane_height, int default_value);

// The index of the pane's bar for a date (finddayindex, findweekofday, findmonthofday, findseconddayindex),
// or store::kNoValue.
using IndexLookup = std::function<int(double date)>;

// A trend line cut to the shown bars and to the inside of the price scale: it runs between the first and the
// last shown bar with data within the line's dates at which the line lies strictly between floor and ceiling.
struct TrendClip {
    bool drawn = false; // both ends exist
    double trend_clip_start_date = store::kNoValue;
    Currency trend_clip_start_price = store::kNoValueCurrency;
    double trend_clip_end_date = store::kNoValue;
    Currency trend_clip_end_price = store::kNoValueCurrency;
};
// The line's price moves linearly with the bar index between its two dated ends, which may come in either
// order. Nothing is drawn for equal dates, for ends whose lookup fails, for two ends in one bar (one week or one
// month on those panes), or for prices beyond the fixed-point range; the lookup is called only for the two ends,
// and only when the line's dates overlap the shown bars.
TrendClip cliptrendline(const store::Database& db, const PriceScale& scale, double date1, Currency price1, double date2,
    Currency price2, int pane, int shown, const IndexLookup& lookup);
// The same over the window that `series` ends at (its position), as a drawing walks it; the lookup gives
// indexes of the same bars.
TrendClip visiblerangema(const PaneSeries& series, const PriceScale& scale, double date1, Currency price1, double date2,
    Currency price2, int shown, const IndexLookup& lookup);

} // namespace chart
