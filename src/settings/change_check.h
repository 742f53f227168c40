// The settings dialog's change check: does any control show something other than its setting?
#pragma once

#include <string>

#include "config/settings.h"
#include "settings/ini_binding.h"

namespace settings {

// The question asked on closing when something differs.
inline constexpr std::string_view kChangeQuestion = "初期設定を更新して終了しますか?";

// Whether the control of one read-back row shows something other than its setting. Numbers compare by value
// ("05", "5.0" and " 5" are 5; "5.5" is not), and a text that is no number differs; colours as 32-bit numbers;
// lists by position plus offset; a group or list with nothing chosen, and a control the values lack, are unchanged
// (read-back keeps their settings). Texts compare exactly, blanks and case included.
bool bindingchanged(const Binding& b, const IniControls& controls, const config::Settings& settings);

// Whether any row differs, or the intraday folder that the dialog holds (`held_daily_random_dir`) differs from the
// setting. No comparison can fail, so the walk's order decides nothing.
bool inichanged(
    const IniControls& controls, const config::Settings& settings, const std::string& held_daily_random_dir);

} // namespace settings
