// The event dispatch that turns an escaped failure into one message.
#include "platform/qt/guarded_application.h"

#include <QMessageBox>
#include <exception>

#include "platform/failure_text.h"
#include "platform/prompter.h"
#include "platform/qt/qt_text.h"

namespace platform {

namespace {

// The same failure again within this time is the same failure repeating, not a new one.
constexpr std::chrono::seconds kRepeatWindow { 2 };

} // namespace

std::string escapedfailuremessage(const std::string& what)
{
    return "次のエラーのため、処理を中止しました。\r\n" + what + "\r\nポルカナはこのまま使用できます。";
}

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report(escapedfailuremessage(failuretext(e)));
    } catch (...) {
        report(escapedfailuremessage("不明なエラー"));
    }
    return false;
}

void GuardedApplication::report(const std::string& text)
{
    const auto now = std::chrono::steady_clock::now();
    if (reporting_ || (text == last_text_ && now - last_time_ < kRepeatWindow))
        return;
    reporting_ = true;
    try {
        if (reporter_)
            reporter_(text);
        else
            QMessageBox::critical(activeWindow(), qtext(kProductTitle), QString::fromStdString(text));
    } catch (...) {
        // Telling the user failed as well; the program still goes on.
    }
    reporting_ = false;
    last_text_ = text;
    last_time_ = std::chrono::steady_clock::now();
}

} // namespace platform
