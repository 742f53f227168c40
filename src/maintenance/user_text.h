// The lines of a text file that a user hands a maintenance tool.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace maintenance {

// The file's lines as UTF-8, the file saved as CP932 or as UTF-8 (with or without its byte-order mark); nothing when
// it is missing or cannot be read. Throws BuildRefused naming the file and the line for UTF-16 text, bytes of neither
// encoding or lines of both: a tool then writes nothing rather than garbled names or lines it misread.
std::optional<std::vector<std::string>> usertextlines(const std::filesystem::path& path);

// Throws BuildRefused naming line `number` (from 1) of `file` when `written`, the text a tool is about to write for
// that line, holds a character that CP932 cannot hold: the tool's files are CP932, and a "?" in its place would be a
// line the file never held. Call it before anything is written, so that a refusal leaves the folder as it was.
void requirewritable(const std::filesystem::path& file, std::size_t number, std::string_view written);

} // namespace maintenance
