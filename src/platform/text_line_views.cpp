// A CP932 text file's lines as UTF-8 views.
#include "platform/text_line_views.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/files.h"
#include "platform/text.h"

namespace platform {

namespace {

// The bytes of 0x80 or more, eight a step: each byte's top bit moved to its bottom, the eight summed into the top
// byte by one product.
std::size_t highbytes(std::string_view text)
{
    constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        count += static_cast<std::size_t>((((word & kTopBits) >> 7) * 0x0101010101010101ULL) >> 56);
    }
    for (; i < text.size(); ++i)
        count += static_cast<unsigned char>(text[i]) >> 7;
    return count;
}

} // namespace

bool TextLineViews::read(const std::filesystem::path& path)
{
    bytes_.clear();
    arena_.clear();
    converted_.clear();
    lines_.clear();
    std::optional<std::string> bytes = isfile(path) ? read_file_bytes(path) : std::nullopt;
    if (!bytes)
        return false;
    bytes_ = std::move(*bytes);
    lines_ = split_line_views(bytes_);
    // A file of plain ASCII throughout, the usual case, is looked at once as a whole, not line by line.
    if (all_ascii(bytes_))
        return true;
    // The converted lines share one buffer, each followed by a NUL, sized for the whole file so that it never moves:
    // a byte of 0x80 or more gives at most three bytes of UTF-8 (a half-width kana, a replacement character, a
    // two-byte character with its second byte), any other byte one. A line that would not fit all the same gets a
    // string of its own.
    arena_.reserve(bytes_.size() + 2 * highbytes(bytes_) + lines_.size());
    std::string utf8;
    for (std::string_view& line : lines_) {
        if (all_ascii(line))
            continue;
        cp932_to_utf8_into(line, utf8);
        if (arena_.size() + utf8.size() + 1 > arena_.capacity()) {
            line = converted_.emplace_back(utf8);
            continue;
        }
        const std::size_t at = arena_.size();
        arena_.append(utf8);
        arena_.push_back('\0');
        line = std::string_view(arena_).substr(at, utf8.size());
    }
    return true;
}

} // namespace platform
