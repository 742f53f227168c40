// The one binary-search loop that the lookups by code and by date share, and the text order they use.
#pragma once

#include <string_view>

namespace store {

// Runs the lookups' search over positions 1 to n (n ≥ 1). compare(i) is negative when key i sorts before
// the probe, 0 when it equals it, positive when it sorts after. Returns the final probe position: the
// position of an equal key when the search met one, else the last position whose key sorts before the
// probe, or 1 when every key sorts after it. Always a position from 1 to n.
template <typename Compare> int floorsearch(int n, Compare compare)
{
    int lo = 1;
    int hi = n;
    for (;;) {
        int mid = (lo + hi) / 2;
        if (hi < lo)
            break;
        int c = compare(mid);
        if (c == 0)
            break;
        if (c > 0) {
            hi = mid - 1;
            if (hi == 0) {
                hi = 1;
                break;
            }
        } else {
            lo = mid + 1;
        }
    }
    return (lo + hi) / 2;
}

// Texts are ordered by character code (UTF-8 bytes order as code points do), no case folding, no locale.
inline int comparetext(std::string_view a, std::string_view b)
{
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The order of fixed-width fields: a text shorter than the other compares as if filled up with blanks.
inline int compareblankpadded(std::string_view a, std::string_view b)
{
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    int c = a.substr(0, n).compare(b.substr(0, n));
    if (c != 0)
        return c < 0 ? -1 : 1;
    std::string_view rest = a.size() > n ? a.substr(n) : b.substr(n);
    int sign = a.size() > n ? 1 : -1;
    for (char ch : rest) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (u != ' ')
            return u > ' ' ? sign : -sign;
    }
    return 0;
}

} // namespace store
