// The fixed price-scale dialog's logic: its entries filled from the stored values, a price box repaired as it
// is left, and ＯＫ's check and store.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/prompter.h"

namespace config {
struct RegistryValues;
}
namespace platform {
class Prompter;
}

namespace chart {

// The dialog's controls: the scale chosen (fixkabukascale_Option 1), the maximum and minimum texts
// (fixkabuka_Text 0 and 1) and the four chart check boxes (fix_chart_Check 0 … 3: the daily chart, the second
// stock's daily chart, the weekly and the monthly candle chart).
struct FixScaleEntries {
    bool fixed = false;
    std::string takane_text;
    std::string yasune_text;
    std::array<bool, 4> charts {};
};

inline constexpr std::string_view kFixScaleOrderMessage = "「最大株価目盛り　＞　最小株価目盛り」になっていません。";

// The entries as the dialog opens: the stored values, the prices as plain decimal text.
FixScaleEntries fixscaleentries(const config::RegistryValues& values);

// A price box as it is left: text that is not a number, a number below 0 and a number beyond the Currency range
// become "0"; any other text stays as typed.
std::string repairedpricetext(std::string_view text);

// ＯＫ: both price texts repaired first, as leaving their boxes does. The variable scale only switches the
// fixed scale off and keeps the stored prices and flags. The fixed scale stores the prices and the four flags
// when the maximum is above the minimum; otherwise the message says so (title platform::kProductTitle, exclamation),
// nothing is stored and false comes back, so that the dialog stays open.
bool fixscaleok(FixScaleEntries& entries, config::RegistryValues& values, platform::Prompter& prompter);

} // namespace chart
