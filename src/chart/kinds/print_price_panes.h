// Chart 2's price charts on paper: the Ichimoku chart (kind 110), the Bollinger bands (kind 150) and the
// parabolic SAR (kind 160), each below chart 1 on the print's page. They are print twins (Chart2Printer): they
// compute their lines afresh from the same whole-series paths as the screen panes and write nothing that the
// screen reads, neither veawday nor a legend value.
#pragma once

#include "chart/kinds/kit/print_page.h"

namespace chart {

struct Context;

// The candles under the base, conversion and lagging lines, the two leading spans and the cloud marks between
// them; only the candles when ichimoku_check is not 1.
void printichimoku(const Context& c, const PrintJob& job, int position, int shown);

// The candles under the moving average and the bands switched on; the outermost pair switched on (or the
// average alone) fits the range.
void printbollinger(const Context& c, const PrintJob& job, int position, int shown);

// The candles under the SAR, drawn by phase (buy below the lows in chartup_color, sell above the highs in
// chartdown_color), and with current_check 1 "SARB:" and "SARS:" on the title's line: the SAR at the right end
// of the newest printed segment of each phase, −999 when that phase has none.
void printparabolic(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
