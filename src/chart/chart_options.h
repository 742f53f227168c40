// The chart window's option menus (point-and-figure box size, the simulation's marks, the date a new stock opens
// at) and the steps through the simulated trades.
#pragma once

namespace chart {

struct Context;
struct ViewChecks;

// The options' check marks as the window loads: the stored box size, the marks shown, the newest bar.
void loadoptionchecks(ViewChecks& checks, int pointandfigure_teiritu);

// Box size `index` % (1 … 10; the menu's tenth item is 10 %) for the point-and-figure chart, in memory only
// (`pointandfigure_teiritu` is the program's setting); both charts are drawn again whatever chart 2 shows.
void pandfnehaba_Click(const Context& c, int& pointandfigure_teiritu, int index);
// 1: chart 1 marks the simulation's trades; any other index hides them. Both charts are drawn again.
void simdateview_Click(const Context& c, int index);
// 1: a stock shown from now on opens at its newest bar; any other index: at the date shown before. Nothing is
// drawn now.
void meigara_viewdate_Click(const Context& c, int index);

// The previous and the next simulated trade of the chart stock: two entries back or on (held to entry 1 and to
// the last but one), and chart 1 ends at that entry's date, or three quarters of veawday days later when
// entrydayplus_check is 1 (the screen fitted to the stock). Without entries, or with a single one for the next
// step, the chart stays where it is.
void mnu_simulation_beforeday_Click(const Context& c);
void simulationnextday(const Context& c);

} // namespace chart
