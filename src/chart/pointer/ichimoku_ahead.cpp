// Chart 2's Ichimoku look-ahead and its end.
#include "chart/pointer/ichimoku_ahead.h"

#include "chart/chart2_legend.h"
#include "chart/context.h"
#include "chart/kinds/ichimoku_pane.h"

namespace chart {

namespace {

int fitted(const Context& c) { return fittedbars(c.settings.chartaction.veawday, c.db.chart.daily_count, kDailyPane); }

} // namespace

void ichimokuaheadpress(const Context& c, const PointerEvent&, Chart2Press)
{
    PointerState& ps = c.chart_window.pointer;
    if (ps.lookahead)
        return;
    ps.lookahead = true;
    drawichimokuahead(
        c, c.chart_window.surface(), c.db.daily_pos, fitted(c), c.settings.chartdisplay.ichimokusenkou1_number);
}

void ichimokuaheadrelease(const Context& c, const PointerEvent&, Chart2Release)
{
    // As a fresh draw of the pane: no legend value of the look-ahead stays behind.
    clearchart2legend(c.chart_window, Chart2::drawichimoku);
    drawichimoku(c, c.chart_window.surface(), c.db.daily_pos, fitted(c));
}

void addichimokuahead(Chart2PointerTable& t)
{
    t[Chart2Press::ichimokuahead] = &ichimokuaheadpress;
    t[Chart2Release::lookahead] = &ichimokuaheadrelease;
}

} // namespace chart
