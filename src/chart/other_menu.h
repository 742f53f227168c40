// The chart window's その他 menu: the windows it opens on the chart stock or on the program as a whole.
#pragma once

#include <array>
#include <string_view>

namespace chart {

struct WindowState;

// What the chart window does once a window of the menu has closed (or, for a modeless one, has been shown).
enum class AfterOther {
    Nothing,
    Repaint, // the chart window repaints itself
    ToFront, // the main window's redrawing held while the chart window comes to the front
};

// One item of the menu: the window it opens by class name, modally or not, and whether the window works on the
// chart stock (move_base 1 tells it the chart stock, not the second stock).
struct OtherWindow {
    std::string_view control;
    std::string_view form;
    bool modal;
    bool chart_stock;
    AfterOther after;
};

inline constexpr std::array<OtherWindow, 5> kOtherWindows { {
    { "mnu_key_select", "keycode_Form", true, false, AfterOther::Repaint },
    { "mnu_daily_select", "dailyget_Form", false, false, AfterOther::Nothing },
    { "mnu_real_select", "realset_Form", true, false, AfterOther::Repaint },
    { "mnu_note_select", "note_Form", true, true, AfterOther::ToFront },
    { "mnu_account_select", "account_Form", true, true, AfterOther::ToFront },
} };

// The menu's entry for an item, nullptr for any other control.
const OtherWindow* otherwindow(std::string_view control);

// Before the window opens: the windows of the chart stock get move_base 1, which stays after they close.
void prepareotherwindow(WindowState& w, const OtherWindow& item);

} // namespace chart
