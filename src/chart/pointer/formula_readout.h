// The readout of formula lines at a bar: the panels a user-formula chart's readout writes and those of the
// composite charts of every period, and the press and move of the user-formula charts 810 … 830.
#pragma once

#include <optional>
#include <vector>

#include "chart/kinds/formula_lines.h"
#include "chart/pointer/chart2_actions.h"
#include "chart/pointer/chart2_readouts.h"

namespace chart {

struct Context;

// Where a readout puts its lines: the user-formula charts' after the daily bar's prices, from panel 8; the
// composite charts' in place of the prices, from panel 4.
enum class FormulaLayout { original, composite };

// The panels of the formula readout at bar b (1 … count) of `period`'s series over `lines`: panels 1 … 3 the
// bar's blanks and date; each line shown (in use: switched on with a formula) in turn gets a panel with its
// caption, a blank and its value at the bar rounded half away from zero to three decimals, right-aligned in ten
// characters (−999 where the formula gives no value).
// - original: panels 4 … 7 the bar's prices and the lines from panel 8; one line hides panel 9, three show panel
//   10 and then hide panel 1; with no line shown, panels 8 and 9 hold the change and the volume.
// - composite: the lines from panel 4, the panels from 9 down to the next free one hidden; with all six shown,
//   panel 1 hidden instead. With no line shown, panels 4 … 9 hold the prices, the change ("前日比 ", against the
//   bar before in the same series) and the volume, and no panel's visibility changes.
// Nothing for a bar outside the series.
std::optional<ReadoutPanels> formulareadoutpanels(const Context& c, const std::vector<FormulaLineSetting>& lines,
    FormulaPeriod period, int b, FormulaLayout layout = FormulaLayout::original);

// The user-formula charts' readout (Alt with the left or the middle button on 810 … 830): the press begins it
// over a bar with data, with the frame of the daily readouts and the panels above for the lines of chart_kind;
// each move follows the pointer, writing the texts alone.
void formulareadoutpress(const Context& c, const PointerEvent& e, Chart2Press action);
void formulareadoutmove(const Context& c, const PointerEvent& e, Chart2Move action);

// Puts the actions above, and the releases of the kinds from 810 that end with the shared daily release, into
// the rows they serve. The intraday and second-stock readouts' releases write the newest daily bar's texts alone.
void addformulareadouts(Chart2PointerTable& table);

} // namespace chart
