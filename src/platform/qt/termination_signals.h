// platform::TerminationSignals: SIGTERM and SIGHUP end the program through its own shut-down.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace platform {

// A session that ends (SIGHUP) or a system that stops the program (SIGTERM) would otherwise end it at
// once, skipping the shut-down that copies the RAM disk back, saves the history and the registry and
// releases the running markers. The signals are turned into a call on the event loop's thread, where the
// shut-down can run as it does when the main window is closed.
class TerminationSignals : public QObject {
public:
    // Holds the two signals back in the calling thread (and in the threads it starts later), so that one
    // arriving during the start-up waits until a handler is there. Call before the application object is
    // made.
    static void hold();

    // Installs the handlers and lets held signals through; `on_signal` runs on the event loop's thread,
    // once per signal received. Only one may exist at a time.
    explicit TerminationSignals(std::function<void()> on_signal, QObject* parent = nullptr);
    // True while a signal has arrived that the event loop has not handled yet: a run that lets the loop turn only
    // now and then reads it as a stop, as it reads the user's 中止.
    static bool pending();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::function<void()> on_signal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
