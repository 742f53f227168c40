// The step that the lane kernels of windowed extremes share: the highest high and the lowest low of every window of
// n bars, formed in place by doubling spans, side by side in the lanes of a vector type.
#pragma once

#include <cstddef>
#include <cstring>

namespace indicators::lanes {

// Joins the spans at j and at j + offset of `high` and `low`, lane by lane, into the larger high and the smaller
// low: stored back at j and given in `joined_high` and `joined_low` (references, so that no vector is passed by
// value between functions of other instruction sets).
template <class D>
[[gnu::always_inline]] inline void joinspans(
    double* high, double* low, std::size_t j, std::size_t offset, D& joined_high, D& joined_low)
{
    D h, h2, l, l2;
    std::memcpy(&h, high + j, sizeof h);
    std::memcpy(&h2, high + j + offset, sizeof h2);
    std::memcpy(&l, low + j, sizeof l);
    std::memcpy(&l2, low + j + offset, sizeof l2);
    joined_high = h2 > h ? h2 : h;
    joined_low = l2 < l ? l2 : l;
    std::memcpy(high + j, &joined_high, sizeof joined_high);
    std::memcpy(low + j, &joined_low, sizeof joined_low);
}

// For the windows' count + n − 1 bars of `high` and `low` (each with room for one vector more), leaves at j the
// extreme over bars j to j + span − 1, span the largest power of two not above n, and pads the room past the bars
// with values no window takes. Returns n − span: the extreme of window o is then that of the spans at o and at
// o + n − span.
template <class D>
[[gnu::always_inline]] inline std::size_t windowextremes(double* high, double* low, int n, std::size_t count)
{
    constexpr std::size_t kWidth = sizeof(D) / sizeof(double);
    constexpr double kInfinity = __builtin_inf();
    const std::size_t windows = count + static_cast<std::size_t>(n) - 1;
    for (std::size_t j = windows; j < windows + kWidth; ++j) {
        high[j] = -kInfinity;
        low[j] = kInfinity;
    }
    std::size_t span = 1;
    for (; 2 * span <= static_cast<std::size_t>(n); span *= 2)
        for (std::size_t j = 0; j + span < windows; j += kWidth) {
            D hs, ls;
            joinspans<D>(high, low, j, span, hs, ls);
        }
    return static_cast<std::size_t>(n) - span;
}

} // namespace indicators::lanes
