// Chart 2's price-ratio chart (kind 930): each stock's daily close in percent of its own close on a common base day,
// the leftmost shown day with data for both, so that the gap between the two lines is the difference in
// performance since then. One series serves the screen and the printed chart.
#pragma once

#include <vector>

#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/print_page.h"
#include "platform/currency.h"
#include "store/database.h"

namespace chart {

class ChartSurface;
struct Context;

// The percentages over the shown days. Slot j (1 = leftmost … shown) holds day position − shown + j; a slot before
// bar 1, and every slot when the position lies outside the loaded days, has no values.
struct RatioSeries {
    int shown = 0;
    // The slot of the base day, the leftmost with data for both stocks; 0 when there is none.
    int base = 0;
    // The chart stock's and the second stock's percentage (one decimal) of each slot, element 0 unused; both −999
    // on a day without data for either stock, and on every day when a reference close gives none (a close of 0).
    std::vector<platform::Currency> first;
    std::vector<platform::Currency> second;
    // The bounds gathered over the percentages that are neither 0 nor −999, and how many those are.
    platform::Currency max { -99999999 };
    platform::Currency min { 99999999 };
    int values = 0;
    // The two percentages of the newest slot (the legend values), −999 when it has none.
    platform::Currency value1 = store::kNoValueCurrency;
    platform::Currency value2 = store::kNoValueCurrency;

    platform::Currency firstat(int j) const;
    platform::Currency secondat(int j) const;
    // Whether slot j carries values: both of its percentages are neither 0 nor −999. Lines join only such days.
    bool carries(int j) const;
};
// The base day's distance from daily_pos goes to the price-ratio members, which measure their reference from there.
RatioSeries ratioseries(const store::Database& db, int position, int shown);

// The value axis of a series with values: the gathered bounds, a flat one widened by a tenth of its value each way.
PaneRange ratiorange(const RatioSeries& s);

// Kind 930 at `position` (daily_pos) with `shown` (the fitted count) days: captions naming both stocks in the
// colours of their lines, a value grid in whole percentage points, the month grid, the two lines joined only
// between days that carry values, whole-number range labels and axes. Stores ratio1_value and ratio2_value (−999
// without values on the newest day). Without a second stock, or without a value to show, an empty frame.
void drawratio(const Context& c, ChartSurface& surface, int position, int shown);

// Kind 930 on paper below chart 1 at `position` (daily_pos): the screen's series and range with chart 1's finer
// grid step, the caption line, the date range from the first day of the second stock's data. Writes nothing that
// the screen reads.
void printratio(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
