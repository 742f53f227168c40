// The chart-kind menu and the second-stock menu: chart 2 switched to a view, with what that view reads loaded
// first, and the menus' check marks moved to it.
#pragma once

#include <functional>
#include <string>

namespace chart {

class ChartSurface;
struct Context;

// Asks the user for a second stock (the stock search window, shown modally) and returns its code; empty when
// the window was closed without a choice.
using SecondStockPicker = std::function<std::string()>;

// Chart 2 as the kind `index` (a chart kind code). 10, 20 and 30 are sub-menus: nothing happens. The Dow
// deviation (120) and the correlation (180) read their stock as a reference series; one the master lacks
// leaves chart 2 empty under that kind with one message. The second-stock kinds 910 … 940 take the code
// handed in second_code_input (consumed) when the master holds it, and keep the daily position (910 … 930
// then move forward past the second stock's days without data, never beyond the newest bar); otherwise they
// ask `pick`, and a picked stock opens at its newest bar under the initial-display-date rule. A cancelled
// pick changes nothing: no drawing, and the kind and the check marks stay. Chart 1 is drawn again only for
// the second-stock kinds. After a choice the chart-kind item `index` is the one checked (with its
// second-stock item for 910 … 940).
void mnu_chart_Click(const Context& c, ChartSurface& surface, int index, const SecondStockPicker& pick);

// Chart 2 as one of the second-stock views (1 daily, 2 spread, 3 price ratio, 4 spread table) of the second
// stock already loaded, at daily_pos; chart 1 stays and Chart2DataDefault too. Any other index only clears
// the marks.
void mnu_secondchart_Click(const Context& c, ChartSurface& surface, int index);

// The spread table at daily_pos: its scroll bar reaches the newest bar (daily_count), as the daily table's
// does. `remember` makes the daily period the remembered table choice (Chart2DataDefault 1).
void showspreadtable(const Context& c, ChartSurface& surface, bool remember);

} // namespace chart
