// The daily, weekly and monthly composite charts drawn in chart 2's pane and printed below chart 1: the value grid
// of the lead line's range, the period boundaries, the composite lines and the candles of the shown bars.
#pragma once

namespace chart {

class ChartSurface;
struct Context;
struct PrintJob;

// Draws the daily (weekly, monthly) composite chart with `position` as the newest bar of its series and `shown`
// bars per screen (the fitted count; veawday is never touched), and stores complex_value1 … complex_value6. A
// daily chart marks every change of month, a monthly one every change of year, and a weekly one the first change
// of month and then the change into the third month after the last one marked.
void drawcomplex(const Context& c, ChartSurface& surface, int position, int shown);
void drawweeklycomplex(const Context& c, ChartSurface& surface, int position, int shown);
void drawmonthlycomplex(const Context& c, ChartSurface& surface, int position, int shown);

// The print twins, on the job's page below chart 1, with the printer's own geometry (21 × the font size for a
// unit). Lines, wicks and bodies are cut at the plot's edges. They store no legend value and leave the printer's
// font size and text colour as they found them; a printer failure passes through.
void printcomplex(const Context& c, const PrintJob& job, int position, int shown);
void printweeklycomplex(const Context& c, const PrintJob& job, int position, int shown);
void printmonthlycomplex(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
