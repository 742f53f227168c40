// Message and input boxes shown with Qt.
#include "platform/qt/qt_prompter.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/qt/qt_text.h"

namespace platform {

namespace {

// Every button says what the Japanese texts ask for, whatever the desktop's language.
QString caption(Answer a)
{
    // Fixed captions are used in place of the standard buttons' texts, which Qt translates by the
    // desktop's language.
    switch (a) {
    case Answer::Ok:
        return QStringLiteral("OK");
    case Answer::Cancel:
        return QStringLiteral("キャンセル");
    case Answer::Abort:
        return QStringLiteral("中止");
    case Answer::Retry:
        return QStringLiteral("再試行");
    case Answer::Ignore:
        return QStringLiteral("無視");
    case Answer::Yes:
        return QStringLiteral("はい");
    case Answer::No:
        return QStringLiteral("いいえ");
    }
    // Reached only by a value outside the enum's cases.
    return QStringLiteral("OK");
}

// The order of the list matters: default_button counts from 1 along it, and closedanswer falls
// back to its first entry.
std::vector<std::pair<QMessageBox::StandardButton, Answer>> buttons_of(Buttons b)
{
    using B = QMessageBox::StandardButton;
    switch (b) {
    case Buttons::Ok:
        return { { B::Ok, Answer::Ok } };
    case Buttons::OkCancel:
        return { { B::Ok, Answer::Ok }, { B::Cancel, Answer::Cancel } };
    case Buttons::AbortRetryIgnore:
        return { { B::Abort, Answer::Abort }, { B::Retry, Answer::Retry }, { B::Ignore, Answer::Ignore } };
    case Buttons::YesNoCancel:
        return { { B::Yes, Answer::Yes }, { B::No, Answer::No }, { B::Cancel, Answer::Cancel } };
    case Buttons::YesNo:
        return { { B::Yes, Answer::Yes }, { B::No, Answer::No } };
    case Buttons::RetryCancel:
        return { { B::Retry, Answer::Retry }, { B::Cancel, Answer::Cancel } };
    }
    // Reached only by a value outside the enum's cases; every case gives at least one button, so
    // the list is never empty.
    return { { B::Ok, Answer::Ok } };
}

// The answer of a box closed without a button: No or Cancel where it has one, else its first button.
Answer closedanswer(const std::vector<std::pair<QMessageBox::StandardButton, Answer>>& buttons)
{
    // The first No or Cancel in list order wins: YesNoCancel gives No, since No comes before
    // Cancel.
    for (auto& [b, a] : buttons)
        if (a == Answer::Cancel || a == Answer::No)
            return a;
    // Only Ok and AbortRetryIgnore reach this line, giving Ok and Abort.
    return buttons.front().second;
}

// The box's title, text, icon and buttons (in Japanese, the default one marked); the buttons with their answers.
std::vector<std::pair<QMessageBox::StandardButton, Answer>> setupbox(
    QMessageBox& box, std::string_view text, std::string_view title, MessageStyle style)
{
    box.setWindowTitle(qtext(title));
    box.setText(qtext(text));
    // Exclamation is shown with Qt's Warning icon; None leaves the box without one.
    switch (style.icon) {
    case Icon::None:
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    auto buttons = buttons_of(style.buttons);
    // All the buttons go into one flag set, because setStandardButtons replaces any buttons set
    // earlier.
    QMessageBox::StandardButtons all;
    for (auto& [b, a] : buttons)
        all |= b;
    box.setStandardButtons(all);
    // Captions can be set only after setStandardButtons has made the buttons; button() returns
    // null for one the box lacks.
    for (auto& [b, a] : buttons)
        if (QAbstractButton* button = box.button(b))
            button->setText(caption(a));
    // default_button counts from 1, and 0 or less counts as 1; with YesNo and default_button 3,
    // def is 2, which is not below 2, so Qt's own default stays.
    std::size_t def = static_cast<std::size_t>(style.default_button < 1 ? 1 : style.default_button) - 1;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].first);
    return buttons;
}

} // namespace

Answer QtPrompter::message(std::string_view text, std::string_view title, MessageStyle style)
{
    // No box is shown: the text goes to the log, and the answer is the one a closed box would
    // give.
    if (at_once_) {
        log_line("answered at the end: " + std::string(title) + ": " + std::string(text));
        return closedanswer(buttons_of(style.buttons));
    }
    QMessageBox box(parent_);
    const auto buttons = setupbox(box, text, title, style);
    // exec() returns the StandardButton value of the standard button pressed, which is compared
    // against the list below.
    int pressed = box.exec();
    for (auto& [b, a] : buttons)
        if (pressed == b)
            return a;
    // Closed with Escape or the window's close button.
    return closedanswer(buttons);
}

void QtPrompter::notice(std::string_view text, std::string_view title, MessageStyle style)
{
    if (at_once_) {
        log_line("told at the end: " + std::string(title) + ": " + std::string(text));
        return;
    }
    // The box is created on the heap because it outlives this call; WA_DeleteOnClose has Qt delete
    // it when it is closed.
    auto* box = new QMessageBox(parent_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // The buttons' answers are dropped, since nothing waits for them.
    setupbox(*box, text, title, style);
    box->show();
}

void notice(Prompter& prompter, std::string_view text, std::string_view title, MessageStyle style)
{
    // Only a QtPrompter can show a box without waiting; any other prompter gets an ordinary
    // message.
    if (auto* qt = dynamic_cast<QtPrompter*>(&prompter))
        qt->notice(text, title, style);
    else
        prompter.message(text, title, style);
}

std::optional<std::string> QtPrompter::input(std::string_view prompt, std::string_view title, std::string_view initial)
{
    if (at_once_) {
        log_line("answered at the end: " + std::string(title) + ": " + std::string(prompt));
        return std::nullopt;
    }
    QInputDialog box(parent_);
    box.setWindowTitle(qtext(title));
    box.setLabelText(qtext(prompt));
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(qtext(initial));
    box.setOkButtonText(caption(Answer::Ok));
    box.setCancelButtonText(caption(Answer::Cancel));
    // Cancel, Escape or the close button give no value; an accepted empty field gives an empty
    // string.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    // toStdString encodes as UTF-8, the program's form for texts.
    return box.textValue().toStdString();
}

} // namespace platform
