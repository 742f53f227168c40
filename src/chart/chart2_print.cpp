// Chart 2 on paper: the twins by kind, their positions and the dispatch.
#include "chart/chart2_print.h"

#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/composite_draw.h"
#include "chart/kinds/correlation_chart.h"
#include "chart/kinds/equivolume.h"
#include "chart/kinds/intraday_chart.h"
#include "chart/kinds/kagi_pane.h"
#include "chart/kinds/original_charts.h"
#include "chart/kinds/point_figure_pane.h"
#include "chart/kinds/print_candle_chart.h"
#include "chart/kinds/print_indicator_panes.h"
#include "chart/kinds/print_price_panes.h"
#include "chart/kinds/print_tables.h"
#include "chart/kinds/ratio_chart.h"
#include "chart/kinds/reverse_watch.h"
#include "chart/kinds/second_daily.h"
#include "chart/kinds/spread_chart.h"
#include "chart/view.h"

namespace chart {

namespace {

// The series whose count fits a twin's bars; the tables and the intraday day fit none.
enum class Fit { daily, weekly, monthly, none };

Fit fitof(Chart2Print twin)
{
    switch (twin) {
    case Chart2Print::printweeklychart:
    case Chart2Print::printweeklycomplex:
        return Fit::weekly;
    case Chart2Print::printmonthlychart:
    case Chart2Print::printmonthlycomplex:
        return Fit::monthly;
    case Chart2Print::printdailydata:
    case Chart2Print::printweeklydata:
    case Chart2Print::printmonthlydata:
    case Chart2Print::printspreaddata:
    case Chart2Print::printintraday:
        return Fit::none;
    default:
        return Fit::daily;
    }
}

struct KindTwin {
    int kind;
    Chart2Print twin;
};
// The kinds of the daily bars, all printed at daily_pos except the second stock's chart.
constexpr KindTwin kDailyTwins[] = {
    { kind_volume, Chart2Print::printvolume },
    { kind_rci, Chart2Print::printrci },
    { kind_kairi, Chart2Print::printkairi },
    { kind_rsi, Chart2Print::printrsi },
    { kind_stochastics, Chart2Print::printstochastics },
    { kind_vr, Chart2Print::printvr },
    { kind_dowkairi, Chart2Print::printdowkairi },
    { kind_ichimoku, Chart2Print::printichimoku },
    { kind_equivolume, Chart2Print::printequivolume },
    { kind_bollinger, Chart2Print::printbollinger },
    { kind_parabolic, Chart2Print::printparabolic },
    { kind_kagi, Chart2Print::printkagi },
    { kind_reversewatch, Chart2Print::printreversewatch },
    { kind_pointandfigure, Chart2Print::printpointandfigure },
    { kind_correlation, Chart2Print::printcorrelation },
    { kind_original1, Chart2Print::printoriginal1 },
    { kind_original2, Chart2Print::printoriginal2 },
    { kind_original3, Chart2Print::printoriginal3 },
    { kind_complex, Chart2Print::printcomplex },
    { kind_spread, Chart2Print::printspread },
    { kind_ratio, Chart2Print::printratio },
};

// Chart2DataDefault's daily and weekly tables; any other value prints the monthly one.
constexpr int kDailyTable = 1;
constexpr int kWeeklyTable = 2;
// Chart2SubchartDefault's composite chart under the weekly and monthly charts.
constexpr int kCompositeSubchart = 3;

} // namespace

std::optional<Chart2PrintChoice> chart2print(int kind, const config::RegistryValues& registry)
{
    switch (kind) {
    case kind_pricedata:
        if (registry.Chart2DataDefault == kDailyTable)
            return Chart2PrintChoice { Chart2Print::printdailydata, PrintPosition::daily_table_pos };
        if (registry.Chart2DataDefault == kWeeklyTable)
            return Chart2PrintChoice { Chart2Print::printweeklydata, PrintPosition::weekly_table_pos };
        return Chart2PrintChoice { Chart2Print::printmonthlydata, PrintPosition::monthly_table_pos };
    case kind_weekly:
        return Chart2PrintChoice { registry.Chart2SubchartDefault == kCompositeSubchart
                ? Chart2Print::printweeklycomplex
                : Chart2Print::printweeklychart,
            PrintPosition::weekly_pos };
    case kind_monthly:
        return Chart2PrintChoice { registry.Chart2SubchartDefault == kCompositeSubchart
                ? Chart2Print::printmonthlycomplex
                : Chart2Print::printmonthlychart,
            PrintPosition::monthly_pos };
    case kind_intraday:
        return Chart2PrintChoice { Chart2Print::printintraday, PrintPosition::intraday_pos };
    case kind_seconddaily:
        return Chart2PrintChoice { Chart2Print::printseconddaily, PrintPosition::second_pos };
    case kind_spreaddata:
        return Chart2PrintChoice { Chart2Print::printspreaddata, PrintPosition::daily_table_pos };
    default:
        for (const KindTwin& k : kDailyTwins)
            if (k.kind == kind)
                return Chart2PrintChoice { k.twin, PrintPosition::daily_pos };
        return std::nullopt;
    }
}

Chart2PrintTable chart2printers()
{
    Chart2PrintTable t;
    t[Chart2Print::printoriginal1] = &printoriginal1;
    t[Chart2Print::printoriginal2] = &printoriginal2;
    t[Chart2Print::printoriginal3] = &printoriginal3;
    t[Chart2Print::printichimoku] = &printichimoku;
    t[Chart2Print::printbollinger] = &printbollinger;
    t[Chart2Print::printparabolic] = &printparabolic;
    t[Chart2Print::printequivolume] = &printequivolume;
    t[Chart2Print::printseconddaily] = &printseconddaily;
    t[Chart2Print::printkagi] = &printkagi;
    t[Chart2Print::printpointandfigure] = &printpointandfigure;
    t[Chart2Print::printvolume] = &printvolume;
    t[Chart2Print::printrci] = &printrci;
    t[Chart2Print::printkairi] = &printkairi;
    t[Chart2Print::printrsi] = &printrsi;
    t[Chart2Print::printstochastics] = &printstochastics;
    t[Chart2Print::printvr] = &printvr;
    t[Chart2Print::printdowkairi] = &printdowkairi;
    t[Chart2Print::printweeklychart] = &printweeklychart;
    t[Chart2Print::printmonthlychart] = &printmonthlychart;
    t[Chart2Print::printspread] = &printspread;
    t[Chart2Print::printratio] = &printratio;
    t[Chart2Print::printcomplex] = &printcomplex;
    t[Chart2Print::printweeklycomplex] = &printweeklycomplex;
    t[Chart2Print::printmonthlycomplex] = &printmonthlycomplex;
    t[Chart2Print::printdailydata] = &printdailydata;
    t[Chart2Print::printweeklydata] = &printweeklydata;
    t[Chart2Print::printmonthlydata] = &printmonthlydata;
    t[Chart2Print::printspreaddata] = &printspreaddata;
    t[Chart2Print::printreversewatch] = &printreversewatch;
    t[Chart2Print::printcorrelation] = &printcorrelation;
    t[Chart2Print::printintraday] = &printintraday;
    return t;
}

int printposition(const Context& c, PrintPosition position)
{
    const store::Database& db = c.db;
    auto orelse = [](int p, int fallback) { return p != 0 ? p : fallback; };
    switch (position) {
    case PrintPosition::daily_pos:
        return db.daily_pos;
    case PrintPosition::weekly_pos:
        return db.weekly_pos;
    case PrintPosition::monthly_pos:
        return db.monthly_pos;
    case PrintPosition::intraday_pos:
        return db.intraday_pos;
    case PrintPosition::second_pos:
        return orelse(c.view.second_pos, db.daily_pos);
    case PrintPosition::daily_table_pos:
        return orelse(db.daily_table_pos, db.daily_pos);
    case PrintPosition::weekly_table_pos:
        return orelse(db.weekly_table_pos, db.weekly_pos);
    case PrintPosition::monthly_table_pos:
        return orelse(db.monthly_table_pos, db.monthly_pos);
    }
    return 0;
}

bool printchart2(const Context& c, const PrintJob& job, const Chart2PrintTable& twins)
{
    std::optional<Chart2PrintChoice> choice = chart2print(c.view.chart_kind, c.registry_values);
    if (!choice)
        return false;
    Chart2Printer twin = twins[choice->twin];
    if (!twin)
        return false;
    int position = printposition(c, choice->position);
    if (position == 0)
        return false;
    const store::Database& db = c.db;
    const int veawday = c.settings.chartaction.veawday;
    int shown = 0;
    switch (fitof(choice->twin)) {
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
    twin(c, job, position, shown);
    return true;
}

} // namespace chart
