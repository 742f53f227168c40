// The conversion's outcome told to the user.
#include "maintenance/margin_convert.h"

#include "platform/prompter.h"

namespace maintenance {

bool saycreditoutcome(platform::Prompter& prompter, const update::CreditOutcome& outcome, bool say_done)
{
    // Only Converted returns true, whether or not the done message is shown. NoTable and Failed
    // return false.
    switch (outcome.end) {
    case update::CreditEnd::Converted:
        if (say_done)
            prompter.message(update::kCreditDoneText, platform::kProductTitle,
                { platform::Buttons::Ok, platform::Icon::Information, 1 });
        return true;
    case update::CreditEnd::NoTable:
        prompter.message(update::kCreditNoTableText, platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return false;
    case update::CreditEnd::Failed:
        break;
    }
    // A failure with no text of its own shows kCreditMissingText instead.
    prompter.message(outcome.failure.empty() ? update::kCreditMissingText : std::string_view(outcome.failure),
        platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Critical, 1 });
    return false;
}

} // namespace maintenance
