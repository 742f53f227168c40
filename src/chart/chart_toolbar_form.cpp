// The chart window's toolbar, its paging timer chart_move_Timer, the window placement of the ウインドウ menu and the
// fixed price-scale dialog's menu item.
#include <QAction>
#include <QApplication>
#include <QHideEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/command_actions.h"
#include "chart/linked_scrolling.h"
#include "chart/navigation.h"
#include "chart/toolbar.h"
#include "chart/window_placement.h"
#include "lists/chart_link_form.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/web_address.h"

// The resources of a static library register only when asked to, and the macro must stand outside a namespace.
static void registertoolbarimages() { Q_INIT_RESOURCE(toolbar_images); }

namespace {

// Hands a tool button's mouse press, with its modifier keys, to the toolbar before the button's click.
class PressWatch final : public QObject {
public:
    PressWatch(QObject* parent, std::function<void(int)> press)
        : QObject(parent)
        , press_(std::move(press))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            press_(platform::shiftmask(static_cast<QMouseEvent*>(event)->modifiers()));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> press_;
};

// The buttons whose pressed state the code sets: the latched paging buttons, the enlarged panes, the list pane,
// the automatic display and the flip.
bool showspressed(int index)
{
    switch (index) {
    case chart::kPageBackButton:
    case chart::kPageForwardButton:
    case chart::kSyncLeftButton:
    case chart::kSyncRightButton:
    case chart::kChart1FullButton:
    case chart::kChart2FullButton:
    case chart::kListPaneButton:
    case chart::kAutoDisplayButton:
    case chart::kFlipButton:
        return true;
    default:
        return false;
    }
}

} // namespace

void chart_Form::buildtoolbar()
{
    static const bool registered = (registertoolbarimages(), true);
    (void)registered;
    auto* watch = new PressWatch(this, [this](int shift) { Toolbar1_MouseDown(shift); });
    for (const chart::ToolbarButton& b : chart::toolbarbuttons()) {
        if (b.image.empty()) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString image = QStringLiteral(":/toolbar/%1.xpm").arg(QString::fromUtf8(b.image.data(), b.image.size()));
        QAction* action = Toolbar1->addAction(QIcon(image), QString::fromUtf8(b.tooltip.data(), b.tooltip.size()));
        action->setObjectName(QStringLiteral("Toolbar1_Button%1").arg(b.index));
        action->setToolTip(action->text());
        action->setCheckable(showspressed(b.index));
        const int index = b.index;
        connect(action, &QAction::triggered, this, [this, index] { Toolbar1_ButtonClick(index); });
        auto* button = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(action));
        if (button)
            button->installEventFilter(watch);
        toolbar_buttons_[static_cast<std::size_t>(b.index)] = action;
    }
    chart_move_Timer->setObjectName("chart_move_Timer");
    connect(chart_move_Timer, &QTimer::timeout, this, [this] { chart_move_Timer_Timer(); });
}

QAction* chart_Form::toolbarbutton(int index) const
{
    if (index < 1 || index > chart::kToolbarButtonCount)
        return nullptr;
    return toolbar_buttons_[static_cast<std::size_t>(index)];
}

// Pressed states are set from code and run no handler: the click handler is bound to `triggered` only.
void chart_Form::showtoolbarpressed()
{
    const chart::WindowState& w = app_.chart_window;
    const auto press = [this](int index, bool on) {
        if (QAction* a = toolbarbutton(index))
            a->setChecked(on);
    };
    for (int index :
        { chart::kPageBackButton, chart::kPageForwardButton, chart::kSyncLeftButton, chart::kSyncRightButton })
        press(index, w.held_paging_button == index);
    press(chart::kChart1FullButton, w.view_checks.toolbar_chart1_pressed);
    press(chart::kChart2FullButton, w.view_checks.toolbar_chart2_pressed);
    press(chart::kListPaneButton, app_.registry_values.ChartList);
    press(chart::kAutoDisplayButton, w.auto_display_running);
    press(chart::kFlipButton, app_.view.chart_flip);
}

void chart_Form::Toolbar1_MouseDown(int shift)
{
    chart::toolbarmousedown(app_.chart_window, shift);
    showtoolbarpressed();
}

void chart_Form::Toolbar1_ButtonClick(int index)
{
    lists::FrozenWindow frozen(this);
    chart::ToolbarFacts facts;
    facts.chart1_hiritu = app_.registry_values.Chart1Hiritu;
    facts.saved_chart1hiritu = app_.shell.saved_chart1hiritu;
    facts.list_shown = app_.registry_values.ChartList;
    facts.stop_auto_display = [this] { mnu_autodisplaystop_Click(); };
    const chart::ToolbarStep step = chart::toolbarbuttonclick(app_.chart_window, facts, index);
    switch (step.action) {
    case chart::ToolbarAction::Handler:
        runhandler(step.handler, step.index);
        break;
    case chart::ToolbarAction::StartPaging:
        chart_move_Timer->setInterval(chart::chartmoveinterval(app_.settings.chartaction.daymovetimer));
        chart_move_Timer->start();
        break;
    case chart::ToolbarAction::BlindQuestion:
        chart::askblindmode(app_.chart_window, app_.prompter);
        chart::drawdailychart(app_.chartcontext(), *this);
        break;
    case chart::ToolbarAction::Fundamentals:
        chart::openfundamentalspage(app_.chartcontext(), platform::openwebaddress);
        break;
    case chart::ToolbarAction::None:
        break;
    }
    showtoolbarpressed();
}

void chart_Form::chart_move_Timer_Timer()
{
    // No tick runs inside another: the timer is off while this one works, and it is held while a modal box is up
    // (a stepper's message, the blind-mode question), so nothing moves behind it.
    chart_move_Timer->stop();
    const chart::TickMove move = chart::toolbartick(app_.chart_window);
    if (move == chart::TickMove::Stop) {
        showtoolbarpressed();
        return;
    }
    if (!QApplication::activeModalWidget()) {
        const chart::Context c = app_.chartcontext();
        switch (move) {
        case chart::TickMove::StepBack:
            chart::chartstepback(c);
            break;
        case chart::TickMove::StepForward:
            chart::chartstepforward(c);
            break;
        case chart::TickMove::SyncStepBack:
            chart::syncchartwindows(linkedscrolling(), chart::kLeftKeyCode, true);
            break;
        case chart::TickMove::SyncStepForward:
            chart::syncchartwindows(linkedscrolling(), chart::kRightKeyCode, true);
            break;
        case chart::TickMove::Stop:
            break;
        }
    }
    if (app_.chart_window.held_paging_button != 0 && isVisible())
        chart_move_Timer->start();
}

void chart_Form::stopcontinuouspaging()
{
    chart::WindowState& w = app_.chart_window;
    if (w.held_paging_button == chart::kSyncLeftButton || w.held_paging_button == chart::kSyncRightButton)
        w.sync_scroll = false;
    w.held_paging_button = 0;
    chart_move_Timer->stop();
    showtoolbarpressed();
}

void chart_Form::hideEvent(QHideEvent* event)
{
    // A minimised main window hides its windows too; only the chart window's own hiding or closing lets the
    // latched buttons up, so that no copy keeps scrolling the others with no toolbar left to stop it.
    if (!event->spontaneous())
        stopcontinuouspaging();
    QWidget::hideEvent(event);
}

void chart_Form::mnu_windowselect_Click(int index)
{
    QWidget* main = main_ ? main_.data() : window();
    QScreen* screen = main->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const std::optional<chart::ScreenRect> place
        = chart::windowplacement(index, { area.x(), area.y(), area.width(), area.height() });
    if (!place)
        return;
    lists::FrozenWindow frozen(main);
    if (main->isMaximized())
        main->showNormal();
    // The outer frame fills the place: the frame's own width and height come off the inner size.
    const QSize frame = main->frameGeometry().size() - main->geometry().size();
    main->move(place->left, place->top);
    main->resize(place->width - frame.width(), place->height - frame.height());
}

void chart_Form::fixscale_Click() { app_.windows.show_modal("fixscale_Form"); }
