// The chart window's controls, its life-cycle handlers and the surface that the chart logic draws on.
#include "chart/chart_form.h"

#include <algorithm>

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <optional>
#include <tuple>

#include "app/app.h"
#include "chart/caption_labels.h"
#include "chart/chart2_title.h"
#include "chart/chart_keys.h"
#include "chart/chart_kind_menu.h"
#include "chart/chart_options.h"
#include "chart/command_actions.h"
#include "chart/composite_cycle.h"
#include "chart/date_jump.h"
#include "chart/fixscale_form.h"
#include "chart/kinds.h"
#include "chart/layout_form.h"
#include "chart/linked_scrolling.h"
#include "chart/navigation.h"
#include "chart/other_menu.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/rank_tip.h"
#include "chart/serial_form.h"
#include "chart/show_chart.h"
#include "chart/slots.h"
#include "chart/trend_commands.h"
#include "chart/view_menus.h"
#include "lists/chart_link_form.h"
#include "lists/chart_stock_menu_form.h"
#include "lists/group_form.h"
#include "lists/input_brand_form.h"
#include "lists/list_file_menus.h"
#include "lists/list_grid_form.h"
#include "lists/picker.h"
#include "platform/date.h"
#include "platform/qt/help.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/web_address.h"
#include "platform/qt/window_registry.h"
#include "shell/chart_menu.h"
#include "shell/main_menu_form.h"
#include "store/text_helpers.h"

namespace {

constexpr int kFixScaleItem = 15; // 画面表示's 株価目盛りの設定

// A colour with its top bit set names a system colour by its low byte; these are the desktop's usual ones.
platform::Color resolved(platform::Color c)
{
    if ((static_cast<std::uint32_t>(c) & 0x80000000u) == 0)
        return c;
    switch (c & 0xFF) {
    case 5: // window
        return platform::rgb(255, 255, 255);
    case 8: // window text
    case 18: // button text
        return platform::rgb(0, 0, 0);
    case 16: // button shadow
        return platform::rgb(160, 160, 160);
    default: // button face and the rest
        return platform::rgb(240, 240, 240);
    }
}

QLabel* makelabel(QWidget* parent, int n)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Label%1").arg(n));
    label->setAutoFillBackground(true);
    return label;
}

platform::PictureBox* makepicture(QWidget* parent, const char* name)
{
    auto* picture = new platform::PictureBox(parent);
    picture->setObjectName(name);
    return picture;
}

} // namespace

chart_Form::chart_Form(App& app, QWidget* parent)
    : QWidget(parent)
    , menubar(new QMenuBar(this))
    , Toolbar1(new QToolBar(this))
    , Picture1(makepicture(this, "Picture1"))
    , Picture2(makepicture(this, "Picture2"))
    , Picture3(makepicture(this, "Picture3"))
    , Picture4(makepicture(this, "Picture4"))
    , MSFlexGrid1(new QTableWidget(this))
    , VScroll1(new QScrollBar(Qt::Vertical, this))
    , MSFlexGrid_List(new QTableWidget(this))
    , VScroll_List(new QScrollBar(Qt::Vertical, this))
    , chart_move_Timer(new QTimer(this))
    , app_(app)
{
    setObjectName("chart_Form");
    Toolbar1->setObjectName("Toolbar1");
    buildtoolbar();
    for (int n = 0; n < 13; ++n)
        Label[static_cast<std::size_t>(n)] = makelabel(this, n);
    for (int n : { 0, 1, 2, 3, 5, 6, 7, 12 })
        Label[static_cast<std::size_t>(n)]->installEventFilter(this);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    VScroll1->setObjectName("VScroll1");
    MSFlexGrid_List->setObjectName("MSFlexGrid_List");
    VScroll_List->setObjectName("VScroll_List");
    // The extra-view panels lie over their charts and appear only when something draws into them.
    Picture3->hide();
    Picture4->hide();
    Picture3->raise();
    Picture4->raise();
    for (QTableWidget* grid : { MSFlexGrid1, MSFlexGrid_List }) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->hide();
    }
    // Chart 2's table has no fixed column and no scroll bars of its own: VScroll1 moves it through the bars.
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MSFlexGrid1->horizontalHeader()->setMinimumSectionSize(0);
    MSFlexGrid1->horizontalHeader()->setHighlightSections(false);
    // A text wider than its cell is cut at the cell's edge, as the grid has always shown it, not shortened to "…".
    MSFlexGrid1->setTextElideMode(Qt::ElideNone);
    MSFlexGrid1->setWordWrap(false);
    // The list pane is a plain grid: no headings of the table view's own, and VScroll_List its only scroll bar.
    MSFlexGrid_List->horizontalHeader()->hide();
    MSFlexGrid_List->verticalHeader()->hide();
    MSFlexGrid_List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid_List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VScroll1->hide();
    VScroll_List->hide();
    // Only the user's moves reach the handler: values set from code are applied by the code that sets them.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    // The list pane's top row follows its scroll bar, whoever moves it.
    connect(VScroll_List, &QScrollBar::valueChanged, this, [this] { VScroll_List_Change(); });
    // The pane's rows answer the mouse themselves; the table view's own selecting would move the highlight.
    MSFlexGrid_List->viewport()->installEventFilter(this);
    // On its own (without a main window) the window opens at this size; in the main window its frame fills
    // the inner area.
    resize(1000, 700);
    connect(Picture1, &platform::PictureBox::mouseDown, this, &chart_Form::picture1_MouseDown);
    connect(Picture1, &platform::PictureBox::mouseMove, this, &chart_Form::Picture1_MouseMove);
    connect(Picture1, &platform::PictureBox::mouseUp, this, &chart_Form::Picture1_MouseUp);
    connect(Picture2, &platform::PictureBox::mouseDown, this, &chart_Form::Picture2_MouseDown);
    buildmenus();
    Form_Load();
    watchkeys(this);
}

chart_Form::~chart_Form() = default;

void chart_Form::buildmenus()
{
    menubar->setObjectName("menubar");
    // The menus show in the main window's bar (or are reached by their handlers); the window's own bar would lie
    // over the panes that the layout places.
    menubar->hide();
    shell::buildmenubar(*menubar, shell::chartmenuentries(), this,
        [this](const std::string& control, int index) { menuclick(control, index); });
    const QString history = QString::fromStdString(shell::menuitemname("meigara_mnuselect", lists::kHistoryMenuIndex));
    if (QMenu* memory = menubar->findChild<QMenu*>(history)) {
        auto fill = [this, memory] {
            shell::fillmemorymenu(*memory, app_, [this](int index) { lists::chartmemoryselect(app_, index); });
        };
        connect(memory, &QMenu::aboutToShow, this, fill);
        fill();
    }
    for (const shell::MenuCaption& c : shell::chartmenucaptions(app_.settings, app_.registry_values)) {
        const QString name = QString::fromStdString(shell::menuitemname(c.control, c.index));
        for (QAction* action : menubar->findChildren<QAction*>(name))
            action->setText(QString::fromStdString(c.caption));
    }
    shell::captionkeyeditems(*menubar, app_.db, shell::chartkeyeditems());
    for (const char* name : { "mnu_chartselect", "mnu_secondchartselect", "view_select" })
        if (QMenu* menu = menubar->findChild<QMenu*>(QString::fromLatin1(name)))
            connect(menu, &QMenu::aboutToShow, this, [this] { applychecks(); });
}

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
            if (!action || action->menu())
                continue;
            action->setCheckable(true);
            action->setChecked(e.index == index);
        }
    showtrendchecks();
    showtoolbarpressed();
}

void chart_Form::menuclick(const std::string& control, int index)
{
    if (shell::chartmenuitemtocome(control))
        return;
    if (control == "meigara_mnuselect")
        lists::chartmeigaraselect(app_, index);
    else if (control == "mnu_windowselect")
        mnu_windowselect_Click(index);
    else if (control == "view_chart" && index == kFixScaleItem)
        fixscale_Click();
    else if (control == "mnu_beforemeigaranormal")
        mnu_beforemeigaranormal_Click();
    else if (control == "mnu_aftermeigaranormal")
        mnu_aftermeigaranormal_Click();
    else if (control == "mnu_leftchart")
        mnu_leftchart_Click();
    else if (control == "mnu_rightchart")
        mnu_rightchart_Click();
    else if (control == "mnu_beforemeigaraserial")
        mnu_beforemeigaraserial_Click();
    else if (control == "mnu_aftermeigaraserial")
        mnu_aftermeigaraserial_Click();
    else if (control == "mnu_beforemeigaracomp")
        mnu_beforemeigaracomp_Click();
    else if (control == "mnu_aftermeigaracomp")
        mnu_aftermeigaracomp_Click();
    else if (control == "mnu_aftermeigaraserialchart")
        mnu_aftermeigaraserialchart_Click();
    else if (control == "mnu_serial_select")
        mnu_serial_select_Click();
    else if (control == "mnu_compare_select")
        mnu_compare_select_Click();
    else if (control == "mnu_meigaraserialfile0")
        mnu_meigaraserialfile0_Click();
    else if (control == "mnu_meigaracompfile0")
        mnu_meigaracompfile0_Click();
    else if (control == "mnu_meigarapersonalfile0")
        mnu_meigarapersonalfile0_Click();
    else if (control == "mnu_meigarafilemake")
        mnu_meigarafilemake_Click(index);
    else if (control == "mnu_meigarafilerevision")
        mnu_meigarafilerevision_Click(index);
    else if (control == "mnu_listView")
        mnu_listView_Click();
    else if (control == "mnu_listhide")
        mnu_listhide_Click();
    else if (control == "mnu_autodisplaystart")
        mnu_autodisplaystart_Click();
    else if (control == "mnu_autodisplaystop")
        mnu_autodisplaystop_Click();
    else if (control == "mnu_chart")
        mnu_chart_Click(index);
    else if (control == "mnu_chartdata")
        mnu_chartdata_Click(index);
    else if (control == "mnu_wchartsubchart")
        mnu_wchartsubchart_Click(index);
    else if (control == "mnu_mchartsubchart")
        mnu_mchartsubchart_Click(index);
    else if (control == "mnu_secondchart")
        mnu_secondchart_Click(index);
    else if (control == "view_day")
        view_day_Click(index);
    else if (control == "view_full")
        view_full_Click(index);
    else if (control == "view_ratio")
        view_ratio_Click(index);
    else if (control == "view_revision")
        view_revision_Click(index);
    else if (control == "pandfnehaba")
        pandfnehaba_Click(index);
    else if (control == "simdateview")
        simdateview_Click(index);
    else if (control == "meigara_viewdate")
        meigara_viewdate_Click(index);
    else if (control == "mnu_simulation_beforeday")
        mnu_simulation_beforeday_Click();
    else if (control == "mnu_simulation_nextday")
        simulationnextday();
    else if (control == "mnu_trendView")
        mnu_trendView_Click();
    else if (control == "mnu_trendHide")
        mnu_trendHide_Click();
    else if (control == "mnu_trendDelete")
        mnu_trendDelete_Click();
    else if (control == "mnu_help_select")
        mnu_help_select_Click();
    else if (control == "mnu_print_select")
        mnu_print_select_Click();
    else if (const chart::OtherWindow* other = chart::otherwindow(control))
        openotherwindow(other->control.data());
}

void chart_Form::runhandler(chart::ChartHandler handler, int index)
{
    using chart::ChartHandler;
    const std::string_view control = chart::chartmenucontrol(handler);
    if (!control.empty()) {
        menuclick(std::string(control), index);
        return;
    }
    const chart::Context c = app_.chartcontext();
    switch (handler) {
    case ChartHandler::SecondStockKind:
        app_.chart_window.second_code_input = chart::secondkeycode(app_.settings);
        mnu_chart_Click(index);
        break;
    case ChartHandler::SecondStockView:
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
        chart::openhomepage(c, [](const std::string& address) { platform::openwebaddress(address); });
        break;
    case ChartHandler::ResultsPage:
        chart::openresultspage(c, [](const std::string& address) { platform::openwebaddress(address); });
        break;
    default:
        chart::chartpaging(c, handler);
        break;
    }
}

bool chart_Form::linkedscrollingqualifies() const
{
    const auto* sub = qobject_cast<const QMdiSubWindow*>(parentWidget());
    return sub && sub->isVisible() && sub->isMaximized() && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
}

chart::LinkedScrolling chart_Form::linkedscrolling()
{
    const platform::LinkEndpoint& endpoint = app_.link_endpoint;
    return { endpoint.isopen() ? endpoint.socketpath().parent_path() : platform::linkfolder(), endpoint.socketpath(),
        [this] { return linkedscrollingqualifies(); },
        [this](platform::LinkCommand command) { chart::linkmove(app_.chartcontext(), command); } };
}

void chart_Form::Form_KeyDown(int& keycode, int& shift)
{
    chart::chartkeydown(
        app_.db, keycode, shift, [this](const std::string& typed) { lists::entercode(app_, typed); }, *this);
}

bool chart_Form::isactivedocument() const
{
    if (!isVisible())
        return false;
    const auto* sub = qobject_cast<const QMdiSubWindow*>(parentWidget());
    if (!sub)
        return isActiveWindow();
    return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
}

bool chart_Form::previewkey(QObject* watched, QKeyEvent& event)
{
    // A key reaches the control with the focus first and is then passed up to its parents, all watched here:
    // it is previewed once, where it arrives. Keys typed in a window of its own (a dialog this window opened)
    // are that window's, and a menu bar the user walks with the keys keeps them.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget != QApplication::focusWidget() || widget->window() != window() || !isactivedocument()
        || qobject_cast<QMenuBar*>(widget))
        return false;
    return keydown(event);
}

bool chart_Form::keydown(const QKeyEvent& event)
{
    platform::VirtualKey key = platform::virtualkey(event);
    Form_KeyDown(key.keycode, key.shift);
    return key.keycode == 0 && key.shift == 0;
}

bool chart_Form::Form_KeyPreview(QKeyEvent& event)
{
    if (!isactivedocument())
        return false;
    if (keydown(event))
        event.accept();
    else
        event.ignore();
    return true;
}

void chart_Form::watchkeys(QObject* object)
{
    object->installEventFilter(this);
    for (QWidget* child : object->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void chart_Form::showtrendchecks()
{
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
    showtrendchecks();
}

void chart_Form::mnu_trendHide_Click()
{
    chart::mnu_trendHide_Click(app_.chartcontext());
    showtrendchecks();
}

void chart_Form::mnu_trendDelete_Click() { chart::mnu_trendDelete_Click(app_.chartcontext()); }

void chart_Form::picture1_MouseDown(int button, int shift, double x, double y)
{
    chart::picture1_mousedown(app_.chartcontext(), button, shift, x, y);
}

void chart_Form::Picture1_MouseMove(int, int, double x, double y)
{
    chart::picture1_mousemove(app_.chartcontext(), x, y);
}

void chart_Form::Picture1_MouseUp(int button, int, double x, double)
{
    chart::picture1_mouseup(app_.chartcontext(), button, x);
    // A stored trend line switches the lines on.
    showtrendchecks();
}

void chart_Form::Picture2_MouseDown(int button, int shift, double x, double y)
{
    chart::picture2_mousedown(app_.chartcontext(), button, shift, x, y);
}

void chart_Form::mnu_beforemeigaranormal_Click() { lists::chartnextstock(app_, -1); }
void chart_Form::mnu_aftermeigaranormal_Click() { lists::chartnextstock(app_, 1); }

void chart_Form::mnu_leftchart_Click()
{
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
    std::optional<lists::BusyCursor> busy;
    auto pick = [this, &busy] {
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
    chart::view_revision_Click(app_.chartcontext(), viewsettings(), index);
}

chart::ListServices chart_Form::listservices()
{
    chart::ListServices services;
    services.last_data_date = app_.shell.last_data_date;
    services.chooselistfile = [this] {
        app_.chart_window.serial_dialog_ok = false;
        app_.windows.show_modal("serial_Form");
        backtofront();
        return app_.chart_window.serial_dialog_ok;
    };
    services.panechanged = [this](const chart::ListPane& pane, bool refilled) { showlistpane(pane, refilled); };
    return services;
}

void chart_Form::showlistpane(const chart::ListPane& pane, bool refilled)
{
    chartlayout();
    QTableWidget* g = MSFlexGrid_List;
    if (refilled) {
        const int rows = std::min(g->rowCount(), pane.grid.rows());
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < std::min(g->columnCount(), pane.grid.cols()); ++col) {
                const platform::GridCell& cell = pane.grid.at(r, col);
                auto* item = new QTableWidgetItem(QString::fromStdString(cell.text));
                item->setTextAlignment(Qt::AlignCenter);
                item->setForeground(lists::screencolor(cell.fore_color));
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                g->setItem(r, col, item);
            }
    }
    VScroll_List->setRange(0, pane.scroll_max);
    VScroll_List->setSingleStep(pane.small_change);
    VScroll_List->setPageStep(pane.large_change);
    VScroll_List->setValue(pane.scroll_value);
    g->verticalScrollBar()->setValue(pane.scroll_value);
}

void chart_Form::highlightlistrows()
{
    QTableWidget* g = MSFlexGrid_List;
    g->clearSelection();
    const chart::ListState& ls = app_.chart_window.list;
    int first = -1, last = -1;
    if (ls.personal_mode != 0)
        first = last = ls.personal_position - 1;
    else if (ls.comp_mode != 0)
        first = 2 * ls.compare_position - 2, last = first + 1;
    else
        first = last = ls.serial_position - 1;
    last = std::min(last, g->rowCount() - 1);
    if (first >= 0 && first <= last)
        g->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, 1), true);
}

void chart_Form::backtofront()
{
    lists::FrozenWindow frozen(this);
    lists::bringtofront(this);
}

void chart_Form::mnu_serial_select_Click()
{
    lists::groupchoice(app_, lists::kGroupSerial);
    backtofront();
}

void chart_Form::mnu_compare_select_Click()
{
    lists::groupchoice(app_, lists::kGroupCompare);
    backtofront();
}

namespace {

lists::WatchContext watchcontext(App& app)
{
    return { app.db, app.lists, app.folders.Vemoinidir, app.prompter, platform::dateonly(app.clock.now_local()),
        app.chart_window.list.personal_position };
}

} // namespace

lists::ListFileWindows chart_Form::listfilewindows()
{
    lists::ListFileWindows w;
    w.serialdialog = [this] { app_.windows.show_modal("serial_Form"); };
    w.listeditor = [this] { app_.windows.show_modal("personal_Form"); };
    w.tofront = [this] { backtofront(); };
    return w;
}

void chart_Form::mnu_meigaraserialfile0_Click()
{
    lists::FrozenWindow frozen(this);
    lists::choosedisplayfile(
        app_.chartcontext(), listservices(), app_.lists.watch, listfilewindows(), lists::kWatchSerial);
}

void chart_Form::mnu_meigaracompfile0_Click()
{
    lists::FrozenWindow frozen(this);
    lists::choosedisplayfile(
        app_.chartcontext(), listservices(), app_.lists.watch, listfilewindows(), lists::kWatchCompare);
}

void chart_Form::mnu_meigarapersonalfile0_Click()
{
    lists::FrozenWindow frozen(this);
    aftermeigarapersonal();
}

void chart_Form::mnu_meigarafilemake_Click(int index)
{
    lists::WatchState& watch = app_.lists.watch;
    watch.personal_list_kind = index;
    watch.personal_edit_mode = lists::kEditMake;
    app_.lists.stocklist_kind = 0;
    watch.personal_code = store::removeblanks(app_.db.cur_slot.code);
    watch.personal_selected_code.clear();
    app_.windows.show_modal("personal_Form");
    lists::FrozenWindow frozen(this);
    lists::bringtofront(this);
    if (watch.personal_selected_code.empty())
        return;
    lists::BusyCursor busy;
    app_.chart_window.move_base = 1;
    chartlayout();
    std::string code = watch.personal_selected_code;
    chart::showchart(app_.chartcontext(), code);
    QPalette p = Label[0]->palette();
    p.setColor(QPalette::Window, platform::to_qcolor(resolved(app_.settings.chartcommoncolor.chartfixbase_color)));
    Label[0]->setPalette(p);
}

void chart_Form::mnu_meigarafilerevision_Click(int index)
{
    lists::WatchContext watch = watchcontext(app_);
    lists::reviselistfile(app_.chartcontext(), listservices(), watch, listfilewindows(), index);
}

void chart_Form::listmakecommand(int index)
{
    if (app_.settings.chartaction.key_adm_make_check != 1) {
        mnu_meigarafilemake_Click(index);
        return;
    }
    app_.lists.watch.personal_edit_mode = lists::kEditMake;
    app_.lists.watch.personal_list_kind = index;
    lists::WatchContext watch = watchcontext(app_);
    lists::addmeigaralist(watch, store::removeblanks(app_.db.cur_slot.code));
}

void chart_Form::mnu_listView_Click(bool quiet)
{
    lists::BusyCursor busy;
    lists::FrozenWindow frozen(this);
    app_.registry_values.ChartList = true;
    Form_Resize();
    if (quiet)
        chart::refreshlistpanequietly(app_.chartcontext(), listservices());
    else
        chart::refreshlistpane(app_.chartcontext(), listservices());
}

void chart_Form::mnu_listhide_Click()
{
    lists::FrozenWindow frozen(this);
    app_.registry_values.ChartList = false;
    Form_Resize();
}

serial_Form* chart_Form::serialform()
{
    return qobject_cast<serial_Form*>(lists::registeredwindow(app_, "serial_Form", true));
}

void chart_Form::mnu_autodisplaystart_Click()
{
    if (serial_Form* dialog = serialform())
        dialog->mnu_autodisplaystart_Click();
}

void chart_Form::mnu_autodisplaystop_Click()
{
    if (serial_Form* dialog = serialform())
        dialog->mnu_autodisplaystop_Click();
}

void chart_Form::VScroll_List_Change()
{
    lists::FrozenWindow frozen(this);
    MSFlexGrid_List->verticalScrollBar()->setValue(VScroll_List->value());
}

void chart_Form::MSFlexGrid_List_MouseDown(int button, int row)
{
    if (button != 1)
        return;
    lists::FrozenWindow frozen(this);
    if (!chart::listpanemousedown(app_.chartcontext(), row))
        MSFlexGrid_List->clearSelection();
    applychecks();
}

void chart_Form::MSFlexGrid_List_MouseUp(int button, int row)
{
    if (button != 1)
        return;
    lists::FrozenWindow frozen(this);
    if (chart::listpanemouseup(app_.chartcontext(), row))
        highlightlistrows();
    else
        MSFlexGrid_List->clearSelection();
    // The keys go back to the charts: chart 2 (or the table's scroll bar) unless chart 1 fills the window, then
    // chart 1 unless chart 2 does.
    const platform::Currency share = app_.registry_values.Chart1Hiritu;
    if (share != platform::Currency(1)) {
        if (Picture2->isVisible())
            Picture2->setFocus();
        else if (VScroll1->isVisible())
            VScroll1->setFocus();
    }
    if (share != platform::Currency(0))
        Picture1->setFocus();
}

void chart_Form::mnu_beforemeigaraserial_Click()
{
    chart::mnu_meigaraserial_step(app_.chartcontext(), listservices(), -1);
}
void chart_Form::mnu_aftermeigaraserial_Click()
{
    chart::mnu_meigaraserial_step(app_.chartcontext(), listservices(), 1);
}
void chart_Form::mnu_beforemeigaracomp_Click() { chart::mnu_meigaracomp_step(app_.chartcontext(), listservices(), -1); }
void chart_Form::mnu_aftermeigaracomp_Click() { chart::mnu_meigaracomp_step(app_.chartcontext(), listservices(), 1); }
void chart_Form::beforemeigarapersonal() { chart::meigarapersonal_step(app_.chartcontext(), listservices(), -1); }
void chart_Form::aftermeigarapersonal() { chart::meigarapersonal_step(app_.chartcontext(), listservices(), 1); }

void chart_Form::mnu_aftermeigaraserialchart_Click()
{
    chart::mnu_aftermeigaraserialchart_Click(app_.chartcontext(), listservices());
}

void chart_Form::steppersonalchosen(int last_position)
{
    chart::steppersonalchosen(app_.chartcontext(), listservices(), last_position);
}

void chart_Form::VScroll1_Change() { chart::VScroll1_Change(app_.chartcontext(), *this, VScroll1->value()); }

void chart_Form::pandfnehaba_Click(int index)
{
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

void chart_Form::mnu_key_select_Click() { openotherwindow("mnu_key_select"); }
void chart_Form::mnu_daily_select_Click() { openotherwindow("mnu_daily_select"); }
void chart_Form::mnu_real_select_Click() { openotherwindow("mnu_real_select"); }
void chart_Form::mnu_note_select_Click() { openotherwindow("mnu_note_select"); }
void chart_Form::mnu_account_select_Click() { openotherwindow("mnu_account_select"); }
void chart_Form::mnu_help_select_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

void chart_Form::mnu_print_select_Click()
{
    chart::QtPrintHost host(this, printer_dialog);
    chart::mnu_print_select_Click(app_.chartcontext(), host, app_.shell.chart_gap_ratio);
}

void chart_Form::Label5_MouseDown(int button)
{
    auto pick = [this] {
        std::string date = lists::pickmodal(app_.windows, "calendar_Form", app_.lists.calendar_date);
        lists::bringtofront(this);
        return date;
    };
    chart::Label5_MouseDown(app_.chartcontext(), button, pick);
}

bool chart_Form::labelmouse(int n, bool press, const QMouseEvent& event)
{
    const Qt::MouseButton b = event.button();
    const int button = b == Qt::LeftButton ? chart::kLeftButton
        : b == Qt::RightButton             ? chart::kRightButton
        : b == Qt::MiddleButton            ? chart::kMiddleButton
                                           : 0;
    const int shift = platform::shiftmask(event.modifiers());
    const QPoint at = event.position().toPoint();
    if (!press) {
        if (n == 2)
            Label2_MouseUp();
        else if (n == 7)
            Label7_MouseUp();
        else if (n == 0 || n == 1 || n == 6)
            closetooltip();
        else
            return false;
        return true;
    }
    switch (n) {
    case 0:
        Label0_MouseDown(button, shift, at);
        return true;
    case 1:
        Label1_MouseDown(button, shift, at);
        return true;
    case 2:
        Label2_MouseDown(button, shift, at);
        return true;
    case 3:
        Label3_MouseDown(button, shift);
        return true;
    case 5:
        Label5_MouseDown(button);
        return true;
    case 6:
        Label6_MouseDown(button, shift, at);
        return true;
    case 7:
        Label7_MouseDown(button, shift, at);
        return true;
    case 12:
        Label12_MouseDown(button, shift, at);
        return true;
    default:
        return false;
    }
}

Tooltip_Form* chart_Form::tooltip()
{
    if (auto* form = qobject_cast<Tooltip_Form*>(lists::registeredwindow(app_, "Tooltip_Form", true)))
        return form;
    // A chart window built outside the window registry keeps a pop-up of its own in its own area.
    if (!own_tooltip_)
        own_tooltip_ = new Tooltip_Form(inner_ ? inner_.data() : this);
    return own_tooltip_;
}

void chart_Form::closetooltip()
{
    // Unloading a pop-up that is not loaded does nothing, so none is built here.
    if (auto* form = qobject_cast<Tooltip_Form*>(lists::registeredwindow(app_, "Tooltip_Form", false)))
        form->unload();
    if (own_tooltip_)
        own_tooltip_->unload();
}

void chart_Form::popupmenu(const char* name, const QWidget* label, QPoint at)
{
    if (QMenu* menu = menubar->findChild<QMenu*>(QString::fromLatin1(name)))
        menu->popup(label->mapToGlobal(at));
}

void chart_Form::Label0_MouseDown(int button, int, QPoint at)
{
    if (button == chart::kLeftButton)
        tooltip()->popup(chart::listtooltip(app_.chart_window, app_.settings), Label[0], at);
    else if (button == chart::kRightButton)
        popupmenu("mnu_modefileselect", Label[0], at);
}

void chart_Form::Label1_MouseDown(int button, int shift, QPoint at) { rankpress(false, button, shift, at); }
void chart_Form::Label6_MouseDown(int button, int shift, QPoint at) { rankpress(true, button, shift, at); }

void chart_Form::rankpress(bool second_stock, int button, int shift, QPoint at)
{
    const chart::RankPress press = chart::rankpress(second_stock, app_.view.chart_kind, button, shift);
    if (press == chart::RankPress::None)
        return;
    if (press == chart::RankPress::RankTip) {
        tooltip()->popup(chart::showranktip(app_.chartcontext(), second_stock), Label[second_stock ? 6 : 1], at);
        return;
    }
    // The note and company windows show the chart stock for move_base 1 and the second stock for 0.
    app_.chart_window.move_base = second_stock ? 0 : 1;
    app_.windows.show_modal(press == chart::RankPress::Note ? "note_Form" : "account_Form");
    backtofront();
}

void chart_Form::Label2_MouseDown(int button, int shift, QPoint at)
{
    switch (chart::label2action(button, shift)) {
    case chart::Label2Action::None:
        return;
    case chart::Label2Action::Overlay:
        chart::drawdailyoverlay(app_.chartcontext());
        return;
    case chart::Label2Action::Legend:
        tooltip()->popup(chart::chart1legend(app_.settings, app_.chart_window), Label[2], at);
        return;
    case chart::Label2Action::ExtraView:
        chart::switchextraview(app_.chartcontext());
        return;
    case chart::Label2Action::DayUnit:
        if (chart::askdayunit(app_.prompter, view_day_unit))
            view_day_Click(1);
        return;
    }
}

void chart_Form::Label2_MouseUp()
{
    closetooltip();
    chart::label2release(app_.chart_window, *this);
}

void chart_Form::Label3_MouseDown(int button, int shift)
{
    const std::optional<chart::Label3Step> step = chart::label3step(button, shift);
    if (!step)
        return;
    const bool next = step->direction > 0;
    switch (step->sequence) {
    case chart::StepSequence::Personal:
        next ? aftermeigarapersonal() : beforemeigarapersonal();
        return;
    case chart::StepSequence::Serial:
        next ? mnu_aftermeigaraserial_Click() : mnu_beforemeigaraserial_Click();
        return;
    case chart::StepSequence::Compare:
        next ? mnu_aftermeigaracomp_Click() : mnu_beforemeigaracomp_Click();
        return;
    case chart::StepSequence::Master:
        next ? mnu_aftermeigaranormal_Click() : mnu_beforemeigaranormal_Click();
        return;
    }
}

void chart_Form::Label12_MouseDown(int button, int shift, QPoint at)
{
    switch (chart::label12action(app_.view.chart_kind, button, shift)) {
    case chart::Label12Action::None:
        return;
    case chart::Label12Action::Menu:
        popupmenu("mnu_secondchartselect", Label[12], at);
        return;
    case chart::Label12Action::Linkage:
        chart::asklinkage(app_.prompter, app_.chart_window);
        return;
    }
}

void chart_Form::Label7_MouseDown(int button, int shift, QPoint at)
{
    const chart::Label7Press press = chart::Label7_MouseDown(app_.chartcontext(), *this, button, shift);
    if (press.action == chart::Label7Action::Menu)
        popupmenu("mnu_chartselect", Label[7], at);
    else if (press.action == chart::Label7Action::Legend && !chart::legendempty(press.legend))
        tooltip()->popup(press.legend, Label[7], at);
}

void chart_Form::Label7_MouseUp()
{
    closetooltip();
    const std::optional<chart::CompositeRename> rename = chart::Label7_MouseUp(app_.chartcontext(), *this);
    if (rename)
        renameitem(rename->control, rename->index, rename->text);
}

void chart_Form::renameitem(const std::string& control, int index, const std::string& text)
{
    const QString name = QString::fromStdString(shell::menuitemname(control, index));
    for (QAction* item : menubar->findChildren<QAction*>(name))
        item->setText(QString::fromStdString(chart::renamecaption(item->text().toStdString(), text)));
}

void chart_Form::namecomposites()
{
    const config::RegistryValues& r = app_.registry_values;
    const std::tuple<const char*, int, chart::CompositePeriod, int> items[] = {
        { "mnu_chart", chart::kind_complex, chart::CompositePeriod::daily, r.ComplexchartDefault },
        { "mnu_wchartsubchart", chart::kCompositeSubchart, chart::CompositePeriod::weekly, r.Complex2chartDefault },
        { "mnu_mchartsubchart", chart::kCompositeSubchart, chart::CompositePeriod::monthly, r.Complex3chartDefault },
    };
    for (const auto& [control, index, period, slot] : items) {
        if (const std::optional<std::string> text = chart::compositecaption(app_.settings, period, slot))
            renameitem(control, index, *text);
    }
}

void chart_Form::openotherwindow(const char* control)
{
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
    }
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

chart::ViewSettings chart_Form::viewsettings() { return { app_.settings.chartaction, app_.shell.saved_chart1hiritu }; }

void chart_Form::attachstatusbar(QWidget* status_bar, const std::array<QLabel*, 10>& panels)
{
    status_bar_ = status_bar;
    status_panels_ = panels;
    // Only the family: the size follows the status bar's font, which the layout sets.
    QFont fixed;
    fixed.setFamilies({ QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Monospace") });
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    for (QLabel* panel : status_panels_)
        if (panel)
            panel->setFont(fixed);
}

void chart_Form::attachmainwindow(QWidget* main, QWidget* inner)
{
    main_ = main;
    inner_ = inner;
}

void chart_Form::Form_Load()
{
    view_day_unit = 60;
    // The stored pane share and bars per screen become the view menu's checks; the first show lays them out.
    chart::loadviewchecks(app_.chartcontext(), *this, viewsettings());
    chart::loadoptionchecks(app_.chart_window.view_checks, app_.settings.chartdisplay.pointandfigure_teiritu);
    app_.chart_window.pointer = chart::PointerState {};
    app_.chart_window.chart_layout_first = 1;
    showtrendchecks();
    app_.chart_window.signal_marks_shown = 1;
    applychecks();
    // Each current composite chart becomes a defined one, and its menu item is named after it.
    chart::loadcomposites(app_.settings, app_.registry_values);
    namecomposites();
}

void chart_Form::Form_Activate()
{
    for (std::size_t n = 2; n < status_panels_.size(); ++n)
        if (status_panels_[n])
            status_panels_[n]->show();
    chart_move_Timer->setInterval(chart::chartmoveinterval(app_.settings.chartaction.daymovetimer));
    if (app_.chart_window.chart_window_activated != 0)
        return;
    if (app_.registry_values.ChartList) {
        // The pane's refresh marks the list's current entry; the chart keeps the stock, position and mark it
        // shows (none at start-up; a list entry's when a list step opened the window).
        const std::string code = store::removeblanks(app_.db.cur_slot.code);
        const int position = app_.db.daily_pos;
        const double mark = app_.chart_window.mark_date;
        const double second_mark = app_.chart_window.second_mark_date;
        mnu_listView_Click(true);
        app_.chart_window.mark_date = mark;
        app_.chart_window.second_mark_date = second_mark;
        if (!code.empty()) {
            std::string again = code;
            chart::selectchartmeigara(app_.chartcontext(), again);
        }
        app_.db.daily_pos = position;
    }
    Form_Resize();
    app_.chart_window.chart_window_activated = 1;
}

void chart_Form::Form_Resize()
{
    if (resizing_)
        return;
    resizing_ = true;
    // The panes are emptied: a gesture on them ends with its lines.
    chart::endgesture(app_.chart_window, *this, 1);
    chart::endgesture(app_.chart_window, *this, 2);
    const config::Settings& s = app_.settings;
    Picture1->canvas().cls();
    Picture2->canvas().cls();
    Label[0]->setText(QString());
    QPalette p = Label[0]->palette();
    p.setColor(QPalette::Window, platform::to_qcolor(resolved(s.chartcommoncolor.chartbase_color)));
    Label[0]->setPalette(p);
    for (int n = 1; n <= 12; ++n)
        Label[static_cast<std::size_t>(n)]->setText(QString());
    MSFlexGrid1->hide();
    VScroll1->hide();
    MSFlexGrid_List->hide();
    Label[0]->hide();
    MSFlexGrid_List->setFrameShape(QFrame::NoFrame);
    VScroll_List->hide();
    if (s.chartaction.toolbar_check == 1)
        Toolbar1->hide();
    if (!app_.db.cur_slot.code.empty() && app_.db.daily_pos != 0)
        chartlayout();
    chart::redrawafterresize(app_.chartcontext(), *this);
    if (s.chartaction.toolbar_check == 1)
        Toolbar1->show();
    resizing_ = false;
}

void chart_Form::chartlayout()
{
    const config::Settings& s = app_.settings;
    const config::RegistryValues& reg = app_.registry_values;
    chart::LayoutInput in;
    // The window fills the main window's inner area, so its own size (smaller while its frame is restored)
    // is never read; a window on its own is its own main window.
    const QWidget* inner = inner_ ? inner_.data() : this;
    const QWidget* main = main_ ? main_.data() : window();
    in.inner_width = inner->width() * platform::kTwipsPerPixel;
    in.inner_height = inner->height() * platform::kTwipsPerPixel;
    in.minimized = main->isMinimized();
    in.toolbar_check = s.chartaction.toolbar_check;
    in.chart1_hiritu = reg.Chart1Hiritu;
    in.chart_gap_ratio = app_.shell.chart_gap_ratio;
    in.chart_list = reg.ChartList;
    in.meigaralistshow_number = s.chartaction.meigaralistshow_number;
    in.list = app_.chart_window.list;
    const auto& c = s.chartcommoncolor;
    chart::LayoutColors colours { resolved(c.chartbase_color), resolved(c.chartchar_color), resolved(c.chartline_color),
        resolved(c.chartfixbase_color), resolved(c.chartfixchar_color) };
    chart::ChartWidgets w;
    w.form = this;
    w.toolbar = Toolbar1;
    w.labels = Label;
    w.pictures = { Picture1, Picture2, Picture3, Picture4 };
    w.grid1 = MSFlexGrid1;
    w.vscroll1 = VScroll1;
    w.list_grid = MSFlexGrid_List;
    w.vscroll_list = VScroll_List;
    w.status_bar = status_bar_;
    std::copy_n(status_panels_.begin(), w.status_panels.size(), w.status_panels.begin());
    const chart::ChartLayout placed = chart::chartlayout(app_.view, in, colours, w);
    if (placed.placed)
        for (std::size_t i = 0; i < laid_out_heights_.size(); ++i)
            laid_out_heights_[i] = placed.pictures[i].height;
}

platform::Canvas& chart_Form::picture(int n)
{
    switch (n) {
    case 1:
        return Picture1->canvas();
    case 2:
        return Picture2->canvas();
    case 3:
        return Picture3->canvas();
    default:
        return Picture4->canvas();
    }
}

void chart_Form::setpicturevisible(int n, bool visible)
{
    platform::PictureBox* pictures[] = { Picture1, Picture2, Picture3, Picture4 };
    if (n >= 1 && n <= 4)
        pictures[n - 1]->setVisible(visible);
}

double chart_Form::laidoutheight(int n)
{
    if (n < 1 || n > 4)
        return 0;
    const double laid_out = laid_out_heights_[static_cast<std::size_t>(n - 1)];
    // A window not laid out yet has nothing shortened either.
    return laid_out > 0 ? laid_out : picture(n).height_twips();
}

void chart_Form::setpictureheight(int n, double height_twips)
{
    platform::PictureBox* pictures[] = { Picture1, Picture2, Picture3, Picture4 };
    if (n >= 1 && n <= 4)
        pictures[n - 1]->resize(pictures[n - 1]->width(), chart::nearest(height_twips / platform::kTwipsPerPixel));
}

void chart_Form::setcaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void chart_Form::setlabel(int n, const std::string& text)
{
    if (n >= 0 && n <= 12)
        Label[static_cast<std::size_t>(n)]->setText(QString::fromStdString(text));
}

void chart_Form::setlabelcolor(int n, platform::Color color)
{
    if (n < 0 || n > 12)
        return;
    QLabel* label = Label[static_cast<std::size_t>(n)];
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, platform::to_qcolor(resolved(color)));
    label->setPalette(p);
}

void chart_Form::setlabelalignment(int n, int alignment)
{
    if (n < 0 || n > 12)
        return;
    const Qt::Alignment horizontal = alignment == 1 ? Qt::AlignRight
        : alignment == 2                            ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    QLabel* label = Label[static_cast<std::size_t>(n)];
    label->setAlignment((label->alignment() & ~Qt::AlignHorizontal_Mask) | horizontal);
}

void chart_Form::setstatuspanel(int n, const std::string& text)
{
    if (n < 1 || n > chart::kStatusPanels)
        return;
    status_texts_[static_cast<std::size_t>(n)] = text;
    if (QLabel* panel = status_panels_[static_cast<std::size_t>(n - 1)])
        panel->setText(QString::fromStdString(text));
}

void chart_Form::setstatuspanelvisible(int n, bool visible)
{
    if (n < 1 || n > chart::kStatusPanels)
        return;
    if (QLabel* panel = status_panels_[static_cast<std::size_t>(n - 1)])
        panel->setVisible(visible);
}

void chart_Form::setbusy(bool on)
{
    if (on && !busy_)
        busy_ = std::make_unique<lists::BusyCursor>();
    else if (!on)
        busy_.reset();
}

void chart_Form::setgridvisible(bool visible)
{
    MSFlexGrid1->setVisible(visible);
    VScroll1->setVisible(visible);
    if (visible)
        MSFlexGrid1->setFrameShape(QFrame::Box);
}

void chart_Form::setvscroll1(int maximum, int value)
{
    const QSignalBlocker quiet(VScroll1);
    VScroll1->setMaximum(maximum);
    VScroll1->setValue(value);
}

void chart_Form::setvscroll1range(int maximum, int page)
{
    const QSignalBlocker quiet(VScroll1);
    VScroll1->setMaximum(maximum);
    VScroll1->setPageStep(page);
}

double chart_Form::gridwidth() { return MSFlexGrid1->width() * platform::kTwipsPerPixel; }

double chart_Form::gridheight() { return MSFlexGrid1->height() * platform::kTwipsPerPixel; }

void chart_Form::setgrid(const platform::GridData& grid)
{
    QTableWidget* g = MSFlexGrid1;
    auto px = [](int twips) { return std::max(0, chart::nearest(twips / platform::kTwipsPerPixel)); };
    auto aligned = [](const std::vector<platform::Align>& align, int col) -> Qt::Alignment {
        const platform::Align a
            = col < static_cast<int>(align.size()) ? align[static_cast<std::size_t>(col)] : platform::Align::Left;
        const Qt::Alignment across = a == platform::Align::Center ? Qt::AlignHCenter
            : a == platform::Align::Right                         ? Qt::AlignRight
                                                                  : Qt::AlignLeft;
        return across | Qt::AlignVCenter;
    };
    const int cols = grid.cols();
    const int rows = std::max(grid.rows() - 1, 0);
    g->setUpdatesEnabled(false);
    g->clearSelection();
    g->setColumnCount(cols);
    g->setRowCount(rows);
    for (int col = 0; col < cols; ++col) {
        auto* header = new QTableWidgetItem(grid.rows() > 0 ? QString::fromStdString(grid.at(0, col).text) : QString());
        header->setTextAlignment(aligned(grid.fixed_align, col));
        g->setHorizontalHeaderItem(col, header);
        if (col < static_cast<int>(grid.col_widths.size()))
            g->setColumnWidth(col, px(grid.col_widths[static_cast<std::size_t>(col)]));
        for (int r = 1; r <= rows; ++r) {
            QTableWidgetItem* item = g->item(r - 1, col);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                g->setItem(r - 1, col, item);
            }
            item->setText(QString::fromStdString(grid.at(r, col).text));
            item->setTextAlignment(aligned(grid.col_align, col));
        }
    }
    const auto heights = static_cast<int>(grid.row_heights.size());
    if (heights > 0)
        g->horizontalHeader()->setFixedHeight(px(grid.row_heights[0]));
    for (int r = 1; r <= rows && r < heights; ++r)
        g->setRowHeight(r - 1, px(grid.row_heights[static_cast<std::size_t>(r)]));
    if (grid.selected_row >= 1 && grid.selected_row <= rows && cols > 0) {
        g->setCurrentCell(grid.selected_row - 1, 0, QItemSelectionModel::NoUpdate);
        g->setRangeSelected(
            QTableWidgetSelectionRange(grid.selected_row - 1, 0, grid.selected_row - 1, cols - 1), true);
    }
    g->setUpdatesEnabled(true);
}

void chart_Form::showwindow() { platform::showdocument(this); }

void chart_Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

bool chart_Form::event(QEvent* event)
{
    // The MDI frame takes the focus when none of the window's controls can.
    if (event->type() == QEvent::ParentChange && qobject_cast<QMdiSubWindow*>(parentWidget()))
        parentWidget()->installEventFilter(this);
    // Inside the main window the MDI area's sub-window activation runs Form_Activate; a widget there gets
    // WindowActivate only when the whole main window does.
    if (event->type() == QEvent::WindowActivate && isWindow())
        Form_Activate();
    return QWidget::event(event);
}

bool chart_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && watched != parentWidget()) {
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
            watchkeys(child);
    } else if (event->type() == QEvent::KeyPress && previewkey(watched, *static_cast<QKeyEvent*>(event))) {
        return true;
    }
    if (watched == MSFlexGrid_List->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
        const int row = MSFlexGrid_List->rowAt(mouse->position().toPoint().y());
        if (event->type() == QEvent::MouseButtonRelease)
            MSFlexGrid_List_MouseUp(button, row);
        else if (event->type() == QEvent::MouseButtonPress)
            MSFlexGrid_List_MouseDown(button, row);
        return true;
    }
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (press || event->type() == QEvent::MouseButtonRelease) {
        const auto* found = std::find(Label.begin(), Label.end(), watched);
        if (found != Label.end()
            && labelmouse(static_cast<int>(found - Label.begin()), press, *static_cast<QMouseEvent*>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void chart_Form::closeEvent(QCloseEvent* event)
{
    hide();
    event->accept();
}

namespace chart {

void registerchartform(App& app, platform::WindowRegistry& windows, QMdiArea* area)
{
    registerserialform(app, windows);
    registertooltipform(windows, area);
    registerfixscaleform(app, windows);
    windows.add("chart_Form", [&app, area]() -> QWidget* {
        auto* form = new chart_Form(app);
        if (!area)
            return form;
        // The readouts go to the main window's status bar, panels 1 to 10.
        QWidget* main = area->window();
        std::array<QLabel*, 10> panels {};
        for (int n = 1; n <= 10; ++n)
            panels[static_cast<std::size_t>(n - 1)] = main->findChild<QLabel*>(QStringLiteral("Panel%1").arg(n));
        form->attachstatusbar(main->findChild<QWidget*>("StatusBar1"), panels);
        form->attachmainwindow(main, area->viewport());
        platform::adddocument(area, form);
        return form;
    });
    app.chart_window.surface
        = [&windows]() -> ChartSurface& { return *static_cast<chart_Form*>(windows.get("chart_Form")); };
}

bool openlinkreceiver(App& app, QObject* owner, const std::filesystem::path& folder, std::string_view name)
{
    if (!app.link_endpoint.open(folder, name))
        return false;
    auto* notifier
        = new QSocketNotifier(static_cast<qintptr>(app.link_endpoint.descriptor()), QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [&app] {
        if (auto* form = qobject_cast<chart_Form*>(lists::registeredwindow(app, "chart_Form", false))) {
            chart::takelinkcommands(app.link_endpoint, form->linkedscrolling());
            return;
        }
        // Without a chart window there is nothing to move; the waiting commands are still taken.
        app.link_endpoint.receive();
    });
    return true;
}

} // namespace chart
