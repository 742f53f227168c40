// platform::GuardedApplication: the application object whose event dispatch stops a failure from ending the program.
#pragma once

#include <QApplication>
#include <chrono>
#include <functional>
#include <string>

namespace platform {

// A failure (an exception) that escapes a window's event handler or slot would otherwise leave Qt's event
// dispatch and end the program. Here it stops at the dispatch: the event is dropped, the user is told
// once, in Japanese, what failed, and the program goes on with the next event.
class GuardedApplication : public QApplication {
public:
    // Shows the text of one failure; a message box with the critical icon when none is set.
    using Reporter = std::function<void(const std::string& text)>;

    GuardedApplication(int& argc, char** argv);
    void set_reporter(Reporter reporter) { reporter_ = std::move(reporter); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(const std::string& text);
    Reporter reporter_;
    // A failure that escapes while its message is up, or the same failure again at once (a window that
    // fails at every repaint), is not shown again: one message, not a stream of them.
    bool reporting_ = false;
    std::string last_text_;
    std::chrono::steady_clock::time_point last_time_ {};
};

// The message for a failure that escaped a handler: what failed, then that the work was stopped.
std::string escapedfailuremessage(const std::string& what);

} // namespace platform
