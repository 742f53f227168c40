// The chart window's stock choice through the lists and pickers.
#include "lists/chart_stock_menu_form.h"

#include <optional>

#include <QLabel>
#include <QPalette>

#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/show_chart.h"
#include "config/history.h"
#include "lists/chart_link_form.h"
#include "lists/list_grid_form.h"
#include "lists/personal_form.h"
#include "lists/picker.h"
#include "lists/stepping.h"
#include "lists/stock_menu.h"

namespace lists {

namespace {

QWidget* chartwindow(App& app) { return registeredwindow(app, "chart_Form", true); }

// The list caption of the chart window goes back to its header colour after a searched stock.
void resetlistcaption(App& app, QWidget* window)
{
    auto* chart = qobject_cast<chart_Form*>(window);
    if (!chart || !chart->Label[0])
        return;
    QPalette palette = chart->Label[0]->palette();
    // The caption's Window colour is put back to the settings' chart header colour.
    palette.setColor(QPalette::Window, screencolor(app.settings.chartcommoncolor.chartfixbase_color));
    chart->Label[0]->setPalette(palette);
}

} // namespace

void chartmeigaraselect(App& app, int index, const char* front)
{
    ListsState& state = app.lists;
    // The stock list is filled for every index before anything else is decided.
    fillstocklist(app.db, app.settings, state, index, true);
    std::string picked;
    // The search and ranking pickers run modally before any window is fetched. An empty result
    // means the picker was cancelled.
    if (index == kSearchIndex)
        picked = pickmodal(app.windows, "meigaraselect2_Form", state.search_result_code);
    else if (index == kRankingIndex)
        picked = pickmodal(app.windows, "rankselect_Form", state.rank_code);

    QWidget* chart = chartwindow(app);
    QWidget* caller = registeredwindow(app, front, true);
    // The chart window stays frozen until the function returns, on every path through the switch.
    FrozenWindow frozen(chart);
    switch (index) {
    case kSearchIndex:
    case kRankingIndex:
        if (picked.empty()) {
            bringtofront(caller);
            return;
        }
        {
            // The hourglass lasts only for the load. The caption is reset only after a search, and
            // only when the code was found.
            BusyCursor busy;
            if (openchart(app, picked) && index == kSearchIndex)
                resetlistcaption(app, chart);
        }
        return;
    case kPersonalIndex:
        // An empty personal pick brings the calling window back to the front and shows nothing.
        if (personalpick(app).empty()) {
            bringtofront(caller);
            return;
        }
        showpersonalpick(app);
        return;
    case kGroupMenuIndex:
    case kHistoryMenuIndex:
        return;
    default: {
        // Every other index shows the stock list window, raises it and hides the chart window in
        // its place.
        QWidget* list = registeredwindow(app, "mnu_Form", true);
        showwindow(list);
        bringtofront(list);
        hidewindow(chart);
        return;
    }
    }
}

void chartnextstock(App& app, int direction)
{
    // The mark is cleared before the lookup, so it stays cleared even when no stock is found.
    app.chart_window.mark_date = 0;
    std::string code = nextstockcode(app.db, app.settings, app.lists, app.prompter, direction);
    if (code.empty())
        return;
    BusyCursor busy;
    chart::showchart(app.chartcontext(), code);
}

void chartmemoryselect(App& app, int index)
{
    // An index with no stock in the history gives no value, and nothing is done.
    const std::optional<std::string> code = config::memorycode(app.menus.history, index);
    if (!code)
        return;
    BusyCursor busy;
    FrozenWindow frozen(chartwindow(app));
    openchart(app, *code);
}

} // namespace lists
