/*
 * Holds the consecutive-display dialog's logic apart from its window: it checks the timer value
 * text, turns seconds into the timer's interval and picks the dialog's title, label and path by
 * comp_mode. TimerGuard keeps two flags: running_ records whether the display should run, and
 * in_tick_ marks a tick under way. start and stop change running_, and tick switches the real
 * timer off for the body. When the body ends, the timer is switched back on only if running_ still
 * holds.
 */
#include "chart/serial_dialog.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "store/text_helpers.h"

namespace chart {

StepSeconds checkstepseconds(std::string_view text, int current)
{
    const std::string fallback = std::to_string(current);
    const std::string numeric = store::numericor(text, fallback);
    // The rounding mode is the default one, to nearest with halves to even.
    const double value = std::fabs(std::strtod(numeric.c_str(), nullptr));
    const int seconds = value > kMaxStepSeconds ? current : static_cast<int>(std::nearbyint(value));
    return { seconds, std::to_string(seconds) };
}

std::int32_t autodisplayinterval(int seconds)
{
    // A timer value of 0 would make a zero-interval timer that fires at every idle moment, so it
    // is raised to kFastestStepMs.
    if (seconds <= 0)
        return kFastestStepMs;
    // For example, kMaxStepSeconds (100) gives 100000 ms.
    return static_cast<std::int32_t>(seconds) * 1000;
}

SerialDialogView serialdialogview(
    int comp_mode, int personal_edit_mode, const std::string& serial_file, const std::string& comp_file)
{
    SerialDialogView v;
    if (comp_mode == 0) {
        v.title = "ポルカナ（連続表示ファイル設定）";
        v.label = "連続表示ファイル：";
        v.path = serial_file;
    } else {
        v.title = "ポルカナ（比較表示ファイル設定）";
        v.label = "比較表示ファイル：";
        v.path = comp_file;
    }
    // Only the exact value kReviseListMode hides the timer controls; any other mode shows them.
    v.revision = personal_edit_mode == kReviseListMode;
    return v;
}

TimerGuard::TimerGuard(std::function<void(bool)> set_active)
    : set_active_(std::move(set_active))
{
}

void TimerGuard::start()
{
    running_ = true;
    // A start during a tick only records running_; InTick's destructor starts the real timer when
    // the tick ends.
    if (!in_tick_)
        set_active_(true);
}

void TimerGuard::stop()
{
    running_ = false;
    // The real timer stops at once. Because running_ is now false, a tick under way does not
    // restart it when it ends.
    set_active_(false);
}

bool TimerGuard::tick(bool modal_open, const std::function<void()>& body)
{
    // Each of the three cases drops the tick rather than queuing it, so a tick missed behind a
    // modal box is never run later.
    if (!running_ || in_tick_ || modal_open)
        return false;
    // The reset is done in a destructor, so in_tick_ is cleared and the timer restarted even when
    // `body` throws. Without it, every later tick would be skipped.
    struct InTick {
        TimerGuard& g;
        explicit InTick(TimerGuard& guard)
            : g(guard)
        {
            g.in_tick_ = true;
            g.set_active_(false);
        }
        ~InTick()
        {
            g.in_tick_ = false;
            if (g.running_)
                g.set_active_(true);
        }
        InTick(const InTick&) = delete;
        InTick& operator=(const InTick&) = delete;
    } in_tick(*this);
    body();
    return true;
}

} // namespace chart
