// Rising and falling bar statistics over one window.
#include "indicators/updown_stats.h"

#include "indicators/rules.h"
#include "indicators/series_paths.h"

namespace indicators {

using namespace rules;

namespace {

enum class Move { rising, falling };

enum class Total { volume, change, count };

Currency statistic(const store::Database& db, Series series, int n, int k, int def, Move wanted, Total what)
{
    require_offset(k);
    SeriesView s(db, series);
    if (s.count() < i16(i16(n - k) + 1))
        return Currency(def);
    const int last = i16(s.count() + k);
    Currency total;
    Currency pending_volume;
    int pending_count = 0;
    for (int i = last - n + 1; i <= last; ++i) {
        const Bar& bar = s.bar(i);
        if (bar.volume == Currency(0) || bar.volume == Currency(-1)) {
            ++pending_count; // the counts treat an untraded bar like an unchanged one
            continue;
        }
        Currency before = s.value(i - 1, &Bar::close);
        if (bar.close == before) {
            pending_volume += bar.volume;
            ++pending_count;
            continue;
        }
        Move move = bar.close > before ? Move::rising : Move::falling;
        if (move == wanted) {
            switch (what) {
            case Total::volume:
                total += bar.volume + pending_volume;
                break;
            case Total::change:
                total += move == Move::rising ? bar.close - before : before - bar.close;
                break;
            case Total::count:
                total += Currency(1 + pending_count);
                break;
            }
        }
        pending_volume = Currency(0);
        pending_count = 0;
    }
    return total;
}

} // namespace

Currency upvolume(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return statistic(db, series, n, k, def, Move::rising, Total::volume); });
}

Currency downvolume(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return statistic(db, series, n, k, def, Move::falling, Total::volume); });
}

Currency risesum(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return statistic(db, series, n, k, def, Move::rising, Total::change); });
}

Currency fallsum(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return statistic(db, series, n, k, def, Move::falling, Total::change); });
}

Currency updays(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return statistic(db, series, n, k, def, Move::rising, Total::count); });
}

Currency downdays(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return statistic(db, series, n, k, def, Move::falling, Total::count); });
}

void upvolumeseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return upvolume(db, series, n, k, def); });
}

void downvolumeseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return downvolume(db, series, n, k, def); });
}

void risesumseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return risesum(db, series, n, k, def); });
}

void fallsumseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return fallsum(db, series, n, k, def); });
}

void updaysseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return updays(db, series, n, k, def); });
}

void downdaysseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return downdays(db, series, n, k, def); });
}

} // namespace indicators
