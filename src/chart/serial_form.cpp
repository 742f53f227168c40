// The consecutive-display dialog's controls and handlers, and the timer of the automatic display.
#include "chart/serial_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/list_stepping.h"
#include "lists/chart_link_form.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/help.h"
#include "platform/qt/window_registry.h"

namespace {

// Only exactly this value selects the comparison file in this file's handlers; every other value
// selects the consecutive-display file.
constexpr int kCompareMode = 1; // comp_mode of the comparison file

// Sets the Qt object name and hands the widget back, so each control can be created, named and
// stored in one initialiser.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Every control and the timer are parented to the dialog, so Qt deletes them with it. guard_
// switches Timer1 on and off through the lambda.
serial_Form::serial_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Label1(named(new QLabel(this), "Label1"))
    , Text1(named(new QLineEdit(this), "Text1"))
    , Command3(named(new QPushButton(QStringLiteral("検索..."), this), "Command3"))
    , Label2(named(new QLabel(QStringLiteral("タイマ値"), this), "Label2"))
    , Text2(named(new QLineEdit(QStringLiteral("5"), this), "Text2"))
    , Label3(named(new QLabel(QStringLiteral("秒"), this), "Label3"))
    , Command1(named(new QPushButton(QStringLiteral("手動表示"), this), "Command1"))
    , Command4(named(new QPushButton(QStringLiteral("自動表示"), this), "Command4"))
    , Command6(named(new QPushButton(QStringLiteral("選択"), this), "Command6"))
    , Command2(named(new QPushButton(QStringLiteral("終了"), this), "Command2"))
    , Command5(named(new QPushButton(QStringLiteral("ヘルプ"), this), "Command5"))
    , Timer1(named(new QTimer(this), "Timer1"))
    , app_(app)
    , guard_([this](bool on) { on ? Timer1->start() : Timer1->stop(); })
{
    setObjectName("serial_Form");
    setModal(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1, 0, 1, 1, 3);
    grid->addWidget(Command3, 0, 4);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text2, 1, 1);
    grid->addWidget(Label3, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { Command1, Command4, Command6, Command2, Command5 }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 2, 0, 1, 5);
    Text1->setMinimumWidth(360);
    Text2->setMaximumWidth(80);
    // Matches the "5" shown in Text2 until Form_Activate sets both from the settings.
    Timer1->setInterval(5000);
    // Text2's focus loss and Text1's clicks and double-clicks reach their handlers only through
    // eventFilter.
    Text1->installEventFilter(this);
    Text2->installEventFilter(this);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

serial_Form::~serial_Form() = default;

// Runs on every showEvent, so a dialog shown again rereads the settings and the current mode. In
// revision mode only the file choice and 選択 stay visible.
void serial_Form::Form_Activate()
{
    const config::Settings& s = app_.settings;
    Text2->setText(QString::number(s.chartaction.adminimovetimer));
    Timer1->setInterval(chart::autodisplayinterval(s.chartaction.adminimovetimer));
    const chart::SerialDialogView view = chart::serialdialogview(
        app_.chart_window.list.comp_mode, app_.lists.watch.personal_edit_mode, s.bus.serial_file, s.bus.comp_file);
    Text1->setText(QString::fromStdString(view.path));
    Label1->setText(QString::fromStdString(view.label));
    setWindowTitle(QString::fromStdString(view.title));
    for (QWidget* w : std::initializer_list<QWidget*> { Label2, Label3, Text2, Command1, Command4 })
        w->setVisible(!view.revision);
    Command6->setVisible(view.revision);
}

// The kept value goes straight into the settings; text that is not accepted is replaced with the
// value already there.
void serial_Form::Text2_LostFocus()
{
    int& seconds = app_.settings.chartaction.adminimovetimer;
    const chart::StepSeconds kept = chart::checkstepseconds(Text2->text().toStdString(), seconds);
    seconds = kept.seconds;
    Text2->setText(QString::fromStdString(kept.text));
}

// A cancelled file dialog returns an empty string and changes neither the box nor the settings.
// raise and activateWindow bring this dialog back to the front once the file dialog closes.
void serial_Form::choosefile(const char* pattern)
{
    const bool compare = app_.chart_window.list.comp_mode == kCompareMode;
    platform::FileDialogSetup setup;
    setup.filter_name = compare ? "比較表示ファイル" : "連続表示ファイル";
    setup.pattern = pattern;
    setup.start = Text1->text().toStdString();
    const std::string chosen = platform::runfiledialog(platform::makefiledialog(this, setup));
    if (!chosen.empty()) {
        Text1->setText(QString::fromStdString(chosen));
        (compare ? app_.settings.bus.comp_file : app_.settings.bus.serial_file) = chosen;
    }
    raise();
    activateWindow();
}

// The button offers .txt and .csv files, while a double-click on the box offers .txt only.
void serial_Form::Command3_Click() { choosefile("*.txt *.csv"); }
void serial_Form::Text1_DblClick() { choosefile("*.txt"); }

void serial_Form::Text1_Click() { }

// Marks the dialog as confirmed and starts the chosen list again from position 0. The path is
// taken from the box, so a typed path is stored as well.
void serial_Form::confirm()
{
    chart::WindowState& w = app_.chart_window;
    w.serial_dialog_ok = true;
    const std::string path = Text1->text().toStdString();
    if (w.list.comp_mode == kCompareMode) {
        w.list.compare_position = 0;
        app_.settings.bus.comp_file = path;
    } else {
        w.list.serial_position = 0;
        app_.settings.bus.serial_file = path;
    }
}

void serial_Form::Command1_Click()
{
    // Called first so that a value still being typed in Text2 counts before the timer is used.
    Text2_LostFocus();
    // The automatic display ends here, with its button; "0" keeps the fastest interval rather than none.
    mnu_autodisplaystop_Click();
    Timer1->setInterval(chart::autodisplayinterval(app_.settings.chartaction.adminimovetimer));
    confirm();
    hide();
}

void serial_Form::Command4_Click()
{
    Text2_LostFocus();
    lists::FrozenWindow frozen(lists::registeredwindow(app_, "chart_Form", false));
    mnu_autodisplaystart_Click();
    confirm();
    hide();
}

void serial_Form::Command6_Click()
{
    chart::WindowState& w = app_.chart_window;
    w.list_file_in_use = false;
    confirm();
    // list_file_in_use stays false during confirm. It is then set true only when the box's path
    // equals the stepping's list file path.
    w.list_file_in_use = Text1->text().toStdString() == w.stepping.list_file_path;
    hide();
}

void serial_Form::Command2_Click() { unload(); }

void serial_Form::Command5_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

// The dialog is hidden, not destroyed, so the registry's window and its timer remain. Leaving it
// in any way ends the automatic display.
void serial_Form::unload()
{
    mnu_autodisplaystop_Click();
    hide();
}

void serial_Form::mnu_autodisplaystart_Click()
{
    chart::WindowState& w = app_.chart_window;
    // Holding shift on the toolbar at the start runs the display in reverse; a stop clears it
    // again.
    w.autodisplay_reverse = w.toolbar_shift;
    Timer1->setInterval(chart::autodisplayinterval(app_.settings.chartaction.adminimovetimer));
    // The interval is set before guard_.start, so the first tick already comes at the kept timer
    // value.
    guard_.start();
    w.auto_display_running = true;
}

void serial_Form::mnu_autodisplaystop_Click()
{
    chart::WindowState& w = app_.chart_window;
    w.autodisplay_reverse = false;
    guard_.stop();
    w.auto_display_running = false;
}

void serial_Form::Timer1_Timer()
{
    // Any active modal widget, such as a message box raised by a step, makes the guard skip this
    // tick.
    guard_.tick(QApplication::activeModalWidget() != nullptr, [this] {
        chart::WindowState& w = app_.chart_window;
        // The chart window is looked up at each tick because it may have closed since the display
        // started.
        auto* chart = qobject_cast<chart_Form*>(lists::registeredwindow(app_, "chart_Form", false));
        // A stepper, a press on a chart or a list command may have ended the display since the last tick.
        if (w.auto_display_running && chart) {
            lists::BusyCursor busy;
            chart::autodisplaytick(app_.chartcontext(), chart->listservices(), w.autodisplay_reverse);
        }
        // Stopping inside the body clears running_, so InTick's destructor leaves the timer off.
        if (!w.auto_display_running || !chart)
            mnu_autodisplaystop_Click();
    });
}

void serial_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Closing by the title bar also ends the automatic display before the close is accepted.
void serial_Form::closeEvent(QCloseEvent* event)
{
    unload();
    event->accept();
}

// Escape reaches reject, and it too ends the automatic display before the dialog closes.
void serial_Form::reject()
{
    unload();
    QDialog::reject();
}

bool serial_Form::eventFilter(QObject* watched, QEvent* event)
{
    // The focus-out event is passed on, not consumed, so the box still loses focus in the normal
    // way.
    if (watched == Text2 && event->type() == QEvent::FocusOut)
        Text2_LostFocus();
    else if (watched == Text1 && event->type() == QEvent::MouseButtonDblClick) {
        Text1_DblClick();
        // The double-click is consumed, so QLineEdit does not also select a word on it.
        return true;
    } else if (watched == Text1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Text1_Click();
    return QDialog::eventFilter(watched, event);
}

namespace chart {

void registerserialform(App& app, platform::WindowRegistry& windows)
{
    // The form is made with no parent. `app` is captured by reference, so it must outlive the
    // registry's factory.
    windows.add("serial_Form", [&app]() -> QWidget* { return new serial_Form(app); });
}

} // namespace chart
