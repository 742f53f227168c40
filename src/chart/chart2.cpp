// Chart 2's views drawn through the table of views.
#include "chart/chart2.h"

#include "chart/chart2_legend.h"
#include "chart/chart2_views.h"
#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/surface.h"
#include "chart/view.h"

namespace chart {

int chart2kind(Chart2 view) { return chart2row(view).kind; }

// Returns the view of the first row with this kind and a daily fit, or nothing when no row
// matches.
std::optional<Chart2> dailyview(int kind)
{
    for (const Chart2Row& r : chart2rows())
        if (r.kind == kind && r.fit == Chart2Fit::daily)
            return r.view;
    return std::nullopt;
}

// The table is built afresh from the rows on every call.
Chart2Table chart2renderers()
{
    Chart2Table t;
    for (const Chart2Row& r : chart2rows())
        t[r.view] = r.draw;
    return t;
}

Chart2Renderer chart2renderer(const WindowState& window, Chart2 view)
{
    // A renderer the window holds for this view takes precedence over the table's.
    if (Chart2Renderer own = window.renderers[view])
        return own;
    return chart2renderers()[view];
}

void clearchart2(ChartSurface& surface)
{
    surface.setgridvisible(false);
    surface.setpicturevisible(2, true);
    surface.picture(2).cls();
}

void drawchart2(const Context& c, ChartSurface& surface, Chart2 view, int position)
{
    // The pane's gesture is ended, and chart_kind is set, before the renderer is looked up, so
    // both happen even when no renderer exists.
    endgesture(c.chart_window, surface, 2);
    const Chart2Row& row = chart2row(view);
    c.view.chart_kind = row.kind;
    Chart2Renderer draw = chart2renderer(c.chart_window, view);
    // With no renderer, pane 2 is only cleared and shown without its grid, and the legend is not
    // cleared.
    if (!draw) {
        clearchart2(surface);
        return;
    }
    clearchart2legend(c.chart_window, view);
    draw(c, surface, position, fittedshown(c, row.fit));
}

} // namespace chart
