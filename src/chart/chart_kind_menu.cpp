// The chart-kind menu's two phases (drawing, then the check marks) and the second-stock menu.
#include "chart/chart_kind_menu.h"

#include <optional>
#include <string_view>

#include "chart/chart2.h"
#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/navigation.h"
#include "chart/reference.h"
#include "chart/slots.h"
#include "chart/store_options.h"
#include "chart/surface.h"
#include "config/index_codes.h"
#include "store/display_position.h"
#include "store/lookups.h"
#include "store/series.h"

namespace chart {

namespace {

// The marks after a choice: only the chart-kind item and, for the second-stock kinds, its twin.
void checkkind(const Context& c, int kind)
{
    MenuChecks& m = c.chart_window.checks;
    m = {};
    m.mnu_chart = kind;
    m.mnu_secondchart = secondchartitem(kind);
}

// Kinds 120 and 180 read their comparison stock apart from the second stock; one the master lacks leaves
// chart 2 empty under the chosen kind, as an empty drawing of it would.
void referencekind(const Context& c, ChartSurface& surface, Chart2 view, std::string_view code)
{
    if (referenceseries(c, code)) {
        drawchart2(c, surface, view, c.db.daily_pos);
        return;
    }
    c.view.chart_kind = chart2kind(view);
    clearchart2(surface);
}

bool nodataat(const store::Database& db, int i)
{
    if (i < 1 || i >= static_cast<int>(db.second.daily_bars.size()))
        return false;
    return !db.second.daily_bars[static_cast<std::size_t>(i)].hasdata();
}

// Chooses and loads the second stock; false when the choice was cancelled.
bool choosesecond(const Context& c, int kind, const SecondStockPicker& pick)
{
    store::Database& db = c.db;
    WindowState& w = c.chart_window;
    int kept = 0;
    std::string code;
    if (!w.second_code_input.empty()) {
        code = w.second_code_input;
        w.second_code_input.clear();
        if (store::findstockrecord(db, code) != store::kNoValue)
            kept = db.daily_pos;
        else
            code = pick ? pick() : std::string();
    } else {
        code = pick ? pick() : std::string();
    }
    if (code.empty())
        return false;
    int r = selectsecondmeigara(c, code);
    if (r == store::kNoValue) {
        // The search window also lists name-order entries whose stock has left the master: a pick of one is
        // reported as a typed code the master lacks is, and the second stock stays.
        reportcodenotfound(c.prompter, code);
        return false;
    }
    store::StoreOptions options = storeoptions(c.settings, c.folders, w);
    store::reportseriesload(db, c.prompter, store::loadsecondseries(db, options, r, localtoday(c.clock)));
    db.daily_pos = store::adjustdaypos(db, db.chart.daily_count, w.keep_display_date);
    c.view.second_pos = db.daily_pos;
    if (kept != 0) {
        db.daily_pos = kept;
        if (secondbarskind(kind))
            while (nodataat(db, db.daily_pos) && db.daily_pos < db.chart.daily_count)
                ++db.daily_pos;
    }
    return true;
}

} // namespace

void showspreadtable(const Context& c, ChartSurface& surface, bool remember)
{
    store::Database& db = c.db;
    if (remember)
        c.registry_values.Chart2DataDefault = 1;
    db.daily_table_pos = db.daily_pos;
    surface.setvscroll1(db.chart.daily_count, db.daily_table_pos);
    drawchart2(c, surface, Chart2::showspreaddata, db.daily_table_pos);
    if (chart2renderer(c.chart_window, Chart2::showspreaddata))
        surface.setgridvisible(true);
}

void mnu_chart_Click(const Context& c, ChartSurface& surface, int index, const SecondStockPicker& pick)
{
    store::Database& db = c.db;
    if (periodkind(index))
        return;
    if (index == kind_dowkairi) {
        referencekind(c, surface, Chart2::drawdowkairi, config::kDowCode);
    } else if (index == kind_correlation) {
        referencekind(c, surface, Chart2::drawcorrelation, c.settings.chartdisplay.correlation_meigaracode);
    } else if (index == kind_intraday) {
        drawchart2(c, surface, Chart2::drawintraday, db.intraday_pos);
    } else if (twostockkind(index)) {
        if (!choosesecond(c, index, pick))
            return;
        drawdailychart(c, surface);
        if (index == kind_spreaddata)
            showspreadtable(c, surface, true);
        else
            drawchart2(c, surface, *dailyview(index), db.daily_pos);
    } else if (std::optional<Chart2> view = dailyview(index)) {
        drawchart2(c, surface, *view, db.daily_pos);
    }
    checkkind(c, index);
}

void mnu_secondchart_Click(const Context& c, ChartSurface& surface, int index)
{
    c.chart_window.checks = {};
    if (index < 1 || index > 4)
        return;
    int kind = kind_seconddaily + (index - 1) * 10;
    checkkind(c, kind);
    if (kind == kind_spreaddata)
        showspreadtable(c, surface, false);
    else
        drawchart2(c, surface, *dailyview(kind), c.db.daily_pos);
}

} // namespace chart
