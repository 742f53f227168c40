// The lines of a text file that a user hands a maintenance tool.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace maintenance {

// The file's lines as UTF-8, the file saved as CP932 or as UTF-8 (with or without its byte-order mark); nothing when
// it is missing or cannot be read. Throws BuildRefused naming the file and the line for UTF-16 text, bytes of neither
// encoding or lines of both: a tool then writes nothing rather than garbled names or lines it misread.
std::optional<std::vector<std::string>> usertextlines(const std::filesystem::path& path);

} // namespace maintenance
