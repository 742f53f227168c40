// A CP932 text file's lines as UTF-8 views, for readers that need no string of their own per line.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The lines of read_text_lines as views: a line of plain ASCII is its own UTF-8 and is viewed where it was read;
// only the other lines are converted, each once. The views live as long as this object, which is therefore neither
// copied nor moved. The byte after each line is readable and ends it: its CR or LF, or the NUL that closes a string,
// so that a reader of the line's last field can stop at a byte that is no digit (platform::Currency::parse_field).
class TextLineViews {
public:
    TextLineViews() = default;
    TextLineViews(const TextLineViews&) = delete;
    TextLineViews& operator=(const TextLineViews&) = delete;
    // Reads the file in place of what was read before; false (and no lines) when it cannot be read, as
    // read_text_lines gives nothing.
    bool read(const std::filesystem::path& path);
    const std::vector<std::string_view>& lines() const { return lines_; }

private:
    std::string bytes_;
    std::string arena_; // the converted lines, each followed by a NUL; never grown past its first size
    std::deque<std::string> converted_; // a deque: adding a line never moves the ones already viewed
    std::vector<std::string_view> lines_;
};

} // namespace platform
