// A web page's line cut at ">" (or "<") into pieces, as far as the page's own limit: a page holds at most so many
// pieces a line, and a line of more (a damaged or hostile answer, a megabyte of ">") would otherwise keep a piece
// per byte in memory and cost every scan of it that much time.
#pragma once

#include <cstddef>
#include <iterator>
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

// The pieces of `text` cut at every `at`, as splitfields gives them (the text after the last `at` is a piece, even
// empty), walked one at a time as views into the text, none kept: a page of millions of line ends cut at "\n" costs
// no memory per piece. An iterator may be copied to look ahead of the walk. The text must outlive the walk.
class PieceViews {
public:
    class iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        iterator(std::string_view text, char at)
            : rest_(text)
            , at_(at)
            , done_(false)
        {
            next();
        }
        std::string_view operator*() const { return piece_; }
        iterator& operator++()
        {
            next();
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            next();
            return before;
        }
        bool operator==(std::default_sentinel_t) const { return done_; }

    private:
        void next()
        {
            if (last_) {
                done_ = true;
                piece_ = {};
                return;
            }
            const std::size_t to = rest_.find(at_);
            piece_ = rest_.substr(0, to);
            if (to == std::string_view::npos) {
                last_ = true;
                rest_ = {};
            } else {
                rest_.remove_prefix(to + 1);
            }
        }

        std::string_view rest_; // the text after piece_
        char at_ = '\n';
        std::string_view piece_;
        bool last_ = false; // piece_ is the text's last piece
        bool done_ = true;
    };

    PieceViews(std::string_view text, char at)
        : text_(text)
        , at_(at)
    {
    }
    iterator begin() const { return iterator(text_, at_); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::string_view text_;
    char at_;
};

} // namespace store
