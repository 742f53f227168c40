// A window's long run and what the user and the end of the program ask of it while it works.
#pragma once

#include <functional>

namespace platform {

// The run state of a window that runs long work (an update, a download, a ranking, a screening batch, a simulation,
// a verification, a page fetch, a maintenance tool). The run keeps the window's event loop turning, so its start
// control, its 中止, a close of the window or the end of the program can come in the middle of it: a second start
// is refused, a stop is read by the run at its next item, and a close waits for the run's end, which carries it out.
// A run is under way from start() until its Scope has ended it, however the handler is left (exceptions included).
class WindowRun {
public:
    // Holds a run program-wide from its start until its Scope goes: given what stops the run, it returns what
    // releases the hold. The end of the program asks every held run to stop and waits until the last is released.
    using Hold = std::function<std::function<void()>(std::function<void()> stop)>;
    // What the end of the program asks of a run under way: to stop, or to stop and close the window after it.
    enum class AtProgramEnd { Stop, StopAndClose };

    explicit WindowRun(Hold hold = {}, AtProgramEnd at_program_end = AtProgramEnd::Stop);
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // One run, from start() to the Scope's end. A refused start gives a scope that holds nothing.
    class Scope {
    public:
        Scope() = default;
        Scope(Scope&& other) noexcept;
        Scope& operator=(Scope&& other) noexcept;
        // Ends the run if end() has not, then releases the hold; a close asked meanwhile is then dropped.
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // True when another run of the window was under way: this one must not work.
        bool refused() const { return run_ == nullptr; }
        // The run has ended: no run, stop or close is under way any more. Returns true when a close was asked
        // meanwhile, which the caller then carries out (once: a second call returns false). The hold stays until
        // the scope goes, so that the end of the program also waits for what the window says after its run.
        bool end();

    private:
        friend class WindowRun;
        explicit Scope(WindowRun* run);
        void release() noexcept;

        WindowRun* run_ = nullptr;
        bool ended_ = false;
        std::function<void()> unhold_;
    };

    // A run starts with no stop or close asked and is held program-wide; refused while one is under way.
    [[nodiscard]] Scope start();

    bool running() const { return running_; }
    // What the run reads at each item: true once a stop or a close was asked.
    bool stopasked() const { return stop_asked_; }
    // True once a close was asked during the run.
    bool closeasked() const { return close_asked_; }

    // 中止 while a run is under way; nothing otherwise.
    void stop();
    // A close of the window (its close box, Esc, its close button): while a run is under way it asks the run to
    // stop, remembers the close for the run's end and returns true, the window staying open; else false, the
    // window closing now.
    bool deferclose();

private:
    bool finish();

    Hold hold_;
    AtProgramEnd at_program_end_;
    bool running_ = false;
    bool stop_asked_ = false;
    bool close_asked_ = false;
};

} // namespace platform
