// The default answers of message boxes.
#include "platform/prompter.h"

namespace platform {

Answer default_answer(const MessageStyle& style)
{
    // A default_button below 1 counts as the first; a number past the last button also falls to
    // the first answer, so 3 with OkCancel gives Ok.
    int k = style.default_button < 1 ? 1 : style.default_button;
    switch (style.buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return k == 2 ? Answer::Cancel : Answer::Ok;
    case Buttons::AbortRetryIgnore:
        return k == 3 ? Answer::Ignore : k == 2 ? Answer::Retry : Answer::Abort;
    case Buttons::YesNoCancel:
        return k == 3 ? Answer::Cancel : k == 2 ? Answer::No : Answer::Yes;
    case Buttons::YesNo:
        return k == 2 ? Answer::No : Answer::Yes;
    case Buttons::RetryCancel:
        return k == 2 ? Answer::Cancel : Answer::Retry;
    }
    // Reached only for a Buttons value outside its enumerators.
    return Answer::Ok;
}

} // namespace platform
