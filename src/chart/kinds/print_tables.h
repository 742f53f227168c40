// Chart 2's data tables on paper: the daily, weekly and monthly price tables and the two-stock spread table, each a
// ruled grid below chart 1 (or alone on the page) holding the rows that the screen's table shows.
#pragma once

#include "chart/kinds/kit/print_page.h"

namespace chart {

struct Context;

// Print twins (Chart2Printer) of the screen tables, ending at bar `position` (the bottom row; a row whose bar the
// series lacks stays blank). Each prints its title, R + 1 horizontal rules 1.2 heights of "あ" apart (R = 28 when
// chart 2 has the page, else 10), the vertical rules, the headings and the R − 1 rows of the screen's row model;
// on a portrait page the headings and rows print at two thirds of the title's size. The printer's font size and
// text colour come back to their values at entry, also when a printer operation throws (which passes on).
// `shown` is not used: a table prints its rows.
void printdailydata(const Context& c, const PrintJob& job, int position, int shown);
void printweeklydata(const Context& c, const PrintJob& job, int position, int shown);
void printmonthlydata(const Context& c, const PrintJob& job, int position, int shown);
// The spread table also prints the second stock's market at the page's left edge and both stocks' names beside
// the title. Without a second stock the frame, title and headings print over blank rows, and no message shows.
void printspreaddata(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
