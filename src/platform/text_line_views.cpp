// A CP932 text file's lines as UTF-8 views.
#include "platform/text_line_views.h"

#include <algorithm>
#include <optional>

#include "platform/files.h"
#include "platform/text.h"

namespace platform {

bool TextLineViews::read(const std::filesystem::path& path)
{
    bytes_.clear();
    converted_.clear();
    lines_.clear();
    std::optional<std::string> bytes = isfile(path) ? read_file_bytes(path) : std::nullopt;
    if (!bytes)
        return false;
    bytes_ = std::move(*bytes);
    lines_ = split_line_views(bytes_);
    for (std::string_view& line : lines_) {
        const bool ascii
            = std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii)
            line = converted_.emplace_back(cp932_to_utf8(line));
    }
    return true;
}

} // namespace platform
