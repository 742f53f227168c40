// Chart 2's deviation panes: the deviation from the moving averages (kind 60) and its gap to the Dow index's
// (kind 120), in percent, over a range fitted to the shown values.
#pragma once

namespace chart {

class ChartSurface;
struct Context;

// Each draws its two lines at the slots ending at `position`, `shown` bars per screen, and stores their values at
// the newest slot (kairi1/kairi2, index_kairi1/index_kairi2; lines switched on only). Kind 120 reads "^DJI" as a
// reference series: without it in the master chart 2 stays empty; with the Dow index itself as the chart stock
// its lines are computed for the legend but not drawn, over a fixed range of −10 to 10.
void drawkairi(const Context& c, ChartSurface& surface, int position, int shown);
void drawdowkairi(const Context& c, ChartSurface& surface, int position, int shown);

} // namespace chart
