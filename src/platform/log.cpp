// The program's log on the standard error stream.
#include "platform/log.h"

#include <iostream>

namespace platform {

void log_line(std::string_view text) noexcept
{
    try {
        std::clog << "porukana: " << text << '\n' << std::flush;
    } catch (...) {
        // A log that cannot be written has nowhere left to say so.
    }
}

} // namespace platform
