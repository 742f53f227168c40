// Chart 2's point-and-figure chart (kind 170): the columns of X and O marks built from the shown closes, spread
// evenly over the pane's width, with price labels on the left; on screen and on paper.
#pragma once

#include <vector>

#include "chart/kinds/kit/print_page.h"
#include "indicators/point_and_figure.h"
#include "indicators/state.h"

namespace chart {

class ChartSurface;
struct Context;

// One build of the `n` closes ending at daily bar `position` (n < 1: none), into a state of its own, so that a
// build for the pointer leaves the screen's build values as drawn. marks and columns are 1-based (element 0
// unused): columns[c] holds column c's latest mark's date, that bar's close and the column's number of marks.
struct PointFigureBuild {
    std::vector<indicators::PointAndFigureMark> marks;
    std::vector<indicators::PointAndFigureMark> columns;
    indicators::State state; // pointandfigure_columns, pointandfigure_boxes, pointandfigure_boxsize
    int count = 0; // the builder's result: the number of marks, −999 for two or fewer
    bool built = false; // false where the builder refused the window (no marks)
};
PointFigureBuild build(const Context& c, int position, int n);

// A column's width or a box's height: the length shared out over the count, to the nearest whole unit (halves to
// even). A share that rounds to 0 keeps its fraction, so the marks stay small instead of vanishing; 0 for no count.
double cellsize(double length, int count);
// The middle of column `column` (from 1) of width cw, to four decimals in single precision, where its marks stand.
double columncentre(double cw, int column);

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
