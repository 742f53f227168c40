// The road of a chosen stock to the chart window: slot, loads, chart 1, chart 2 by kind, check marks.
#include "chart/show_chart.h"

#include <optional>

#include "chart/chart2.h"
#include "chart/chart_kind_menu.h"
#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/navigation.h"
#include "chart/reference.h"
#include "chart/slots.h"
#include "chart/store_options.h"
#include "config/history.h"
#include "config/index_codes.h"
#include "store/date_lookups.h"
#include "store/display_position.h"
#include "store/intraday_files.h"
#include "store/series.h"
#include "store/signals.h"
#include "store/text_helpers.h"
#include "store/trend_lines.h"

namespace chart {

namespace {

// Reports through the chart context's prompter, so every not-found case in this file shows the one
// shared message.
void notfound(const Context& c, const std::string& code) { reportcodenotfound(c.prompter, code); }

// The remembered second stock for a first display of a two-stock kind; false (reported) when the master does
// not hold it.
bool loadsecond(const Context& c)
{
    // The remembered code is copied, so the lookup's blank-free rewrite reaches the setting only
    // through selectsecondmeigara, and only on success.
    std::string code = c.registry_values.SearchMeigaraCode2Default;
    int r = selectsecondmeigara(c, code);
    if (r == store::kNoValue) {
        notfound(c, code);
        return false;
    }
    // The second series is loaded up to the local date, with the chart window's keep-date choice,
    // and any load problem is reported before returning true.
    store::StoreOptions options = storeoptions(c.settings, c.folders, c.chart_window);
    store::reportseriesload(c.db, c.prompter, store::loadsecondseries(c.db, options, r, localtoday(c.clock)));
    return true;
}

// The default Display means the newest bars; second_missing is set only by show and makes chart 2
// clear itself for two-stock kinds.
struct Display {
    bool at_date = false;
    double date = 0;
    bool second_missing = false;
};

void table(const Context& c, ChartSurface& surface, Chart2 view, int maximum, int position)
{
    // The scroll bar is set before drawing, so the table and VScroll1 agree on the position.
    surface.setvscroll1(maximum, position);
    drawchart2(c, surface, view, position);
}

// Daily bars are numbered from 1; an index outside 1 to daily_count, or past the vector, gives
// date 0 instead of reading out of range.
double dailydate(const store::Database& db, int index)
{
    if (index < 1 || index > db.chart.daily_count || index >= static_cast<int>(db.chart.daily_bars.size()))
        return 0;
    return db.chart.daily_bars[static_cast<std::size_t>(index)].date;
}

void pricetable(const Context& c, ChartSurface& surface, const Display& d)
{
    store::Database& db = c.db;
    config::RegistryValues& reg = c.registry_values;
    // The tables follow the daily position only for a dated display with chart2_sync on; otherwise
    // a dated display opens at the newest row.
    bool sync = d.at_date && c.view.chart2_sync;
    if (reg.Chart2DataDefault == 0 || reg.Chart2DataDefault == 1) {
        reg.Chart2DataDefault = 1;
        db.daily_table_pos = d.at_date && !sync ? db.chart.daily_count : db.daily_pos;
        table(c, surface, Chart2::showdailydata, d.at_date ? db.chart.daily_count : db.daily_table_pos,
            db.daily_table_pos);
    } else if (reg.Chart2DataDefault == 2) {
        // With sync, the week holding the daily position's date is looked up; a date of 0 or no
        // matching week falls back to the newest week.
        int found = sync ? store::findweekofday(db, dailydate(db, db.daily_pos)) : store::kNoValue;
        db.weekly_table_pos = found != store::kNoValue ? found : db.chart.weekly_count;
        table(c, surface, Chart2::showweeklydata, d.at_date ? db.chart.weekly_count : db.weekly_table_pos,
            db.weekly_table_pos);
    } else {
        reg.Chart2DataDefault = 3;
        int found = sync ? store::findmonthofday(db, dailydate(db, db.daily_pos)) : store::kNoValue;
        db.monthly_table_pos = found != store::kNoValue ? found : db.chart.monthly_count;
        table(c, surface, Chart2::showmonthlydata, d.at_date ? db.chart.monthly_count : db.monthly_table_pos,
            db.monthly_table_pos);
    }
    c.chart_window.checks.mnu_chartdata = reg.Chart2DataDefault;
}

void periodpane(const Context& c, ChartSurface& surface, const Display& d, int pane)
{
    store::Database& db = c.db;
    int sub = c.registry_values.Chart2SubchartDefault;
    // A reference, so a synced dated display moves the stored weekly or monthly position itself,
    // not a copy.
    int& position = pane == kWeeklyPane ? db.weekly_pos : db.monthly_pos;
    if (d.at_date && c.view.chart2_sync)
        position = periodatdaily(db, c.settings, pane, position);
    if (pane == kWeeklyPane) {
        // Subchart value 3 selects the complex drawing; the check mark stores the raw value.
        drawchart2(c, surface, sub == 3 ? Chart2::drawweeklycomplex : Chart2::drawweeklychart, position);
        c.chart_window.checks.mnu_wchartsubchart = sub;
    } else {
        drawchart2(c, surface, sub == 3 ? Chart2::drawmonthlycomplex : Chart2::drawmonthlychart, position);
        c.chart_window.checks.mnu_mchartsubchart = sub;
    }
}

void chart2bykind(const Context& c, ChartSurface& surface, const Display& d)
{
    store::Database& db = c.db;
    int kind = c.view.chart_kind;
    switch (kind) {
    case kind_pricedata:
        pricetable(c, surface, d);
        return;
    case kind_weekly:
        periodpane(c, surface, d, kWeeklyPane);
        return;
    case kind_monthly:
        periodpane(c, surface, d, kMonthlyPane);
        return;
    case kind_dowkairi:
        // Without the Dow reference series, chart 2 is cleared rather than drawn from stale data.
        if (!referenceseries(c, config::kDowCode)) {
            clearchart2(surface);
            return;
        }
        drawchart2(c, surface, Chart2::drawdowkairi, db.daily_pos);
        return;
    case kind_intraday:
        drawchart2(c, surface, Chart2::drawintraday, db.intraday_pos);
        return;
    case kind_spreaddata:
        // The spread table always uses the daily data, and the second stock's position follows the
        // chart stock's.
        c.registry_values.Chart2DataDefault = 1;
        c.view.second_pos = db.daily_pos;
        if (d.second_missing) {
            clearchart2(surface);
            return;
        }
        showspreadtable(c, surface, true);
        return;
    default:
        break;
    }
    std::optional<Chart2> view = dailyview(kind);
    // A kind with no daily view draws nothing here and leaves chart 2 as it was.
    if (!view)
        return;
    if (twostockkind(kind)) {
        c.view.second_pos = db.daily_pos;
        if (d.second_missing) {
            clearchart2(surface);
            return;
        }
    }
    drawchart2(c, surface, *view, db.daily_pos);
}

// The daily position of a dated display: the bar of the date; for the kinds drawn against another stock, its
// own bar of the date when that lies later.
void positionatdate(const Context& c, double date)
{
    store::Database& db = c.db;
    int keep = c.chart_window.keep_display_date;
    // The first screen that the date may fall in is the one the pane shows: the bars per screen fitted to
    // the series.
    const int veawday = fittedbars(c.settings.chartaction.veawday, db.chart.daily_count, kDailyPane);
    // adjustdaypos gets keep_display_date with the position of the date's screen.
    db.daily_pos = store::adjustdaypos(db, store::dayshowpos(db, date, veawday), keep);
    int kind = c.view.chart_kind;
    if (!otherstockkind(kind))
        return;
    int p = store::kNoValue;
    if (kind == kind_dowkairi) {
        const ReferenceSeries* dow = referenceseries(c, config::kDowCode);
        if (!dow)
            return;
        // Both branches make the same call; only `lent`, alive for this call, differs, and it is
        // built from the Dow reference series.
        ReferenceAsSecond lent(db, *dow);
        p = store::adjustdaypos(db, store::secondshowpos(db, date, veawday), keep);
    } else {
        p = store::adjustdaypos(db, store::secondshowpos(db, date, veawday), keep);
    }
    // The later of the two positions wins, so both stocks have a bar at the displayed end.
    if (p > db.daily_pos)
        db.daily_pos = p;
}

void show(const Context& c, std::string& code, const Display& shown)
{
    // A copy, because show may set second_missing after loading the second stock.
    Display d = shown;
    code = store::removeblanks(code);
    // The check marks are reset before the lookup, so the marks set at the end reflect only this
    // display.
    c.chart_window.checks = {};
    // selectchartmeigara rewrites its argument; the probe keeps that from touching `code` again.
    std::string probe = code;
    int r = selectchartmeigara(c, probe);
    if (r == store::kNoValue)
        return;
    config::addmemory(c.history, code, c.settings.chartaction.meigaramemory_number);
    ChartSurface& surface = c.chart_window.surface();
    surface.picture(1).cls();
    loadchartstock(c, r);
    int& kind = c.view.chart_kind;
    if (!d.at_date) {
        drawdailychart(c, surface);
        if (kind == 0) {
            kind = c.registry_values.Chart2Default;
            if (twostockkind(kind))
                d.second_missing = !loadsecond(c);
        }
    } else if (kind == 0) {
        kind = c.settings.chartaction.chart2_defalt;
    }
    if (c.registry_values.Chart2SubchartDefault == 0)
        c.registry_values.Chart2SubchartDefault = c.settings.chartaction.chartsub_select;
    if (d.at_date) {
        positionatdate(c, d.date);
        drawdailychart(c, surface);
    }
    chart2bykind(c, surface, d);
    // Period kinds and kinds without a menu entry get no chart-menu check.
    if (!periodkind(kind) && menukind(kind)) {
        if (twostockkind(kind))
            c.chart_window.checks.mnu_secondchart = secondchartitem(kind);
        c.chart_window.checks.mnu_chart = kind;
    }
    surface.showwindow();
}

} // namespace

// Loads everything of the chart stock at data record r that the chart window shows.
void loadchartstock(const Context& c, int r)
{
    store::Database& db = c.db;
    const config::Settings& s = c.settings;
    // The signals are looked up by the master's own code at the slot's index, because in blind
    // mode the slot holds "10000" instead.
    store::StoreOptions options = storeoptions(s, c.folders, c.chart_window);
    store::reportseriesload(db, c.prompter, store::loadpriceseries(db, options, r, localtoday(c.clock)));
    // Reference series are cleared on every stock change, before the intraday bars and trend lines
    // of the new record are loaded.
    clearreferences(c.chart_window);
    store::loadintradaybars(
        db, r, c.registry_values.DaytimeFilecount, s.bus.daily_random_dir, s.chartaction.daily_hige_check == 1);
    store::loadtrendlines(db, options.system_dir, r);
    // The signals belong to the real stock, also while blind mode hides its code in the slot.
    std::string code = store::removeblanks(db.stock_table[static_cast<std::size_t>(db.cur_slot.index)].code);
    store::loadsignals(db, options.program_dir, code, s.chartaction.shownow_check);
}

void showchart(const Context& c, std::string& code) { show(c, code, Display {}); }

// Marks the display as dated; second_missing starts false because a dated display never loads the
// second stock.
void showchartatdate(const Context& c, std::string& code, double date) { show(c, code, Display { true, date, false }); }

} // namespace chart
