// Chart 2's Ichimoku pane (kind 110): daily candles under the base and conversion lines, the two leading spans
// with their cloud marks and the lagging span; and its look-ahead form, which shows the spans ahead of the
// newest bar.
#pragma once

namespace chart {

class ChartSurface;
struct Context;

// Draws the candles and lines at the slots ending at `position`, `shown` bars per screen, and stores the five
// lines' values at the newest slot in the ichimoku_…_value legend values when ichimoku_check is 1.
void drawichimoku(const Context& c, ChartSurface& surface, int position, int shown);

// The same pane moved left by `ahead` slots (taken within 0 … shown − 1): the bar at `position` stands in slot
// shown − ahead, and the slots after it hold no bar, only the two leading spans and their cloud marks, computed
// for the bars that would follow. The legend values are those of the rightmost slot: the spans there, −999 for
// the other lines. `position` itself is not moved.
void drawichimokuahead(const Context& c, ChartSurface& surface, int position, int shown, int ahead);

} // namespace chart
