// The modal picker protocol: the caller puts the starting value into the picker's result, shows the picker
// modally and reads the result after it has closed; an empty result means that nothing was picked.
#pragma once

#include <string>
#include <string_view>

#include "platform/window_services.h"

namespace lists {

// Sets `result` to `start` (empty unless the picker takes a starting text), shows the window of class `form`
// modally and returns what it left in `result`: empty when nothing was picked or no such window exists.
inline std::string pickmodal(
    platform::WindowServices& windows, std::string_view form, std::string& result, std::string_view start = {})
{
    result = start;
    if (!windows.show_modal(form))
        result.clear();
    return result;
}

} // namespace lists
