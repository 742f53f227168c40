// Chart 2's readouts of the intraday chart (860) and of the charts that show a second stock: its own daily candles
// (910), and the spread (920) and the price ratio (930) of the chart stock against it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "chart/pointer/chart2_actions.h"
#include "chart/pointer/chart2_readouts.h"

namespace chart {

struct Context;

// Panels 1 … 9 of the five-minute slot under x (pane units) on the intraday chart of day intraday_pos, one of 80
// slots across the pane: "取引時刻　　" with the slot's time, the four prices, "時刻比 " with the change against the
// element before (slot 80 of the day before for slot 1; 0 for the first, or after a slot without data) and the
// volume. Nothing without intraday days, outside the elements or over a slot without data; a damaged slot (data
// but no high above 0, which the chart leaves out) reads as a slot without data.
std::optional<std::array<std::string, 9>> intradaypanels(const Context& c, double x);

// Panels 1 … 9 of the second stock's daily bar under x (pane units) on the second stock's daily chart: its slots
// those of the daily bars fitted to chart 2, the newest shown bar second_pos while chart 2 is unlinked and
// daily_pos otherwise; the date, the four prices, "前日比 " with the change against the bar before and the volume.
// Nothing without a second stock, over a bar outside the series or a bar without data.
std::optional<std::array<std::string, 9>> secondbarpanels(const Context& c, double x);

// The panels of the spread (kind 920) or price-ratio (930) readout at daily bar b in `slot` of `shown`: the date,
// then the chart stock and the second stock named with their codes and the spread of the closes (920), or each
// stock on its own panel with its close in percent of the base day's, the leftmost shown day with data for both
// (930); −999 on a day whose percentages a base close of 0 refuses. The panels after them up to 9 are hidden.
// Nothing without a second stock or on a day without data for either stock.
std::optional<ReadoutPanels> twostockpanels(const Context& c, int kind, int b, int slot, int shown);

// The intraday readout (Alt with any button on 860): the press writes the panels above and sets readout_mode;
// each move writes them again. No line, Label4 unchanged.
void intradaypress(const Context& c, const PointerEvent& e, Chart2Press action);
void intradaymove(const Context& c, const PointerEvent& e, Chart2Move action);

// The second stock's daily readout (Alt with any button on 910): the press writes the panels above and sets
// readout_mode; each move writes them again. No line, Label4 unchanged.
void secondbarpress(const Context& c, const PointerEvent& e, Chart2Press action);
void secondbarmove(const Context& c, const PointerEvent& e, Chart2Move action);

// The spread and price-ratio readouts (Alt with the left or the middle button on 920 and 930): the daily readout's
// frame (the bar under the pointer, Label4, the dash-dot line) with the panels above; the press hides the panels
// left over and records them for the release.
void twostockpress(const Context& c, const PointerEvent& e, Chart2Press action);
void twostockmove(const Context& c, const PointerEvent& e, Chart2Move action);

// Puts the actions above into the rows they serve.
void addsecondreadouts(Chart2PointerTable& table);

} // namespace chart
