// A web page's line cut at ">" (or "<") into pieces, as far as the page's own limit: a page holds at most so many
// pieces a line, and a line of more (a damaged or hostile answer, a megabyte of ">") would otherwise keep a piece
// per byte in memory and cost every scan of it that much time.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace store {

// `pieces` gets the views of `text` cut at every `at`: the text before the first, the text between each two, and
// the text after the last; at most `limit` (at least 1) of them. In a text of more pieces the last one kept ends at
// its `at` and the rest of the text is not read. Returns false when the text held more than `limit` pieces.
bool cutpieces(std::string_view text, char at, std::size_t limit, std::vector<std::string_view>& pieces);

// The first piece of `text` cut at every `at` on which `wanted` is true, taken in order and none kept: a scan that
// stops at its first match holds no pieces, however many the text has.
template <class Wanted> std::optional<std::string_view> findpiece(std::string_view text, char at, Wanted wanted)
{
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = text.find(at, from);
        const std::string_view piece = text.substr(from, to == std::string_view::npos ? to : to - from);
        if (wanted(piece))
            return piece;
        if (to == std::string_view::npos)
            return std::nullopt;
        from = to + 1;
    }
}

} // namespace store
