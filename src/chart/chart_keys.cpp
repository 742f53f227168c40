// The chart window's key handler and its lookup in the key-assignment table.
#include "chart/chart_keys.h"

#include "chart/command_table.h"
#include "config/key_table.h"

namespace chart {

namespace {

constexpr int kVkA = 'A';
constexpr int kVkZ = 'Z';
constexpr int kVkCaret = 222; // the key that types "^" on the keyboards the key table was made for

} // namespace

std::string codeentrytext(int keycode, int shift)
{
    if (shift != 0)
        return {};
    if (keycode >= kVkA && keycode <= kVkZ)
        return std::string(1, static_cast<char>(keycode));
    if (keycode == kVkCaret)
        return "^";
    return {};
}

void chartkeydown(const store::Database& db, int& keycode, int& shift,
    const std::function<void(const std::string&)>& entercode, ChartCommandSink& sink)
{
    if (keycode == config::kVkShift || keycode == config::kVkControl)
        return;
    const std::string typed = codeentrytext(keycode, shift);
    if (!typed.empty() && entercode)
        entercode(typed);
    if (keycode == 0 && shift == 0)
        return;
    chartkeysearch(db, keycode, shift, sink);
}

void chartkeysearch(const store::Database& db, int& keycode, int& shift, ChartCommandSink& sink)
{
    // The key table's lookup consumes the key for any bound code, one the command table lacks included.
    const int code = config::keycommand(db, keycode, shift);
    if (code != 0)
        chartkeyaction(keycode, shift, code, sink);
}

} // namespace chart
