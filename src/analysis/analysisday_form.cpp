// analysisday_Form: the analysis date dialog.
#include "analysis/analysisday_form.h"

#include <filesystem>
#include <system_error>

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "analysis/analysis_dates.h"
#include "app/app.h"
#include "config/settings.h"
#include "lists/picker.h"
#include "platform/date.h"
#include "platform/prompter.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_registry.h"

using namespace platform::form_widgets;
using platform::qtext;

namespace {

constexpr std::string_view kTitle = "ポルカナ（分析日設定）";

} // namespace

analysisday_Form::analysisday_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
{
    setObjectName("analysisday_Form");
    setWindowTitle(qtext(kTitle));
    auto* grid = new QGridLayout(this);
    // Row 0 is the start date and row 1 the end date; the event filter on each field routes its
    // double clicks and focus loss.
    const std::array<std::string_view, 2> labels { "分析開始日：", "分析終了日：" };
    for (int i = 0; i < 2; ++i) {
        analysisday_Label[static_cast<std::size_t>(i)] = new QLabel(qtext(labels[static_cast<std::size_t>(i)]), this);
        auto* text = makelineedit(this, indexedname("analysisday_Text", i));
        text->installEventFilter(this);
        analysisday_Text[static_cast<std::size_t>(i)] = text;
        grid->addWidget(analysisday_Label[static_cast<std::size_t>(i)], i, 0);
        grid->addWidget(text, i, 1);
    }
    Command2 = makedialogbutton(this, "Command2", "ＯＫ");
    Command1 = makedialogbutton(this, "Command1", "キャンセル");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    const double today = platform::dateonly(app_.clock.now_local());
    // The index's days up to today are read once and kept for the dialog's life; both fields start
    // at the last trading day.
    dates_ = analysis::indexdailydates(app_.db, config::storeoptions(app_.settings, app_.folders), today);
    if (dates_ && !dates_->empty()) {
        const QString last = qtext(platform::formatdate(dates_->back()));
        for (QLineEdit* text : analysisday_Text)
            text->setText(last);
    }
}

void analysisday_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // refused_shown_ keeps a second show event from queueing the message again.
    if ((dates_ && !dates_->empty()) || refused_shown_)
        return;
    // Without the index's days no list can be made: say so, and close without a work file.
    refused_shown_ = true;
    // A zero-delay timer puts the message and reject after the show event has finished.
    QTimer::singleShot(0, this, [this] {
        app_.prompter.message(analysis::kNoIndexMessage, platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        reject();
    });
}

void analysisday_Form::analysisday_Text_DblClick(int index)
{
    const std::string picked = lists::pickmodal(app_.windows, "calendar_Form", app_.lists.calendar_date);
    // An empty pick, such as a cancelled calendar, leaves the field as it was.
    if (!picked.empty())
        analysisday_Text[static_cast<std::size_t>(index)]->setText(qtext(picked));
}

void analysisday_Form::analysisday_Text_LostFocus(int index)
{
    if (!dates_ || dates_->empty())
        return;
    // Both fields are passed because the check can rewrite both, as in the out-of-order case where
    // each gets the last day.
    analysis::AnalysisDayFields fields { analysisday_Text[0]->text().toStdString(),
        analysisday_Text[1]->text().toStdString() };
    analysis::analysisdayleave(fields, index == 0 ? analysis::DayField::Start : analysis::DayField::End,
        dates_->front(), dates_->back(), platform::dateonly(app_.clock.now_local()));
    analysisday_Text[0]->setText(qtext(fields.start));
    analysisday_Text[1]->setText(qtext(fields.end));
}

void analysisday_Form::Command2_Click()
{
    if (!dates_ || dates_->empty()) {
        reject();
        return;
    }
    analysis::AnalysisDayFields fields { analysisday_Text[0]->text().toStdString(),
        analysisday_Text[1]->text().toStdString() };
    const std::vector<std::string> lines
        = analysis::analysisdayok(fields, *dates_, platform::dateonly(app_.clock.now_local()));
    // The checked fields are shown before the write, so they stay corrected even if the write
    // fails.
    analysisday_Text[0]->setText(qtext(fields.start));
    analysisday_Text[1]->setText(qtext(fields.end));
    try {
        analysis::analysisdaywrite(app_.folders.program_dir, lines);
    } catch (const std::runtime_error& e) {
        app_.prompter.message("分析日付ファイルを作成できませんでした。\r\n" + std::string(e.what()),
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Critical, 1 });
        // On failure the dialog stays open and date_list_written stays false, so a later close
        // removes any work file.
        return;
    }
    // Set before accept so done keeps the file just written.
    date_list_written = true;
    accept();
}

void analysisday_Form::Command1_Click() { reject(); }

void analysisday_Form::done(int result)
{
    // accept and reject both end here; unless this dialog wrote the list, a work file in
    // program_dir is removed, also one already there before the dialog opened.
    if (!date_list_written) {
        std::error_code ignored;
        std::filesystem::remove(app_.folders.program_dir / analysis::kAnalysisDayWorkFile, ignored);
    }
    QDialog::done(result);
}

bool analysisday_Form::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 2; ++i) {
        if (watched != analysisday_Text[static_cast<std::size_t>(i)])
            continue;
        if (event->type() == QEvent::MouseButtonDblClick) {
            analysisday_Text_DblClick(i);
            // The double click is consumed, so the line edit's own double-click handling does not
            // run.
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A picker or another window taking the focus is not the user leaving the field.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                analysisday_Text_LostFocus(i);
        }
    }
    // Focus-out events are not consumed and still reach the base handling.
    return QDialog::eventFilter(watched, event);
}

namespace analysis {

void registeranalysisdayform(App& app, platform::WindowRegistry& windows)
{
    windows.add("analysisday_Form", [&app]() -> QWidget* {
        // Each request builds a new dialog without a parent, deleted when it closes.
        auto* form = new analysisday_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace analysis
