// ToolRunner: the progress, caption, stop and refusal of the maintenance tools' runs.
#include "maintenance/tool_run.h"

#include <algorithm>

namespace maintenance {

std::string taskcaption(std::string_view task) { return "ポルカナ（メンテナンス：" + std::string(task) + "）"; }

// On a refused start nothing is shown, and the destructor then does nothing either, leaving the
// holding run's display alone.
ToolRunner::ToolRunner(platform::WindowRun& run, ToolDisplay display, std::string_view task)
    : run_(run.start())
    , display_(std::move(display))
{
    if (refused())
        return;
    display_.running(true);
    caption(task);
}

ToolRunner::~ToolRunner()
{
    if (refused())
        return;
    display_.caption(display_.idle_caption);
    display_.running(false);
}

void ToolRunner::caption(std::string_view text) { display_.caption(taskcaption(text)); }

void ToolRunner::line(std::string_view code, int percent)
{
    // again() passes a view of last_code_ itself, and then the copy is skipped.
    if (code.data() != last_code_.data())
        last_code_ = code;
    last_percent_ = percent;
    display_.progress(code, std::clamp(percent, 0, 100));
    if (display_.stopasked) {
        const std::chrono::steady_clock::time_point now = display_.now();
        // With stopasked given, for items 20 ms apart: at 0 ms there is a yield; at 20 ms only the
        // stop is read; at 60 ms, 50 ms or more after the last yield, there is a yield again.
        if (yielded_at_ && now - *yielded_at_ < kShowInterval) {
            if (display_.stopasked())
                throw update::RunStopped {};
            return;
        }
        yielded_at_ = now;
    }
    if (display_.yield())
        throw update::RunStopped {};
}

} // namespace maintenance
