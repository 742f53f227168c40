// The readout of formula lines at a daily bar: the panels a user-formula chart's readout writes (and the composite
// chart's, which fills them the same way), and the press and move of the user-formula charts 810 … 830.
#pragma once

#include <optional>
#include <vector>

#include "chart/kinds/formula_lines.h"
#include "chart/pointer/chart2_actions.h"
#include "chart/pointer/chart2_readouts.h"

namespace chart {

struct Context;

// The panels of the formula readout at daily bar b (1 … daily_count) over `lines` of `period`: panels 1 … 7 the
// bar's blanks, date and prices; then each line shown (in use: switched on with a formula) in turn from panel 8,
// as its caption, a blank and its value at the bar rounded half away from zero to three decimals, right-aligned in
// ten characters (−999 where the formula gives no value). Visibility: one line shown hides panel 9; three show
// panel 10 and then hide panel 1. With no line shown, panels 8 and 9 hold the change and the volume of the plain
// daily readout. Nothing for a bar outside the series.
std::optional<ReadoutPanels> formulareadoutpanels(
    const Context& c, const std::vector<FormulaLineSetting>& lines, FormulaPeriod period, int b);

// The user-formula charts' readout (Alt with the left or the middle button on 810 … 830): the press begins it
// over a bar with data, with the frame of the daily readouts and the panels above for the lines of chart_kind;
// each move follows the pointer, writing the texts alone.
void formulareadoutpress(const Context& c, const PointerEvent& e, Chart2Press action);
void formulareadoutmove(const Context& c, const PointerEvent& e, Chart2Move action);

// Puts the actions above, and the releases of the kinds from 810 that end with the shared daily release, into
// the rows they serve. The intraday and second-stock readouts' releases write the newest daily bar's texts alone.
void addformulareadouts(Chart2PointerTable& table);

} // namespace chart
