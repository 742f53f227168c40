// check2_Form: the screening window.
#include "analysis/check2_form.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSizePolicy>
#include <QVBoxLayout>

#include "analysis/analysis_dates.h"
#include "analysis/stock_workers.h"
#include "app/app.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "platform/date.h"
#include "platform/prompter.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_registry.h"

using namespace platform::form_widgets;
using platform::qtext;

namespace {

// kCaption is the window title until a batch's progress replaces it. kEndTitle titles the message
// shown at the end of a batch.
constexpr std::string_view kCaption = "ポルカナ（株価分析）";
constexpr std::string_view kEndTitle = "ポルカナ（株価分析終了）";
constexpr std::string_view kStartCaption = "株価チェック";
constexpr std::string_view kStopCaption = "中止";
constexpr std::string_view kAddCaption = "追加...";
constexpr std::string_view kChangeCaption = "変更...";
// The progress bar runs from 0 to 100, and ScreeningProgress::percent is set on it unchanged.
constexpr int kFullPercent = 100;

// Gives the box's text as UTF-8.
std::string text(const QLineEdit* edit) { return edit->text().toStdString(); }

// The shared styles: information for success notices, exclamation for problems.
const platform::MessageStyle kInformation { platform::Buttons::Ok, platform::Icon::Information, 1 };
const platform::MessageStyle kExclamation { platform::Buttons::Ok, platform::Icon::Exclamation, 1 };

} // namespace

// The widgets are built and wired first; Form_Load runs last so it has every field to fill.
check2_Form::check2_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
    , run_(app.shell.busy_runs.holder())
{
    setObjectName("check2_Form");
    setWindowTitle(qtext(kCaption));
    auto* layout = new QVBoxLayout(this);

    Frame1 = makegroupbox(this, "Frame1", "株価分析");
    auto* grid = new QGridLayout(Frame1);
    // Slot i is shown as number n = i + 1. The lambdas capture n, so every handler receives
    // 1..kSlots. Each file box is filtered for double-clicks and focus leaving.
    for (std::size_t i = 0; i < kSlots; ++i) {
        const int n = static_cast<int>(i) + 1;
        Kabucheck[i] = makecheckbox(Frame1, indexedname("Kabucheck", n));
        Kabucheckfile[i] = makelineedit(Frame1, indexedname("Kabucheckfile", n));
        Kabucheckfile[i]->installEventFilter(this);
        Kabuchecksearch[i] = makedialogbutton(Frame1, indexedname("Kabuchecksearch", n), "検索...");
        Kabucheckchange[i] = makedialogbutton(Frame1, indexedname("Kabucheckchange", n), kAddCaption);
        grid->addWidget(Kabucheck[i], n - 1, 0);
        grid->addWidget(Kabucheckfile[i], n - 1, 1);
        grid->addWidget(Kabuchecksearch[i], n - 1, 2);
        grid->addWidget(Kabucheckchange[i], n - 1, 3);
        connect(Kabuchecksearch[i], &QPushButton::clicked, this, [this, n] { Kabuchecksearch_Click(n); });
        connect(Kabucheckchange[i], &QPushButton::clicked, this, [this, n] { Kabucheckchange_Click(n); });
    }
    // Only the file column widens with the window.
    grid->setColumnStretch(1, 1);
    layout->addWidget(Frame1);

    auto* group = new QHBoxLayout;
    Label4 = new QLabel(qtext("分析グループ："), this);
    analysisgroup_file = makelineedit(this, "analysisgroup_file");
    Kabugroupsearch = makedialogbutton(this, "Kabugroupsearch", "検索...");
    group->addWidget(Label4);
    group->addWidget(analysisgroup_file, 1);
    group->addWidget(Kabugroupsearch);
    layout->addLayout(group);
    connect(Kabugroupsearch, &QPushButton::clicked, this, [this] { Kabugroupsearch_Click(); });

    auto* state = new QHBoxLayout;
    Label5 = new QLabel(qtext("先頭ファイル："), this);
    firstfileCombo = makecombobox(this, "firstfileCombo");
    Label2 = makelabel(this, "Label2", "銘柄コード：");
    Label2->setToolTip(qtext("｛SHIFT｝＋｛CTRL｝＋右クリックすると分析開始日、分析終了日が指定可能"));
    // Label2 is filtered so that a mouse release with modifiers reaches Label2_MouseUp.
    Label2->installEventFilter(this);
    Label1 = makelabel(this, "Label1");
    Label3 = makelabel(this, "Label3");
    // Label3 and Check1 stay hidden until Label2_MouseUp has made date lists.
    Label3->hide();
    Check1 = makecheckbox(this, "Check1", "別ファイル日付で分析");
    Check1->hide();
    state->addWidget(Label5);
    state->addWidget(firstfileCombo);
    state->addWidget(Label2);
    state->addWidget(Label1, 1);
    state->addWidget(Label3);
    state->addWidget(Check1);
    layout->addLayout(state);
    // `activated` comes only from the user, so setCurrentIndex calls made in code do not run the
    // handler.
    connect(firstfileCombo, &QComboBox::activated, this, [this](int index) { firstfileCombo_Click(index); });

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, kFullPercent);
    // The bar's row is kept while it is hidden: showing it for a batch moves no button under the pointer (中止
    // stands where 株価チェック was pressed) and leaves the window's size alone.
    QSizePolicy keeprow = ProgressBar1->sizePolicy();
    keeprow.setRetainSizeWhenHidden(true);
    ProgressBar1->setSizePolicy(keeprow);
    ProgressBar1->hide();
    layout->addWidget(ProgressBar1);

    auto* buttons = new QHBoxLayout;
    Command1 = makedialogbutton(this, "Command1", kStartCaption);
    Command2 = makedialogbutton(this, "Command2", "終了");
    Command3 = makedialogbutton(this, "Command3", "ヘルプ");
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    layout->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    Form_Load();
}

// The index is not loaded here: the batch and the first-file choice read it on a store of their own.
void check2_Form::Form_Load()
{
    // The registry group is loaded before the group path and the first file are read from it.
    config::loadregistry(app_.registryaccess(), config::kAnalysisFileGroup);
    analysisgroup_file->setText(qtext(app_.registry_values.AnalysisGroupFile));
    loadgroup();
    firstfileCombo->clear();
    // Item k - 1 holds price file k. Example: with last_price_file 3 the items are "1", "2", "3",
    // and a stored first file of 2 selects index 1.
    const int newest = app_.db.sys_header.last_price_file;
    for (int k = 1; k <= newest; ++k)
        firstfileCombo->addItem(QString::number(k));
    firstfileCombo->setCurrentIndex(app_.registry_values.AnalysisSystemFirstFile - 1);
}

void check2_Form::loadgroup()
{
    const std::string path = text(analysisgroup_file);
    // An empty path clears the group, so the slots show empty rather than keeping the previous
    // group.
    if (!path.empty())
        config::loadcheckini(app_.settings, path, app_.prompter);
    else
        app_.settings.analysisgroup = {};
    checkslotsload();
}

void check2_Form::checkslotsload()
{
    // groupslots turns the settings into kSlots entries. showslot then sets each slot's button
    // caption and tick enabling.
    const analysis::BatchSlots group = analysis::groupslots(app_.settings.analysisgroup);
    for (std::size_t i = 0; i < kSlots; ++i) {
        Kabucheck[i]->setText(qtext(group[i].title));
        Kabucheckfile[i]->setText(qtext(group[i].file.string()));
        Kabucheck[i]->setChecked(group[i].chosen);
        showslot(static_cast<int>(i) + 1);
    }
}

// Copies the slots as shown into the settings; Form_QueryUnload calls it before the group file is
// written.
void check2_Form::checkslotssave() { analysis::setgroupslots(app_.settings.analysisgroup, slotsshown()); }

analysis::BatchSlots check2_Form::slotsshown() const
{
    analysis::BatchSlots group;
    for (std::size_t i = 0; i < kSlots; ++i)
        group[i] = { Kabucheck[i]->text().toStdString(), text(Kabucheckfile[i]), Kabucheck[i]->isChecked() };
    return group;
}

void check2_Form::showslot(int slot)
{
    const auto i = static_cast<std::size_t>(slot - 1);
    // A slot counts as filled when its file box has text. Its tick can be set only then, and only
    // while no batch runs.
    const bool filled = !Kabucheckfile[i]->text().isEmpty();
    Kabucheckchange[i]->setText(qtext(filled ? kChangeCaption : kAddCaption));
    Kabucheck[i]->setEnabled(filled && !run_.running());
}

void check2_Form::Form_QueryUnload()
{
    // Order: store the group path, copy the slots into the settings, write the group file (only
    // when a path is given), then the registry. A registry failure is shown, and closing goes on.
    app_.registry_values.AnalysisGroupFile = text(analysisgroup_file);
    checkslotssave();
    if (!app_.registry_values.AnalysisGroupFile.empty())
        config::savecheckini(app_.settings, app_.registry_values.AnalysisGroupFile, app_.prompter);
    try {
        config::saveregistry(app_.registryaccess(), config::kAnalysisFileGroup);
    } catch (const std::runtime_error& e) {
        app_.prompter.message(
            std::string("設定を保存できませんでした。\r\n") + e.what(), platform::kProductTitle, kExclamation);
    }
}

void check2_Form::done(int result)
{
    // The batch ends after the run under way; its end closes the window.
    if (run_.deferclose())
        return;
    // Saving happens only when closing really goes ahead, so a deferred close saves once, at the
    // close that Command1_Click makes.
    Form_QueryUnload();
    QDialog::done(result);
}

void check2_Form::setbatchcontrols(bool running)
{
    // showslot reads run_.running(), so this is called after the run has started for the ticks to
    // be disabled during a batch.
    for (std::size_t i = 0; i < kSlots; ++i) {
        Kabucheckfile[i]->setEnabled(!running);
        Kabuchecksearch[i]->setEnabled(!running);
        Kabucheckchange[i]->setEnabled(!running);
        showslot(static_cast<int>(i) + 1);
    }
    analysisgroup_file->setEnabled(!running);
    Kabugroupsearch->setEnabled(!running);
    firstfileCombo->setEnabled(!running);
    Check1->setEnabled(!running);
    Command2->setEnabled(!running);
    Command1->setText(qtext(running ? kStopCaption : kStartCaption));
    // Command1 stays enabled in both states, since during a batch it is the 中止 button.
    Command1->setEnabled(true);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(running);
}

bool check2_Form::progress(const analysis::ScreeningProgress& p)
{
    setWindowTitle(qtext(p.caption));
    Label3->setText(qtext(p.date_label));
    Label1->setText(qtext(p.code));
    ProgressBar1->setValue(p.percent);
    // Events are processed so a click on 中止 and the new values get through mid-batch. A true
    // return asks the batch to stop.
    QApplication::processEvents();
    return run_.stopasked();
}

void check2_Form::Command1_Click()
{
    // A press during a batch only asks the run to stop. The button is disabled until
    // setbatchcontrols(false) re-enables it.
    if (run_.running()) {
        run_.stop();
        Command1->setEnabled(false);
        return;
    }
    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    analysis::BatchJob job(app_.db, options);
    // The batch uses the slots as shown, so edits not yet saved to the group file take part.
    job.group = slotsshown();
    job.date_list_mode = Check1->isChecked();
    job.analysis_first_file = app_.registry_values.AnalysisSystemFirstFile;
    job.today = platform::dateonly(app_.clock.now_local());
    job.progress = [this](const analysis::ScreeningProgress& p) { return progress(p); };
    job.notice
        = [this](std::string_view notice) { app_.prompter.message(notice, platform::kProductTitle, kInformation); };
    job.Vemoinidir = app_.folders.Vemoinidir;
    const config::Settings::ChartDisplay& display = app_.settings.chartdisplay;
    job.sar = { display.sarafinitial, display.sarafupcount, display.sarafmax };
    job.threads = analysis::workerthreads(app_.settings.chartaction.worker_threads);

    // Held until the end of this handler: the end of the program stops the run and waits for its end message.
    platform::WindowRun::Scope run = run_.start();
    setbatchcontrols(true);
    const analysis::BatchResult result = analysis::runscreeningbatch(job, cache_, state_);
    // end() reports whether a close was asked during the run. The controls come back and the
    // message is shown before that close is carried out.
    const bool close_asked = run.end();
    setbatchcontrols(false);
    QApplication::beep();
    if (!result.last_title.empty())
        setWindowTitle(qtext(std::string(analysis::kScreeningCaptionHead) + result.last_title + "）"));
    const std::string message = analysis::batchendmessage(result);
    // Only the exact kBatchDoneMessage is shown as information; any other end message gets the
    // exclamation style.
    app_.prompter.message(message, kEndTitle, message == analysis::kBatchDoneMessage ? kInformation : kExclamation);
    if (close_asked)
        close();
}

void check2_Form::Command2_Click() { close(); }

void check2_Form::Command3_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

void check2_Form::firstfileCombo_Click(int index)
{
    // Combo indexes are 0-based and price files are numbered from 1.
    const int chosen = index + 1;
    int& first = app_.registry_values.AnalysisSystemFirstFile;
    if (analysis::firstfilerefused(chosen, app_.db.sys_header.last_price_file)) {
        app_.prompter.message(analysis::kTooFewPriceFilesMessage, platform::kProductTitle, kInformation);
        // When refused, the combo returns to the stored first file.
        firstfileCombo->setCurrentIndex(first - 1);
        return;
    }
    if (chosen == first)
        return;
    // The new first file is stored before the index is read, so it stays chosen even when the
    // index is missing.
    first = chosen;
    // The dates then available, read on the side: the chart stock and the program's price-file range stay.
    const std::optional<std::vector<double>> dates = analysis::indexdailydates(
        app_.db, config::storeoptions(app_.settings, app_.folders), platform::dateonly(app_.clock.now_local()), chosen);
    // Both a missing index and an empty list give the same message.
    if (!dates || dates->empty()) {
        app_.prompter.message(analysis::kNoIndexMessage, platform::kProductTitle, kExclamation);
        return;
    }
    app_.prompter.message(
        analysis::firstfilemessage(chosen, dates->front(), dates->back()), platform::kProductTitle, kInformation);
}

void check2_Form::Kabucheckchange_Click(int slot)
{
    const auto i = static_cast<std::size_t>(slot - 1);
    // The slot's file is passed through app_.editing.file with title and path cleared, in edit
    // mode 0.
    analysis::AnalysisFileExchange& file = app_.editing.file;
    file.analysis_title.clear();
    file.analysis_path.clear();
    file.edit_analysis_file = text(Kabucheckfile[i]);
    app_.editing.edit_mode = 0;
    // Nothing changes unless the editor is accepted.
    if (!app_.windows.show_modal("checktextmake_Form"))
        return;
    Kabucheck[i]->setText(qtext(file.analysis_title));
    Kabucheckfile[i]->setText(qtext(file.analysis_path));
    // An empty returned path unticks the slot.
    if (file.analysis_path.empty())
        Kabucheck[i]->setChecked(false);
    showslot(slot);
}

void check2_Form::Kabuchecksearch_Click(int slot)
{
    const auto i = static_cast<std::size_t>(slot - 1);
    platform::FileDialogSetup setup;
    setup.title = "株価分析ファイルを指定する";
    setup.filter_name = "株価分析ファイル";
    setup.pattern = "*.txt";
    setup.start = text(Kabucheckfile[i]);
    const std::string chosen = platform::runfiledialog(platform::makefiledialog(this, setup));
    // An empty result means the dialog was cancelled.
    if (chosen.empty())
        return;
    if (chosen != text(Kabucheckfile[i])) {
        // The title is not read from the chosen file: the slot starts untitled and unticked.
        Kabucheck[i]->setText({});
        Kabucheck[i]->setChecked(false);
    }
    Kabucheckfile[i]->setText(qtext(chosen));
    showslot(slot);
    // Brought to the front again after the file dialog.
    raise();
    activateWindow();
}

void check2_Form::Kabucheckfile_LostFocus(int slot)
{
    const auto i = static_cast<std::size_t>(slot - 1);
    // Only a box emptied by the user clears the slot's title and tick.
    if (!Kabucheckfile[i]->text().isEmpty())
        return;
    Kabucheck[i]->setText({});
    Kabucheck[i]->setChecked(false);
    showslot(slot);
}

void check2_Form::Kabugroupsearch_Click()
{
    // The current group is saved first. Even after a cancel, the group is then reloaded from the
    // file just written.
    Form_QueryUnload();
    platform::FileDialogSetup setup;
    setup.title = "株価分析グループファイル";
    setup.filter_name = "株価分析グループファイル";
    setup.pattern = "*.chk";
    setup.start = app_.registry_values.AnalysisGroupFile;
    QFileDialog* dialog = platform::makefiledialog(this, setup);
    // A name not yet on disk starts a new, empty group.
    dialog->setFileMode(QFileDialog::AnyFile);
    const std::string chosen = platform::runfiledialog(dialog);
    if (!chosen.empty()) {
        app_.registry_values.AnalysisGroupFile = chosen;
        analysisgroup_file->setText(qtext(chosen));
    }
    loadgroup();
    raise();
    activateWindow();
}

void check2_Form::Label2_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    // Runs only for a right-button release with both Shift and Ctrl held, and never during a
    // batch. Other keys held as well do not stop it.
    if (run_.running() || button != Qt::RightButton || (modifiers & both) != both)
        return;
    // The dialog's result is not checked. The chosen slots with a file name are collected, and the
    // lists are handed to them.
    app_.windows.show_modal("analysisday_Form");
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 0; i < kSlots; ++i)
        if (Kabucheck[i]->isChecked() && !Kabucheckfile[i]->text().isEmpty())
            files.emplace_back(text(Kabucheckfile[i]));
    const analysis::DateListSpread spread = analysis::spreaddatelist(app_.folders.program_dir, files);
    if (!spread.failures.empty()) {
        std::string message = "株価分析日付ファイルを作成できませんでした。";
        for (const std::string& failure : spread.failures)
            message += "\r\n" + failure;
        app_.prompter.message(message, platform::kProductTitle, kExclamation);
    }
    // With no list copied, the date-list controls stay as they were.
    if (spread.copied == 0)
        return;
    app_.prompter.message(analysis::kDateListsMadeMessage, platform::kProductTitle, kInformation);
    Check1->show();
    Label3->show();
    Label3->clear();
}

bool check2_Form::eventFilter(QObject* watched, QEvent* event)
{
    // The release is passed on after handling, not consumed.
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Label2_MouseUp(mouse->button(), mouse->modifiers());
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
        // Disabled file boxes, which is the case during a batch, get no handling.
        if (watched != Kabucheckfile[i] || !Kabucheckfile[i]->isEnabled())
            continue;
        const int slot = static_cast<int>(i) + 1;
        if (event->type() == QEvent::MouseButtonDblClick) {
            Kabuchecksearch_Click(slot);
            // Consumed, so the box does not also act on the double-click.
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A dialog or another window taking the focus is not the user leaving the box.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                Kabucheckfile_LostFocus(slot);
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace analysis {

void registercheck2form(App& app, platform::WindowRegistry& windows)
{
    windows.add("check2_Form", [&app]() -> QWidget* {
        // Each request makes a new window, deleted when it closes.
        auto* form = new check2_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace analysis
