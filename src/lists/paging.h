// A page of list positions shown in a fixed grid under a scroll bar whose value is the top row's position.
#pragma once

#include <algorithm>

namespace lists {

// List positions first to last (last < first: an empty list) shown `rows` at a time.
struct PageRange {
    int first = 1;
    int last = 0;
    int rows = 9;

    // The scroll bar's maximum: the start of the last full page, never below the first position.
    int maximum() const { return std::max(last - rows + 1, first); }
    // A value brought into first..maximum(): a list shorter than a page stays at its first position.
    int clamp(int value) const { return std::clamp(value, first, maximum()); }
    // The value that shows position p in the top row, or on the last page when p lies within it.
    int showing(int p) const { return clamp(last - p >= rows ? p : last - rows + 1); }
};

} // namespace lists
