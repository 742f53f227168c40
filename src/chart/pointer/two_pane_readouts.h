// Chart 2's readouts that mark both panes: the equivolume chart (the box under the pointer), the reverse-watch
// chart (the slot under the pointer) and the point-and-figure chart (the column under the pointer and the day it
// last grew on chart 1). They end with the daily readouts' shared release.
#pragma once

#include <optional>

#include "chart/pointer/chart2_actions.h"
#include "chart/pointer/chart2_readouts.h"

namespace chart {

// Where a two-pane readout stands: the panels to write and the date for Label4, and the x (pane units) of its
// line on chart 1 and on chart 2. `slot` is chart 2's cursor: the equivolume or reverse-watch slot (1 … the
// fitted count), or the point-and-figure column.
struct TwoPaneReadout {
    ReadoutPanels panels;
    double date = 0;
    int slot = 0;
    double x1 = 0;
    double x2 = 0;
};

// The readout of kind 130, 140 or 170 for a pointer at x on chart 2, with the bars per screen fitted to the chart
// stock's daily series; nothing where the event changes nothing: a box lookup that finds no box, a bar without
// data, the point-and-figure chart switched off or a window where its build places no mark, a pane without
// width, or another kind. The equivolume lookup reads the layout that the chart's last screen draw stored and
// sets the pointer state's equivolume_bar_left and equivolume_gap_width.
std::optional<TwoPaneReadout> twopanereadout(const Context& c, double x);

// The actions: a press begins the readout where there is one (chart 1's line first, then chart 2's), a move
// follows the pointer (on each pane, chart 1 first, the new line drawn before the old one goes), and the release
// is the shared one of the daily readouts.
void twopanereadoutpress(const Context& c, const PointerEvent& e, Chart2Press action);
void twopanereadoutmove(const Context& c, const PointerEvent& e, Chart2Move action);

// Puts the actions above into the rows they serve.
void addtwopanereadouts(Chart2PointerTable& table);

} // namespace chart
