// Moving and redrawing the chart window's two panes: by page, by bar, to either end, and again in place.
#pragma once

namespace config {
struct Settings;
}
namespace store {
struct Database;
}

namespace chart {

class ChartSurface;
struct Context;
struct DailyMarks;

// Chart 1's marks from the chart stock's signals and splits; dates are looked up without any message.
DailyMarks dailymarks(store::Database& db);

// Chart 1 at daily_pos with veawday fitted to the daily bars; the setting itself is left as it is.
void drawdailychart(const Context& c, ChartSurface& surface);

// The six moves and the redraw work on the chart window that the chart state names. Positions are the
// newest shown bar of each pane. The bars per screen are fittedbars of veawday to the pane's series and a page
// is moveday bars, at most one screen; a back move never puts the newest shown bar below one screen, a
// forward move stops at the newest bar. A move that cannot go further, or whose step would land in the
// stock's leading run of days without data, changes and draws nothing. Nothing is ever shown or asked.
//
// move_base 1 moves daily_pos and chart 2 follows it; move_base 0 moves chart 2's own position for the
// weekly, monthly and intraday kinds and daily_pos for the others; any other value moves nothing.
void chartpageback(const Context& c);
void chartstepback(const Context& c);
void chartpageforward(const Context& c);
void chartstepforward(const Context& c);
// To the first screen that begins at the first bar with data (at or after one screen from the start), and to
// the newest bar; always led by the daily position.
void chartgofirst(const Context& c);
void chartgolast(const Context& c);
// daily_pos set to `target` (held to 1 … daily_count) and both panes drawn again, chart 2 following as a daily
// move makes it, also when the position does not change; nothing without daily bars.
void jumpdaily(const Context& c, int target);
// Both panes again at the positions they have; the weekly, monthly and table views come back at the period of
// daily_pos.
void chartredraw(const Context& c);

// Chart 2 as a price table (1 daily, 2 weekly, 3 monthly; any other period is the daily table), a weekly or
// monthly pane (1 volume, 2 margin balance, 3 composite), each remembered as the choice of its kind and the
// only item of the chart-2 menus checked. While chart2_sync is on they open at the period of daily_pos (a
// weekly or monthly pane at least one screen in), else at the newest row or as loaded. A table's scroll bar
// spans its whole series and stands at the table's row.
void mnu_chartdata_Click(const Context& c, ChartSurface& surface, int index);
void mnu_wchartsubchart_Click(const Context& c, ChartSurface& surface, int index);
void mnu_mchartsubchart_Click(const Context& c, ChartSurface& surface, int index);

// The weekly (pane 1) or monthly (pane 2) position of the period that holds daily_pos, at least one screen of
// that series in (the newest period when one screen holds them all); the position as it is when the period
// is not found.
int periodatdaily(const store::Database& db, const config::Settings& settings, int pane, int position);

// The charts of a window laid out afresh: chart 1 when a chart stock is shown (a code and a position), then
// chart 2 by chart_kind at its own position (the weekly or monthly position, the kept intraday day, the
// table's row, else daily_pos). Without a chart stock, or with the position a kind needs still 0, chart 2 is
// not drawn. A price table is shown in place of chart 2 when its renderer drew it.
void redrawafterresize(const Context& c, ChartSurface& surface);

} // namespace chart
