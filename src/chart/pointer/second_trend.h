// The second stock's trend line on its daily chart (kind 910): Ctrl+Alt with the left button draws one, with the
// right button removes the newest.
#pragma once

#include <optional>

#include "chart/pointer/chart2_actions.h"
#include "chart/pointer/trend_drag.h"

namespace chart {

struct Context;

// The point under (x, y) in Picture2's units on the second stock's daily chart: the date of its shown bar with
// data under x and the price at y, at the pane's width and height as whole numbers. The bars are those chart 2
// shows, ending at second_pos while it is unlinked and at daily_pos otherwise. Nothing without a second stock,
// over no bar with data or outside the price scale.
std::optional<TrendPoint> secondtrendpoint(const Context& c, double x, double y);

// The left button starts the drag over a point (the pane's pen solid and exclusive-or, trend_drag_mode set), and
// draws nothing; the right button removes the second stock's newest line and redraws; the middle one does nothing.
void secondtrendpress(const Context& c, const PointerEvent& e, Chart2Press action);
// Each move stretches the rubber band in charttrendline_color to the point under the pointer, or takes it away.
void secondrubberband(const Context& c, const PointerEvent& e, Chart2Move action);
// The release adds the line of the last move when both its ends lie on shown bars (which switches the lines on),
// else writes the second stock's record again as it is; both charts are redrawn either way.
void secondtrendrelease(const Context& c, const PointerEvent& e, Chart2Release action);

// Puts the actions above into the rows they serve.
void addsecondtrendactions(Chart2PointerTable& table);

} // namespace chart
