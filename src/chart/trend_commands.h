// The chart stock's trend lines: adding, removing and deleting them in vemo.lin, and showing or hiding them.
#pragma once

#include <optional>

#include "store/records.h"

namespace chart {

struct Context;

// What a copy that does not own the data says instead of changing a trend line (Context::trend_lines_writable).
inline constexpr const char* kTrendLinesNotWritable
    = "ほかのポルカナがデータを使用中のため、トレンドラインを保存できません（表示だけできます）。";

// Every change below writes the stock's record of vemo.lin first and changes the lists in memory only when the
// write succeeded; a failed write is reported in one message and leaves lists and file as they were. The
// list keeps at most the ten lines that the file holds. When the second stock is the chart stock its list
// in memory follows. Each returns whether the lines changed.

// Adds a line as the newest; an eleventh drops the oldest, which the user is told once in a run. Trend lines
// are then switched on.
bool addtrendline(const Context& c, const store::TrendLine& line);
// Removes the newest line and redraws both charts; nothing without a line.
bool removenewesttrendline(const Context& c);

// The second stock's lines, on its daily chart: a finished drag adds its line as above; a drag that gave no line
// writes the second stock's record again with the lines it has and changes nothing else. When the second stock is
// the chart stock the chart stock's list follows. The caller redraws.
bool addsecondtrendline(const Context& c, const std::optional<store::TrendLine>& line);
// Removes the second stock's newest line and redraws as below; nothing without a line.
bool removenewestsecondtrendline(const Context& c);
// Redraws both charts, chart 2 at second_pos while it is unlinked from chart 1; nothing without a chart stock.
void secondchartredraw(const Context& c);

// The trend-line menu: show and hide switch ShowTrendline (the menu's check marks follow it) and redraw both
// charts; delete empties the chart stock's record without asking and redraws.
void mnu_trendView_Click(const Context& c);
void mnu_trendHide_Click(const Context& c);
void mnu_trendDelete_Click(const Context& c);

} // namespace chart
