// shell::BusyRuns: the long runs that write, held while they are under way, so that the program's end waits for them.
#pragma once

#include <cstddef>
#include <functional>
#include <map>

#include "platform/window_run.h"

namespace shell {

// A close of the main window or a termination signal must not end the program while a run that writes is under
// way (an update, a download, a ranking, a screening batch, a simulation, a verification): the shut-down would give
// back the running markers while the run still writes, and a second copy could then take the data. Each such run is
// held here from its start to its end; the end of the program asks every run to stop, as its 中止 does, and goes
// ahead once the last one has ended.
class BusyRuns {
public:
    BusyRuns() = default;
    BusyRuns(const BusyRuns&) = delete;
    BusyRuns& operator=(const BusyRuns&) = delete;

    // One run under way, from begin() until it is ended, reset or destroyed.
    class Run {
    public:
        Run() = default;
        Run(Run&& other) noexcept;
        Run& operator=(Run&& other) noexcept;
        ~Run() { end(); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        // The run has ended; when the end of the program waits for it and it was the last, the end goes ahead now.
        void end();

    private:
        friend class BusyRuns;
        Run(BusyRuns* runs, std::size_t id)
            : runs_(runs)
            , id_(id)
        {
        }
        BusyRuns* runs_ = nullptr;
        std::size_t id_ = 0;
    };

    // A run starts; `stop` asks it to stop at its next stop point. When the end of the program already waits, the
    // run is asked to stop at once.
    [[nodiscard]] Run begin(std::function<void()> stop);
    // The hold of a window's run: begin() with the run's stop, ended when the run's scope goes.
    platform::WindowRun::Hold holder();
    bool busy() const { return !stops_.empty(); }
    // The end of the program: when runs are under way, asks each to stop, keeps `then` for the moment the last one
    // has ended and returns true; otherwise returns false and the end goes ahead now (`then` is not kept).
    bool stopall(std::function<void()> then);
    // True from a stopall() that found runs until the last one has ended.
    bool endwaiting() const { return static_cast<bool>(then_); }

private:
    void ended(std::size_t id);

    std::map<std::size_t, std::function<void()>> stops_;
    std::size_t next_id_ = 1;
    std::function<void()> then_;
};

} // namespace shell
