// Chart 2's views: their kind codes, the series whose bars they fit, and the drawing through the table.
#include "chart/chart2.h"

#include "app/app.h"
#include "chart/surface.h"
#include "chart/view.h"

namespace chart {

namespace {

// The series whose count fits a view's bars per screen; the tables and the intraday day fit none.
enum class Fit { daily, weekly, monthly, none };

struct ViewInfo {
    int kind;
    Fit fit;
};

ViewInfo info(Chart2 view)
{
    switch (view) {
    case Chart2::drawweeklychart:
    case Chart2::drawweeklycomplex:
        return { 20, Fit::weekly };
    case Chart2::drawmonthlychart:
    case Chart2::drawmonthlycomplex:
        return { 30, Fit::monthly };
    case Chart2::drawvolume:
        return { 40, Fit::daily };
    case Chart2::drawrci:
        return { 50, Fit::daily };
    case Chart2::drawkairi:
        return { 60, Fit::daily };
    case Chart2::drawrsi:
        return { 70, Fit::daily };
    case Chart2::drawstochastics:
        return { 80, Fit::daily };
    case Chart2::drawvr:
        return { 90, Fit::daily };
    case Chart2::drawkagi:
        return { 100, Fit::daily };
    case Chart2::drawichimoku:
        return { 110, Fit::daily };
    case Chart2::drawdowkairi:
        return { 120, Fit::daily };
    case Chart2::drawequivolume:
        return { 130, Fit::daily };
    case Chart2::drawreversewatch:
        return { 140, Fit::daily };
    case Chart2::drawbollinger:
        return { 150, Fit::daily };
    case Chart2::drawparabolic:
        return { 160, Fit::daily };
    case Chart2::drawpointandfigure:
        return { 170, Fit::daily };
    case Chart2::drawcorrelation:
        return { 180, Fit::daily };
    case Chart2::draworiginal1:
        return { 810, Fit::daily };
    case Chart2::draworiginal2:
        return { 820, Fit::daily };
    case Chart2::draworiginal3:
        return { 830, Fit::daily };
    case Chart2::drawcomplex:
        return { 840, Fit::daily };
    case Chart2::drawintraday:
        return { 860, Fit::none };
    case Chart2::drawseconddaily:
        return { 910, Fit::daily };
    case Chart2::drawspread:
        return { 920, Fit::daily };
    case Chart2::drawratio:
        return { 930, Fit::daily };
    case Chart2::showdailydata:
    case Chart2::showweeklydata:
    case Chart2::showmonthlydata:
        return { 10, Fit::none };
    case Chart2::showspreaddata:
        return { 940, Fit::none };
    }
    return { 0, Fit::none };
}

} // namespace

int chart2kind(Chart2 view) { return info(view).kind; }

std::optional<Chart2> dailyview(int kind)
{
    for (std::size_t n = 0; n < kChart2Count; ++n) {
        auto view = static_cast<Chart2>(n);
        ViewInfo v = info(view);
        if (v.kind == kind && v.fit == Fit::daily)
            return view;
    }
    return std::nullopt;
}

Chart2Table chart2renderers() { return Chart2Table {}; }

Chart2Renderer chart2renderer(const App& app, Chart2 view)
{
    if (Chart2Renderer own = app.chart_window.renderers[view])
        return own;
    return chart2renderers()[view];
}

void clearchart2(ChartSurface& surface)
{
    surface.setgridvisible(false);
    surface.setpicturevisible(2, true);
    surface.picture(2).cls();
}

void drawchart2(App& app, ChartSurface& surface, Chart2 view, int position)
{
    ViewInfo v = info(view);
    app.shell.chart_kind = v.kind;
    Chart2Renderer draw = chart2renderer(app, view);
    if (!draw) {
        clearchart2(surface);
        return;
    }
    const store::Database& db = app.db;
    int veawday = app.settings.chartaction.veawday;
    int shown = 0;
    switch (v.fit) {
    case Fit::daily:
        shown = fittedbars(veawday, db.daily_count, kDailyPane);
        break;
    case Fit::weekly:
        shown = fittedbars(veawday, db.weekly_count, kWeeklyPane);
        break;
    case Fit::monthly:
        shown = fittedbars(veawday, db.monthly_count, kMonthlyPane);
        break;
    case Fit::none:
        break;
    }
    draw(app, surface, position, shown);
}

} // namespace chart
