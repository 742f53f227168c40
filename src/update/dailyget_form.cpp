// The intraday polling window: the code list, the run's start, the timer that applies each polling tick, the
// redisplay request and the closing steps.
#include "update/dailyget_form.h"

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/app.h"
#include "chart/navigation.h"
#include "chart/store_options.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "platform/file_error.h"
#include "platform/prompter.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_prompter.h"
#include "platform/qt/window_registry.h"
#include "shell/busy_runs.h"
#include "store/intraday_files.h"
#include "store/price_files.h"
#include "store/series.h"
#include "store/text_helpers.h"
#include "store/usdate.h"
#include "update/intraday_store.h"

namespace fs = std::filesystem;
using platform::twipsrect;

namespace {

// The position of each entry is the kind index that run_cmd_Click() reads back. Indexes below
// update::kCodeFileKind pick a market list through update::kKindLists. Form_Load() preselects
// update::kCodeFileKind.
constexpr const char* kKinds[] = { "全銘柄", "ＮＹ市場銘柄", "ＮＡ市場銘柄", "他市場銘柄", "ＮＹＳＥ銘柄",
    "ＮａｓｄａｑＮＭ銘柄", "ＮａｓｄａｑＳＣ銘柄", "他取引所銘柄", "ファイルに指定された銘柄" };

// Gives the data record of the stock at `index`, or 0 when the index is below 2 or past the end of
// the stock table. For example, index 1 gives 0, and index 5 in a 10-entry table gives entry 5's
// data_record. Callers read 0 as "no series to load" or "no current record".
int datarecord(const store::Database& db, int index)
{
    return index >= 2 && static_cast<std::size_t>(index) < db.stock_table.size()
        ? db.stock_table[static_cast<std::size_t>(index)].data_record
        : 0;
}

} // namespace

// Every widget and the timer are parented to the dialog, so Qt deletes them with it. tick_ joins
// the shell's busy runs, so the end of the program stops and closes this window rather than
// cutting a tick short.
dailyget_Form::dailyget_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , meigaralbl(new QLabel(QStringLiteral("銘柄コード："), this))
    , meigaracodelbl(new QLabel(this))
    , ProgressBar1(new QProgressBar(this))
    , Label1(new QLabel(QStringLiteral("取得銘柄の種類："), this))
    , getcmb(new QComboBox(this))
    , Label2(new QLabel(QStringLiteral("日中足データ取得銘柄ファイル"), this))
    , Text1(new QLineEdit(this))
    , Command3(new QPushButton(QStringLiteral("検索..."), this))
    , run_cmd(new QPushButton(QStringLiteral("実行"), this))
    , end_cmd(new QPushButton(QStringLiteral("終了"), this))
    , help_cmd(new QPushButton(QStringLiteral("ヘルプ"), this))
    , Timer1(new QTimer(this))
    , app_(app)
    , tick_(app.shell.busy_runs.holder(), platform::WindowRun::AtProgramEnd::StopAndClose)
{
    setObjectName("dailyget_Form");
    setWindowTitle(QStringLiteral("ポルカナ（日中足データ取得）"));
    meigaralbl->setObjectName("meigaralbl");
    meigaracodelbl->setObjectName("meigaracodelbl");
    ProgressBar1->setObjectName("ProgressBar1");
    Label1->setObjectName("Label1");
    getcmb->setObjectName("getcmb");
    Label2->setObjectName("Label2");
    Text1->setObjectName("Text1");
    Command3->setObjectName("Command3");
    run_cmd->setObjectName("run_cmd");
    end_cmd->setObjectName("end_cmd");
    help_cmd->setObjectName("help_cmd");
    Timer1->setObjectName("Timer1");
    // Items are added in kKinds order, so a combo index equals the position in kKinds.
    for (const char* kind : kKinds)
        getcmb->addItem(QString::fromUtf8(kind));

    // Geometry is given in twips and converted by twipsrect. The size is fixed because every child
    // is placed at an absolute position.
    setFixedSize(twipsrect(0, 0, 6600, 2700).size());
    meigaralbl->setGeometry(twipsrect(120, 120, 1200, 300));
    meigaracodelbl->setGeometry(twipsrect(1320, 120, 2000, 300));
    ProgressBar1->setGeometry(twipsrect(3360, 120, 3100, 300));
    ProgressBar1->setTextVisible(false);
    // The bar stays hidden until run_cmd_Click() shows it, and idle() hides it again.
    ProgressBar1->hide();
    Label1->setGeometry(twipsrect(120, 600, 1800, 300));
    getcmb->setGeometry(twipsrect(1980, 560, 4480, 360));
    Label2->setGeometry(twipsrect(120, 1080, 3000, 300));
    Text1->setGeometry(twipsrect(120, 1400, 5280, 360));
    Command3->setGeometry(twipsrect(5460, 1400, 1000, 360));
    run_cmd->setGeometry(twipsrect(2460, 2040, 1280, 420));
    end_cmd->setGeometry(twipsrect(3840, 2040, 1280, 420));
    help_cmd->setGeometry(twipsrect(5220, 2040, 1240, 420));
    // No button may become the dialog's default, so Enter in the file field presses neither 実行 nor
    // 終了.
    for (QPushButton* b : { Command3, run_cmd, end_cmd, help_cmd })
        b->setAutoDefault(false);

    // Single shot: Timer1_Timer() restarts the timer with each tick's own interval only after the
    // tick has returned.
    Timer1->setSingleShot(true);
    // Double clicks on these two widgets are caught in eventFilter().
    meigaralbl->installEventFilter(this);
    Text1->installEventFilter(this);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(run_cmd, &QPushButton::clicked, this, [this] { run_cmd_Click(); });
    connect(end_cmd, &QPushButton::clicked, this, [this] { end_cmd_Click(); });
    connect(help_cmd, &QPushButton::clicked, this, [this] { help_cmd_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void dailyget_Form::tell(std::string_view text, bool critical)
{
    app_.prompter.message(text, platform::kProductTitle,
        { platform::Buttons::Ok, critical ? platform::Icon::Critical : platform::Icon::Exclamation });
}

// Runs once, from the first showEvent(). It resets the polling state, loads the saved file path,
// selects the code-file kind and asks whether to run in batch mode. A Yes answer is stored as -1
// and a No as 0.
void dailyget_Form::Form_Load()
{
    state_ = {};
    config::loadregistry(app_.registryaccess(), config::kDailyGetGroup);
    Text1->setText(QString::fromStdString(app_.registry_values.DailyGetMeigaraFile));
    getcmb->setCurrentIndex(update::kCodeFileKind);
    state_.lists.get_max = app_.db.stock_count;
    const platform::Answer a = app_.prompter.message(
        update::kBatchQuestion, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, 2 });
    if (a == platform::Answer::Yes) {
        state_.batch_mode = -1;
    } else {
        state_.batch_mode = 0;
        // One code at a time: the code is short, so the progress bar starts where the code ends.
        ProgressBar1->setGeometry(getcmb->x(), ProgressBar1->y(), getcmb->width(), ProgressBar1->height());
        // In twips, the code label becomes 1800 − 1200 = 600 wide. Starting at 1320, it ends at
        // 1920, before the progress bar, which now starts at getcmb's x of 1980.
        meigaracodelbl->resize(Label1->width() - meigaralbl->width(), meigaracodelbl->height());
    }
    state_.wait_flag = 0;
}

// The dialog opens at the current path. An empty result (cancel) leaves the field unchanged. The
// window is brought to front either way.
void dailyget_Form::Command3_Click()
{
    platform::FileDialogSetup setup;
    setup.title = "ファイルを開く";
    setup.filter_name = "日中足データ取得銘柄ファイル";
    setup.pattern = "*"; // every file, as the dialog's "*.*" means it
    setup.start = Text1->text().toStdString();
    const std::string chosen = platform::runfiledialog(platform::makefiledialog(this, setup));
    if (!chosen.empty())
        Text1->setText(QString::fromStdString(chosen));
    store::bringtofront(app_.windows, "dailyget_Form");
}

void dailyget_Form::Text1_DblClick() { Command3_Click(); }

// Returns the window to its ready state after a refused or ended run.
void dailyget_Form::idle()
{
    run_cmd->setEnabled(true);
    ProgressBar1->hide();
}

// Builds the code list, starts the run and then hands over to the timer. Any refusal or error
// re-enables 実行 through idle() and returns before the timer starts.
void dailyget_Form::run_cmd_Click()
{
    store::Database& db = app_.db;
    run_cmd->setEnabled(false);
    ProgressBar1->show();
    update::IntradayState& lists = state_.lists;
    lists.get_pos = 0;
    const store::StoreOptions options = chart::storeoptions(app_.settings, app_.folders, app_.chart_window);
    try {
        const int kind = getcmb->currentIndex();
        lists.get_count = 0;
        // The code-file kind reads the named file. Market kinds first build the market list files,
        // reporting progress as a percent, and then read the list that kind maps to. An
        // out-of-range index such as -1 reads nothing, so get_count stays 0 and the no-codes
        // message follows.
        if (kind == update::kCodeFileKind) {
            update::intradaycodecheck(lists, fs::path(Text1->text().toStdString()), true, db, app_.prompter);
        } else if (kind >= 0 && kind < update::kCodeFileKind) {
            update::marketlistfiles(lists, db, options.system_dir, app_.clock,
                [this](double percent) { ProgressBar1->setValue(static_cast<int>(percent)); });
            const int list = update::kKindLists[static_cast<std::size_t>(kind)];
            update::intradaycodecheck(
                lists, lists.list_files[static_cast<std::size_t>(list)], false, db, app_.prompter);
        }
        if (lists.get_count < 1) {
            app_.prompter.message(
                update::kNoCodesText, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Critical });
            idle();
            return;
        }
        // The services carry the data record of the current chart slot (0 when none), and the
        // shadow check is on only when the setting equals 1.
        const update::RunServices services { options, app_.settings.bus.daily_random_dir,
            app_.registry_values.DaytimeFilecount, datarecord(db, db.cur_slot.index),
            app_.settings.chartaction.daily_hige_check == 1, app_.prompter, app_.clock };
        if (update::intradayrunstart(db, services) == update::RunStart::Refused) {
            idle();
            return;
        }
    } catch (const std::runtime_error&) {
        // The code file or the lists cannot be read, or the intraday files cannot be rotated (file and
        // filesystem errors are runtime errors too).
        tell(update::kIntradayFilesMissing, true);
        idle();
        return;
    }
    // The per-run counters are reset only once the run has started, just before the first tick.
    state_.retry_count = 0;
    state_.pass_answers = 0;
    state_.pass_quotes = 0;
    state_.unusable_told = false;
    showMinimized();
    Timer1->start(update::kChainMilliseconds);
}

// Reloads the current slot's price series, plus its intraday bars when `intraday` is set, and the
// second slot's series, then redraws the chart. A slot whose record is 0 is skipped.
void dailyget_Form::reloadchart(bool intraday)
{
    store::Database& db = app_.db;
    const store::StoreOptions options = chart::storeoptions(app_.settings, app_.folders, app_.chart_window);
    const double today = store::ustoday(app_.clock);
    if (const int record = datarecord(db, db.cur_slot.index)) {
        if (intraday)
            store::loadintradaybars(db, record, app_.registry_values.DaytimeFilecount,
                app_.settings.bus.daily_random_dir, app_.settings.chartaction.daily_hige_check == 1);
        store::reportseriesload(db, app_.prompter, store::loadpriceseries(db, options, record, today));
    }
    if (const int record = datarecord(db, db.second_slot.index))
        store::reportseriesload(db, app_.prompter, store::loadsecondseries(db, options, record, today));
    chart::chartredraw(app_.chartcontext());
}

void dailyget_Form::Timer1_Timer()
{
    // While a tick's request yields to the event loop, tick_.running() is true, so a timeout
    // delivered then is dropped. After unloading, no tick starts.
    if (tick_.running() || unloaded_)
        return;
    Timer1->stop();
    const store::StoreOptions options = chart::storeoptions(app_.settings, app_.folders, app_.chart_window);
    update::QuoteSource source = update::intradaysource(config::inifilepath(app_.folders));
    // The request lets the window's events run, so the charts stay usable while it waits; this window's own
    // controls and its close wait for the tick's end.
    source.options.yield = [] {
        QCoreApplication::processEvents();
        return false;
    };
    const update::PollingServices services { app_.db, app_.http, source, options.system_dir, options.random_dir,
        app_.settings.bus.daily_random_dir, app_.registry_values.DaytimeFilecount, app_.clock,
        [this](const std::string& label, double percent) {
            meigaracodelbl->setText(QString::fromStdString(label));
            ProgressBar1->setValue(static_cast<int>(percent));
        } };
    // Disabling the whole window keeps its controls from acting while the tick's yield processes
    // events.
    setEnabled(false);
    update::TickResult result;
    bool close_asked = false;
    {
        // The tick writes the intraday files: the end of the program waits for it, and the window closes after it.
        platform::WindowRun::Scope tick = tick_.start();
        result = update::pollingtick(state_, services);
        // end() reports whether a close was asked during the tick (see done()). That close is
        // carried out below, after the redraw.
        close_asked = tick.end();
    }
    setEnabled(true);
    if (result.redraw)
        reloadchart(true);
    switch (result.outcome) {
    case update::TickOutcome::Waited:
    case update::TickOutcome::Polled:
        // A close asked during the tick wins over the next tick.
        if (close_asked) {
            reject();
            return;
        }
        Timer1->start(result.interval_ms);
        // The notice asks nothing and the polling goes on: it stays up beside the windows while the timer runs.
        if (!result.notice.empty())
            platform::notice(app_.prompter, result.notice, platform::kProductTitle,
                { platform::Buttons::Ok, platform::Icon::Exclamation });
        return;
    case update::TickOutcome::MarketClosed:
        // The market is closed: the run button comes back before the message, and the window then
        // closes like a failed run.
        idle();
        tell(result.message, false);
        break;
    case update::TickOutcome::Failed:
        tell(result.message, true);
        break;
    }
    reject();
}

// The timer is paused for the question and the store work. Its remaining time is kept so the
// polling keeps its schedule: for example, 1500 ms left restarts it with 1500 ms. It restarts only
// if it was running and the window has not been unloaded meanwhile. std::max guards against the -1
// that QTimer::remainingTime() returns for an inactive timer.
void dailyget_Form::meigaralbl_DblClick()
{
    const bool running = Timer1->isActive();
    const int remaining = Timer1->remainingTime();
    Timer1->stop();
    store::Database& db = app_.db;
    if (app_.prompter.message(update::kRedisplayQuestion, platform::kProductTitle,
            { platform::Buttons::YesNo, platform::Icon::Information, 2 })
        == platform::Answer::Yes) {
        try {
            store::addtradingday(db, chart::storeoptions(app_.settings, app_.folders, app_.chart_window), app_.clock);
            // today_exists of -1 after adding the trading day is reported as a refusal for today's
            // US date.
            if (db.today_exists == -1)
                tell(update::confirmedrefusal(store::ustoday(app_.clock), update::kRedisplayRefusalTail), false);
        } catch (const std::runtime_error& e) {
            tell(std::string("株価ファイルを読み書きできません。\r\n") + e.what(), false);
        }
    }
    if (running && !unloaded_)
        Timer1->start(std::max(remaining, 0));
}

void dailyget_Form::end_cmd_Click() { reject(); }

void dailyget_Form::help_cmd_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

// Only the first show loads the form, so later show events keep the running state.
void dailyget_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (loaded_)
        return;
    loaded_ = true;
    Form_Load();
}

// Double clicks on the code label ask for a redisplay, and double clicks on the file field open
// the file dialog. Both are consumed, and all other events go to the default filter.
bool dailyget_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == meigaralbl) {
            meigaralbl_DblClick();
            return true;
        }
        if (watched == Text1) {
            Text1_DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Unload steps: reload the chart without intraday bars when a day was added (day_added == -1),
// stop polling and save the file path. A save error is only shown, and closing goes on.
void dailyget_Form::Form_QueryUnload()
{
    if (app_.db.day_added == -1)
        reloadchart(false);
    Timer1->stop();
    app_.registry_values.DailyGetMeigaraFile = Text1->text().toStdString();
    try {
        config::saveregistry(app_.registryaccess(), config::kDailyGetGroup);
    } catch (const std::runtime_error& e) {
        tell(e.what(), false);
    }
    const fs::path system_dir = chart::storeoptions(app_.settings, app_.folders, app_.chart_window).system_dir;
    for (std::string_view name : { update::kAnswerFile, update::kSlotWorkFile, update::kDayWorkFile }) {
        std::error_code ignored;
        // The error_code overload reports failures, such as a missing file, instead of throwing,
        // so each work file removal is attempted.
        fs::remove(system_dir / name, ignored);
    }
}

// While a tick runs, deferclose() holds the close back, and Timer1_Timer() closes the window after
// the tick. unloaded_ keeps the unload steps to one run even if done() is called again.
void dailyget_Form::done(int result)
{
    // The request under way is synchronous: the window closes once it has ended.
    if (tick_.deferclose())
        return;
    if (!unloaded_) {
        unloaded_ = true;
        Form_QueryUnload();
    }
    QDialog::done(result);
}

namespace update {

void registerdailygetform(App& app, platform::WindowRegistry& windows)
{
    // The factory builds a fresh window each time it is called. It captures `app` by reference, so
    // the App must outlive the registry. WA_DeleteOnClose makes Qt delete the window when it
    // closes.
    windows.add("dailyget_Form", [&app]() -> QWidget* {
        auto* form = new dailyget_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace update
