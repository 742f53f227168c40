// Volume ratio (VR) over a window of traded bars.
#include "indicators/vr.h"

#include "indicators/rules.h"
#include "indicators/series_paths.h"

namespace indicators {

using namespace rules;

Currency vr(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        require_period(n);
        require_offset(k);
        SeriesView s(db, series);
        const int last = i16(s.count() + k);
        int b = last;
        int counted = 1;
        while (counted <= n && b >= 2 && s.value(b, &Bar::volume) >= Currency(0)) {
            if (s.value(b, &Bar::volume) > Currency(0))
                ++counted;
            --b;
        }
        if (counted <= n)
            return Currency(def);
        Currency total, rising;
        for (int i = b + 1; i <= last; ++i) {
            const Bar& bar = s.bar(i);
            if (bar.volume <= Currency(0))
                continue;
            total += bar.volume;
            Currency before = s.value(i - 1, &Bar::close);
            if (bar.close > before)
                rising += bar.volume;
            else if (bar.close == before)
                rising += cy(dbl(bar.volume) / 2);
        }
        return roundcy(cy(dbl(rising) / dbl(total) * 100), 2);
    });
}

void vrseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return vr(db, series, n, k, def); });
}

} // namespace indicators
