// The rates of the tax dialog, shown and taken as their boxes are left.
#include "ledger/tax_rates.h"

#include <stdexcept>

#include "platform/prompter.h"

namespace ledger {

namespace {

// Maps a box index to its rate member in kTaxRateBoxes. An index outside 0 to 5 (for example 6 or
// -1) throws std::out_of_range instead of reading past the table.
platform::Currency config::Settings::Tax::*ratebox(int k)
{
    if (k < 0 || k >= static_cast<int>(kTaxRateBoxes.size()))
        throw std::out_of_range("tax rate box " + std::to_string(k));
    return kTaxRateBoxes[static_cast<std::size_t>(k)];
}

} // namespace

std::string taxratetext(const config::Settings::Tax& tax, int k) { return (tax.*ratebox(k)).to_string(); }

std::string leavetaxrate(config::Settings::Tax& tax, int k, std::string_view text, platform::Prompter& prompter)
{
    platform::Currency rate;
    // Text that does not parse returns an empty box text, and the rate is left untouched.
    if (!platform::Currency::parse(text, rate))
        return {};
    if (rate < platform::Currency {}) {
        prompter.message(
            kNegativeTaxRateText, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return {};
    }
    // The rate is written only after both checks have passed, so a rejected text never changes the
    // setting.
    tax.*ratebox(k) = rate;
    return std::string(text);
}

} // namespace ledger
