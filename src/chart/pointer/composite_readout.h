// The composite charts' readout: the daily composite chart (840) and the weekly and monthly panes with the
// composite sub-chart show the value of each shown composite line at the bar under the pointer.
#pragma once

#include "chart/pointer/chart2_actions.h"

namespace chart {

struct Context;

// The daily composite chart (Alt with the left or the middle button on 840): the daily readout's frame (the bar
// under the pointer, Label4, the dash-dot line) with the composite layout of the formula readout's panels over the
// six daily lines. The press applies and records the panels' visibility; each move writes the texts and hides the
// same panels left over, never panel 1.
void complexreadoutpress(const Context& c, const PointerEvent& e, Chart2Press action);
void complexreadoutmove(const Context& c, const PointerEvent& e, Chart2Move action);

// The weekly and monthly panes with the composite sub-chart (Alt with any button): the same panels for the week or
// month under the pointer over that period's six lines, without a line and with Label4 as it stands; the press
// sets readout_mode over a bar with data. Their release is the weekly and monthly readouts' own.
void periodcompositepress(const Context& c, const PointerEvent& e, Chart2Press action);
void periodcompositemove(const Context& c, const PointerEvent& e, Chart2Move action);

// Puts the actions above into the rows they serve.
void addcompositereadouts(Chart2PointerTable& table);

} // namespace chart
