// Printed chart 1 after its scale and grid: the bar loop (month axis, lines, entry-day and split lines, candles,
// date range, signal marks), the trend lines and the page finish.
#pragma once

#include "chart/daily_chart.h"
#include "chart/kinds/kit/axis_labels.h"
#include "chart/print_chart.h"
#include "chart/window_state.h"

namespace chart {

// These steps draw on the print's printer after its price grid, in its colours (print_color), and read the
// window's mark_date, signal_marks_shown and chart1_extra_view. Each draws nothing at a price when the range is
// not drawable.

// The bar loop, left to right: month boundary and line segments towards the next bar, entry-day line, split
// lines, candle, the date range once, signal mark. Leaves the draw style solid.
void printdailybars(const DailyChartInput& in, const WindowState& window, const DailyPrint& p);

// The loop's steps for window index i that draw towards the next bar (i from 1 to shown − 1) or through bar i:
// the dotted month boundary between bars i and i + 1 when their months differ, with the new month ("yymm") under
// the pane where it clears the right edge; the segments from slot i to slot i + 1 of the moving averages and the
// envelope that are switched on, a segment leaving the fixed scale in force left out; the dash-dot line through
// bar i when its date is the window's marked date and entryday_check is 1. Nothing for an index outside them.
// A month label that would run into the last one kept in `labels` is left out; its line stays.
void printmonthboundary(const DailyChartInput& in, const DailyPrint& p, int i, DateAxisLabels& labels);
void printdailylines(const DailyChartInput& in, const DailyPrint& p, int i);
void printentrydayline(const DailyChartInput& in, const WindowState& window, const DailyPrint& p, int i);

// The chart stock's trend lines, placed and clipped with the page's own scale and window. A line whose date is
// not among the daily bars is left out without a word.
void printtrendlines(const DailyChartInput& in, const DailyPrint& p);

// The two edge labels, the pane's bottom and left edges and, in the extended view, the last-close line (only
// when the close lies inside the printed range). The printed price-band volume follows it in the extended view.
void printdailychartfinish(const DailyChartInput& in, const WindowState& window, const DailyPrint& p);

} // namespace chart
