// Showing a stock in the chart window: at its newest bars, or with the daily view ending at a date.
#pragma once

#include <string>

namespace chart {

struct Context;

// Makes the code the chart stock (the caller's variable becomes its blank-free form), loads its bars up to
// today, its intraday days, trend lines and simulator signals, draws chart 1 and chart 2 by chart_kind, sets
// the chart-kind menus' check marks and shows the chart window. A code the master does not hold is reported
// and nothing else changes. The first display of a run takes Chart2Default as the kind; for a second-stock
// kind it then loads the remembered second stock. A second stock or reference stock that the master does not
// hold leaves chart 2 empty with one message. The caller lays the window out first.
void showchart(const Context& c, std::string& code);
// The same with chart 1's newest shown bar at `date` (the bar of that date, or the last before it, at least
// one screen in, moved past days without data); the first display takes chart2_defalt and loads no second
// stock. While chart2_sync is on the price tables and the weekly and monthly panes open at that date.
void showchartatdate(const Context& c, std::string& code, double date);
// Loads what the chart window shows of the chart stock at data record r: its bars up to today, intraday days,
// trend lines and simulator signals; draws nothing.
void loadchartstock(const Context& c, int r);

} // namespace chart
