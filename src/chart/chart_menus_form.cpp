// The chart window's menus: built from the menu table with their captions and check marks, the click dispatch
// as a table of controls, and the handlers of the chart-2, view, trend-line, その他 and 印刷 menus.
#include <algorithm>
#include <iterator>
#include <optional>
#include <tuple>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/chart_kind_menu.h"
#include "chart/chart_options.h"
#include "chart/command_actions.h"
#include "chart/composite_cycle.h"
#include "chart/kinds.h"
#include "chart/linked_scrolling.h"
#include "chart/navigation.h"
#include "chart/other_menu.h"
#include "chart/trend_commands.h"
#include "chart/view_menus.h"
#include "lists/chart_link_form.h"
#include "lists/chart_stock_menu_form.h"
#include "lists/picker.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/web_address.h"
#include "platform/qt/window_registry.h"
#include "shell/chart_menu.h"
#include "shell/main_menu_form.h"
#include "shell/writing_commands.h"

void chart_Form::buildmenus()
{
    // The object name lets handlers find the bar by name.
    menubar->setObjectName("menubar");
    // The menus show in the main window's bar (or are reached by their handlers); the window's own bar would lie
    // over the panes that the layout places.
    menubar->hide();
    // The menus are built from chartmenuentries. Each item's click goes to menuclick with its
    // control and Index.
    shell::buildmenubar(*menubar, shell::chartmenuentries(), this,
        [this](const std::string& control, int index) { menuclick(control, index); });
    // The history submenu is found by the object name that menuitemname gives meigara_mnuselect at
    // kHistoryMenuIndex.
    const QString history = QString::fromStdString(shell::menuitemname("meigara_mnuselect", lists::kHistoryMenuIndex));
    if (QMenu* memory = menubar->findChild<QMenu*>(history)) {
        auto fill = [this, memory] {
            shell::fillmemorymenu(*memory, app_, [this](int index) { lists::chartmemoryselect(app_, index); });
        };
        // Refilled each time the menu opens so it shows the current memory list. The first fill
        // runs at once so the menu has items before it is first opened.
        connect(memory, &QMenu::aboutToShow, this, fill);
        fill();
    }
    // Caption overrides come from the settings and registry values. findChildren renames every
    // action with that name, not only the first.
    for (const shell::MenuCaption& c : shell::chartmenucaptions(app_.settings, app_.registry_values)) {
        const QString name = QString::fromStdString(shell::menuitemname(c.control, c.index));
        for (QAction* action : menubar->findChildren<QAction*>(name))
            action->setText(QString::fromStdString(c.caption));
    }
    shell::captionkeyeditems(*menubar, app_.db, shell::chartkeyeditems());
    // Check marks are refreshed just before each of these three menus opens, so they match the
    // current state even after a change made by a key or a label.
    for (const char* name : { "mnu_chartselect", "mnu_secondchartselect", "view_select" })
        if (QMenu* menu = menubar->findChild<QMenu*>(QString::fromLatin1(name)))
            connect(menu, &QMenu::aboutToShow, this, [this] { applychecks(); });
    // The start-up's second-copy check may run before this window exists: a copy that does not own the data writes
    // none of its files, whenever its menus are built.
    for (const shell::WritingCommand& c : shell::kWritingCommands) {
        // Only writing commands of this window that are reached through a menu are enabled or
        // disabled here.
        if (c.window != "chart_Form" || c.reach != shell::WriterReach::Menu)
            continue;
        const QString name = platform::qtext(c.control);
        const bool enabled = shell::commandenabled(app_.shell, c.window, c.control);
        // A submenu is switched through its menuAction. Otherwise the plain action with that name
        // is switched, and a name matching neither is skipped.
        if (QMenu* menu = menubar->findChild<QMenu*>(name))
            menu->menuAction()->setEnabled(enabled);
        else if (QAction* action = menubar->findChild<QAction*>(name))
            action->setEnabled(enabled);
    }
}

// Each pair names a menu control and its checked Index. For each of that control's entries,
// separators and submenus aside, the item is made checkable and checked only when its Index equals
// the value. For example, m.mnu_chart 120 checks mnu_chart item 120 and unchecks the rest, and a
// value with no item leaves all unchecked.
void chart_Form::applychecks()
{
    const chart::MenuChecks& m = app_.chart_window.checks;
    const chart::ViewChecks& v = app_.chart_window.view_checks;
    const std::pair<std::string_view, int> checked[]
        = { { "mnu_chart", m.mnu_chart }, { "mnu_secondchart", m.mnu_secondchart },
              { "mnu_chartdata", m.mnu_chartdata }, { "mnu_wchartsubchart", m.mnu_wchartsubchart },
              { "mnu_mchartsubchart", m.mnu_mchartsubchart }, { "view_day", v.view_day }, { "view_full", v.view_full },
              { "view_ratio", v.view_ratio }, { "pandfnehaba", v.pandfnehaba }, { "simdateview", v.simdateview },
              { "meigara_viewdate", v.meigara_viewdate } };
    for (const shell::MenuEntry& e : shell::chartmenuentries())
        for (const auto& [control, index] : checked) {
            if (e.control != control || e.caption == "-")
                continue;
            QAction* action
                = menubar->findChild<QAction*>(QString::fromStdString(shell::menuitemname(e.control, e.index)));
            // Entries with no action in the bar, and entries that open submenus, get no check
            // mark.
            if (!action || action->menu())
                continue;
            action->setCheckable(true);
            action->setChecked(e.index == index);
        }
    // The trend-line marks and the toolbar's pressed buttons are refreshed along with the menu
    // checks.
    showtrendchecks();
    showtoolbarpressed();
}

namespace {

// plain and indexed turn member handlers into the one function-pointer type that MenuRoute holds;
// plain ignores the Index.
template <void (chart_Form::*handler)()> void plain(chart_Form& form, int) { (form.*handler)(); }
template <void (chart_Form::*handler)(int)> void indexed(chart_Form& form, int index) { (form.*handler)(index); }

// A menu control and its click handler, which gets the chosen item's Index.
struct MenuRoute {
    std::string_view control;
    void (*click)(chart_Form& form, int index);
};

// The controls whose items have handlers here; a control not on the list opens its その他 window, if it is one.
constexpr MenuRoute kMenuRoutes[] = {
    { "meigara_mnuselect", indexed<&chart_Form::meigara_mnuselect_Click> },
    { "mnu_windowselect", indexed<&chart_Form::mnu_windowselect_Click> },
    { "view_chart",
        [](chart_Form& form, int index) {
            // Only the fix-scale item of view_chart has a handler; its other items do nothing.
            if (index == chart::kFixScaleItem)
                form.fixscale_Click();
        } },
    { "mnu_beforemeigaranormal", plain<&chart_Form::mnu_beforemeigaranormal_Click> },
    { "mnu_aftermeigaranormal", plain<&chart_Form::mnu_aftermeigaranormal_Click> },
    { "mnu_leftchart", plain<&chart_Form::mnu_leftchart_Click> },
    { "mnu_rightchart", plain<&chart_Form::mnu_rightchart_Click> },
    { "mnu_beforemeigaraserial", plain<&chart_Form::mnu_beforemeigaraserial_Click> },
    { "mnu_aftermeigaraserial", plain<&chart_Form::mnu_aftermeigaraserial_Click> },
    { "mnu_beforemeigaracomp", plain<&chart_Form::mnu_beforemeigaracomp_Click> },
    { "mnu_aftermeigaracomp", plain<&chart_Form::mnu_aftermeigaracomp_Click> },
    { "mnu_aftermeigaraserialchart", plain<&chart_Form::mnu_aftermeigaraserialchart_Click> },
    { "mnu_serial_select", plain<&chart_Form::mnu_serial_select_Click> },
    { "mnu_compare_select", plain<&chart_Form::mnu_compare_select_Click> },
    { "mnu_meigaraserialfile0", plain<&chart_Form::mnu_meigaraserialfile0_Click> },
    { "mnu_meigaracompfile0", plain<&chart_Form::mnu_meigaracompfile0_Click> },
    { "mnu_meigarapersonalfile0", plain<&chart_Form::mnu_meigarapersonalfile0_Click> },
    { "mnu_meigarafilemake", indexed<&chart_Form::mnu_meigarafilemake_Click> },
    { "mnu_meigarafilerevision", indexed<&chart_Form::mnu_meigarafilerevision_Click> },
    { "mnu_listView", [](chart_Form& form, int) { form.mnu_listView_Click(); } },
    { "mnu_listhide", plain<&chart_Form::mnu_listhide_Click> },
    { "mnu_autodisplaystart", plain<&chart_Form::mnu_autodisplaystart_Click> },
    { "mnu_autodisplaystop", plain<&chart_Form::mnu_autodisplaystop_Click> },
    { "mnu_chart", indexed<&chart_Form::mnu_chart_Click> },
    { "mnu_chartdata", indexed<&chart_Form::mnu_chartdata_Click> },
    { "mnu_wchartsubchart", indexed<&chart_Form::mnu_wchartsubchart_Click> },
    { "mnu_mchartsubchart", indexed<&chart_Form::mnu_mchartsubchart_Click> },
    { "mnu_secondchart", indexed<&chart_Form::mnu_secondchart_Click> },
    { "view_day", indexed<&chart_Form::view_day_Click> },
    { "view_full", indexed<&chart_Form::view_full_Click> },
    { "view_ratio", indexed<&chart_Form::view_ratio_Click> },
    { "view_revision", indexed<&chart_Form::view_revision_Click> },
    { "pandfnehaba", indexed<&chart_Form::pandfnehaba_Click> },
    { "simdateview", indexed<&chart_Form::simdateview_Click> },
    { "meigara_viewdate", indexed<&chart_Form::meigara_viewdate_Click> },
    { "mnu_simulation_beforeday", plain<&chart_Form::mnu_simulation_beforeday_Click> },
    { "mnu_simulation_nextday", plain<&chart_Form::simulationnextday> },
    { "mnu_trendView", plain<&chart_Form::mnu_trendView_Click> },
    { "mnu_trendHide", plain<&chart_Form::mnu_trendHide_Click> },
    { "mnu_trendDelete", plain<&chart_Form::mnu_trendDelete_Click> },
    { "mnu_help_select", plain<&chart_Form::mnu_help_select_Click> },
    { "mnu_print_select", plain<&chart_Form::mnu_print_select_Click> },
};

// Searches the table in order and returns the first route whose control matches, or nullptr when
// there is none.
const MenuRoute* menuroute(std::string_view control)
{
    const auto found = std::find_if(std::begin(kMenuRoutes), std::end(kMenuRoutes),
        [control](const MenuRoute& route) { return route.control == control; });
    return found == std::end(kMenuRoutes) ? nullptr : found;
}

} // namespace

// Lists the routed controls first and then the controls of the その他 windows, each in its table
// order.
std::vector<std::string_view> chart_Form::routedmenucontrols()
{
    std::vector<std::string_view> controls;
    for (const MenuRoute& route : kMenuRoutes)
        controls.push_back(route.control);
    for (const chart::OtherWindow& other : chart::kOtherWindows)
        controls.push_back(other.control);
    return controls;
}

void chart_Form::menuclick(const std::string& control, int index)
{
    // A key reaches a command whose menu is off as well: a copy that does not own the data writes nothing.
    if (shell::chartmenuitemwithoutfunction(control) || !shell::commandenabled(app_.shell, "chart_Form", control))
        return;
    // A route is preferred. Otherwise the control opens its その他 window, and a control that is
    // neither does nothing.
    if (const MenuRoute* route = menuroute(control))
        route->click(*this, index);
    else if (const chart::OtherWindow* other = chart::otherwindow(control))
        openotherwindow(other->control.data());
}

void chart_Form::meigara_mnuselect_Click(int index) { lists::chartmeigaraselect(app_, index); }

// A handler that has a menu control goes through menuclick, which checks whether the command is
// enabled again. The others are handled here with one Context built before the switch.
void chart_Form::runhandler(chart::ChartHandler handler, int index)
{
    using chart::ChartHandler;
    // A key reaches a command that its menu item only shows the key of: in a copy that may not write what the item
    // writes, the key writes nothing either.
    if (!shell::commandenabled(app_.shell, "chart_Form", chart::handleritem(handler).control))
        return;
    const std::string_view control = chart::chartmenucontrol(handler);
    if (!control.empty()) {
        menuclick(std::string(control), index);
        return;
    }
    const chart::Context c = app_.chartcontext();
    switch (handler) {
    case ChartHandler::SecondStockKind:
        // The key's second code is stored in second_code_input for mnu_chart_Click, which consumes
        // it when the master holds that stock and asks for one otherwise.
        app_.chart_window.second_code_input = chart::secondkeycode(app_.settings);
        mnu_chart_Click(index);
        break;
    case ChartHandler::SecondStockView:
        // The second stock is chosen first, then the view is switched to it.
        chart::choosesecondforview(c);
        mnu_secondchart_Click(index);
        break;
    case ChartHandler::ListAddition:
        listmakecommand(index);
        break;
    case ChartHandler::BeforePersonal:
        beforemeigarapersonal();
        break;
    case ChartHandler::AfterPersonal:
        aftermeigarapersonal();
        break;
    case ChartHandler::SyncScroll:
        chart::syncchartwindows(linkedscrolling(), index, false);
        break;
    case ChartHandler::Flip:
        chart::chartflip(c, *this);
        break;
    case ChartHandler::HomePage:
        chart::openhomepage(c, platform::openwebaddress);
        break;
    case ChartHandler::ResultsPage:
        chart::openresultspage(c, platform::openwebaddress);
        break;
    default:
        // Every handler without its own case is treated as a paging command.
        chart::chartpaging(c, handler);
        break;
    }
}

void chart_Form::showtrendchecks()
{
    // mnu_trendView is checked when ShowTrendline is set and mnu_trendHide when it is not, so
    // exactly one of the two shows a mark.
    const bool on = app_.registry_values.ShowTrendline;
    for (auto [name, checked] : { std::pair { "mnu_trendView", on }, std::pair { "mnu_trendHide", !on } })
        for (QAction* action : menubar->findChildren<QAction*>(QString::fromLatin1(name))) {
            action->setCheckable(true);
            action->setChecked(checked);
        }
}

void chart_Form::mnu_trendView_Click()
{
    chart::mnu_trendView_Click(app_.chartcontext());
    // The marks are refreshed after the change so they show the new ShowTrendline.
    showtrendchecks();
}

void chart_Form::mnu_trendHide_Click()
{
    chart::mnu_trendHide_Click(app_.chartcontext());
    showtrendchecks();
}

void chart_Form::mnu_trendDelete_Click() { chart::mnu_trendDelete_Click(app_.chartcontext()); }

void chart_Form::mnu_leftchart_Click()
{
    // move_base 1 makes the paging act on the chart stock. Without a surface nothing is paged,
    // though move_base is still set.
    app_.chart_window.move_base = 1;
    if (app_.chart_window.surface)
        chart::chartpageback(app_.chartcontext());
}

void chart_Form::mnu_rightchart_Click()
{
    app_.chart_window.move_base = 1;
    if (app_.chart_window.surface)
        chart::chartpageforward(app_.chartcontext());
}

void chart_Form::mnu_chart_Click(int index)
{
    // busy is declared outside the lambda, so the cursor started after a pick stays until this
    // handler returns and covers the drawing. A cancelled pick (empty code) starts no cursor.
    std::optional<lists::BusyCursor> busy;
    auto pick = [this, &busy] {
        // selecting_second is set only while the search window is open.
        app_.lists.selecting_second = true;
        std::string code = lists::pickmodal(app_.windows, "meigaraselect2_Form", app_.lists.search_result_code);
        app_.lists.selecting_second = false;
        lists::bringtofront(this);
        if (!code.empty())
            busy.emplace();
        return code;
    };
    chart::mnu_chart_Click(app_.chartcontext(), *this, index, pick);
    applychecks();
}

void chart_Form::mnu_chartdata_Click(int index)
{
    // The weekly and monthly tables set the scroll bar's range and value unseen.
    std::optional<lists::FrozenWindow> frozen;
    // Only indexes 2 and 3 freeze the window; other tables are drawn as they are set.
    if (index == 2 || index == 3)
        frozen.emplace(this);
    chart::mnu_chartdata_Click(app_.chartcontext(), *this, index);
    applychecks();
}

void chart_Form::mnu_wchartsubchart_Click(int index)
{
    chart::mnu_wchartsubchart_Click(app_.chartcontext(), *this, index);
    applychecks();
}

void chart_Form::mnu_mchartsubchart_Click(int index)
{
    chart::mnu_mchartsubchart_Click(app_.chartcontext(), *this, index);
    applychecks();
}

void chart_Form::mnu_secondchart_Click(int index)
{
    chart::mnu_secondchart_Click(app_.chartcontext(), *this, index);
    applychecks();
}

void chart_Form::view_day_Click(int index)
{
    // Rewrites the captions of items 1 to 5 from view_day_unit and keeps each one's tail from the
    // Tab onward. For example, "old\tF5" becomes the new caption plus "\tF5", and a caption
    // without a Tab is replaced whole.
    for (int k = 1; k <= 5; ++k) {
        QAction* item = menubar->findChild<QAction*>(QString::fromStdString(shell::menuitemname("view_day", k)));
        if (!item)
            continue;
        // A bound key's name after the Tab stays.
        const QString text = item->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        item->setText(
            QString::fromStdString(chart::viewdaycaption(view_day_unit, k)) + (tab < 0 ? QString() : text.mid(tab)));
    }
    lists::BusyCursor busy;
    chart::view_day_Click(app_.chartcontext(), viewsettings(), index, view_day_unit);
    applychecks();
}

void chart_Form::view_full_Click(int index)
{
    lists::FrozenWindow frozen(this);
    chart::view_full_Click(app_.chartcontext(), *this, index);
    applychecks();
    // The window is laid out again after the checks, because the choice changes how the panes are
    // placed.
    Form_Resize();
}

void chart_Form::view_ratio_Click(int index)
{
    lists::FrozenWindow frozen(this);
    chart::view_ratio_Click(app_.chartcontext(), viewsettings(), index);
    applychecks();
    Form_Resize();
}

void chart_Form::view_revision_Click(int index)
{
    // Unlike the other view handlers, this one refreshes no check marks.
    chart::view_revision_Click(app_.chartcontext(), viewsettings(), index);
}

void chart_Form::pandfnehaba_Click(int index)
{
    // The point-and-figure setting from the display settings is passed along with the chosen
    // Index.
    chart::pandfnehaba_Click(app_.chartcontext(), app_.settings.chartdisplay.pointandfigure_teiritu, index);
    applychecks();
}

void chart_Form::simdateview_Click(int index)
{
    chart::simdateview_Click(app_.chartcontext(), index);
    applychecks();
}

void chart_Form::meigara_viewdate_Click(int index)
{
    chart::meigara_viewdate_Click(app_.chartcontext(), index);
    applychecks();
}

void chart_Form::mnu_simulation_beforeday_Click() { chart::mnu_simulation_beforeday_Click(app_.chartcontext()); }

void chart_Form::simulationnextday() { chart::simulationnextday(app_.chartcontext()); }

// Each of these opens the その他 window registered under its menu control.
void chart_Form::mnu_key_select_Click() { openotherwindow("mnu_key_select"); }

void chart_Form::mnu_daily_select_Click() { openotherwindow("mnu_daily_select"); }

void chart_Form::mnu_real_select_Click() { openotherwindow("mnu_real_select"); }

void chart_Form::mnu_note_select_Click() { openotherwindow("mnu_note_select"); }

void chart_Form::mnu_account_select_Click() { openotherwindow("mnu_account_select"); }

void chart_Form::mnu_help_select_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

void chart_Form::mnu_print_select_Click()
{
    // The print host wraps this window and its printer dialog; chart_gap_ratio is passed to the
    // print code.
    chart::QtPrintHost host(this, printer_dialog);
    chart::mnu_print_select_Click(app_.chartcontext(), host, app_.shell.chart_gap_ratio);
}

void chart_Form::renameitem(const std::string& control, int index, const std::string& text)
{
    const QString name = QString::fromStdString(shell::menuitemname(control, index));
    // Each action with the item's name gets the caption renamecaption builds from its current text
    // and the new text.
    for (QAction* item : menubar->findChildren<QAction*>(name))
        item->setText(QString::fromStdString(chart::renamecaption(item->text().toStdString(), text)));
}

void chart_Form::namecomposites()
{
    const config::RegistryValues& r = app_.registry_values;
    // Each tuple holds the menu control, the item's Index, the composite period and the remembered
    // slot for that period.
    const std::tuple<const char*, int, chart::CompositePeriod, int> items[] = {
        { "mnu_chart", chart::kind_complex, chart::CompositePeriod::daily, r.ComplexchartDefault },
        { "mnu_wchartsubchart", chart::kCompositeSubchart, chart::CompositePeriod::weekly, r.Complex2chartDefault },
        { "mnu_mchartsubchart", chart::kCompositeSubchart, chart::CompositePeriod::monthly, r.Complex3chartDefault },
    };
    for (const auto& [control, index, period, slot] : items) {
        // An item is renamed only when compositecaption returns a caption.
        if (const std::optional<std::string> text = chart::compositecaption(app_.settings, period, slot))
            renameitem(control, index, *text);
    }
}

void chart_Form::openotherwindow(const char* control)
{
    // Looks the control up in the その他 table; an unknown control does nothing. Otherwise the
    // window's state is prepared, then a modal window is shown modally, a registered one is shown
    // and raised, and when the window set is a WindowRegistry it is told the form is missing.
    const chart::OtherWindow* item = chart::otherwindow(control);
    if (!item)
        return;
    chart::prepareotherwindow(app_.chart_window, *item);
    const std::string form(item->form);
    if (item->modal) {
        app_.windows.show_modal(form);
    } else if (QWidget* window = lists::registeredwindow(app_, form.c_str(), true)) {
        lists::showwindow(window);
        lists::bringtofront(window);
    } else if (auto* registry = dynamic_cast<platform::WindowRegistry*>(&app_.windows)) {
        registry->missing(form);
    }
    // After the window: a repaint of this one, a frozen return to the front, or nothing.
    switch (item->after) {
    case chart::AfterOther::Repaint:
        update();
        break;
    case chart::AfterOther::ToFront: {
        lists::FrozenWindow frozen(this);
        lists::bringtofront(this);
        break;
    }
    case chart::AfterOther::Nothing:
        break;
    }
}

// The chart action settings and the saved chart 1 share are packed into the settings that the view
// handlers take.
chart::ViewSettings chart_Form::viewsettings() { return { app_.settings.chartaction, app_.shell.saved_chart1hiritu }; }
