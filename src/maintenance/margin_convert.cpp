// The conversion's outcome told to the user.
#include "maintenance/margin_convert.h"

namespace maintenance {

bool saycreditoutcome(platform::Prompter& prompter, const update::CreditOutcome& outcome, bool say_done)
{
    constexpr std::string_view kConvertTitle = "ポルカナ";
    switch (outcome.end) {
    case update::CreditEnd::Converted:
        if (say_done)
            prompter.message(
                update::kCreditDoneText, kConvertTitle, { platform::Buttons::Ok, platform::Icon::Information, 1 });
        return true;
    case update::CreditEnd::NoTable:
        prompter.message(
            update::kCreditNoTableText, kConvertTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return false;
    case update::CreditEnd::Failed:
        break;
    }
    prompter.message(outcome.failure.empty() ? update::kCreditMissingText : std::string_view(outcome.failure),
        kConvertTitle, { platform::Buttons::Ok, platform::Icon::Critical, 1 });
    return false;
}

} // namespace maintenance
