// The download window: loading and closing, the run of 実行, the reservation and its clock, the monthly question.
#include "update/kabuget_yahoo_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "app/app.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "shell/busy_runs.h"
#include "store/usdate.h"
#include "update/update_form.h"

using platform::qtext;
using platform::twipsrect;

kabuget_yahoo_Form::kabuget_yahoo_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Timer1(new QTimer(this))
    , update_Check(new QCheckBox(QStringLiteral("同時に株価更新"), this))
    , run_cmd(new QPushButton(qtext(update::kRunCaption), this))
    , end_cmd(new QPushButton(QStringLiteral("終了"), this))
    , help_cmd(new QPushButton(QStringLiteral("ヘルプ"), this))
    , Label3(new QLabel(qtext(update::kDownloadStartText), this))
    , meigaracodelbl(new QLabel(this))
    , Label1(new QLabel(QStringLiteral("銘柄コード："), this))
    , ProgressBar1(new QProgressBar(this))
    , app_(app)
    , run_(app.shell.busy_runs.holder())
{
    setObjectName("kabuget_yahoo_Form");
    setWindowTitle(qtext(update::kDownloadCaption));
    Timer1->setObjectName("Timer1");
    update_Check->setObjectName("update_Check");
    run_cmd->setObjectName("run_cmd");
    end_cmd->setObjectName("end_cmd");
    help_cmd->setObjectName("help_cmd");
    Label3->setObjectName("Label3");
    meigaracodelbl->setObjectName("meigaracodelbl");
    Label1->setObjectName("Label1");
    ProgressBar1->setObjectName("ProgressBar1");
    run_cmd->setToolTip(QStringLiteral("｛SHIFT｝＋｛CTRL｝＋右クリックで株価取得を予約"));

    setFixedSize(twipsrect(0, 0, 7200, 2400).size());
    Label1->setGeometry(twipsrect(120, 120, 1300, 300));
    meigaracodelbl->setGeometry(twipsrect(1440, 120, 5600, 300));
    Label3->setGeometry(twipsrect(120, 540, 6960, 300));
    ProgressBar1->setGeometry(twipsrect(120, 960, 6960, 300));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    update_Check->setGeometry(twipsrect(120, 1560, 2400, 360));
    run_cmd->setGeometry(twipsrect(2760, 1500, 1320, 420));
    end_cmd->setGeometry(twipsrect(4200, 1500, 1320, 420));
    help_cmd->setGeometry(twipsrect(5640, 1500, 1320, 420));
    for (QPushButton* b : { run_cmd, end_cmd, help_cmd })
        b->setAutoDefault(false);
    fitstatusline();

    Timer1->setInterval(update::kReserveTickMilliseconds);
    Timer1->setSingleShot(true);
    run_cmd->installEventFilter(this);
    Label1->installEventFilter(this);
    // A keyboard press of 実行 reaches the run; mouse presses are taken by the event filter.
    connect(run_cmd, &QPushButton::clicked, this, [this] { run_cmd_Click(); });
    connect(end_cmd, &QPushButton::clicked, this, [this] { end_cmd_Click(); });
    connect(help_cmd, &QPushButton::clicked, this, [this] { help_cmd_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void kabuget_yahoo_Form::fitstatusline()
{
    // The status line names the day file by its whole path, which may be longer than the line: the window grows
    // (no wider than the screen) to show the widest of its texts, and the lines and buttons keep their right margin.
    int widest = 0;
    for (const std::string& text : update::downloadstatustexts(app_.folders.program_dir))
        widest = std::max(widest, Label3->fontMetrics().horizontalAdvance(qtext(text)));
    int grow = widest - Label3->contentsRect().width();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        grow = std::min(grow, screen->availableGeometry().width() - width());
    if (grow <= 0)
        return;
    setFixedWidth(width() + grow);
    for (QWidget* line : std::initializer_list<QWidget*> { Label3, ProgressBar1, meigaracodelbl })
        line->resize(line->width() + grow, line->height());
    for (QPushButton* b : { run_cmd, end_cmd, help_cmd })
        b->move(b->x() + grow, b->y());
}

void kabuget_yahoo_Form::showEvent(QShowEvent* event)
{
    if (!loaded_ && QApplication::activeWindow() != this)
        opener_ = QApplication::activeWindow();
    QDialog::showEvent(event);
    if (loaded_)
        return;
    loaded_ = true;
    Form_Load();
}

void kabuget_yahoo_Form::Form_Load()
{
    config::loadregistry(app_.registryaccess(), config::kDownloadGroup);
    update_Check->setChecked(app_.registry_values.YahooKabugetAndUpdate == 1);
    update::kabugetpriread(state_, app_.folders.program_dir);
}

void kabuget_yahoo_Form::run_cmd_Click()
{
    // The end of the program waits for the run: it stops after the step under way, and the update window it shows
    // is asked to stop as well.
    platform::WindowRun::Scope run = run_.start();
    if (run.refused())
        return;
    run_cmd->setEnabled(false);
    meigaracodelbl->clear();
    setWindowTitle(qtext(update::kDownloadRunningCaption));
    const update::DownloadRunServices services { app_.db, config::storeoptions(app_.settings, app_.folders),
        app_.folders.program_dir, app_.update_window, app_.windows, app_.prompter, app_.clock, app_.http,
        update::historysources(config::inifilepath(app_.folders)), app_.registry_values.MonthNotGet,
        update_Check->isChecked(),
        [this](std::string_view text) {
            // Once the window was closed the line keeps saying so until the run has ended.
            if (!run_.closeasked())
                Label3->setText(qtext(text));
            QCoreApplication::processEvents();
        },
        [this](bool shown) { ProgressBar1->setVisible(shown); }, [] { QCoreApplication::processEvents(); },
        [this] { return run_.stopasked(); } };
    const update::DownloadRunResult result = update::kabugetrun(state_, services);
    setWindowTitle(qtext(update::kDownloadCaption));
    if (result.end == update::YahooRunEnd::Done) {
        Label1->setText(qtext(update::kCountsCaption));
        meigaracodelbl->setText(qtext(result.counts));
    }
    ProgressBar1->hide();
    run_cmd->setEnabled(true);
    // A close asked for during the run is carried out now. The window goes once control is back in its event loop,
    // so a tick of the reservation clock that started this run still finds it.
    if (run.end())
        reject();
}

void kabuget_yahoo_Form::showreserved()
{
    run_cmd->setText(qtext(update::kReservedCaption));
    run_cmd->setEnabled(false);
    Timer1->start();
}

void kabuget_yahoo_Form::run_cmd_MouseDown(int button, int shift)
{
    app_.update_window.download_reserved = false;
    if (shift != update::kShiftCtrl || button == update::kLeftButton) {
        run_cmd_Click();
        return;
    }
    if (button != update::kRightButton)
        return;
    const platform::Answer answer = update::askreservation(app_.prompter);
    if (update::reservedownload(
            clock_, answer, app_.registry_values.KabugetReserveTime, app_.clock.now_local(), app_.prompter)) {
        showreserved();
        app_.update_window.download_reserved = true;
    }
}

void kabuget_yahoo_Form::Timer1_Timer()
{
    // The clock stands still during its own tick and so through the run it starts; a tick that comes during that
    // run (from the run's own windows) leaves it to the tick under way.
    if (clock_.running)
        return;
    Timer1->stop();
    if (unloaded_)
        return;
    if (!update::reservetick(clock_, app_.clock.now_local(), store::ustoday(app_.clock))) {
        if (clock_.armed)
            Timer1->start();
        return;
    }
    run_cmd->setText(qtext(update::kRunCaption));
    run_cmd_Click();
    update::reserveafterrun(clock_);
    Timer1->stop();
    if (!unloaded_ && clock_.armed)
        showreserved();
}

void kabuget_yahoo_Form::Label1_MouseDown(int button, int shift)
{
    if (shift != update::kShiftCtrl || button != update::kRightButton)
        return;
    withclockpaused([this] { app_.registry_values.MonthNotGet = update::askmonthnotget(app_.prompter); });
}

void kabuget_yahoo_Form::withclockpaused(const std::function<void()>& box)
{
    // No tick while a box of the window is up.
    const bool ticking = Timer1->isActive();
    Timer1->stop();
    box();
    if (ticking && clock_.armed && !unloaded_)
        Timer1->start();
}

void kabuget_yahoo_Form::end_cmd_Click() { reject(); }

void kabuget_yahoo_Form::help_cmd_Click()
{
    withclockpaused([this] { platform::showhelp(app_.prompter, app_.shell.help_file); });
}

bool kabuget_yahoo_Form::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int button = platform::mousebuttoncode(mouse->button());
        const int shift = platform::shiftmask(mouse->modifiers());
        if (watched == run_cmd) {
            // The press acts; its release and a double click's second press must not act again.
            if (type == QEvent::MouseButtonPress && run_cmd->isEnabled())
                run_cmd_MouseDown(button, shift);
            return true;
        }
        if (watched == Label1 && type == QEvent::MouseButtonPress) {
            Label1_MouseDown(button, shift);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void kabuget_yahoo_Form::Form_QueryUnload()
{
    app_.update_window.download_reserved = false;
    Timer1->stop();
    clock_.armed = false;
    app_.registry_values.YahooKabugetAndUpdate = update_Check->isChecked() ? 1 : 0;
    try {
        config::saveregistry(app_.registryaccess(), config::kDownloadGroup);
    } catch (const std::runtime_error& e) {
        app_.prompter.message(
            e.what(), update::kDownloadCaption, { platform::Buttons::Ok, platform::Icon::Exclamation });
    }
}

void kabuget_yahoo_Form::done(int result)
{
    if (run_.running()) {
        // The run stops after the step under way and the window closes when it has ended. A second close meanwhile
        // adds nothing.
        if (!run_.closeasked()) {
            run_.deferclose();
            Label3->setText(qtext(update::kClosingText));
            // The update window the run shows is under way in a run of its own: it is closed too, which stops it
            // after the stock under way, as the end of the program stops it.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<update_Form*>(window); shown && shown->isVisible())
                    shown->close();
        }
        return;
    }
    if (!unloaded_) {
        unloaded_ = true;
        Form_QueryUnload();
    }
    QDialog::done(result);
    // The screen goes back to the window that opened this one (the main window); left to itself it would go nowhere.
    if (opener_) {
        opener_->raise();
        opener_->activateWindow();
    }
}

namespace update {

void registerkabugetyahooform(App& app, platform::WindowRegistry& windows)
{
    windows.add("kabuget_yahoo_Form", [&app]() -> QWidget* {
        auto* form = new kabuget_yahoo_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace update
