// Chart 2 on paper: the print twin of each view, the position each kind prints at, and the dispatch.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "chart/kinds/kit/print_page.h"

namespace config {
struct RegistryValues;
}

namespace chart {

struct Context;

// A print twin draws chart 2 on the job's printer, below chart 1 on the same page, with `position` as its
// newest bar (its own series' position, or the first row of a table) and `shown` the bars fitted to its series
// (fittedbars; 0 for the tables and the intraday day). It sets its own coordinate system, writes nothing that
// the screen reads (legend values, scale pairs, pane flags, layouts), never changes veawday, and neither starts
// nor ends a page or the document. It may throw; the print command then abandons the whole job.
using Chart2Printer = void (*)(const Context& c, const PrintJob& job, int position, int shown);

// The print twins of chart 2's views, named after their renderers.
enum class Chart2Print {
    printdailydata,
    printweeklydata,
    printmonthlydata,
    printweeklychart,
    printweeklycomplex,
    printmonthlychart,
    printmonthlycomplex,
    printvolume,
    printrci,
    printkairi,
    printrsi,
    printstochastics,
    printvr,
    printdowkairi,
    printichimoku,
    printequivolume,
    printbollinger,
    printparabolic,
    printkagi,
    printreversewatch,
    printpointandfigure,
    printcorrelation,
    printoriginal1,
    printoriginal2,
    printoriginal3,
    printcomplex,
    printintraday,
    printseconddaily,
    printspread,
    printratio,
    printspreaddata,
};
inline constexpr std::size_t kChart2PrintCount = static_cast<std::size_t>(Chart2Print::printspreaddata) + 1;

// The position variable that a kind prints at.
enum class PrintPosition {
    daily_pos,
    weekly_pos,
    monthly_pos,
    intraday_pos,
    second_pos,
    daily_table_pos,
    weekly_table_pos,
    monthly_table_pos,
};

struct Chart2PrintChoice {
    Chart2Print twin;
    PrintPosition position;
};
// The twin and position of a chart kind: the price table (10) by Chart2DataDefault (1 daily, 2 weekly, else
// monthly), the weekly and monthly charts (20, 30) by Chart2SubchartDefault (3 the composite chart), every
// other kind by its code; nothing for a code that prints no chart 2.
std::optional<Chart2PrintChoice> chart2print(int kind, const config::RegistryValues& registry);

// The twin of each view; an empty entry is a view whose twin the program does not have yet, for which the
// print leaves chart 2 out.
struct Chart2PrintTable {
    std::array<Chart2Printer, kChart2PrintCount> print {};
    Chart2Printer& operator[](Chart2Print twin) { return print[static_cast<std::size_t>(twin)]; }
    Chart2Printer operator[](Chart2Print twin) const { return print[static_cast<std::size_t>(twin)]; }
};
// Every print twin that the program has.
Chart2PrintTable chart2printers();

// The value of a kind's position variable for the print. A position still 0 (a table never scrolled, a
// second stock's position never set) is read as the screen's redraw reads it: a table takes its pane's
// position (daily_pos for the daily and spread tables), the second stock daily_pos. 0 remains when no
// position is known.
int printposition(const Context& c, PrintPosition position);

// Prints chart 2 of the current chart_kind through `twins`: the twin gets the position by printposition and
// the bars fitted to its series. Returns false, printing nothing, for a kind without a twin in the table or
// without a position; whatever the twin throws passes through.
bool printchart2(const Context& c, const PrintJob& job, const Chart2PrintTable& twins);

} // namespace chart
