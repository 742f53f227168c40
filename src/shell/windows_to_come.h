// The windows that the program does not have yet, and the routine slots that wait for them.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace shell {

// Windows that routines already name but that no window registry holds yet. Reaching one of them does nothing;
// reaching any other window that is not registered is a wiring fault. A window leaves this list when it is
// registered.
inline constexpr auto kWindowsToCome = std::to_array<std::string_view>({
    "account_Form",
    "dailyget_Form",
    "ini_Form",
    "maintenance_Form",
    "maintenance2_Form",
    "note_Form",
    "realset_Form",
    "torihiki_Form",
});

constexpr bool windowtocome(std::string_view form)
{
    return std::find(kWindowsToCome.begin(), kWindowsToCome.end(), form) != kWindowsToCome.end();
}

// A routine slot of the main window's table that stays empty until the window it opens is built.
struct AwaitingSlot {
    std::string_view slot;
    std::string_view window;
};

inline constexpr std::array<AwaitingSlot, 0> kMainMenuSlotsAwaitingWindows {};

} // namespace shell
