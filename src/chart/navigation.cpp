// Drawing both charts at their positions.
#include "chart/navigation.h"

#include <optional>

#include "app/app.h"
#include "chart/chart2.h"
#include "chart/daily_chart.h"

namespace chart {

namespace {

bool hasstock(const App& app) { return !app.db.cur_slot.code.empty() && app.db.daily_pos != 0; }

// A price table drawn by its renderer takes chart 2's place.
void table(App& app, ChartSurface& surface, Chart2 view, int& position, int fallback)
{
    if (position == 0)
        position = fallback;
    drawchart2(app, surface, view, position);
    if (app.chart_window.renderers[view])
        surface.setgridvisible(true);
}

} // namespace

void drawdailychart(App& app, ChartSurface& surface)
{
    DailyMarks marks;
    DailyChartInput in { app.db, app.settings, app.chart_settings, marks };
    int shown = fittedbars(app.settings.chartaction.veawday, app.db.daily_count, kDailyPane);
    drawdailychart(in, app.view, app.chart_window, surface, shown);
}

void redrawafterresize(App& app, ChartSurface& surface)
{
    if (!hasstock(app))
        return;
    store::Database& db = app.db;
    drawdailychart(app, surface);
    const ChartSettings& reg = app.chart_settings;
    int kind = app.view.chart_kind;
    if (kind == 20 && db.weekly_pos != 0) {
        drawchart2(app, surface, reg.Chart2SubchartDefault == 3 ? Chart2::drawweeklycomplex : Chart2::drawweeklychart,
            db.weekly_pos);
    } else if (kind == 30 && db.monthly_pos != 0) {
        drawchart2(app, surface, reg.Chart2SubchartDefault == 3 ? Chart2::drawmonthlycomplex : Chart2::drawmonthlychart,
            db.monthly_pos);
    } else if (std::optional<Chart2> view = dailyview(kind)) {
        drawchart2(app, surface, *view, db.daily_pos);
    } else if (kind == 860) {
        drawchart2(app, surface, Chart2::drawintraday, db.intraday_pos);
    } else if (kind == 940) {
        table(app, surface, Chart2::showspreaddata, db.daily_table_pos, db.daily_pos);
    } else if (kind == 10) {
        if (reg.Chart2DataDefault == 1)
            table(app, surface, Chart2::showdailydata, db.daily_table_pos, db.daily_pos);
        else if (reg.Chart2DataDefault == 2)
            table(app, surface, Chart2::showweeklydata, db.weekly_table_pos, db.weekly_pos);
        else
            table(app, surface, Chart2::showmonthlydata, db.monthly_table_pos, db.monthly_pos);
    }
}

} // namespace chart
