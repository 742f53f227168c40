// The road of a chosen stock to the chart window: slot, loads, chart 1, chart 2 by kind, check marks.
#include "chart/show_chart.h"

#include <optional>

#include "app/app.h"
#include "chart/chart2.h"
#include "chart/kinds.h"
#include "chart/navigation.h"
#include "chart/reference.h"
#include "chart/slots.h"
#include "chart/store_options.h"
#include "config/history.h"
#include "store/date_lookups.h"
#include "store/display_position.h"
#include "store/intraday_files.h"
#include "store/series.h"
#include "store/signals.h"
#include "store/text_helpers.h"
#include "store/trend_lines.h"

namespace chart {

namespace {

// The index that "^DJI" is read from for the Dow-deviation kind.
constexpr const char* kDowCode = "^DJI";

void notfound(App& app, const std::string& code)
{
    app.prompter.message("銘柄コード：" + store::removeblanks(code) + "が見つかりません。", "ポルカナ",
        { platform::Buttons::Ok, platform::Icon::Information, 1 });
}

// Loads everything of the chart stock at data record r that the chart window shows.
void loadstock(App& app, int r)
{
    store::Database& db = app.db;
    const config::Settings& s = app.settings;
    store::StoreOptions options = storeoptions(app);
    store::reportseriesload(db, app.prompter, store::loadpriceseries(db, options, r, localtoday(app)));
    clearreferences(app);
    store::loadintradaybars(
        db, r, app.registry_values.DaytimeFilecount, s.bus.daily_random_dir, s.chartaction.daily_hige_check == 1);
    store::loadtrendlines(db, options.system_dir, r);
    // The signals belong to the real stock, also while blind mode hides its code in the slot.
    std::string code = store::removeblanks(db.stock_table[static_cast<std::size_t>(db.cur_slot.index)].code);
    store::loadsignals(db, options.program_dir, code, s.chartaction.shownow_check);
}

// The remembered second stock for a first display of a two-stock kind; false (reported) when the master does
// not hold it.
bool loadsecond(App& app)
{
    std::string code = app.registry_values.SearchMeigaraCode2Default;
    int r = selectsecondmeigara(app, code);
    if (r == store::kNoValue) {
        notfound(app, code);
        return false;
    }
    store::reportseriesload(
        app.db, app.prompter, store::loadsecondseries(app.db, storeoptions(app), r, localtoday(app)));
    return true;
}

struct Display {
    bool at_date = false;
    double date = 0;
    bool second_missing = false;
};

void table(App& app, ChartSurface& surface, Chart2 view, int maximum, int position)
{
    surface.setvscroll1(maximum, position);
    drawchart2(app, surface, view, position);
}

double dailydate(const store::Database& db, int index)
{
    if (index < 1 || index > db.daily_count || index >= static_cast<int>(db.daily_bars.size()))
        return 0;
    return db.daily_bars[static_cast<std::size_t>(index)].date;
}

void pricetable(App& app, ChartSurface& surface, const Display& d)
{
    store::Database& db = app.db;
    config::RegistryValues& reg = app.registry_values;
    bool sync = d.at_date && app.shell.chart2_sync;
    if (reg.Chart2DataDefault == 0 || reg.Chart2DataDefault == 1) {
        reg.Chart2DataDefault = 1;
        db.daily_table_pos = d.at_date && !sync ? db.daily_count : db.daily_pos;
        table(app, surface, Chart2::showdailydata, d.at_date ? db.daily_count : db.daily_table_pos, db.daily_table_pos);
    } else if (reg.Chart2DataDefault == 2) {
        int found = sync ? store::findweekofday(db, dailydate(db, db.daily_pos)) : store::kNoValue;
        db.weekly_table_pos = found != store::kNoValue ? found : db.weekly_count;
        table(app, surface, Chart2::showweeklydata, d.at_date ? db.weekly_count : db.weekly_table_pos,
            db.weekly_table_pos);
    } else {
        reg.Chart2DataDefault = 3;
        int found = sync ? store::findmonthofday(db, dailydate(db, db.daily_pos)) : store::kNoValue;
        db.monthly_table_pos = found != store::kNoValue ? found : db.monthly_count;
        table(app, surface, Chart2::showmonthlydata, d.at_date ? db.monthly_count : db.monthly_table_pos,
            db.monthly_table_pos);
    }
    app.chart_window.checks.mnu_chartdata = reg.Chart2DataDefault;
}

void periodpane(App& app, ChartSurface& surface, const Display& d, int pane)
{
    store::Database& db = app.db;
    int sub = app.registry_values.Chart2SubchartDefault;
    int& position = pane == kWeeklyPane ? db.weekly_pos : db.monthly_pos;
    if (d.at_date && app.shell.chart2_sync)
        position = periodatdaily(app, pane, position);
    if (pane == kWeeklyPane) {
        drawchart2(app, surface, sub == 3 ? Chart2::drawweeklycomplex : Chart2::drawweeklychart, position);
        app.chart_window.checks.mnu_wchartsubchart = sub;
    } else {
        drawchart2(app, surface, sub == 3 ? Chart2::drawmonthlycomplex : Chart2::drawmonthlychart, position);
        app.chart_window.checks.mnu_mchartsubchart = sub;
    }
}

void chart2bykind(App& app, ChartSurface& surface, const Display& d)
{
    store::Database& db = app.db;
    int kind = app.view.chart_kind;
    switch (kind) {
    case kind_pricedata:
        pricetable(app, surface, d);
        return;
    case kind_weekly:
        periodpane(app, surface, d, kWeeklyPane);
        return;
    case kind_monthly:
        periodpane(app, surface, d, kMonthlyPane);
        return;
    case kind_dowkairi:
        if (!referenceseries(app, kDowCode)) {
            clearchart2(surface);
            return;
        }
        drawchart2(app, surface, Chart2::drawdowkairi, db.daily_pos);
        return;
    case kind_intraday:
        drawchart2(app, surface, Chart2::drawintraday, db.intraday_pos);
        return;
    case kind_spreaddata:
        app.registry_values.Chart2DataDefault = 1;
        app.view.second_pos = db.daily_pos;
        if (d.second_missing) {
            clearchart2(surface);
            return;
        }
        db.daily_table_pos = db.daily_pos;
        table(app, surface, Chart2::showspreaddata, db.daily_table_pos, db.daily_table_pos);
        return;
    default:
        break;
    }
    std::optional<Chart2> view = dailyview(kind);
    if (!view)
        return;
    if (twostockkind(kind)) {
        app.view.second_pos = db.daily_pos;
        if (d.second_missing) {
            clearchart2(surface);
            return;
        }
    }
    drawchart2(app, surface, *view, db.daily_pos);
}

// The daily position of a dated display: the bar of the date; for the kinds drawn against another stock, its
// own bar of the date when that lies later.
void positionatdate(App& app, double date)
{
    store::Database& db = app.db;
    int keep = app.chart_window.keep_display_date;
    int veawday = app.settings.chartaction.veawday;
    db.daily_pos = store::adjustdaypos(db, store::dayshowpos(db, date, veawday), keep);
    int kind = app.view.chart_kind;
    if (!twostockkind(kind) && kind != kind_dowkairi)
        return;
    int p = store::kNoValue;
    if (kind == kind_dowkairi) {
        const ReferenceSeries* dow = referenceseries(app, kDowCode);
        if (!dow)
            return;
        ReferenceAsSecond lent(db, *dow);
        p = store::adjustdaypos(db, store::secondshowpos(db, date, veawday), keep);
    } else {
        p = store::adjustdaypos(db, store::secondshowpos(db, date, veawday), keep);
    }
    if (p > db.daily_pos)
        db.daily_pos = p;
}

void show(App& app, std::string& code, const Display& shown)
{
    Display d = shown;
    code = store::removeblanks(code);
    app.chart_window.checks = {};
    std::string probe = code;
    int r = selectchartmeigara(app, probe);
    if (r == store::kNoValue)
        return;
    config::addmemory(app.menus.history, code, app.settings.chartaction.meigaramemory_number);
    ChartSurface& surface = app.chart_window.surface();
    surface.picture(1).cls();
    loadstock(app, r);
    int& kind = app.view.chart_kind;
    if (!d.at_date) {
        drawdailychart(app, surface);
        if (kind == 0) {
            kind = app.registry_values.Chart2Default;
            if (twostockkind(kind))
                d.second_missing = !loadsecond(app);
        }
    } else if (kind == 0) {
        kind = app.settings.chartaction.chart2_defalt;
    }
    if (app.registry_values.Chart2SubchartDefault == 0)
        app.registry_values.Chart2SubchartDefault = app.settings.chartaction.chartsub_select;
    if (d.at_date) {
        positionatdate(app, d.date);
        drawdailychart(app, surface);
    }
    chart2bykind(app, surface, d);
    if (!periodkind(kind) && menukind(kind)) {
        if (twostockkind(kind))
            app.chart_window.checks.mnu_secondchart = secondchartitem(kind);
        app.chart_window.checks.mnu_chart = kind;
    }
    surface.showwindow();
}

} // namespace

void showchart(App& app, std::string& code) { show(app, code, Display {}); }

void showchartatdate(App& app, std::string& code, double date) { show(app, code, Display { true, date, false }); }

} // namespace chart
