// The program's log: what goes wrong where nobody is shown a message.
#pragma once

#include <string_view>

namespace platform {

// Writes one line to the standard error stream (std::clog), prefixed with the program's name, and flushes it.
// For failures that no window can report: a shut-down step that could not be done, a routine called before
// anything was wired into it. Never throws.
void log_line(std::string_view text) noexcept;

} // namespace platform
