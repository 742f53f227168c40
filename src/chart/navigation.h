// Drawing both charts at their positions: chart 1 from the App's state, chart 2 by its kind after a resize.
#pragma once

struct App;

namespace chart {

class ChartSurface;

// Chart 1 at daily_pos with veawday fitted to the daily bars; the setting itself is left as it is.
void drawdailychart(App& app, ChartSurface& surface);

// The charts of a window laid out afresh: chart 1 when a chart stock is shown (a code and a position), then
// chart 2 by chart_kind at its own position (the weekly or monthly position, the kept intraday day, the
// table's row, else daily_pos). Without a chart stock, or with the position a kind needs still 0, chart 2 is
// not drawn. A price table is shown in place of chart 2 when its renderer drew it.
void redrawafterresize(App& app, ChartSurface& surface);

} // namespace chart
