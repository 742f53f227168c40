// The tax dialog's six rate boxes and its capital-gain option, over the [Tax] settings.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "platform/prompter.h"

namespace ledger {

// The rate of each box, by box index: 有価証券取引税率, 譲渡税率, the option trades' 有価証券取引税率, 消費税率,
// 所得税率, 住民税率 (percent).
inline constexpr std::array<platform::Currency config::Settings::Tax::*, 6> kTaxRateBoxes = {
    &config::Settings::Tax::torihiki_zeiritu,
    &config::Settings::Tax::jyouto_zeiritu,
    &config::Settings::Tax::optiontorihiki_zeiritu,
    &config::Settings::Tax::syouhi_zeiritu,
    &config::Settings::Tax::syotoku_zeiritu,
    &config::Settings::Tax::jyumin_zeiritu,
};

// The text box k shows when the dialog opens: the rate's shortest decimal form ("5", "1.05").
std::string taxratetext(const config::Settings::Tax& tax, int k);

// Leaving box k: a number not below 0 takes effect as that rate at once and the box keeps its text; anything else
// (a text that is not a number, one beyond the Currency range such as "1e20", a negative rate) leaves the rate as it
// was and empties the box. A negative rate is said in a message; other text is emptied without one. Returns the
// box's text afterwards.
std::string leavetaxrate(config::Settings::Tax& tax, int k, std::string_view text, platform::Prompter& prompter);
inline constexpr const char* kNegativeTaxRateText = "税率にマイナスの値は指定できません。";

} // namespace ledger
