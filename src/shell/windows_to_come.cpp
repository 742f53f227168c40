// What reaching a window that is not registered does.
#include "shell/windows_to_come.h"

#include <stdexcept>
#include <string>

#include "platform/prompter.h"

namespace shell {

void missingwindow(platform::Prompter& prompter, std::string_view form)
{
    if (!windowtocome(form))
        throw std::logic_error("window not registered: " + std::string(form));
    prompter.message(
        kWindowToComeMessage, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information });
}

} // namespace shell
