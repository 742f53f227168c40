// ToolRunner: how every maintenance tool shows its run: the task in the window's caption, the code and the share
// done on its tab, one yield per item, a stop asked by the user, and a second start refused.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_run.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kMaintenanceCaption = "ポルカナ（メンテナンス）";
// The caption while a task runs: "ポルカナ（メンテナンス：" + the task + "）".
std::string taskcaption(std::string_view task);

// The least time between two yields of a run where the window can read a stop without letting its events run.
inline constexpr std::chrono::milliseconds kShowInterval { 50 };

// The window's side of a run: the controls of the tab the tool stands on.
struct ToolDisplay {
    std::function<void(std::string_view caption)> caption; // the window's caption
    // The run begins (true: progress shown, start controls off, 中止 on) or ends (false: the reverse).
    std::function<void(bool running)> running;
    std::function<void(std::string_view code, int percent)> progress; // the code label and the bar (0 to 100)
    // Lets pending window events run once; true when the user asked the run to stop.
    std::function<bool()> yield;
    // True when the user asked the run to stop, read without letting events run. Given, the window's events (its
    // repainting among them) run at most once every kShowInterval, the code and the share still set and the stop
    // still read at every item: letting events run costs far more than an item of most runs. Not given, every item
    // yields.
    std::function<bool()> stopasked;
    // The time the interval is measured by (a test sets its own).
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    // The window's own caption, put back when the run ends.
    std::string idle_caption = std::string(kMaintenanceCaption);
};

// One run of a tool, from its construction to its destruction. `run` is the window's run shared by all its tools,
// so that no second run starts while one works; it is under way until the runner has gone, after the display's end.
class ToolRunner final : public update::RunDisplay {
public:
    ToolRunner(platform::WindowRun& run, ToolDisplay display, std::string_view task);
    ~ToolRunner() override;
    ToolRunner(const ToolRunner&) = delete;
    ToolRunner& operator=(const ToolRunner&) = delete;

    // True when another run held the window: this one shows nothing and must not work.
    bool refused() const { return run_.refused(); }

    // Shows "ポルカナ（メンテナンス：" + text + "）" as the caption.
    void caption(std::string_view text) override;
    // Shows the code and the share done (held to 0–100) and yields once (where the display reads a stop on its own,
    // only when kShowInterval has passed since the last yield); throws update::RunStopped when the user asked to
    // stop.
    void line(std::string_view code, int percent) override;
    // Shows the last line again and yields: a request under way calls it, so that 中止 answers during a slow page.
    void again() { line(last_code_, last_percent_); }

private:
    platform::WindowRun::Scope run_;
    ToolDisplay display_;
    std::string last_code_;
    int last_percent_ = 0;
    std::optional<std::chrono::steady_clock::time_point> yielded_at_; // the last yield; none before the first
};

} // namespace maintenance
