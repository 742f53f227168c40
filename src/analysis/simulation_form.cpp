// simulation_Form: the trade simulator's modal window: settings, condition editing, field checks and the run.
#include "analysis/simulation_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "analysis/definition_file.h"
#include "analysis/editor_modes.h"
#include "analysis/simulation_report.h"
#include "analysis/stock_workers.h"
#include "app/app.h"
#include "lists/picker.h"
#include "platform/date.h"
#include "platform/mouse_buttons.h"
#include "platform/prompter.h"
#include "platform/qt/elided_label.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "store/text_helpers.h"

using namespace platform::form_widgets;
using platform::qtext;

namespace {

// The field's text converted to std::string through QString::toStdString, which yields UTF-8.
std::string stdtext(const QLineEdit* field) { return field->text().toStdString(); }

// Command3 swaps between these two captions in setrunning, so the same button starts a run and
// stops it.
constexpr std::string_view kStartCaption = "売買検証";
constexpr std::string_view kStopCaption = "中止";

} // namespace

// Builds every control and lays it out. run_ is tied to the application's busy-run holder, which
// is how the end of the program learns that this window has a run under way.
simulation_Form::simulation_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
    , run_(app.shell.busy_runs.holder())
{
    setObjectName("simulation_Form");
    setModal(true);
    setWindowTitle(qtext(analysis::kSimulationCaption));

    Frame1 = makegroupbox(this, "Frame1", "シミュレーション条件");
    auto* conditions = new QGridLayout(Frame1);
    const char* const analysis_names[] = { "第二分析", "第三分析" };
    // Each side takes one row for its radio button and then kSidesTexts rows for its analyses. So
    // top is 0 for buy and 4 for sell, and the buy conditions sit in rows 1–3 and the sell
    // conditions in rows 5–7.
    for (int side = 0; side < 2; ++side) {
        auto* option = makeradiobutton(Frame1, indexedname("sim_Option", side));
        sim_Option[static_cast<std::size_t>(side)] = option;
        const int top = side * (analysis::kSidesTexts + 1);
        conditions->addWidget(option, top, 0, 1, 3);
        for (int k = 0; k < analysis::kSidesTexts; ++k) {
            const int index = side * analysis::kSidesTexts + k;
            if (k > 0) {
                // Only the second and third analyses get a label in column 0. Label2 is filled at
                // index side * 2 + k − 1, which gives buy 0 and 1, sell 2 and 3.
                QLabel* caption = makelabel(Frame1, indexedname("Label2", side * 2 + k - 1), analysis_names[k - 1]);
                Label2[static_cast<std::size_t>(side * 2 + k - 1)] = caption;
                conditions->addWidget(caption, top + 1 + k, 0);
            }
            QLineEdit* condition = makelineedit(Frame1, indexedname("sim_Text", index));
            sim_Text[static_cast<std::size_t>(index)] = condition;
            // A condition is longer than its box: the tooltip always holds the whole of it.
            connect(condition, &QLineEdit::textChanged, condition, [condition](const QString& text) {
                condition->setToolTip(text);
                if (!condition->hasFocus())
                    condition->setCursorPosition(0);
            });
            select_Command[static_cast<std::size_t>(index)]
                = makebutton(Frame1, indexedname("select_Command", index), "変更...");
            conditions->addWidget(sim_Text[static_cast<std::size_t>(index)], top + 1 + k, 1);
            conditions->addWidget(select_Command[static_cast<std::size_t>(index)], top + 1 + k, 2);
            // index is captured by value, so each 変更... button opens the editor for its own
            // condition.
            connect(select_Command[static_cast<std::size_t>(index)], &QPushButton::clicked, this,
                [this, index] { select_Command_Click(index); });
        }
    }
    // Mouse presses on the frame reach Frame1_MouseDown through eventFilter. That is how a right
    // click sets the two execution options.
    Frame1->installEventFilter(this);

    auto* period = new QGridLayout;
    Label1[0] = makelabel(this, "Label1_0", "シミュレーション開始日：");
    Label1[1] = makelabel(this, "Label1_1", "シミュレーション終了日：");
    Label1[4] = makelabel(this, "Label1_4", "第二銘柄：");
    for (int i = 0; i < 2; ++i) {
        simdate_Text[static_cast<std::size_t>(i)] = makelineedit(this, indexedname("simdate_Text", i));
        period->addWidget(Label1[static_cast<std::size_t>(i)], i, 0);
        period->addWidget(simdate_Text[static_cast<std::size_t>(i)], i, 1);
        // The filter sends double-clicks on the date fields to the calendar and focus loss to the
        // date check.
        simdate_Text[static_cast<std::size_t>(i)]->installEventFilter(this);
    }
    meigaracode2_Text = makelineedit(this, "meigaracode2_Text");
    meigaracode2_Text->installEventFilter(this);
    period->addWidget(Label1[4], 2, 0);
    period->addWidget(meigaracode2_Text, 2, 1);

    Frame2 = makegroupbox(this, "Frame2", "売買銘柄の選択");
    auto* stocks = new QGridLayout(Frame2);
    analysis_Option[0] = makeradiobutton(Frame2, "analysis_Option_0", "上場分析市場：");
    analysis_Option[1] = makeradiobutton(Frame2, "analysis_Option_1", "個別分析銘柄：");
    jyoujyoucombo = makecombobox(Frame2, "jyoujyoucombo");
    // The combo's items follow kMarketNames in order, so jyoujyoucombo's index is the position in
    // that list that the settings store.
    for (std::string_view market : analysis::kMarketNames)
        jyoujyoucombo->addItem(qtext(market));
    meigaracode_Text = makelineedit(Frame2, "meigaracode_Text");
    meigaracode_Text->installEventFilter(this);
    for (int i = 0; i < 2; ++i)
        connect(analysis_Option[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
            [this, i] { analysis_Option_Click(i); });
    stocks->addWidget(analysis_Option[0], 0, 0);
    stocks->addWidget(jyoujyoucombo, 0, 1);
    stocks->addWidget(analysis_Option[1], 1, 0);
    stocks->addWidget(meigaracode_Text, 1, 1);

    // A result path of any length is shown cut in the middle, whole in the tooltip, and never widens the window.
    Label3 = new platform::ElidedLabel(this);
    Label3->setObjectName("Label3");
    Command3 = makebutton(this, "Command3", kStartCaption);
    Command2 = makebutton(this, "Command2", "終了");
    Command1 = makebutton(this, "Command1", "ヘルプ");
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command3);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);

    auto* whole = new QVBoxLayout(this);
    whole->addWidget(Frame1);
    whole->addLayout(period);
    whole->addWidget(Frame2);
    whole->addWidget(Label3);
    whole->addLayout(buttons);
}

// Reads the widgets into plain values. sim_Option is 1 only when the sell radio is checked.
// analysis_Option is 0 only when the market radio is checked, so it is 1 when neither radio is
// checked.
analysis::SimulationControls simulation_Form::controls() const
{
    analysis::SimulationControls c;
    c.sim_Option = sim_Option[1]->isChecked() ? 1 : 0;
    for (std::size_t side = 0; side < 2; ++side)
        c.sim_Option_caption[side] = sim_Option[side]->text().toStdString();
    for (std::size_t i = 0; i < c.sim_Text.size(); ++i)
        c.sim_Text[i] = stdtext(sim_Text[i]);
    for (std::size_t i = 0; i < 2; ++i)
        c.simdate_Text[i] = stdtext(simdate_Text[i]);
    c.meigaracode2_Text = stdtext(meigaracode2_Text);
    c.analysis_Option = analysis_Option[0]->isChecked() ? 0 : 1;
    c.jyoujyoucombo = jyoujyoucombo->currentIndex();
    c.meigaracode_Text = stdtext(meigaracode_Text);
    return c;
}

// c.sim_Option and c.analysis_Option index two-element arrays, so they must be 0 or 1;
// simulationcaptions produces only those values. A combo position outside the list becomes −1,
// which clears the selection.
void simulation_Form::showcontrols(const analysis::SimulationControls& c)
{
    sim_Option[static_cast<std::size_t>(c.sim_Option)]->setChecked(true);
    for (std::size_t side = 0; side < 2; ++side)
        sim_Option[side]->setText(qtext(c.sim_Option_caption[side]));
    for (std::size_t i = 0; i < c.sim_Text.size(); ++i)
        sim_Text[i]->setText(qtext(c.sim_Text[i]));
    for (std::size_t i = 0; i < 2; ++i)
        simdate_Text[i]->setText(qtext(c.simdate_Text[i]));
    meigaracode2_Text->setText(qtext(c.meigaracode2_Text));
    analysis_Option[static_cast<std::size_t>(c.analysis_Option)]->setChecked(true);
    meigaracode_Text->setText(qtext(c.meigaracode_Text));
    jyoujyoucombo->setCurrentIndex(
        c.jyoujyoucombo >= 0 && c.jyoujyoucombo < jyoujyoucombo->count() ? c.jyoujyoucombo : -1);
}

// Runs on every programmatic show (see showEvent), so each opening shows what the ini file holds
// at that moment, not what the window last showed.
void simulation_Form::Form_Load()
{
    config::loadsimini(app_.settings, app_.folders, app_.prompter);
    simulationcaptions();
}

void simulation_Form::simulationcaptions() { showcontrols(analysis::simulationcaptions(app_.settings.vemosimulation)); }

void simulation_Form::simulationconditions()
{
    analysis::simulationconditions(controls(), app_.settings.vemosimulation);
}

bool simulation_Form::simulationcheck() { return analysis::simulationcheck(controls(), app_.prompter); }

// Frame2's children, including the combo and the code field, are disabled through the frame.
// Command3 stays enabled so that it can act as 中止.
void simulation_Form::setrunning(bool on)
{
    Command3->setText(qtext(on ? kStopCaption : kStartCaption));
    for (QWidget* control : std::initializer_list<QWidget*> {
             Frame1, Frame2, simdate_Text[0], simdate_Text[1], meigaracode2_Text, Command2, Command1 })
        control->setEnabled(!on);
}

// The status callback pumps events while simulationrun works. That is how a second click, on 中止,
// re-enters this handler and reaches the stop branch while the first call is still running.
void simulation_Form::Command3_Click()
{
    if (run_.running()) {
        run_.stop();
        return;
    }
    // The controls are checked, copied into the settings and saved before the run, so the run
    // reads exactly what the window shows.
    if (!simulationcheck())
        return;
    simulationconditions();
    config::savesimini(app_.settings, app_.folders, app_.prompter);

    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    const auto& chart = app_.settings.chartdisplay;
    analysis::SimulationReport report({ ledger::Terms { app_.db.fee_header, app_.db.fee_table, app_.settings.tax, 0 },
        analysis::simresultpath(app_.folders.Vemoinidir), analysis::simsignalpath(app_.folders.program_dir),
        options.system_dir, platform::dateonly(app_.clock.now_local()) });
    analysis::SimulationJob job(app_.db, options, app_.settings.vemosimulation, report);
    // These come from right clicks on Frame1 and from no saved setting, so they last only as long
    // as this window instance.
    job.sim_sameday_open = sim_sameday_open;
    job.sim_close_exit = sim_close_exit;
    job.Vemoinidir = app_.folders.Vemoinidir;
    job.sar = { chart.sarafinitial, chart.sarafupcount, chart.sarafmax };
    job.threads = analysis::workerthreads(app_.settings.chartaction.worker_threads);
    // Processing events here repaints the status line and lets the 中止 click and close requests
    // through during a long run.
    job.status = [this](const std::string& text) {
        showstatus(qtext(text));
        QApplication::processEvents();
    };
    job.stop_requested = [this] { return run_.stopasked(); };

    // Held until the end of this handler: the end of the program stops the run and waits for its end message.
    platform::WindowRun::Scope run = run_.start();
    setrunning(true);
    const analysis::SimulationResult result = analysis::simulationrun(job, state_);
    // end() reports whether a close was asked for while the run held the window. The close is
    // carried out below, after the results have been shown.
    const bool close_asked = run.end();
    setrunning(false);

    // A notice from the run is shown whatever the outcome, before the status line is set.
    if (!result.notice.empty())
        app_.prompter.message(
            result.notice, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information, 1 });
    using Outcome = analysis::SimulationResult::Outcome;
    switch (result.outcome) {
    case Outcome::Done:
        showstatus(qtext(
            std::string(analysis::kResultLocationHead) + analysis::simresultpath(app_.folders.Vemoinidir).string()));
        break;
    case Outcome::Stopped:
        // result.stocks is the number of stocks reached before the stop, as in "（120銘柄まで）".
        showstatus(qtext("シミュレーションを中止しました（" + std::to_string(result.stocks) + "銘柄まで）。"));
        break;
    case Outcome::Failed:
        showstatus(QStringLiteral("シミュレーションを完了できませんでした。"));
        app_.prompter.message(
            result.reason, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        break;
    // A refused run adds nothing beyond any notice already shown.
    case Outcome::Refused:
        break;
    }
    // reject() would normally be deferred while a run is under way; by this point the run has
    // ended, so the window now closes.
    if (close_asked)
        reject();
}

void simulation_Form::showstatus(const QString& text)
{
    Label3->setText(text);
    Label3->setToolTip(text);
}

void simulation_Form::Command2_Click() { reject(); }

void simulation_Form::Command1_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

// Indexes outside 0–5 are ignored. side is index / 3, so index 4 edits the sell side's second
// analysis. The side's title and the chosen condition go to the editor through app_.editing and
// are read back after the modal editor returns.
void simulation_Form::select_Command_Click(int index)
{
    if (index < 0 || index >= analysis::kConditionTexts)
        return;
    const auto side = static_cast<std::size_t>(index / analysis::kSidesTexts);
    auto& exchange = app_.editing;
    exchange.sim.edit_sim_title = analysis::sidetitle(sim_Option[side]->text().toStdString());
    exchange.sim.edit_sim_analysis = stdtext(sim_Text[static_cast<std::size_t>(index)]);
    exchange.edit_mode = static_cast<int>(analysis::EditMode::simulation);
    app_.windows.show_modal("checktextmake_Form");
    // The caption is rebuilt from the head of the side and the title the editor returns, so
    // sidetitle can split it again later.
    sim_Option[side]->setText(qtext(
        std::string(side == 0 ? analysis::kBuyCaptionHead : analysis::kSellCaptionHead) + exchange.sim.edit_sim_title));
    // CR and LF are removed because the result goes back into a single-line field, and a
    // multi-line condition from the editor would otherwise carry line breaks.
    const std::string condition
        = store::removecharlong(store::removecharlong(exchange.sim.edit_sim_analysis, "\r"), "\n");
    sim_Text[static_cast<std::size_t>(index)]->setText(qtext(condition));
}

// An empty pick leaves the field unchanged. The date is checked only when the field loses focus,
// not here.
void simulation_Form::simdate_Text_DblClick(int index)
{
    const std::string picked = lists::pickmodal(app_.windows, "calendar_Form", app_.lists.calendar_date);
    if (!picked.empty())
        simdate_Text[static_cast<std::size_t>(index)]->setText(qtext(picked));
}

// The field ends with either the typed text or the saved date, as decided by simdatecheck.
void simulation_Form::simdate_Text_LostFocus(int index)
{
    const std::string kept = analysis::simdatecheck(index, controls(), app_.settings.vemosimulation, app_.prompter);
    simdate_Text[static_cast<std::size_t>(index)]->setText(qtext(kept));
}

// A text that is not a ticker code is replaced by the saved code before the picker opens. That
// way, cancelling the picker leaves a usable code in the field.
void simulation_Form::pickcode(QLineEdit* code_field, bool second_stock)
{
    std::string code = stdtext(code_field);
    if (!store::istickercode(code)) {
        const auto& s = app_.settings.vemosimulation;
        code_field->setText(qtext(second_stock ? s.sim_meigaracode2 : s.sim_meigaracode));
    }
    const std::string picked = lists::pickmodal(app_.windows, "meigaraselect2_Form", app_.lists.search_result_code);
    if (!picked.empty())
        code_field->setText(qtext(picked));
}

// The field keeps the typed, upper-cased code when it is accepted, and the saved setting
// otherwise.
void simulation_Form::leavecode(QLineEdit* code_field, bool second_stock)
{
    const std::string kept = analysis::simcodecheck(
        second_stock, stdtext(code_field), app_.db, app_.settings.vemosimulation, app_.prompter);
    code_field->setText(qtext(kept));
}

void simulation_Form::meigaracode_Text_DblClick() { pickcode(meigaracode_Text, false); }
void simulation_Form::meigaracode2_Text_DblClick() { pickcode(meigaracode2_Text, true); }
void simulation_Form::meigaracode_Text_LostFocus() { leavecode(meigaracode_Text, false); }
void simulation_Form::meigaracode2_Text_LostFocus() { leavecode(meigaracode2_Text, true); }

void simulation_Form::analysis_Option_Click(int) { }

// Only the right button with exactly Shift (1) or exactly Ctrl (2) counts. Shift+Ctrl gives 3 and
// is ignored. Yes sets the chosen option, and No clears it.
void simulation_Form::Frame1_MouseDown(int button, int shift)
{
    constexpr int kShift = 1;
    constexpr int kCtrl = 2;
    if (button != platform::kRightButton || (shift != kShift && shift != kCtrl))
        return;
    const platform::Answer answer
        = app_.prompter.message(shift == kShift ? analysis::kSameDayOpenQuestion : analysis::kCloseExitQuestion,
            platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, 1 });
    (shift == kShift ? sim_sameday_open : sim_close_exit) = answer == platform::Answer::Yes;
}

// Only programmatic shows load the settings. A spontaneous show, such as a restore from minimized,
// keeps whatever the user has typed.
void simulation_Form::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        Form_Load();
    QDialog::showEvent(event);
}

void simulation_Form::closeEvent(QCloseEvent* event)
{
    if (run_.deferclose()) {
        // The run ends first; the window closes when it has.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// 終了 and Escape both come through here, so they are deferred while a run is under way, just as the
// title-bar close is.
void simulation_Form::reject()
{
    if (run_.deferclose())
        return;
    QDialog::reject();
}

// Frame1's mouse presses are consumed after their modifiers are folded into the 1/2/4 mask that
// Frame1_MouseDown expects. For example, Shift+Alt gives 5.
bool simulation_Form::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == Frame1 && type == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int pressed = platform::mousebuttonnumber(mouse->button());
        const Qt::KeyboardModifiers m = mouse->modifiers();
        const int shift
            = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
        Frame1_MouseDown(pressed, shift);
        return true;
    }
    // A field is left when the focus moves to another control of the window, not when another window takes it;
    // nothing is checked while a run has the controls disabled.
    bool left = false;
    // Focus moving to another window or to a popup does not count as leaving the field, so opening
    // the calendar or a message box does not trigger a check.
    if (type == QEvent::FocusOut && !run_.running()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }
    const bool doubleclick = type == QEvent::MouseButtonDblClick;
    for (int i = 0; i < 2; ++i)
        if (watched == simdate_Text[static_cast<std::size_t>(i)]) {
            // The double-click is consumed, so the line edit does not also select a word.
            if (doubleclick) {
                simdate_Text_DblClick(i);
                return true;
            }
            // The focus-out is checked but not consumed, so the line edit still receives its own
            // focus-out handling below.
            if (left)
                simdate_Text_LostFocus(i);
        }
    if (watched == meigaracode_Text || watched == meigaracode2_Text) {
        const bool second = watched == meigaracode2_Text;
        if (doubleclick) {
            second ? meigaracode2_Text_DblClick() : meigaracode_Text_DblClick();
            return true;
        }
        if (left)
            second ? meigaracode2_Text_LostFocus() : meigaracode_Text_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

namespace analysis {

// The factory captures app by reference, so App must outlive every window this registry creates.
void registersimulationform(App& app, platform::WindowRegistry& windows)
{
    windows.add("simulation_Form", [&app]() -> QWidget* { return new simulation_Form(app); });
}

} // namespace analysis
