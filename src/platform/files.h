// Whole-file reads and writes: bytes, CP932 text lines, and writes that replace a file only when complete.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

// Writes the bytes to a temporary file in the same folder and renames it over `path`, so a failure
// leaves the old file whole. The file is created with the permission bits `mode` (less the umask), so a
// secret is never readable by others, not even before it is complete. Throws std::runtime_error with the
// path on failure.
void write_file_atomically(const std::filesystem::path& path, std::string_view bytes, unsigned mode = 0644);

// Splits text into lines: a line ends at CR, CR LF or LF; a line break at the very end adds no empty line.
std::vector<std::string> split_lines(std::string_view text);

// A CP932 text file read as UTF-8 lines; nothing when the file cannot be read.
std::optional<std::vector<std::string>> read_text_lines(const std::filesystem::path& path);
// Writes UTF-8 lines as CP932, each ended with CR LF, replacing the file atomically.
void write_text_lines(const std::filesystem::path& path, const std::vector<std::string>& lines);
// Appends UTF-8 lines as CP932 with CR LF (creating the file when missing).
void append_text_lines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// An ordinary file (not a folder) exists at the path.
bool isfile(const std::filesystem::path& path);

} // namespace platform
