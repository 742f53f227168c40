// Chart 2's point-and-figure chart (kind 170): the columns of X and O marks built from the shown closes, spread
// evenly over the pane's width, with price labels on the left; on screen and on paper.
#pragma once

#include "chart/kinds/kit/print_page.h"

namespace chart {

class ChartSurface;
struct Context;

// Builds the chart from the `shown` closes ending at `position` (box size pointandfigure_teiritu percent of the
// first close with data, reversal pointandfigure_reversecount boxes) when pointandfigure_check is 1, and draws
// each mark in its column and on its box: X rising, O falling, breakouts filled. The scale runs from the lowest
// close above 0 to the top of the boxes; with the build off, to the highest close. Stores the mark count (−999
// for two marks or fewer) in pf_value and the build's columns, boxes and box size in the window state. A window
// without a close above 0 draws the empty frame.
void drawpointandfigure(const Context& c, ChartSurface& surface, int position, int shown);

// The same chart below chart 1 on the print's page, built afresh into a state of its own: pf_value and the
// window state's build values stay the screen's. In black and white, where the breakout's fill and cross would
// print in one colour, a breakout X prints as an outlined box with its cross.
void printpointandfigure(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
