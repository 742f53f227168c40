// The consecutive-display dialog without its window: the timer value box, the automatic display's interval, what
// the dialog shows for each list and mode, and the guard that keeps a repeating timer's ticks from piling up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace chart {

inline constexpr int kMaxStepSeconds = 100;
// personal_edit_mode while a list file is revised.
inline constexpr int kReviseListMode = 1;
// The interval of a timer value of 0 seconds: as fast as the timer goes.
inline constexpr std::int32_t kFastestStepMs = 10;

// What leaving the timer value box keeps: a number (blanks around allowed) made positive and rounded to a whole
// number of seconds, halves to even; anything else, or more than kMaxStepSeconds, keeps `current`. `text` is
// what the box then shows.
struct StepSeconds {
    int seconds;
    std::string text;
};
StepSeconds checkstepseconds(std::string_view text, int current);

// Milliseconds between automatic steps, held in 32 bits so that every value up to kMaxStepSeconds works; 0
// seconds (or less) steps every kFastestStepMs.
std::int32_t autodisplayinterval(int seconds);

// What the dialog shows when it opens: for comp_mode 0 the consecutive-display file, else the comparison file;
// in revision mode (personal_edit_mode 1) only the choice of the file, without the timer value and the two
// display buttons.
struct SerialDialogView {
    std::string title;
    std::string label;
    std::string path;
    bool revision = false;
};
SerialDialogView serialdialogview(
    int comp_mode, int personal_edit_mode, const std::string& serial_file, const std::string& comp_file);

// A repeating timer whose tick may open a modal box: a box runs its own event loop, in which the timer would fire
// again and step over the box. A tick is therefore skipped while a modal box is up or an earlier tick still runs,
// and the timer is held for the tick's length; a stop during the tick keeps it stopped.
class TimerGuard {
public:
    // `set_active` starts (true) or stops (false) the real timer.
    explicit TimerGuard(std::function<void(bool)> set_active);
    void start();
    void stop();
    bool running() const { return running_; }
    // Runs `body` as one tick unless the timer is stopped, a modal box is up or a tick is under way; true when
    // it ran.
    bool tick(bool modal_open, const std::function<void()>& body);

private:
    std::function<void(bool)> set_active_;
    bool running_ = false;
    bool in_tick_ = false;
};

} // namespace chart
