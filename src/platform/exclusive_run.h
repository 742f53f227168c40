// A run that refuses a second start while it is under way: a window's event loop keeps turning during a long run,
// so its start button (or another window) can ask for the same run again before the first has ended.
#pragma once

namespace platform {

// Holds `running` for its lifetime unless another run already holds it; then refused() is true and the flag is
// left to its holder. The flag is released however the run ends, early returns and exceptions among them.
class ExclusiveRun {
public:
    explicit ExclusiveRun(bool& running)
        : running_(running)
        , held_(!running)
    {
        running_ = true;
    }
    ~ExclusiveRun()
    {
        if (held_)
            running_ = false;
    }
    ExclusiveRun(const ExclusiveRun&) = delete;
    ExclusiveRun& operator=(const ExclusiveRun&) = delete;

    bool refused() const { return !held_; }

private:
    bool& running_;
    bool held_;
};

} // namespace platform
