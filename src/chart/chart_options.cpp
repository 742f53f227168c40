// The option menus of the chart window and the steps through the simulated trades.
#include "chart/chart_options.h"

#include <algorithm>
#include <cmath>

#include "chart/context.h"
#include "chart/list_stepping.h"
#include "chart/navigation.h"
#include "chart/view.h"
#include "store/date_lookups.h"

namespace chart {

namespace {

constexpr int kTrue = -1; // a Boolean as the chart state keeps it

// Chart 1 moved to end at entry `entry` of the trades (plus the offset), both charts drawn again.
void showtrade(const Context& c, int entry)
{
    store::Database& db = c.db;
    if (entry < 1 || entry >= static_cast<int>(db.signal_table.size()))
        return;
    const config::Settings::ChartAction& a = c.settings.chartaction;
    double offset = entrydayoffset(a.veawday, a.entrydayplus_check);
    double date = db.signal_table[static_cast<std::size_t>(entry)].date + offset;
    int screen = fittedbars(a.veawday, db.chart.daily_count, kDailyPane);
    int pos = store::dayshowpos(db, date, screen);
    if (pos == store::kNoValue)
        return;
    db.daily_pos = pos;
    chartredraw(c);
}

} // namespace

void loadoptionchecks(ViewChecks& checks, int pointandfigure_teiritu)
{
    checks.pandfnehaba = pointandfigure_teiritu;
    checks.simdateview = 1;
    checks.meigara_viewdate = 1;
}

void pandfnehaba_Click(const Context& c, int& pointandfigure_teiritu, int index)
{
    pointandfigure_teiritu = index;
    c.chart_window.view_checks.pandfnehaba = index;
    chartredraw(c);
}

void simdateview_Click(const Context& c, int index)
{
    c.chart_window.signal_marks_shown = index == 1 ? 1 : 0;
    c.chart_window.view_checks.simdateview = index == 1 ? 1 : 2;
    chartredraw(c);
}

void meigara_viewdate_Click(const Context& c, int index)
{
    c.chart_window.keep_display_date = index == 1 ? 0 : kTrue;
    c.chart_window.view_checks.meigara_viewdate = index == 1 ? 1 : 2;
}

void mnu_simulation_beforeday_Click(const Context& c)
{
    store::Database& db = c.db;
    if (db.signal_count == 0)
        return;
    db.signal_next = std::max(db.signal_next - 2, 1);
    showtrade(c, db.signal_next);
}

void simulationnextday(const Context& c)
{
    store::Database& db = c.db;
    if (db.signal_count == 0)
        return;
    // A single entry has no last but one: the step stays put rather than reach for an entry 0.
    if (db.signal_count < 2)
        return;
    db.signal_next += 2;
    if (db.signal_next >= db.signal_count)
        db.signal_next = db.signal_count - 1;
    showtrade(c, db.signal_next);
}

} // namespace chart
