// A text's lines walked one at a time as views into it, none kept.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace platform {

// The lines of `text` as split_line_views gives them (a line ends at CR, CR LF or LF; a line break at the very end
// adds no empty line), for a reader that looks at each line once: a page of millions of line ends costs no memory
// per line. The text must outlive the walk.
//
//     for (const std::string_view line : platform::LineViews(page)) …
class LineViews {
public:
    class iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        explicit iterator(std::string_view text)
            : text_(text)
            , cr_(text.find('\r'))
            , lf_(text.find('\n'))
            , done_(false)
        {
            next();
        }
        std::string_view operator*() const { return line_; }
        iterator& operator++()
        {
            next();
            return *this;
        }
        void operator++(int) { next(); }
        bool operator==(std::default_sentinel_t) const { return done_; }

    private:
        // The next CR and the next LF are each found by a fast search and kept until a line passes them: a page of
        // megabytes with one kind of line end is searched for the other only once.
        void next()
        {
            if (cr_ == std::string_view::npos && lf_ == std::string_view::npos) {
                done_ = start_ >= text_.size();
                line_ = done_ ? std::string_view() : text_.substr(start_);
                start_ = text_.size();
                return;
            }
            const std::size_t end = std::min(cr_, lf_);
            line_ = text_.substr(start_, end - start_);
            start_ = end + 1;
            if (end == cr_ && lf_ == start_)
                ++start_;
            if (cr_ < start_)
                cr_ = text_.find('\r', start_);
            if (lf_ < start_)
                lf_ = text_.find('\n', start_);
        }

        std::string_view text_;
        std::size_t start_ = 0; // where the line after line_ begins
        std::size_t cr_ = std::string_view::npos;
        std::size_t lf_ = std::string_view::npos;
        std::string_view line_;
        bool done_ = true;
    };

    explicit LineViews(std::string_view text)
        : text_(text)
    {
    }
    iterator begin() const { return iterator(text_); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::string_view text_;
};

} // namespace platform
