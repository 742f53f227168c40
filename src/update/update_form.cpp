// update_Form: the modal update window; its handlers read the controls and call the update window's logic.
#include "update/update_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "app/app.h"
#include "lists/picker.h"
#include "platform/date.h"
#include "platform/prompter.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "shell/busy_runs.h"
#include "update/internet_update.h"
#include "update/new_listings.h"
#include "update/ranking.h"

using platform::qtext;

namespace {

// How often a pause lets the window's events run.
constexpr int kPauseSliceMs = 20;
// What the driver's progress puts before the day being applied.
constexpr std::string_view kUpdateDayPrefix = "株価更新日付：";
// The input format that the window leaves behind for the other readers of update files.
constexpr int kInputFormatAfterClose = 2;

// The run's progress drawn into the window, for the ranking button's run (the update run draws through its
// progress callback).
class FormDisplay final : public update::RunDisplay {
public:
    // `show` is handed the progress gathered so far and returns true when a stop has been asked.
    explicit FormDisplay(std::function<bool(const update::Progress&)> show)
        : show_(std::move(show))
    {
    }
    void caption(std::string_view text) override
    {
        // Only the caption and the bar's visibility change here; `progress_` keeps the code and
        // percent of the last line(), so each call passes on the whole state.
        progress_.caption = text;
        progress_.bar_shown = true;
        // A stop request ends the ranking run by throwing RunStopped out of this callback, so the
        // run stops at its next caption or line.
        if (show_(progress_))
            throw update::RunStopped {};
    }
    void line(std::string_view code, int percent) override
    {
        progress_.code = code;
        // The bar's range is 0..100, so a count running past its total shows as full: 105 becomes
        // 100 and -3 becomes 0.
        progress_.percent = std::clamp(percent, 0, 100);
        if (show_(progress_))
            throw update::RunStopped {};
    }

private:
    std::function<bool(const update::Progress&)> show_;
    update::Progress progress_;
};

// Puts the window back to idle however its run ends, a failure escaping the run included: the window can then be
// closed, and so can the main window that waits for it.
class AfterRun {
public:
    // `restore` runs exactly once, from the destructor.
    explicit AfterRun(std::function<void()> restore)
        : restore_(std::move(restore))
    {
    }
    // The destructor runs both on a normal return and while an exception unwinds. An exception
    // leaving it during unwinding would call std::terminate, hence the catch-all.
    ~AfterRun()
    {
        try {
            restore_();
        } catch (...) {
            // The controls' setters do not fail; nothing may leave a destructor.
        }
    }
    // Without a copy, a second restore cannot run from it.
    AfterRun(const AfterRun&) = delete;
    AfterRun& operator=(const AfterRun&) = delete;

private:
    std::function<void()> restore_;
};

} // namespace

update_Form::update_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
    , run_(app.shell.busy_runs.holder())
{
    setWindowTitle(qtext(update::kUpdateWindowCaption));
    setModal(true);

    // Every control is parented to the dialog or to one of its group boxes, so Qt deletes them
    // with the window.
    different_rankfile_Check = new QCheckBox(qtext("別ファイル"), this);
    different_rankfile_Check->setToolTip(qtext("rankday.txtに分析日付をセット"));
    analysis_day_Text = new QLineEdit(this);
    different_file_Check = new QCheckBox(qtext("別ファイルで株価を連続更新"), this);
    Command5 = new QPushButton(qtext("分析"), this);
    Command5->setToolTip(qtext("｛SHIFT｝＋｛CTRL｝＋右クリックでランキング分析日付が指定可能"));
    Frame3 = new QGroupBox(qtext("ランキング分析"), this);
    Ranking_Check = new QCheckBox(qtext("株価更新と同時分析"), Frame3);
    Frame2 = new QGroupBox(qtext("株価更新ファイルの退避"), this);
    stockchange = new QCheckBox(Frame2);
    Command4 = new QPushButton(qtext("ヘルプ"), this);
    // One item only, so index 0 is the only valid index. The registry value read below is clamped
    // to it.
    InputFormat_cmb = new QComboBox(this);
    InputFormat_cmb->addItem(qtext("Ｓｔｏｃｋｄａｔ形式"));
    Command3 = new QPushButton(qtext("検索..."), this);
    Command2 = new QPushButton(qtext("終了"), this);
    Command1 = new QPushButton(qtext("株価更新"), this);
    Command1->setToolTip(qtext("｛SHIFT｝＋｛CTRL｝＋右クリックで株価補充"));
    Text1 = new QLineEdit(this);
    Frame1 = new QGroupBox(qtext("株価データフォーマット"), this);
    Check2 = new QCheckBox(qtext("ランダム形式株価データ"), Frame1);
    Check1 = new QCheckBox(qtext("ＣＳＶ形式株価データ"), Frame1);
    analysis_day_Label = new QLabel(qtext("ランキング分析日付"), this);
    update_day_Label = new QLabel(qtext("株価更新日付："), this);
    Label4 = new QLabel(qtext("入力フォーマット："), this);
    Label3 = new QLabel(qtext("株価更新用ファイル："), this);
    Label2 = new QLabel(qtext("銘柄コード："), this);
    Label2->setToolTip(qtext("ランキング分析日付が表示されている状態で、｛SHIFT｝＋｛CTRL｝＋右クリックすると"
                             "分析開始日、分析終了日が指定可能"));
    Label1 = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    // The bar stays hidden until a progress arrives with bar_shown set.
    ProgressBar1->setVisible(false);
    stop_cmd = new QPushButton(qtext("中止"), this);
    // Enabled only by setbusy(true).
    stop_cmd->setEnabled(false);

    auto* frame1 = new QVBoxLayout(Frame1);
    frame1->addWidget(Check1);
    frame1->addWidget(Check2);
    (new QVBoxLayout(Frame2))->addWidget(stockchange);
    (new QVBoxLayout(Frame3))->addWidget(Ranking_Check);
    // different_file_Check and analysis_day_Label share cell (1,2). The gesture handlers show the
    // analysis-day pair only while different_file_Check is hidden, and show different_file_Check
    // only while analysis_day_Text is hidden.
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Text1, 0, 1, 1, 2);
    grid->addWidget(Command3, 0, 3);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(InputFormat_cmb, 1, 1);
    grid->addWidget(different_file_Check, 1, 2);
    grid->addWidget(analysis_day_Label, 1, 2);
    grid->addWidget(analysis_day_Text, 1, 3);
    grid->addWidget(Frame1, 2, 0, 1, 2);
    grid->addWidget(Frame2, 2, 2);
    grid->addWidget(Frame3, 2, 3);
    grid->addWidget(different_rankfile_Check, 3, 3);
    grid->addWidget(Label2, 4, 0);
    grid->addWidget(Label1, 4, 1);
    grid->addWidget(update_day_Label, 4, 2);
    grid->addWidget(ProgressBar1, 5, 0, 1, 4);
    grid->addWidget(Command1, 6, 0);
    grid->addWidget(Command5, 6, 1);
    grid->addWidget(Command4, 6, 2);
    grid->addWidget(Command2, 6, 3);
    grid->addWidget(stop_cmd, 5, 4);

    // These five start hidden. Only the mouse gestures in the *_MouseUp handlers show them, and
    // nothing here hides them again.
    for (QWidget* hidden : { static_cast<QWidget*>(different_rankfile_Check), static_cast<QWidget*>(analysis_day_Text),
             static_cast<QWidget*>(different_file_Check), static_cast<QWidget*>(analysis_day_Label),
             static_cast<QWidget*>(update_day_Label) })
        hidden->setVisible(false);

    // The presses of the update button are taken from its mouse events, so a press runs once and is followed by
    // no click; a click that arrives without a press comes from the keyboard.
    Command1->installEventFilter(this);
    // Command5, Frame3 and Label2 are watched for button releases, analysis_day_Text for its
    // double click and its focus loss, and Text1 for a left release.
    Command5->installEventFilter(this);
    Frame3->installEventFilter(this);
    Label2->installEventFilter(this);
    analysis_day_Text->installEventFilter(this);
    Text1->installEventFilter(this);
    // With autoDefault off, Enter in a line edit does not press Command1 or Command5 as the
    // dialog's default button.
    Command1->setAutoDefault(false);
    Command5->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &update_Form::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &update_Form::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &update_Form::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &update_Form::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &update_Form::Command5_Click);
    // This only records the request. A run sees it when its progress callback returns
    // run_.stopasked().
    connect(stop_cmd, &QPushButton::clicked, this, [this] { run_.stop(); });
    // textEdited fires on user edits only, not on setText, so each setText in this file is
    // followed by an explicit Text1_Change().
    connect(Text1, &QLineEdit::textEdited, this, &update_Form::Text1_Change);

    // Form_Load.
    Text1->setText(qtext(app_.settings.bus.update_file));
    // Sets the caption of the stockchange box from the loaded path.
    Text1_Change();
    analysis_day_Text->setText(qtext(platform::formatdate(platform::dateonly(app_.clock.now_local()))));
    // This fills app_.registry_values. `r` below refers to it, so it sees the loaded values.
    config::loadregistry(app_.registryaccess(), config::kUpdateGroup);
    const config::RegistryValues& r = app_.registry_values;
    Check1->setChecked(r.CsvUpdate != 0);
    Check2->setChecked(r.RondomUpdate != 0);
    stockchange->setChecked(r.StockChange != 0);
    // An index out of range, such as -1 or 3, falls back to 0.
    InputFormat_cmb->setCurrentIndex(
        r.InputFormat >= 0 && r.InputFormat < InputFormat_cmb->count() ? r.InputFormat : 0);
    Ranking_Check->setChecked(r.RankingSynchro != 0);
}

void update_Form::showEvent(QShowEvent* event)
{
    // The opener is caught only on the first show, and only when another window is active. The
    // QPointer in the header becomes null if that window is deleted.
    if (!activated_ && QApplication::activeWindow() != this)
        opener_ = QApplication::activeWindow();
    QDialog::showEvent(event);
    // singleShot(0) defers Form_Activate until the event loop runs, after the show has finished.
    // `activated_` keeps later show events from running it again.
    if (!activated_) {
        activated_ = true;
        // The job of the mode runs once the window is up, as its activation does.
        QTimer::singleShot(0, this, &update_Form::Form_Activate);
    }
}

void update_Form::Form_Activate()
{
    // A window closed before its activation came (the download window closed meanwhile) runs no job.
    if (!isVisible())
        return;
    setWindowTitle(qtext(update::kUpdateWindowCaption));
    const int mode = app_.update_window.update_mode;
    // Set before the job starts, so a close during the job defers rather than being refused
    // silently.
    mode_job_ = mode == update::kDownloadedFileMode || mode == update::kInternetMode;
    if (mode == update::kDownloadedFileMode) {
        // For example, with program_dir "C:/app" the box reads C:/app/yahoo/YahooHtm.txt.
        Text1->setText(qtext((app_.folders.program_dir / "yahoo" / "YahooHtm.txt").string()));
        Text1_Change();
        InputFormat_cmb->setCurrentIndex(0);
        // Synchronous: the run has ended, or was refused, by the time this returns. The format and
        // the path are then put back to index 0 and to the settings' file before the close.
        Command1_Click();
        InputFormat_cmb->setCurrentIndex(0);
        Text1->setText(qtext(app_.settings.bus.update_file));
        Text1_Change();
        // Closes even when Command1_Click was refused because a run was already under way.
        Command2_Click();
    } else if (mode == update::kInternetMode) {
        internetupdate();
        Command2_Click();
    }
}

void update_Form::setbusy(bool busy)
{
    // Command3 (browse) and Command4 (help) stay usable during a run.
    for (QPushButton* b : { Command1, Command5, Command2 })
        b->setEnabled(!busy);
    stop_cmd->setEnabled(busy);
}

void update_Form::showprogress(const update::Progress& p)
{
    // An empty caption or update_day leaves the previous text in place.
    if (!p.caption.empty())
        setWindowTitle(qtext(p.caption));
    Label1->setText(qtext(p.code));
    if (!p.update_day.empty())
        update_day_Label->setText(qtext(p.update_day));
    ProgressBar1->setValue(p.percent);
    ProgressBar1->setVisible(p.bar_shown);
    // Runs the event loop inside the synchronous run, so 中止 clicks and repaints get through.
    // Re-entry into a start button is blocked by setbusy and by run_.start() refusing.
    QApplication::processEvents();
}

update::UpdateChoices update_Form::choices() const
{
    update::UpdateChoices choices;
    choices.csv = Check1->isChecked();
    choices.database = Check2->isChecked();
    choices.ranking = Ranking_Check->isChecked();
    choices.save_file = stockchange->isChecked();
    return choices;
}

update::UpdatePaths update_Form::paths() const
{
    const config::Settings::Bus& bus = app_.settings.bus;
    // Aggregate initialisation: the order must follow UpdatePaths' field order.
    return { bus.datasave_dir, bus.systemsave_dir, bus.meisai_file, bus.csvday_dir, bus.csvweek_dir };
}

void update_Form::internetupdate()
{
    platform::WindowRun::Scope run = run_.start();
    // A refused start returns before any control is touched.
    if (run.refused())
        return;
    setbusy(true);
    Command1->setText(qtext("株価補充"));
    // The job writes the analysis day from its progress (below), so the user cannot edit it
    // meanwhile.
    analysis_day_Text->setReadOnly(true);
    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    const update::RankingSetup ranking
        = update::rankingsetup(app_.settings, app_.registry_values, app_.folders.Vemoinidir);
    update::UpdateContext context { app_.db, options, paths(), choices(), app_.update_window.run, app_.prompter,
        app_.clock,
        [this](const update::Progress& p) {
            showprogress(p);
            // When the update day begins with the prefix, the text after it goes into the
            // analysis-day box. substr counts bytes, matching the byte length of the UTF-8 prefix.
            if (p.update_day.starts_with(kUpdateDayPrefix))
                analysis_day_Text->setText(qtext(std::string_view(p.update_day).substr(kUpdateDayPrefix.size())));
            return run_.stopasked();
        },
        app_.shell.last_data_date, app_.registry_values.DaytimeFilecount, &ranking,
        analysis_day_Text->text().toStdString() };
    // The box text and the combo index are saved here, because the job overwrites both; `idle`
    // restores them.
    const QString analysis_day = analysis_day_Text->text();
    const int input_format = InputFormat_cmb->currentIndex();
    InputFormat_cmb->setCurrentIndex(0); // the day files are Stockdat files
    update::DownloadJob job { context, update::programsteps(), app_.http,
        update::quotesource(config::inifilepath(app_.folders)), app_.update_window,
        [this](double seconds) {
            QElapsedTimer timer;
            timer.start();
            while (!run_.stopasked() && timer.elapsed() < static_cast<qint64>(seconds * 1000)) {
                QApplication::processEvents();
                QThread::msleep(kPauseSliceMs);
            }
        },
        config::inifilepath(app_.folders) };
    // Declared after `context` and `job`, so it is destroyed before them and can still read
    // context.last_data_date, even when internetupdate throws.
    const AfterRun idle([&] {
        app_.shell.last_data_date = context.last_data_date;
        // A negative rank_file_no means the run produced no ranking file, so the shell keeps its
        // own number.
        if (app_.update_window.run.rank_file_no >= 0)
            app_.shell.rank_file_no = app_.update_window.run.rank_file_no;
        InputFormat_cmb->setCurrentIndex(input_format);
        analysis_day_Text->setText(analysis_day);
        analysis_day_Text->setReadOnly(false);
        Command1->setText(qtext("株価更新"));
        setWindowTitle(qtext(update::kUpdateWindowCaption));
        ProgressBar1->setVisible(false);
        setbusy(false);
        run.end();
    });
    // Synchronous. An exception propagates to the caller after `idle` has restored the window.
    update::internetupdate(job);
}

void update_Form::Command1_Click()
{
    platform::WindowRun::Scope scope = run_.start();
    // Refused while a run is under way, for example a second press reaching here through
    // processEvents.
    if (scope.refused())
        return;
    setbusy(true);
    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    const update::RankingSetup ranking
        = update::rankingsetup(app_.settings, app_.registry_values, app_.folders.Vemoinidir);
    update::UpdateContext context { app_.db, options, paths(), choices(), app_.update_window.run, app_.prompter,
        app_.clock,
        [this](const update::Progress& p) {
            showprogress(p);
            return run_.stopasked();
        },
        app_.shell.last_data_date, app_.registry_values.DaytimeFilecount, &ranking,
        analysis_day_Text->text().toStdString() };
    // The new-listing registration, handed to the run with the HTTP client and the sources named
    // in the ini file.
    update::ListingStep listings = [this](update::UpdateContext& c, update::UpdateRun& run) {
        update::newlistingregister(c, run, app_.http, update::newlistingsources(config::inifilepath(app_.folders)));
    };
    {
        // The inner block makes `idle` restore the window before the beep. The beep and the
        // activation happen only when the run returns normally.
        const AfterRun idle([&] {
            app_.shell.last_data_date = context.last_data_date;
            if (app_.update_window.run.rank_file_no >= 0)
                app_.shell.rank_file_no = app_.update_window.run.rank_file_no;
            setWindowTitle(qtext(update::kUpdateWindowCaption));
            ProgressBar1->setVisible(false);
            setbusy(false);
            scope.end();
        });
        update::updatewindowrun(context, update::programsteps(), listings,
            { Text1->text().toStdString(), different_file_Check->isChecked(), app_.update_window.download_reserved });
    }
    QApplication::beep();
    activateWindow();
}

void update_Form::Command1_MouseDown(int button, int shift)
{
    // command1press turns the button code and the modifier mask into one of three actions.
    switch (update::command1press(button, shift)) {
    case update::PressAction::AskSupplement:
        switch (update::asksupplement(app_.prompter)) {
        case update::SupplementChoice::Download:
            internetupdate();
            break;
        case update::SupplementChoice::Update:
            Command1_Click();
            break;
        case update::SupplementChoice::Nothing:
            break;
        }
        break;
    case update::PressAction::AskStartIndex:
        // Only stores the start index for a later download; nothing runs now.
        app_.update_window.download_start_index = update::askstartindex(app_.prompter, app_.db.stock_count);
        break;
    case update::PressAction::Run:
        Command1_Click();
        break;
    }
}

void update_Form::Command2_Click() { close(); }

void update_Form::Command3_Click()
{
    const QString name
        = QFileDialog::getOpenFileName(this, QString(), Text1->text(), qtext("株価更新ファイル (*.txt *.csv *.htm)"));
    if (!name.isEmpty()) {
        Text1->setText(name);
        Text1_Change();
    }
    // Brings this window back to the front after the file dialog.
    raise();
    activateWindow();
}

void update_Form::Command4_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

void update_Form::Command5_Click()
{
    // Checked before the period is asked, so no prompt appears during a run. run_.start() below is
    // the second guard.
    if (run_.running())
        return;
    const std::optional<int> period = update::askrankingperiod(app_.prompter);
    if (period) {
        platform::WindowRun::Scope run = run_.start();
        if (run.refused())
            return;
        setbusy(true);
        const AfterRun idle([&] {
            setWindowTitle(qtext(update::kUpdateWindowCaption));
            ProgressBar1->setVisible(false);
            setbusy(false);
            run.end();
        });
        const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
        const update::RankingSetup setup
            = update::rankingsetup(app_.settings, app_.registry_values, app_.folders.Vemoinidir);
        // A stop request reaches the ranking as RunStopped thrown from FormDisplay.
        FormDisplay display([this](const update::Progress& p) {
            showprogress(p);
            return run_.stopasked();
        });
        const update::RankingJob job { app_.db, options, setup, display, app_.prompter, *period };
        const update::RankingButtonResult r = update::rankingdaterun(
            job, { analysis_day_Text->text().toStdString(), different_rankfile_Check->isChecked() });
        // A negative number means no ranking file was made.
        if (r.rank_file_no >= 0)
            app_.shell.rank_file_no = r.rank_file_no;
    }
    // Reset after a chosen period or a cancelled prompt. A refused start or an exception returns
    // before this line.
    app_.update_window.run.ranking_period = 0;
}

void update_Form::Command5_MouseUp(int button, int shift)
{
    // Shown only while different_file_Check is hidden, because the two would share a grid cell.
    if (update::hiddengesture(button, shift) && different_file_Check->isHidden()) {
        analysis_day_Text->setVisible(true);
        analysis_day_Label->setVisible(true);
    }
}

void update_Form::Frame3_MouseUp(int button, int shift)
{
    // The rank-file box needs both analysis-day controls to be visible first.
    if (update::hiddengesture(button, shift) && !analysis_day_Text->isHidden() && !analysis_day_Label->isHidden())
        different_rankfile_Check->setVisible(true);
}

void update_Form::Label2_MouseUp(int button, int shift)
{
    if (!update::hiddengesture(button, shift))
        return;
    // With the analysis day shown, the gesture opens the analysis-day window and then makes
    // rankday. Otherwise it reveals the update-file controls.
    if (!analysis_day_Text->isHidden()) {
        app_.windows.show_modal("analysisday_Form");
        const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
        try {
            // Only a true result reveals the rank-file box. A runtime_error is reported, and the
            // box stays hidden.
            if (update::makerankday(app_.folders.program_dir, options.system_dir, app_.prompter))
                different_rankfile_Check->setVisible(true);
        } catch (const std::runtime_error& e) {
            app_.prompter.message(
                "ランキング分析日付ファイル（rankday.txt）を作成できませんでした。\r\n" + std::string(e.what()),
                platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Critical, 1 });
        }
        return;
    }
    app_.prompter.message("株価更新用別ファイル（updatefile.txt）を指定して下さい。", platform::kProductTitle,
        { platform::Buttons::Ok, platform::Icon::Information, 1 });
    different_file_Check->setVisible(true);
    update_day_Label->setVisible(true);
    // Cleared so that no day from an earlier run shows.
    update_day_Label->clear();
}

void update_Form::analysis_day_Text_DblClick()
{
    const std::string date = lists::pickmodal(app_.windows, "calendar_Form", app_.lists.calendar_date);
    // An empty result means nothing was picked, so the box keeps its date.
    if (!date.empty())
        analysis_day_Text->setText(qtext(date));
}

void update_Form::analysis_day_Text_LostFocus()
{
    // Repaired against today's date on each focus loss.
    analysis_day_Text->setText(qtext(update::repairedanalysisday(
        analysis_day_Text->text().toStdString(), platform::dateonly(app_.clock.now_local()))));
}

void update_Form::Text1_Change()
{
    const update::StockChangeCaption c = update::stockchangecaption(Text1->text().toStdString());
    stockchange->setText(qtext(c.caption));
    // The `clear` flag unchecks the box; otherwise the user's choice stays.
    if (c.clear)
        stockchange->setChecked(false);
}

void update_Form::Text1_Click() { }

bool update_Form::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only mouse button events are converted to the button code and modifier mask of the handlers.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int button = platform::mousebuttoncode(mouse->button());
        const int shift = platform::shiftmask(mouse->modifiers());
        if (watched == Command1) {
            // The press acts; its release and a double click's second press must not act again.
            if (type == QEvent::MouseButtonPress && Command1->isEnabled())
                Command1_MouseDown(button, shift);
            // Every mouse button event on Command1 is consumed, so the button never emits clicked
            // from the mouse, and a disabled button ignores presses.
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            // A left release on Command5 goes on to the button, which then emits clicked. Other
            // buttons go to the gesture handler.
            if (watched == Command5 && button != update::kLeftButton)
                Command5_MouseUp(button, shift);
            else if (watched == Frame3)
                Frame3_MouseUp(button, shift);
            else if (watched == Label2)
                Label2_MouseUp(button, shift);
            else if (watched == Text1 && button == update::kLeftButton)
                Text1_Click();
        }
        if (watched == analysis_day_Text && type == QEvent::MouseButtonDblClick) {
            analysis_day_Text_DblClick();
            // Consumed, so the line edit does not also handle the double click.
            return true;
        }
    }
    // FocusOut is not consumed: the edit still updates its own state.
    if (watched == analysis_day_Text && type == QEvent::FocusOut)
        analysis_day_Text_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void update_Form::closeEvent(QCloseEvent* event)
{
    if (run_.running()) {
        // The job of the mode ends in the window's closing anyway: a close asks it to stop after the stock or the
        // step under way, and the window closes after it. A run the user started here keeps its window.
        if (mode_job_)
            run_.deferclose();
        // Ignoring the event keeps the window open, whether the close was deferred or refused.
        event->ignore();
        return;
    }
    // The settings are saved before the window hides.
    Form_QueryUnload();
    // The focus goes back to the window that opened this one; left to itself it would go nowhere.
    hide();
    if (opener_) {
        opener_->raise();
        opener_->activateWindow();
    }
    QDialog::closeEvent(event);
}

void update_Form::reject()
{
    // Escape during a run is ignored outright, with no deferred close, unlike the close box.
    if (!run_.running())
        close();
}

void update_Form::Form_QueryUnload()
{
    config::RegistryValues& r = app_.registry_values;
    r.CsvUpdate = Check1->isChecked() ? 1 : 0;
    r.RondomUpdate = Check2->isChecked() ? 1 : 0;
    r.StockChange = stockchange->isChecked() ? 1 : 0;
    r.InputFormat = InputFormat_cmb->currentIndex();
    r.RankingSynchro = Ranking_Check->isChecked() ? 1 : 0;
    try {
        // A failed save is reported, and the close still goes ahead.
        config::saveregistry(app_.registryaccess(), config::kUpdateGroup);
    } catch (const std::runtime_error& e) {
        app_.prompter.message(
            e.what(), platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Critical, 1 });
    }
    // `input_format` is a separate field from InputFormat, set after the save.
    r.input_format = kInputFormatAfterClose;
}

namespace update {

void registerupdateform(App& app, platform::WindowRegistry& windows)
{
    // `app` is captured by reference, so App must outlive the registry's factory.
    windows.add("update_Form", [&app]() -> QWidget* {
        auto* form = new update_Form(app);
        // Each close deletes the form; the next opening builds a new one.
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace update
