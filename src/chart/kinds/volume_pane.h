// Chart 2's volume pane (kind 40, the default view): a bar per day and two moving averages of the volume.
#pragma once

namespace chart {

class ChartSurface;
struct Context;

// Draws the daily volume at the slots ending at `position`, `shown` bars per screen, and stores the averages'
// values at the newest slot in volume_ma1_value and volume_ma2_value (lines switched on only).
void drawvolume(const Context& c, ChartSurface& surface, int position, int shown);

} // namespace chart
