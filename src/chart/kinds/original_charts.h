// Chart 2's user-formula charts (kinds 810, 820 and 830): two or three formula lines, optionally with the chart
// stock's daily candles, on screen.
#pragma once

#include "formula/context.h"

namespace chart {

class ChartSurface;
struct Context;
struct PrintJob;

// Draws user-formula chart 1, 2 or 3 at the slots ending at `position`, `shown` bars per screen (the fitted
// count), and stores the legend values of its lines (store::kNoValue for a line not in use or without a value
// at the newest slot).
void draworiginal1(const Context& c, ChartSurface& surface, int position, int shown);
void draworiginal2(const Context& c, ChartSurface& surface, int position, int shown);
void draworiginal3(const Context& c, ChartSurface& surface, int position, int shown);

// The print twins: the same chart on the job's page below chart 1, with the printer's own geometry; lines,
// candles and wicks cut at the plot's edges. They store no legend value and leave the printer's font size and
// text colour as they found them.
void printoriginal1(const Context& c, const PrintJob& job, int position, int shown);
void printoriginal2(const Context& c, const PrintJob& job, int position, int shown);
void printoriginal3(const Context& c, const PrintJob& job, int position, int shown);

// The formula context of a chart drawing: the chart stock loaded in c.db, the built-in functions, the SAR
// settings and the settings folder of the ranking history.
void setupchartformula(formula::Context& ctx, const Context& c);

} // namespace chart
