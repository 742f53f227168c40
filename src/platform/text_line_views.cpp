// A CP932 text file's lines as UTF-8 views.
#include "platform/text_line_views.h"

#include <optional>

#include "platform/files.h"
#include "platform/text.h"

namespace platform {

namespace {

// Every byte's bits gathered, without a stop at the first byte past ASCII: a loop the compiler can run many bytes a
// step, where almost every text looked at is ASCII throughout.
bool allascii(std::string_view text)
{
    unsigned char bits = 0;
    for (const char c : text)
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

} // namespace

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
    // A file of plain ASCII throughout, the usual case, is looked at once as a whole, not line by line.
    if (allascii(bytes_))
        return true;
    for (std::string_view& line : lines_) {
        if (!allascii(line))
            line = converted_.emplace_back(cp932_to_utf8(line));
    }
    return true;
}

} // namespace platform
