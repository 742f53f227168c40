// The chart window's controls, its life-cycle handlers, its keys and events, and its registration.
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
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include "app/app.h"
#include "chart/caption_label_form.h"
#include "chart/chart_keys.h"
#include "chart/chart_options.h"
#include "chart/composite_cycle.h"
#include "chart/fixscale_form.h"
#include "chart/layout_form.h"
#include "chart/linked_scrolling.h"
#include "chart/navigation.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/serial_form.h"
#include "chart/slots.h"
#include "chart/view_menus.h"
#include "lists/chart_link_form.h"
#include "lists/input_brand_form.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "store/text_helpers.h"

namespace {

// Label0 heads the list pane; the others are the caption rows, and chart 2's row (Label6 to Label12) shortens
// a text too long for its label visibly.
QLabel* makelabel(QWidget* parent, int n)
{
    QLabel* label = n == 0 ? new QLabel(parent) : new chart::CaptionLabel(parent, n >= 6);
    label->setObjectName(QStringLiteral("Label%1").arg(n));
    label->setAutoFillBackground(n == 0);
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
    connect(Picture2, &platform::PictureBox::mouseMove, this, &chart_Form::Picture2_MouseMove);
    connect(Picture2, &platform::PictureBox::mouseUp, this, &chart_Form::Picture2_MouseUp);
    connect(Picture2, &platform::PictureBox::keyDown, this, &chart_Form::Picture2_KeyDown);
    buildmenus();
    Form_Load();
    watchkeys(this);
}

chart_Form::~chart_Form() = default;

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
    // Chart 2 takes the keys on a click, its arrow keys included; it is no stop of the focus chain, so that a
    // window whose frame takes the focus keeps it there.
    Picture2->setFocus(Qt::MouseFocusReason);
    chart::picture2_mousedown(app_.chartcontext(), button, shift, x, y);
    showtoolbarpressed();
}

void chart_Form::Picture2_MouseMove(int button, int shift, double x, double y)
{
    chart::picture2_mousemove(app_.chartcontext(), button, shift, x, y);
}

void chart_Form::Picture2_MouseUp(int button, int shift, double x, double y)
{
    chart::picture2_mouseup(app_.chartcontext(), button, shift, x, y);
    // A stored trend line switches the lines on.
    showtrendchecks();
}

void chart_Form::Picture2_KeyDown(int keycode, int shift)
{
    chart::picture2_keydown(app_.chartcontext(), keycode, shift, [this](int direction) {
        chart::syncchartwindows(linkedscrolling(), direction, app_.chart_window.sync_scroll);
    });
    showtoolbarpressed();
}

void chart_Form::backtofront()
{
    lists::FrozenWindow frozen(this);
    lists::bringtofront(this);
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
    // Panels 3 … 9 carry the readouts; panel 10 stays hidden but for the Bollinger readout's press.
    for (std::size_t n = 2; n < status_panels_.size() - 1; ++n)
        if (status_panels_[n])
            status_panels_[n]->show();
    fitstatuspanels();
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
    p.setColor(QPalette::Window, platform::to_qcolor(chart::resolvedcolor(s.chartcommoncolor.chartbase_color)));
    Label[0]->setPalette(p);
    for (int n = 1; n <= 12; ++n)
        chart::setcaptiontext(Label[static_cast<std::size_t>(n)], QString());
    chart::fittitle(Label);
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
    // Maximised, the window fills the main window's inner area and is laid out for it; a window still hidden is
    // laid out for it too, as it comes back maximised. Restored, its frame leaves it less room (a title bar and
    // borders at least, and the user may size it), so it is laid out for its own client area. A window on its
    // own is its own main window.
    const QWidget* inner = inner_ ? inner_.data() : this;
    const QWidget* main = main_ ? main_.data() : window();
    const QMdiSubWindow* frame = platform::documentframe(this);
    const bool restored = frame && !frame->isHidden()
        && !(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    const QWidget* area = restored ? this : inner;
    in.inner_width = area->width() * platform::kTwipsPerPixel;
    in.inner_height = area->height() * platform::kTwipsPerPixel;
    in.status_width = inner->width() * platform::kTwipsPerPixel;
    in.minimized = main->isMinimized();
    in.toolbar_check = s.chartaction.toolbar_check;
    in.chart1_hiritu = reg.Chart1Hiritu;
    in.chart_gap_ratio = app_.shell.chart_gap_ratio;
    in.chart_list = reg.ChartList;
    in.meigaralistshow_number = s.chartaction.meigaralistshow_number;
    in.list = app_.chart_window.list;
    const auto& c = s.chartcommoncolor;
    chart::LayoutColors colours { chart::resolvedcolor(c.chartbase_color), chart::resolvedcolor(c.chartchar_color),
        chart::resolvedcolor(c.chartline_color), chart::resolvedcolor(c.chartfixbase_color),
        chart::resolvedcolor(c.chartfixchar_color) };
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
    if (placed.placed) {
        status_points_ = placed.status_font_size;
        for (std::size_t i = 0; i < laid_out_heights_.size(); ++i)
            laid_out_heights_[i] = placed.pictures[i].height;
    }
}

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
        const int button = platform::mousebuttoncode(mouse->button());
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
