// RCI from close ranks (ties share their mean rank) against date ranks.
#include "indicators/rci.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "indicators/rules.h"

namespace indicators {

using namespace rules;

Currency rci(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        require(n >= 2, "RCI period below 2");
        require_offset(k);
        SeriesView s(db, series);
        if (s.count() < i16(n - k))
            return Currency(def);
        const int last = i16(s.count() + k);
        const int first = last - n + 1;
        if (!s.hasdata(first))
            return Currency(def);
        std::vector<Currency> sorted;
        sorted.reserve(static_cast<std::size_t>(n));
        for (int b = first; b <= last; ++b)
            sorted.push_back(s.value(b, &Bar::close));
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        // Ranks are kept doubled so that the half ranks of ties stay whole numbers: d² = (2d)² / 4.
        long long doubled_squares = 0;
        for (int b = first; b <= last; ++b) {
            Currency close = s.value(b, &Bar::close);
            auto run = std::equal_range(sorted.begin(), sorted.end(), close, std::greater<>());
            long long p = run.first - sorted.begin() + 1;
            long long q = run.second - sorted.begin() + 1;
            long long close_rank2 = p + q - 1;
            long long date_rank2 = 2LL * (last - b + 1);
            long long d2 = close_rank2 - date_rank2;
            doubled_squares += d2 * d2;
        }
        Currency squares = Currency::from_raw(doubled_squares * (Currency::kScale / 4));
        double nn = n;
        return roundcy(cy((1 - 6 * dbl(squares) / (nn * nn * nn - nn)) * 100), 2);
    });
}

} // namespace indicators
