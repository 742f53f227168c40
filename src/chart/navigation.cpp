// The moves of the chart window's panes, the redraw in place, and the redraw after a new layout.
#include "chart/navigation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "chart/chart2.h"
#include "chart/chart_kind_menu.h"
#include "chart/context.h"
#include "chart/daily_chart.h"
#include "chart/kinds.h"
#include "chart/list_stepping.h"
#include "store/date_lookups.h"
#include "store/signals.h"
#include "store/split_list.h"

namespace chart {

namespace {

// A stock counts as shown only when the chart slot holds a code and the daily position is not 0; a
// redraw after a resize does nothing otherwise.
bool hasstock(const Context& c) { return !c.db.cur_slot.code.empty() && c.db.daily_pos != 0; }

// The moves and jumps draw on the chart window's own surface, since their callers pass none.
ChartSurface& windowof(const Context& c) { return c.chart_window.surface(); }

// A bar outside the series counts as one without data, so no move is ever let through on it.
bool nodata(const std::vector<store::Bar>& bars, int count, int i)
{
    // Bars are 1-based, so index 0 is never a bar; checking against the vector's size as well as
    // `count` keeps the index in range when the count runs ahead of the loaded bars.
    if (i < 1 || i > count || i >= static_cast<int>(bars.size()))
        return true;
    return !bars[static_cast<std::size_t>(i)].hasdata();
}

// The screen and the page of a pane: the bars per screen fitted to its series, and moveday kept to 1 … one
// screen.
struct Span {
    // Bars shown in one screen of the pane, as fittedbars gives it for veawday and the series
    // length.
    int screen;
    // The step of a page move: moveday kept in 1 … screen, so moveday 0 pages by 1 and moveday 500
    // on a 120-bar screen pages by 120.
    int page;
};

Span span(const Context& c, int count, int pane)
{
    int screen = fittedbars(c.settings.chartaction.veawday, count, pane);
    int page = std::clamp(c.settings.chartaction.moveday, 1, screen);
    return { screen, page };
}

// Whether a second stock's bars are loaded over the chart stock's days. A missing second stock leaves chart 2
// empty, and its empty series must not hold chart 1 back.
bool secondloaded(const store::Database& db)
{
    // The second stock's bars share chart 1's 1-based indices, so they cover its days only when
    // the vector reaches index daily_count: 250 days need at least 251 entries.
    return static_cast<int>(db.second.daily_bars.size()) > db.chart.daily_count;
}

// The daily kinds that chart-2 mode moves by the daily position.
bool dailyled(int kind) { return dailyview(kind).has_value(); }

// Gives 0 for any index outside the loaded days, position 0 included.
double dailydate(const store::Database& db, int index)
{
    if (index < 1 || index > db.chart.daily_count || index >= static_cast<int>(db.chart.daily_bars.size()))
        return 0;
    return db.chart.daily_bars[static_cast<std::size_t>(index)].date;
}

// Chart 2 after the daily position moved (daily mode) or in a redraw; `sync` is whether the tables and the
// weekly and monthly panes follow the daily position.
void followdaily(const Context& c, ChartSurface& surface, bool sync)
{
    // The comparison pair is checked first, so while it is shown chart 2 follows the comparison
    // rule whatever chart_kind says.
    store::Database& db = c.db;
    const config::RegistryValues& reg = c.registry_values;
    if (comparisonshown(c)) {
        drawcomparisonchart2(c, surface);
        return;
    }
    int kind = c.view.chart_kind;
    // The table and period kinds are rebuilt through their menu handlers, which also reposition
    // them, so they follow only when `sync` asks; the other kinds are redrawn every time.
    switch (kind) {
    case kind_pricedata:
        if (sync)
            mnu_chartdata_Click(c, surface, reg.Chart2DataDefault);
        return;
    case kind_weekly:
        if (sync)
            mnu_wchartsubchart_Click(c, surface, reg.Chart2SubchartDefault);
        return;
    case kind_monthly:
        if (sync)
            mnu_mchartsubchart_Click(c, surface, reg.Chart2SubchartDefault);
        return;
    case kind_intraday:
        // The intraday view keeps its own position, which a daily move never changes.
        drawchart2(c, surface, Chart2::drawintraday, db.intraday_pos);
        return;
    case kind_seconddaily:
        // An unlinked second stock keeps its own position and picture.
        if (c.chart_window.second_unlinked)
            return;
        // second_pos is set before the draw so that the second-daily view and later moves start
        // from the daily position.
        c.view.second_pos = db.daily_pos;
        drawchart2(c, surface, Chart2::drawseconddaily, db.daily_pos);
        return;
    case kind_spreaddata:
        // The spread table is rebuilt at the daily position; the second stock stays as it is loaded.
        if (sync)
            showspreadtable(c, surface, true);
        return;
    // The remaining kinds with a daily view are drawn at the daily position; a kind with none
    // leaves chart 2 as it is.
    default:
        if (std::optional<Chart2> view = dailyview(kind))
            drawchart2(c, surface, *view, db.daily_pos);
        return;
    }
}

// A back move of the daily position by `step`; in daily mode the refusal also looks at the bar one screen
// back, in chart-2 mode only at the bar it lands on.
bool backdaily(const Context& c, int step_kind, bool daily_mode)
{
    // `step_kind` 0 is a page, anything else one bar. The move is refused when neither bar 1 nor
    // the landing bar has data (in daily mode, only when the bar one screen back lacks data as
    // well), so a back move over bars without data is still let through.
    store::Database& db = c.db;
    Span sp = span(c, db.chart.daily_count, kDailyPane);
    int p = db.daily_pos;
    int s = step_kind == 0 ? sp.page : 1;
    // A position inside the first screen has no back move, because the screen would lose bars.
    if (db.chart.daily_count < 1 || p <= sp.screen)
        return false;
    auto refused = [&](const std::vector<store::Bar>& bars) {
        bool landing = nodata(bars, db.chart.daily_count, 1) && nodata(bars, db.chart.daily_count, p - s);
        return daily_mode ? landing && nodata(bars, db.chart.daily_count, p - sp.screen) : landing;
    };
    if (refused(db.chart.daily_bars))
        return false;
    // The second stock's bars can hold the move back only when the kind draws them and they are
    // loaded.
    if (secondbarskind(c.view.chart_kind) && secondloaded(db) && refused(db.second.daily_bars))
        return false;
    // Never below one screen, so the first screen stays full: screen 100, page 50, position 130
    // gives max(80, 100) = 100.
    db.daily_pos = std::max(p - s, sp.screen);
    return true;
}

// Forward moves stop at the newest day: count 250, page 50, position 240 gives min(290, 250) =
// 250. Nothing is checked for data going forward.
bool forwarddaily(const Context& c, int step_kind)
{
    store::Database& db = c.db;
    Span sp = span(c, db.chart.daily_count, kDailyPane);
    if (db.chart.daily_count < 1 || db.daily_pos >= db.chart.daily_count)
        return false;
    int s = step_kind == 0 ? sp.page : 1;
    db.daily_pos = std::min(db.daily_pos + s, db.chart.daily_count);
    return true;
}

// The weekly or monthly pane of chart-2 mode.
struct PeriodPane {
    int pane; // kWeeklyPane or kMonthlyPane
    // The bars, count and position are references into the database, so writing `position` moves
    // db.weekly_pos or db.monthly_pos itself, even through a copy of the struct.
    const std::vector<store::Bar>& bars;
    int count;
    int& position;
    Chart2 view;
};

// Monthly unless the kind is weekly; the composite view matches subchart menu index 3.
PeriodPane periodpane(const Context& c)
{
    store::Database& db = c.db;
    bool composite = c.registry_values.Chart2SubchartDefault == 3;
    if (c.view.chart_kind == kind_weekly)
        return { kWeeklyPane, db.chart.weekly_bars, db.chart.weekly_count, db.weekly_pos,
            composite ? Chart2::drawweeklycomplex : Chart2::drawweeklychart };
    return { kMonthlyPane, db.chart.monthly_bars, db.chart.monthly_count, db.monthly_pos,
        composite ? Chart2::drawmonthlycomplex : Chart2::drawmonthlychart };
}

// Chart 1 realigned to the newest shown week or month; false (nothing changed) when its day is not found.
bool aligndaily(const Context& c, const PeriodPane& pp, int period)
{
    // The week's or month's date is looked up among chart 1's days; kNoValue leaves daily_pos
    // untouched.
    if (period < 1 || period > pp.count || period >= static_cast<int>(pp.bars.size()))
        return false;
    int day = store::finddayindexquiet(c.db, pp.bars[static_cast<std::size_t>(period)].date);
    if (day == store::kNoValue)
        return false;
    c.db.daily_pos = day;
    return true;
}

// The moves: 0 page back, 1 step back, 2 page forward, 3 step forward.
enum Move { kPageBack, kStepBack, kPageForward, kStepForward };

// Pages realign chart 1 to the new week or month first, and when that day is not found nothing
// moves or is redrawn; steps move chart 2 alone. A forward page uses moveday of at least 1 without
// the screen cap that the back page has.
void periodmove(const Context& c, ChartSurface& surface, Move move)
{
    PeriodPane pp = periodpane(c);
    Span sp = span(c, pp.count, pp.pane);
    int w = pp.position;
    if (move == kPageBack || move == kStepBack) {
        int s = move == kPageBack ? sp.page : 1;
        // The same refusal as in backdaily: inside the first screen, or neither bar 1 nor the
        // landing bar has data.
        if (w <= sp.screen || (nodata(pp.bars, pp.count, w - s) && nodata(pp.bars, pp.count, 1)))
            return;
        int target = std::max(w - s, sp.screen);
        if (move == kPageBack) {
            if (!aligndaily(c, pp, target))
                return;
            drawdailychart(c, surface);
        }
        pp.position = target;
    } else {
        if (w >= pp.count)
            return;
        int s = move == kPageForward ? std::max(c.settings.chartaction.moveday, 1) : 1;
        int target = std::min(w + s, pp.count);
        if (move == kPageForward) {
            if (!aligndaily(c, pp, target))
                return;
            drawdailychart(c, surface);
        }
        pp.position = target;
    }
    drawchart2(c, surface, pp.view, pp.position);
}

// A page moves one intraday file within 1 … DaytimeFilecount and redraws chart 1; a step changes
// no position and only redraws chart 2.
void intradaymove(const Context& c, ChartSurface& surface, Move move)
{
    store::Database& db = c.db;
    if (move == kPageBack || move == kPageForward) {
        if (move == kPageBack) {
            if (db.intraday_pos <= 1)
                return;
            db.intraday_pos = std::max(db.intraday_pos - 1, 1);
        } else {
            int last = c.registry_values.DaytimeFilecount;
            if (db.intraday_pos >= last)
                return;
            db.intraday_pos = std::min(db.intraday_pos + 1, last);
        }
        drawdailychart(c, surface);
    }
    drawchart2(c, surface, Chart2::drawintraday, db.intraday_pos);
}

// move_base 1 is daily mode, where the daily position leads and chart 2 follows; 0 is chart-2
// mode, where the chart-2 kind decides what moves; any other base ignores the move.
void move(const Context& c, Move m)
{
    int base = c.chart_window.move_base;
    if (base != 0 && base != 1)
        return;
    ChartSurface& surface = windowof(c);
    int kind = c.view.chart_kind;
    if (base == 1) {
        // Page moves pass step kind 0 and step moves 1, in both directions.
        bool moved = m == kPageBack || m == kStepBack ? backdaily(c, m == kPageBack ? 0 : 1, true)
                                                      : forwarddaily(c, m == kPageForward ? 0 : 1);
        if (!moved)
            return;
        drawdailychart(c, surface);
        followdaily(c, surface, c.view.chart2_sync);
        return;
    }
    if (periodpanekind(kind)) {
        periodmove(c, surface, m);
        return;
    }
    if (kind == kind_intraday) {
        intradaymove(c, surface, m);
        return;
    }
    // Table and spread kinds, having no daily view, do not move in chart-2 mode.
    if (!dailyled(kind))
        return;
    bool moved = m == kPageBack || m == kStepBack ? backdaily(c, m == kPageBack ? 0 : 1, false)
                                                  : forwarddaily(c, m == kPageForward ? 0 : 1);
    if (!moved)
        return;
    drawdailychart(c, surface);
    // Keeps the second-daily view's own position with the daily position it is drawn at.
    if (kind == kind_seconddaily)
        c.view.second_pos = c.db.daily_pos;
    drawchart2(c, surface, *dailyview(kind), c.db.daily_pos);
}

// A jump of the daily position, always led by it.
void jump(const Context& c, int target)
{
    // A jump to the current position redraws nothing.
    if (c.db.chart.daily_count < 1 || target == c.db.daily_pos)
        return;
    jumpdaily(c, target);
}

// A table opened at `position` takes chart 2's place when its renderer drew it.
void table(const Context& c, ChartSurface& surface, Chart2 view, int& position, int fallback)
{
    // A table never opened (position 0) opens at the caller's fallback, such as the newest week.
    if (position == 0)
        position = fallback;
    drawchart2(c, surface, view, position);
    // The grid is made visible only when the renderer reports that it drew the view.
    if (chart2renderer(c.chart_window, view))
        surface.setgridvisible(true);
}

} // namespace

// The lambdas hold `db` by reference, so the marks must not outlive the database; with no signals
// the kind is 0, and a split day is up when split_day_flag is 1.
DailyMarks dailymarks(store::Database& db)
{
    DailyMarks marks;
    marks.signalkind = [&db](double date) {
        double marker_date = 0;
        int kind = 0;
        if (db.signal_count != 0)
            store::findsignal(db, date, marker_date, kind);
        return kind;
    };
    marks.splitday = [&db](double date, bool& up) {
        if (!store::issplitday(db, date, db.cur_split))
            return false;
        up = db.split_day_flag == 1;
        return true;
    };
    marks.dayindex = [&db](double date) { return store::finddayindexquiet(db, date); };
    return marks;
}

void drawdailychart(const Context& c, ChartSurface& surface)
{
    DailyMarks marks = dailymarks(c.db);
    DailyChartInput in { c.db, c.settings, c.registry_values, marks, c.view.chart_kind };
    // Chart 1 shows the bars that fit the daily pane, the same count the moves use as a screen.
    int shown = fittedbars(c.settings.chartaction.veawday, c.db.chart.daily_count, kDailyPane);
    drawdailychart(in, c.view, c.chart_window, surface, shown);
}

int periodatdaily(const store::Database& db, const config::Settings& settings, int pane, int position)
{
    // The week or month holding the daily date replaces `position`; when none is found the old
    // position stays.
    double date = dailydate(db, db.daily_pos);
    int found = pane == kWeeklyPane ? store::findweekofday(db, date) : store::findmonthofday(db, date);
    if (found != store::kNoValue)
        position = found;
    int count = pane == kWeeklyPane ? db.chart.weekly_count : db.chart.monthly_count;
    int w = fittedbars(settings.chartaction.veawday, count, pane);
    // Kept at least one screen in: 500 weeks with 52 per screen turns position 10 into 52, and 30
    // weeks with 52 per screen gives 30.
    if (position <= w)
        position = w >= count ? count : w;
    return position;
}

void chartpageback(const Context& c) { move(c, kPageBack); }
void chartstepback(const Context& c) { move(c, kStepBack); }
void chartpageforward(const Context& c) { move(c, kPageForward); }
void chartstepforward(const Context& c) { move(c, kStepForward); }

void chartgofirst(const Context& c)
{
    const store::Database& db = c.db;
    if (db.chart.daily_count < 1)
        return;
    // Starts at the last bar of the first screen and skips bars without data.
    int v = span(c, db.chart.daily_count, kDailyPane).screen;
    int q = v;
    while (nodata(db.chart.daily_bars, db.chart.daily_count, q) && q < db.chart.daily_count)
        ++q;
    // When bar v has data the first screen is shown; otherwise the screen beginning at the first
    // bar with data: v = 100, first data at 130, 300 days gives 130 + 100 − 1 = 229, capped at the
    // newest day.
    int target = q == v ? v : (q + v <= db.chart.daily_count ? q + v - 1 : db.chart.daily_count);
    jump(c, target);
}

void chartgolast(const Context& c) { jump(c, c.db.chart.daily_count); }

void jumpdaily(const Context& c, int target)
{
    store::Database& db = c.db;
    if (db.chart.daily_count < 1)
        return;
    // Clamped to 1 … count only, so a jump may show less than a full screen.
    db.daily_pos = std::clamp(target, 1, db.chart.daily_count);
    ChartSurface& surface = windowof(c);
    drawdailychart(c, surface);
    followdaily(c, surface, c.view.chart2_sync);
}

void chartredraw(const Context& c)
{
    ChartSurface& surface = windowof(c);
    drawdailychart(c, surface);
    // A redraw always rebuilds the tables and period panes as if chart 2 followed the daily
    // position.
    followdaily(c, surface, true);
}

void mnu_chartdata_Click(const Context& c, ChartSurface& surface, int index)
{
    store::Database& db = c.db;
    // Any index but 2 (weekly) and 3 (monthly) becomes the daily table, 1.
    if (index != 2 && index != 3)
        index = 1;
    // All chart-2 menu checks are cleared so that only this item stays checked; the index is also
    // kept as the default that redraws reuse.
    c.chart_window.checks = {};
    c.chart_window.checks.mnu_chartdata = index;
    c.view.chart_kind = kind_pricedata;
    c.registry_values.Chart2DataDefault = index;
    bool sync = c.view.chart2_sync;
    double date = dailydate(db, db.daily_pos);
    if (index == 2) {
        // Unsynced, or when the week is not found, the table opens at the newest week.
        int found = sync ? store::findweekofday(db, date) : store::kNoValue;
        db.weekly_table_pos = found != store::kNoValue ? found : db.chart.weekly_count;
        surface.setvscroll1(db.chart.weekly_count, db.weekly_table_pos);
        table(c, surface, Chart2::showweeklydata, db.weekly_table_pos, db.chart.weekly_count);
    } else if (index == 3) {
        int found = sync ? store::findmonthofday(db, date) : store::kNoValue;
        db.monthly_table_pos = found != store::kNoValue ? found : db.chart.monthly_count;
        surface.setvscroll1(db.chart.monthly_count, db.monthly_table_pos);
        table(c, surface, Chart2::showmonthlydata, db.monthly_table_pos, db.chart.monthly_count);
    } else {
        // Unsynced, the daily table opens at the newest day.
        db.daily_table_pos = sync ? db.daily_pos : db.chart.daily_count;
        surface.setvscroll1(db.chart.daily_count, db.daily_table_pos);
        table(c, surface, Chart2::showdailydata, db.daily_table_pos, db.chart.daily_count);
    }
}

void mnu_wchartsubchart_Click(const Context& c, ChartSurface& surface, int index)
{
    store::Database& db = c.db;
    c.chart_window.checks = {};
    c.chart_window.checks.mnu_wchartsubchart = index;
    c.registry_values.Chart2SubchartDefault = index;
    if (c.view.chart2_sync)
        db.weekly_pos = periodatdaily(db, c.settings, kWeeklyPane, db.weekly_pos);
    // Indices 1 and 2 draw the plain weekly chart and 3 the composite; any other index still sets
    // the check and the default but draws nothing.
    if (index == 1 || index == 2)
        drawchart2(c, surface, Chart2::drawweeklychart, db.weekly_pos);
    else if (index == 3)
        drawchart2(c, surface, Chart2::drawweeklycomplex, db.weekly_pos);
}

void mnu_mchartsubchart_Click(const Context& c, ChartSurface& surface, int index)
{
    store::Database& db = c.db;
    c.chart_window.checks = {};
    c.chart_window.checks.mnu_mchartsubchart = index;
    c.registry_values.Chart2SubchartDefault = index;
    if (c.view.chart2_sync)
        db.monthly_pos = periodatdaily(db, c.settings, kMonthlyPane, db.monthly_pos);
    // Same index rule as the weekly subchart.
    if (index == 1 || index == 2)
        drawchart2(c, surface, Chart2::drawmonthlychart, db.monthly_pos);
    else if (index == 3)
        drawchart2(c, surface, Chart2::drawmonthlycomplex, db.monthly_pos);
}

void redrawafterresize(const Context& c, ChartSurface& surface)
{
    // Without a shown stock the window keeps what it has.
    if (!hasstock(c))
        return;
    store::Database& db = c.db;
    drawdailychart(c, surface);
    if (comparisonshown(c)) {
        drawcomparisonchart2(c, surface);
        return;
    }
    const config::RegistryValues& reg = c.registry_values;
    int kind = c.view.chart_kind;
    // A weekly or monthly pane never positioned falls through to the later cases instead of being
    // drawn at position 0.
    if (kind == kind_weekly && db.weekly_pos != 0) {
        drawchart2(c, surface, reg.Chart2SubchartDefault == 3 ? Chart2::drawweeklycomplex : Chart2::drawweeklychart,
            db.weekly_pos);
    } else if (kind == kind_monthly && db.monthly_pos != 0) {
        drawchart2(c, surface, reg.Chart2SubchartDefault == 3 ? Chart2::drawmonthlycomplex : Chart2::drawmonthlychart,
            db.monthly_pos);
    } else if (std::optional<Chart2> view = dailyview(kind)) {
        drawchart2(c, surface, *view, db.daily_pos);
    } else if (kind == kind_intraday) {
        drawchart2(c, surface, Chart2::drawintraday, db.intraday_pos);
    } else if (kind == kind_spreaddata) {
        // The spread table falls back to the daily position when never opened.
        table(c, surface, Chart2::showspreaddata, db.daily_table_pos, db.daily_pos);
    } else if (kind == kind_pricedata) {
        // The data default picks the table: 1 daily, 2 weekly, any other value monthly, each
        // falling back to its pane's position.
        if (reg.Chart2DataDefault == 1)
            table(c, surface, Chart2::showdailydata, db.daily_table_pos, db.daily_pos);
        else if (reg.Chart2DataDefault == 2)
            table(c, surface, Chart2::showweeklydata, db.weekly_table_pos, db.weekly_pos);
        else
            table(c, surface, Chart2::showmonthlydata, db.monthly_table_pos, db.monthly_pos);
    }
}

} // namespace chart
