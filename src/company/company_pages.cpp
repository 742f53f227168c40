// The company pages turned into plain text.
#include "company/company_pages.h"

#include <algorithm>
#include <array>
#include <vector>

#include "store/text_helpers.h"

namespace company {

namespace {

constexpr auto kLineEnds = std::to_array<std::string_view>({ "BR", "/TR", "/TBODY", "/TABLE", "/DIV" });

// At most this many empty lines in a row are written.
constexpr int kMaxBlankRun = 3;

} // namespace

std::string companypagetext(std::string_view page, std::string_view marker, bool keep_all)
{
    std::string flat;
    flat.reserve(page.size());
    for (char c : page)
        if (c != '\r' && c != '\n' && c != '\t')
            flat += c;

    std::string out;
    std::string buffer;
    int blank_run = 0;
    bool started = false;
    std::size_t from = 0;
    while (from <= flat.size()) {
        std::size_t to = flat.find('>', from);
        if (to == std::string::npos)
            to = flat.size();
        const std::string_view piece = std::string_view(flat).substr(from, to - from);
        from = to + 1;
        // A piece is the text before a tag, "<" and the tag's content; any other shape is not a tag.
        const std::size_t open = piece.find('<');
        if (open == std::string_view::npos || piece.find('<', open + 1) != std::string_view::npos)
            continue;
        const std::string text = store::removeblanks(piece.substr(0, open));
        if (!text.empty()) {
            buffer += text + " ";
            continue;
        }
        const std::string_view tag = piece.substr(open + 1);
        if (std::find(kLineEnds.begin(), kLineEnds.end(), tag) == kLineEnds.end())
            continue;
        if (keep_all || started) {
            const std::string line = store::trimtrailblanks(buffer);
            blank_run = line.empty() ? blank_run + 1 : 0;
            if (blank_run <= kMaxBlankRun)
                out += line + "\r\n";
        }
        if (buffer.starts_with(marker))
            started = true;
        buffer.clear();
    }
    return out;
}

} // namespace company
