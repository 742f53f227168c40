// Rising and falling bar statistics over one window.
#include "indicators/updown_stats.h"

#include <algorithm>
#include <vector>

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
        // A day without data, and a stock's first day with data (the bar before it is from before its listing and
        // holds no close), is neither a rise nor a fall and leads up to none.
        if (!s.hasdata(i) || !s.listed(i - 1))
            continue;
        const Bar& bar = s.bar(i);
        if (bar.volume == Currency(0)) {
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

namespace {

// The oldest of the decisive bars (traded, close changed) still in the window, with whether it moved the wanted way.
class DecisiveBars {
public:
    explicit DecisiveBars(int n)
    {
        std::size_t size = 1;
        while (size < static_cast<std::size_t>(n) + 1)
            size <<= 1;
        items_.resize(size);
        mask_ = size - 1;
    }
    void push(int at, bool wanted) { items_[tail_++ & mask_] = Item { at, wanted }; }
    void drop_before(int first)
    {
        while (tail_ != head_ && items_[head_ & mask_].at < first)
            ++head_;
    }
    bool oldest_wanted() const { return tail_ != head_ && items_[head_ & mask_].wanted; }

private:
    struct Item {
        int at;
        bool wanted;
    };
    std::vector<Item> items_;
    std::size_t mask_ = 0, head_ = 0, tail_ = 0;
};

// A window's total is the sum over its decisive bars of the wanted move of each bar's full term (its own value and
// the pending run before it, all of it), less the part of the oldest one's run that lies before the window when
// that bar moved the wanted way. The full terms enter a running sum; the pending run accumulated up to the bar
// before the window comes from a ring of N bars. False where the members must decide.
bool statistic_fast(
    const paths::Raw& r, int n, int first, int last, std::span<Currency> out, int def, Move wanted, Total what)
{
    if (n < 1 || !r.usable || !paths::fits16(n) || !paths::fits16(static_cast<long long>(n) + r.count - first + 1))
        return false;
    const int from = std::max(2, first - n + 1);
    for (int i = first; i < from && i <= last; ++i)
        out[static_cast<std::size_t>(i - first)] = Currency(def);
    paths::Held held(r.bars, from - 1);
    std::int64_t before = held.next().close.raw();
    const int listing = paths::firstwithdata(r);
    paths::Ring<std::int64_t> terms(static_cast<std::size_t>(n)), pending_at(static_cast<std::size_t>(n));
    DecisiveBars decisive(n);
    std::int64_t total = 0; // the full terms of the window's decisive bars
    std::int64_t pending = 0; // the pending run since the latest decisive bar (raw: a count is ×10⁴)
    for (int j = from; j <= last; ++j) {
        const Bar& bar = held.next();
        const std::int64_t v = bar.volume.raw(), c = bar.close.raw();
        std::int64_t term = 0;
        if (v == -Currency::kScale || j == listing) {
            // neither a rise nor a fall, as in the member
        } else if (v == 0) {
            if (what == Total::count)
                pending += Currency::kScale;
        } else if (c == before) {
            if (v < 0 || !paths::safe(v))
                return false;
            if (what == Total::count)
                pending += Currency::kScale;
            else if (what == Total::volume && __builtin_add_overflow(pending, v, &pending))
                return false;
        } else {
            if (v < 0 || !paths::safe(v))
                return false;
            const Move move = c > before ? Move::rising : Move::falling;
            if (move == wanted) {
                switch (what) {
                case Total::volume:
                    if (__builtin_add_overflow(v, pending, &term))
                        return false;
                    break;
                case Total::change:
                    if (!paths::safe_difference(
                            move == Move::rising ? c : before, move == Move::rising ? before : c, term))
                        return false;
                    break;
                case Total::count:
                    term = Currency::kScale + pending;
                    break;
                }
            }
            decisive.push(j, move == wanted);
            pending = 0;
        }
        before = c;
        if (__builtin_add_overflow(total, term, &total) || __builtin_sub_overflow(total, terms.push(term), &total))
            return false;
        const std::int64_t pending_before_window = pending_at.push(pending);
        if (j < first)
            continue;
        Currency& o = out[static_cast<std::size_t>(j - first)];
        if (j < n + 1) {
            o = Currency(def);
            continue;
        }
        decisive.drop_before(j - n + 1);
        std::int64_t window = total;
        if (decisive.oldest_wanted() && __builtin_sub_overflow(total, pending_before_window, &window))
            return false;
        o = Currency::from_raw(window);
    }
    return true;
}

void statistic_series(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out,
    int def, Move wanted, Total what)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first || statistic_fast(r, n, first, last, out, def, wanted, what))
        return;
    paths::per_bar(r.count, first, last, out,
        [&](int k) { return guarded([&] { return statistic(db, series, n, k, def, wanted, what); }); });
}

} // namespace

void upvolumeseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    statistic_series(db, series, n, first, last, out, def, Move::rising, Total::volume);
}

void downvolumeseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    statistic_series(db, series, n, first, last, out, def, Move::falling, Total::volume);
}

void risesumseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    statistic_series(db, series, n, first, last, out, def, Move::rising, Total::change);
}

void fallsumseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    statistic_series(db, series, n, first, last, out, def, Move::falling, Total::change);
}

void updaysseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    statistic_series(db, series, n, first, last, out, def, Move::rising, Total::count);
}

void downdaysseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    statistic_series(db, series, n, first, last, out, def, Move::falling, Total::count);
}

} // namespace indicators
