// The windows that the program does not have yet.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {
class Prompter;
}

namespace shell {

// Windows that routines already name but that no window registry holds yet. Reaching one of them does nothing;
// reaching any other window that is not registered is a wiring fault. A window leaves this list when it is
// registered.
inline constexpr std::array<std::string_view, 0> kWindowsToCome {};

constexpr bool windowtocome(std::string_view form)
{
    return std::find(kWindowsToCome.begin(), kWindowsToCome.end(), form) != kWindowsToCome.end();
}

// What an item that opens a window shows while its window is still to come: one line, and the program goes on.
inline constexpr std::string_view kWindowToComeMessage = "この機能はまだ使えません。";

// Reaching a window that no registry holds: a window still to come says so in one message; any other name is a
// wiring fault, thrown as std::logic_error.
void missingwindow(platform::Prompter& prompter, std::string_view form);

} // namespace shell
