// Chart 2's weekly (kind 20) and monthly (kind 30) candle charts on paper, below chart 1 on the print's page: the
// candles under three averages and an envelope, the period lines, split marks, the user's trend lines and a
// volume or margin-balance sub-pane. Print twins (Chart2Printer) of the screen's candle charts: they take the
// same window and value pass and write nothing that the screen reads.
#pragma once

#include "chart/kinds/candle_chart.h"
#include "chart/kinds/kit/print_page.h"

namespace chart {

struct Context;

// Prints `chart` with its newest bar at `position` and `shown` (the fitted count) slots, right-aligned: a slot
// before bar 1 stays empty, a position past the series prints its newest bar. The page's chart 2 area (P twips
// high) holds the prices in 0.7 P above the sub-pane, or in all of it when the window has no volume (margin
// balances) to show. The trend lines are clipped and placed with this print's own scale. margin_pane_shown,
// the pane scales, the legend values and veawday are left as the screen left them. A window without any bar
// with data prints the title and an empty frame. May throw (a printer failure, an overflow); the print command
// then abandons the job.
void printcandlechart(const Context& c, const PrintJob& job, int position, int shown, const CandleChart& chart);

void printweeklychart(const Context& c, const PrintJob& job, int position, int shown);
void printmonthlychart(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
