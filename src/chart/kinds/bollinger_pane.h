// Chart 2's Bollinger pane (kind 150): daily candles under the moving average and its bands at ±1, ±2 and ±3
// standard deviations.
#pragma once

namespace chart {

class ChartSurface;
struct Context;

// Draws the candles and the lines switched on at the slots ending at `position`, `shown` bars per screen, and
// stores the value at the newest slot of each line switched on in its bollinger_…_value; a line switched off
// keeps its legend value.
void drawbollinger(const Context& c, ChartSurface& surface, int position, int shown);

} // namespace chart
