// A window's long run (a simulation, a verification, a screening batch) and the closes asked while it works. The
// run keeps the window's event loop turning, so the user can press stop or close the window in the middle of it:
// the run is asked to stop, and the window closes once the run has ended and its caller has tidied up.
#pragma once

#include <utility>

namespace platform {

class LongRun {
public:
    bool running() const { return running_; }
    // What the run's progress callback reads: true once stop or a close was asked.
    bool stopasked() const { return stop_asked_; }

    // A run starts with no stop or close asked.
    void begin()
    {
        running_ = true;
        stop_asked_ = false;
        close_asked_ = false;
    }
    // The run has ended: true when a close was asked meanwhile, which the caller then carries out.
    bool end()
    {
        running_ = false;
        stop_asked_ = false;
        return std::exchange(close_asked_, false);
    }

    // The stop button while a run is under way.
    void stop()
    {
        if (running_)
            stop_asked_ = true;
    }
    // A close of the window (its close box, Esc, its close button): while a run is under way it asks the run to
    // stop, remembers the close for end() and returns true, the window staying open; else false, the window
    // closing now.
    bool deferclose()
    {
        if (!running_)
            return false;
        stop_asked_ = true;
        close_asked_ = true;
        return true;
    }

private:
    bool running_ = false;
    bool stop_asked_ = false;
    bool close_asked_ = false;
};

} // namespace platform
