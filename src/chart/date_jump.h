// The date jump of chart 1's date caption: a date picked on the calendar, and chart 1 ends or starts there.
#pragma once

#include <functional>
#include <string>

namespace chart {

struct Context;

// A press on the date caption with `button` (1 left, 2 right; any other does nothing and asks for no date).
// `pickdate` shows the calendar and gives the accepted date as "yyyy/mm/dd", empty when none was accepted.
// The position is the last bar on or before the date, at least one screen in (the screen fitted to the stock)
// and moved forward past days without data; a date whose following bars all lack data leaves the chart as it
// was. Left: chart 1 ends there. Right: it starts there (its newest bar one screen − 1 later, at most the newest
// bar). Both charts are drawn again, chart 2 following as it follows a move of chart 1.
void Label5_MouseDown(const Context& c, int button, const std::function<std::string()>& pickdate);

} // namespace chart
