// verify_Form: the verification window: the rates, the file choice and the run.
#include "analysis/verify_form.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "analysis/stock_workers.h"
#include "app/app.h"
#include "platform/prompter.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_registry.h"

using namespace platform::form_widgets;
using platform::qtext;

namespace {

std::string stdtext(const QLineEdit* field) { return field->text().toStdString(); }

constexpr std::string_view kStartCaption = "株価検証";
constexpr std::string_view kStopCaption = "中止";
constexpr std::string_view kDesignRates[] = { "10", "-10" };

// Places a caption at a twips rectangle of fixed height 252; `right` aligns its text right and
// centres it vertically, so it ends flush against the box after it.
QLabel* label(QWidget* parent, const QString& name, std::string_view text, bool right, int left, int top, int width)
{
    constexpr int kLabelHeight = 252;
    auto* l = placed(makelabel(parent, name, text), twipsrect(left, top, width, kLabelHeight));
    if (right)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

verify_Form::verify_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
    , run_(app.shell.busy_runs.holder())
{
    setObjectName("verify_Form");
    setModal(true);
    setWindowTitle(QStringLiteral("ポルカナ（検証）"));
    setFixedSize(twipsrect(0, 0, 6600, 1560).size());

    Label3 = label(this, "Label3", "株価検証用ファイル：", true, 0, 240, 1692);
    verifyfiletxt = placed(makelineedit(this, "verifyfiletxt"), twipsrect(1800, 240, 3852, 264));
    // Filtered so that a double click opens the file dialog, as eventFilter routes it.
    verifyfiletxt->installEventFilter(this);
    searchcmd = placed(makebutton(this, "searchcmd", "検索..."), twipsrect(5760, 240, 612, 252));
    Label1 = label(this, "Label1", "目標利益率：", true, 600, 600, 1092);
    verifytxt[0] = placed(makelineedit(this, "verifytxt_0"), twipsrect(1800, 600, 612, 264));
    Label4 = label(this, "Label4", "％", false, 2520, 600, 252);
    Label6 = label(this, "Label6", "銘柄コード：", false, 2880, 600, 972);
    Label7 = label(this, "Label7", "", false, 3840, 600, 852);
    Label2 = label(this, "Label2", "ロスカット率：", true, 600, 960, 1092);
    verifytxt[1] = placed(makelineedit(this, "verifytxt_1"), twipsrect(1800, 960, 612, 264));
    Label5 = label(this, "Label5", "％", false, 2520, 960, 252);
    Command1 = placed(makebutton(this, "Command1", kStartCaption), twipsrect(2880, 960, 1092, 372));
    Command2 = placed(makebutton(this, "Command2", "終了"), twipsrect(4080, 960, 1092, 372));
    Command3 = placed(makebutton(this, "Command3", "ヘルプ"), twipsrect(5280, 960, 1092, 372));
    // Filtered for focus-out, where each rate is checked as soon as it is left.
    for (QLineEdit* rate : verifytxt)
        rate->installEventFilter(this);
    // Must run after every control is placed: it moves controls by their x positions relative to
    // Label3's right edge.
    fitlabels();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(searchcmd, &QPushButton::clicked, this, [this] { searchcmd_Click(); });
}

void verify_Form::fitlabels()
{
    const auto textwidth = [](const QLabel* l) { return l->fontMetrics().horizontalAdvance(l->text()); };
    // The file and rate captions end where their boxes begin: the column grows to the widest, and everything
    // right of it, the window's edge included, moves by as much.
    const std::initializer_list<QLabel*> captions { Label3, Label1, Label2 };
    // Label3's right edge is the single column where all three captions end. Label1 and Label2
    // share it, since they reach 600 + 1092 = 1692 twips as Label3 does.
    const int column = Label3->x() + Label3->width();
    int widest = 0;
    for (const QLabel* l : captions)
        widest = std::max(widest, textwidth(l));
    // Example: with the column at 113 px and the widest caption needing 125 px, the shift is 12.
    // Every control from x 113 onward then moves right 12, and the window widens by 12. With a
    // shift of 0, nothing moves.
    const int shift = std::max(0, widest - column);
    if (shift > 0) {
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->x() >= column)
                w->move(w->x() + shift, w->y());
        setFixedWidth(width() + shift);
    }
    // Each caption keeps at least its text's width and is right-aligned so it ends at the shifted
    // column.
    for (QLabel* l : captions) {
        const int w = std::max(l->width(), textwidth(l));
        l->setGeometry(column + shift - w, l->y(), w, l->height());
    }
    for (QLabel* l : { Label4, Label5, Label6 })
        l->resize(std::max(l->width(), textwidth(l)), l->height());
    // The code shown during a run follows its caption and may take the row up to the search button's edge.
    const int after = Label6->x() + Label6->width();
    // Label7 is moved only when Label6 grew into it. It then stretches to the search button's
    // right edge and never narrows.
    if (Label7->x() < after)
        Label7->move(after, Label7->y());
    const int right = searchcmd->x() + searchcmd->width();
    Label7->resize(std::max(Label7->width(), right - Label7->x()), Label7->height());
}

void verify_Form::setrunning(bool on)
{
    // Command1 stays enabled as the stop button; every other input is disabled for the run.
    Command1->setText(qtext(on ? kStopCaption : kStartCaption));
    for (QWidget* control :
        std::initializer_list<QWidget*> { verifyfiletxt, searchcmd, verifytxt[0], verifytxt[1], Command2, Command3 })
        control->setEnabled(!on);
}

void verify_Form::Command1_Click()
{
    // Stop only asks. This click arrives through processEvents inside the progress callback of a
    // running Command1_Click. That callback then returns stopasked() and the run ends before its
    // next stock.
    if (run_.running()) {
        run_.stop();
        return;
    }
    // The rates are read once here: a run never mixes rates, and their boxes stay disabled while it works.
    const std::optional<platform::Currency> target = analysis::verifyrate(stdtext(verifytxt[0]));
    const std::optional<platform::Currency> losscut = analysis::verifyrate(stdtext(verifytxt[1]));
    // If either box does not parse, nothing starts and both boxes keep their text.
    if (!target || !losscut) {
        app_.prompter.message(analysis::kVerifyRateRefused, platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return;
    }
    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    analysis::VerifyJob job(
        app_.db, options, ledger::Terms { app_.db.fee_header, app_.db.fee_table, app_.settings.tax, 0 });
    job.target_rate = *target;
    job.losscut_rate = *losscut;
    // A setting of 0 takes the usable cores clamped to 1..8, so 12 cores give 8. Any positive
    // setting, such as 3, is used as it is.
    job.threads = analysis::workerthreads(app_.settings.chartaction.worker_threads);
    // Returning true stops the run before the stock whose code is shown. processEvents keeps the
    // stop button and the window responsive between stocks.
    job.progress = [this](const std::string& code) {
        Label7->setText(qtext(code));
        QApplication::processEvents();
        return run_.stopasked();
    };

    // Held until the end of this handler: the end of the program stops the run and waits for its end message.
    platform::WindowRun::Scope run = run_.start();
    setrunning(true);
    const analysis::VerifyRunResult result
        = analysis::verifyrun(job, state_, std::filesystem::path(stdtext(verifyfiletxt)));
    // True when a close was asked and deferred during the run. The window then closes instead of
    // showing the result, calling the base reject past this class's deferral check.
    const bool close_asked = run.end();
    setrunning(false);
    if (close_asked) {
        QDialog::reject();
        return;
    }
    showresult(result);
}

void verify_Form::showresult(const analysis::VerifyRunResult& result)
{
    using Outcome = analysis::VerifyRunResult::Outcome;
    const platform::MessageStyle warning { platform::Buttons::Ok, platform::Icon::Exclamation, 1 };
    const platform::MessageStyle information { platform::Buttons::Ok, platform::Icon::Information, 1 };
    switch (result.outcome) {
    case Outcome::Done:
        // Failed dates of a date list replace the done message with a warning that lists each date
        // and its reason.
        if (!result.failed_dates.empty()) {
            app_.prompter.message(analysis::verifyfailedmessage(result.failed_dates), platform::kProductTitle, warning);
            break;
        }
        QApplication::beep();
        app_.prompter.message(analysis::kVerifyDone, platform::kProductTitle, information);
        break;
    case Outcome::Stopped:
        // `stocks` counts the stocks taken before the stop, summed over the dates in a date list,
        // e.g. "（12銘柄まで）".
        app_.prompter.message("株価検証を中止しました（" + std::to_string(result.stocks) + "銘柄まで）。",
            platform::kProductTitle, information);
        break;
    case Outcome::Failed:
        app_.prompter.message(result.reason, platform::kProductTitle, warning);
        break;
    // Another run already held the shared state, so there is nothing to report.
    case Outcome::Refused:
        break;
    }
}

// Goes through the reject override, so a click during a run waits for the run's end.
void verify_Form::Command2_Click() { reject(); }

void verify_Form::Command3_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

void verify_Form::searchcmd_Click()
{
    platform::FileDialogSetup setup;
    setup.filter_name = "株価検証ファイル";
    setup.pattern = "*.txt";
    const std::string current = stdtext(verifyfiletxt);
    // The dialog starts at the typed path, or at the system folder when the box is empty. An empty
    // choice, as on cancel, keeps the text.
    setup.start = current.empty() ? config::storeoptions(app_.settings, app_.folders).system_dir.string() : current;
    const std::string chosen = platform::runfiledialog(platform::makefiledialog(this, setup));
    if (!chosen.empty())
        verifyfiletxt->setText(qtext(chosen));
    // Brings this modal window back in front after the file dialog.
    raise();
    activateWindow();
}

void verify_Form::verifyfiletxt_DblClick() { searchcmd_Click(); }

void verify_Form::verifytxt_LostFocus(int index)
{
    QLineEdit* rate = verifytxt[static_cast<std::size_t>(index)];
    // verifyratecheck needs a parse whose value, rounded to even, fits a 16-bit integer. "32767.4"
    // passes because it rounds to 32767. "32767.5" fails because it rounds to 32768.
    if (analysis::verifyratecheck(stdtext(rate)))
        return;
    app_.prompter.message(analysis::kVerifyRateRefused, platform::kProductTitle,
        { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
    // A refused rate is emptied, so the start button refuses it too until it is retyped.
    rate->clear();
}

void verify_Form::showEvent(QShowEvent* event)
{
    // Only a shown-by-program event, such as an opening through the registry, resets the fields to
    // their design values. Restoring a minimized window does not, and neither does a show while a
    // run holds them.
    if (!event->spontaneous() && !run_.running()) {
        verifyfiletxt->clear();
        for (std::size_t i = 0; i < verifytxt.size(); ++i)
            verifytxt[i]->setText(qtext(kDesignRates[i]));
        Label7->clear();
    }
    QDialog::showEvent(event);
}

void verify_Form::closeEvent(QCloseEvent* event)
{
    // While a run is under way, the close is recorded and carried out by Command1_Click after
    // run.end().
    if (run_.deferclose()) {
        // The run ends first; the window closes when it has.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void verify_Form::reject()
{
    if (run_.deferclose())
        return;
    QDialog::reject();
}

bool verify_Form::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == verifyfiletxt && type == QEvent::MouseButtonDblClick) {
        if (!run_.running())
            verifyfiletxt_DblClick();
        // The double click is consumed even during a run, so the box never handles it itself.
        return true;
    }
    // A box is left when the focus moves to another control of the window, not when another window takes it;
    // nothing is checked while a run has the boxes disabled.
    if (type == QEvent::FocusOut && !run_.running()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus taken by another window or by a popup is not a leave, so switching away does not
        // trigger the refusal message.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            for (int i = 0; i < 2; ++i)
                if (watched == verifytxt[static_cast<std::size_t>(i)])
                    verifytxt_LostFocus(i);
    }
    return QDialog::eventFilter(watched, event);
}

namespace analysis {

void registerverifyform(App& app, platform::WindowRegistry& windows)
{
    // The factory makes the window with no parent; each opening reuses the one instance.
    windows.add("verify_Form", [&app]() -> QWidget* { return new verify_Form(app); });
}

} // namespace analysis
