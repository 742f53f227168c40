// Chart 2's Ichimoku look-ahead: Shift with the right button at the newest bar shows the leading spans ahead of
// it until the button comes up.
#pragma once

#include "chart/pointer/chart2_actions.h"

namespace chart {

// The press (its row takes Shift alone, the right button, kind 110 and daily_pos at the newest bar): the
// look-ahead becomes chart 2's gesture and the pane is drawn moved ahead by ichimokusenkou1_number slots, with the
// daily fitted count. daily_pos never moves: the slots ahead of the newest bar hold only the leading spans.
void ichimokuaheadpress(const Context& c, const PointerEvent& e, Chart2Press action);
// Its release: the ordinary Ichimoku chart at daily_pos; the common end then clears the look-ahead.
void ichimokuaheadrelease(const Context& c, const PointerEvent& e, Chart2Release action);

// Puts the actions above into the rows they serve.
void addichimokuahead(Chart2PointerTable& table);

} // namespace chart
