// Volume ratio (VR) over a window of traded bars.
#include "indicators/vr.h"

#include <algorithm>
#include <vector>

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
        // Bar 1, like a stock's first day with data, has no close before it to rise from: the walk stops there.
        while (counted <= n && b >= 2 && s.value(b, &Bar::volume) >= Currency(0) && s.listed(b - 1)) {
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
        return roundcy(cy(dbl(rising) / dbl(total) * 100), 1);
    });
}

namespace {

// The member walks back from each bar over its N newest traded bars (volume above 0), never past a bar with a
// negative volume nor onto bar 1 or the stock's first day with data. Here each traded bar's volume and rising share
// enter a ring of the last N traded bars, which restarts after a bar of negative volume; false where the members must
// decide (a volume beyond the safe range, a 16-bit overflow).
bool vr_fast(const paths::Raw& r, int n, int first, int last, std::span<Currency> out, int def)
{
    if (!r.usable || !paths::fits16(n))
        return false;
    // Bar 1 is never walked, so no bar finds N traded bars before it when N reaches the count.
    if (n >= r.count) {
        std::fill(out.begin(), out.end(), Currency(def));
        return true;
    }
    // The run of traded bars that the walk from `first` can reach starts after the latest bar before it with a
    // negative volume, and at bar 2 at the earliest.
    int from = first;
    while (from > 2 && r.bars[from - 1].volume.raw() >= 0)
        --from;
    if (from < 2)
        from = 2;
    const int listing = paths::firstwithdata(r);
    paths::Ring<std::int64_t> volume(static_cast<std::size_t>(n)), rising(static_cast<std::size_t>(n));
    std::int64_t total = 0, rising_total = 0;
    int traded = 0; // traded bars since the run started
    paths::HeldClose before(r.bars, from - 1);
    for (int i = from; i <= last; ++i) {
        const Bar& bar = r.bars[i];
        const std::int64_t previous = before.next();
        const std::int64_t v = bar.volume.raw();
        if (v < 0) {
            if (traded > 0) {
                volume.clear();
                rising.clear();
            }
            traded = 0;
            total = rising_total = 0;
        } else if (v > 0 && i > listing) {
            if (!paths::safe(v))
                return false;
            const std::int64_t c = bar.close.raw(); // a traded bar holds data: its own close
            const std::int64_t up = c > previous ? v : c == previous ? paths::half_raw(v) : 0;
            total += v - volume.push(v);
            rising_total += up - rising.push(up);
            ++traded;
        }
        if (i >= first)
            out[static_cast<std::size_t>(i - first)]
                = traded < n ? Currency(def) : roundcy(cy(paths::dbl(rising_total) / paths::dbl(total) * 100), 1);
    }
    for (int i = first; i < from && i <= last; ++i)
        out[static_cast<std::size_t>(i - first)] = Currency(def);
    return true;
}

} // namespace

void vrseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    guarded([&] {
        if (!vr_fast(r, n, first, last, out, def))
            paths::per_bar(r.count, first, last, out, [&](int k) { return vr(db, series, n, k, def); });
        return 0;
    });
}

} // namespace indicators
