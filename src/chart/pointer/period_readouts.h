// Chart 2's weekly and monthly panes with candles over the volume or the margin sub-pane: the readout of the
// period bar under the pointer, the trend line drawn on them with Ctrl+Alt, and the releases that end both.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_actions.h"

namespace chart {

struct Context;

// The period bar under x (pane units) on the weekly (pane code kWeeklyPane) or monthly (kMonthlyPane) pane, its
// slots those the pane drew (fittedbars of its own count): nothing for a slot without a bar or a bar without data.
std::optional<PointerBar> periodbarat(const Context& c, int pane, double x);

// Panels 1 … 9 of the period bar under x (pane units) on the weekly (pane code kWeeklyPane) or monthly
// (kMonthlyPane) pane, its slots those the pane drew (fittedbars of its own count): the date and the four prices,
// then with the volume sub-pane (Chart2SubchartDefault 1) "前週比 " or "前月比 " with the change against the bar
// before and "出来高 " with the volume, with any other sub-chart "売り残 " and "買い残 " with the margin balances
// at the bar's index. Nothing for a slot without a bar or a bar without data: the event then changes nothing.
std::optional<std::array<std::string, 9>> periodreadoutpanels(const Context& c, int pane, double x);

// The readout: the press and every move (any buttons) write the panels above and nothing else; the press sets
// readout_mode over a bar with data. The release writes the newest shown daily bar's panels when that bar has
// data, and shows panels 1 and 4 … 9.
void periodreadoutpress(const Context& c, const PointerEvent& e, Chart2Press action);
void periodreadoutmove(const Context& c, const PointerEvent& e, Chart2Move action);
void periodreadoutrelease(const Context& c, const PointerEvent& e, Chart2Release action);

// The trend line. Ctrl+Alt with the left button starts it over a bar with data inside the price area: the pane's
// pen solid and exclusive-or, trend_drag_mode set; the right button removes the chart stock's newest line (drawn on
// any pane); the middle one does nothing. Each move stretches the rubber band in charttrendline_color. The release
// adds the dragged line when both its ends lie on shown bars (which switches the lines on) and redraws both charts,
// a line or not.
void periodtrendpress(const Context& c, const PointerEvent& e, Chart2Press action);
void periodrubberband(const Context& c, const PointerEvent& e, Chart2Move action);
void periodtrendrelease(const Context& c, const PointerEvent& e, Chart2Release action);

// Puts the actions above into the rows they serve.
void addperiodreadouts(Chart2PointerTable& table);

} // namespace chart
