// Chart 2's RCI pane (kind 50): two rank correlation lines on a fixed scale of −100 to 100.
#pragma once

namespace chart {

class ChartSurface;
struct Context;

// Draws the two RCI lines at the slots ending at `position`, `shown` bars per screen, and stores their values at
// the newest slot in rci1_value and rci2_value (lines switched on only).
void drawrci(const Context& c, ChartSurface& surface, int position, int shown);

} // namespace chart
