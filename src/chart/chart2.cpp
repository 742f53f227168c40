// Chart 2's views: their kind codes, the series whose bars they fit, and the drawing through the table.
#include "chart/chart2.h"

#include "chart/chart2_legend.h"
#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/bollinger_pane.h"
#include "chart/kinds/candle_chart.h"
#include "chart/kinds/composite_draw.h"
#include "chart/kinds/correlation_chart.h"
#include "chart/kinds/deviation_panes.h"
#include "chart/kinds/equivolume.h"
#include "chart/kinds/ichimoku_pane.h"
#include "chart/kinds/intraday_chart.h"
#include "chart/kinds/kagi_pane.h"
#include "chart/kinds/original_charts.h"
#include "chart/kinds/oscillator_panes.h"
#include "chart/kinds/parabolic_pane.h"
#include "chart/kinds/point_figure_pane.h"
#include "chart/kinds/price_tables.h"
#include "chart/kinds/ratio_chart.h"
#include "chart/kinds/rci_pane.h"
#include "chart/kinds/reverse_watch.h"
#include "chart/kinds/second_daily.h"
#include "chart/kinds/spread_chart.h"
#include "chart/kinds/volume_pane.h"
#include "chart/pointer/chart_pointer.h"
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
        return { kind_weekly, Fit::weekly };
    case Chart2::drawmonthlychart:
    case Chart2::drawmonthlycomplex:
        return { kind_monthly, Fit::monthly };
    case Chart2::drawvolume:
        return { kind_volume, Fit::daily };
    case Chart2::drawrci:
        return { kind_rci, Fit::daily };
    case Chart2::drawkairi:
        return { kind_kairi, Fit::daily };
    case Chart2::drawrsi:
        return { kind_rsi, Fit::daily };
    case Chart2::drawstochastics:
        return { kind_stochastics, Fit::daily };
    case Chart2::drawvr:
        return { kind_vr, Fit::daily };
    case Chart2::drawkagi:
        return { kind_kagi, Fit::daily };
    case Chart2::drawichimoku:
        return { kind_ichimoku, Fit::daily };
    case Chart2::drawdowkairi:
        return { kind_dowkairi, Fit::daily };
    case Chart2::drawequivolume:
        return { kind_equivolume, Fit::daily };
    case Chart2::drawreversewatch:
        return { kind_reversewatch, Fit::daily };
    case Chart2::drawbollinger:
        return { kind_bollinger, Fit::daily };
    case Chart2::drawparabolic:
        return { kind_parabolic, Fit::daily };
    case Chart2::drawpointandfigure:
        return { kind_pointandfigure, Fit::daily };
    case Chart2::drawcorrelation:
        return { kind_correlation, Fit::daily };
    case Chart2::draworiginal1:
        return { kind_original1, Fit::daily };
    case Chart2::draworiginal2:
        return { kind_original2, Fit::daily };
    case Chart2::draworiginal3:
        return { kind_original3, Fit::daily };
    case Chart2::drawcomplex:
        return { kind_complex, Fit::daily };
    case Chart2::drawintraday:
    case Chart2::drawintradaydays:
        return { kind_intraday, Fit::none };
    case Chart2::drawseconddaily:
        return { kind_seconddaily, Fit::daily };
    case Chart2::drawspread:
        return { kind_spread, Fit::daily };
    case Chart2::drawratio:
        return { kind_ratio, Fit::daily };
    case Chart2::showdailydata:
    case Chart2::showweeklydata:
    case Chart2::showmonthlydata:
        return { kind_pricedata, Fit::none };
    case Chart2::showspreaddata:
        return { kind_spreaddata, Fit::none };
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

Chart2Table chart2renderers()
{
    Chart2Table t;
    t[Chart2::drawvolume] = &drawvolume;
    t[Chart2::drawrci] = &drawrci;
    t[Chart2::drawkairi] = &drawkairi;
    t[Chart2::drawrsi] = &drawrsi;
    t[Chart2::drawstochastics] = &drawstochastics;
    t[Chart2::drawvr] = &drawvr;
    t[Chart2::drawdowkairi] = &drawdowkairi;
    t[Chart2::draworiginal1] = &draworiginal1;
    t[Chart2::draworiginal2] = &draworiginal2;
    t[Chart2::draworiginal3] = &draworiginal3;
    t[Chart2::drawichimoku] = &drawichimoku;
    t[Chart2::drawbollinger] = &drawbollinger;
    t[Chart2::drawparabolic] = &drawparabolic;
    t[Chart2::drawweeklychart] = &drawweeklychart;
    t[Chart2::drawmonthlychart] = &drawmonthlychart;
    t[Chart2::drawequivolume] = &drawequivolume;
    t[Chart2::drawseconddaily] = &drawseconddaily;
    t[Chart2::drawspread] = &drawspread;
    t[Chart2::drawkagi] = &drawkagi;
    t[Chart2::drawpointandfigure] = &drawpointandfigure;
    t[Chart2::showdailydata] = &showdailydata;
    t[Chart2::showweeklydata] = &showweeklydata;
    t[Chart2::showmonthlydata] = &showmonthlydata;
    t[Chart2::showspreaddata] = &showspreaddata;
    t[Chart2::drawratio] = &drawratio;
    t[Chart2::drawcomplex] = &drawcomplex;
    t[Chart2::drawweeklycomplex] = &drawweeklycomplex;
    t[Chart2::drawmonthlycomplex] = &drawmonthlycomplex;
    t[Chart2::drawreversewatch] = &drawreversewatch;
    t[Chart2::drawcorrelation] = &drawcorrelation;
    t[Chart2::drawintraday] = &drawintraday;
    t[Chart2::drawintradaydays] = &drawintradaydays;
    return t;
}

Chart2Renderer chart2renderer(const WindowState& window, Chart2 view)
{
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
    endgesture(c.chart_window, surface, 2);
    ViewInfo v = info(view);
    c.view.chart_kind = v.kind;
    Chart2Renderer draw = chart2renderer(c.chart_window, view);
    if (!draw) {
        clearchart2(surface);
        return;
    }
    clearchart2legend(c.chart_window, view);
    const store::Database& db = c.db;
    int veawday = c.settings.chartaction.veawday;
    int shown = 0;
    switch (v.fit) {
    case Fit::daily:
        shown = fittedbars(veawday, db.chart.daily_count, kDailyPane);
        break;
    case Fit::weekly:
        shown = fittedbars(veawday, db.chart.weekly_count, kWeeklyPane);
        break;
    case Fit::monthly:
        shown = fittedbars(veawday, db.chart.monthly_count, kMonthlyPane);
        break;
    case Fit::none:
        break;
    }
    draw(c, surface, position, shown);
}

} // namespace chart
