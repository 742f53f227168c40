// WindowRun: a window's run, its refusal of a second start, its stop, its deferred close and its hold.
#include "platform/window_run.h"

#include <utility>

namespace platform {

WindowRun::WindowRun(Hold hold, AtProgramEnd at_program_end)
    : hold_(std::move(hold))
    , at_program_end_(at_program_end)
{
}

WindowRun::Scope WindowRun::start()
{
    if (running_)
        return {};
    running_ = true;
    stop_asked_ = false;
    close_asked_ = false;
    return Scope(this);
}

void WindowRun::stop()
{
    if (running_)
        stop_asked_ = true;
}

bool WindowRun::deferclose()
{
    if (!running_)
        return false;
    stop_asked_ = true;
    close_asked_ = true;
    return true;
}

bool WindowRun::finish()
{
    running_ = false;
    stop_asked_ = false;
    return std::exchange(close_asked_, false);
}

WindowRun::Scope::Scope(WindowRun* run)
    : run_(run)
{
    if (!run_->hold_)
        return;
    // Taken once the run is under way: the end of the program, when it already waits, asks the run at once.
    unhold_ = run_->hold_([run = run_] {
        if (run->at_program_end_ == AtProgramEnd::StopAndClose)
            run->deferclose();
        else
            run->stop();
    });
}

WindowRun::Scope::Scope(Scope&& other) noexcept
    : run_(std::exchange(other.run_, nullptr))
    , ended_(std::exchange(other.ended_, false))
    , unhold_(std::exchange(other.unhold_, nullptr))
{
}

WindowRun::Scope& WindowRun::Scope::operator=(Scope&& other) noexcept
{
    if (this != &other) {
        release();
        run_ = std::exchange(other.run_, nullptr);
        ended_ = std::exchange(other.ended_, false);
        unhold_ = std::exchange(other.unhold_, nullptr);
    }
    return *this;
}

WindowRun::Scope::~Scope() { release(); }

bool WindowRun::Scope::end()
{
    if (!run_ || ended_)
        return false;
    ended_ = true;
    return run_->finish();
}

void WindowRun::Scope::release() noexcept
{
    if (run_ && !ended_)
        run_->finish();
    run_ = nullptr;
    ended_ = false;
    // Last: an end of the program that waited for this run goes ahead now.
    if (std::function<void()> unhold = std::exchange(unhold_, nullptr))
        unhold();
}

} // namespace platform
