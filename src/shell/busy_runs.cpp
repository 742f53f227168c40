// The registry of the long runs under way and the end of the program that waits for them.
#include "shell/busy_runs.h"

#include <memory>
#include <utility>

namespace shell {

BusyRuns::Run::Run(Run&& other) noexcept
    : runs_(std::exchange(other.runs_, nullptr))
    , id_(std::exchange(other.id_, 0))
{
}

BusyRuns::Run& BusyRuns::Run::operator=(Run&& other) noexcept
{
    if (this != &other) {
        end();
        runs_ = std::exchange(other.runs_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void BusyRuns::Run::end()
{
    if (BusyRuns* runs = std::exchange(runs_, nullptr))
        runs->ended(id_);
}

BusyRuns::Run BusyRuns::begin(std::function<void()> stop)
{
    const std::size_t id = next_id_++;
    auto& kept = stops_[id] = std::move(stop);
    if (then_ && kept)
        kept();
    return Run(this, id);
}

platform::WindowRun::Hold BusyRuns::holder()
{
    return [this](std::function<void()> stop) -> std::function<void()> {
        // The release is copied with the function that holds it; the run it ends is one.
        auto run = std::make_shared<Run>(begin(std::move(stop)));
        return [run] { run->end(); };
    };
}

bool BusyRuns::stopall(std::function<void()> then)
{
    if (stops_.empty())
        return false;
    then_ = std::move(then);
    // A stop only sets the run's flag: the run itself reads it at its next stop point.
    for (auto& [id, stop] : stops_)
        if (stop)
            stop();
    return true;
}

void BusyRuns::ended(std::size_t id)
{
    stops_.erase(id);
    if (!stops_.empty() || !then_)
        return;
    std::function<void()> then = std::exchange(then_, nullptr);
    then();
}

} // namespace shell
