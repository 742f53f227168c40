// The kagi walk shared by the turn counters and the turning-point members.
#include "indicators/kagi.h"

#include <algorithm>

#include "indicators/rules.h"
#include "indicators/series_recompute.h"

namespace indicators {

using namespace rules;

namespace {

enum class Direction { none, falling, rising };

// Walks the window, writes the levels into lines and returns the number of reversals; the price of each
// turning point goes into points (1-based) when it is given.
int walk(const store::Database& db, Series series, int n, int p, int k, std::vector<Currency>& lines, int def,
    std::vector<Currency>* points)
{
    SeriesView s(db, series);
    const int pos = s.pos();
    const int last = i16(pos + k);
    const int first = i16(last - n + 1);
    if (first > last)
        return 0;
    require(last <= s.count(), "kagi window ends past the newest bar");
    if (lines.size() < static_cast<std::size_t>(n) + 1)
        lines.resize(static_cast<std::size_t>(n) + 1);

    const Currency none(def);
    const Currency kNoLow(999999999);
    const bool fits = pos >= i16(n - k);
    Direction dir = Direction::none;
    Currency low = kNoLow, high;
    int from = 0; // window position of the current extreme
    int turns = 0;
    for (int j = 1; j <= n; ++j) {
        lines[j] = none;
        if (!fits)
            continue;
        const Bar& bar = s.bar(first + j - 1);
        // A close of 0 cannot be compared in percent; such a bar is passed over like one without data.
        if (!bar.hasdata() || bar.close == Currency(0))
            continue;
        const Currency c = bar.close;
        lines[j] = c;
        if (j == 1 || lines[j - 1] == none)
            continue;
        auto percent = [&](Currency x) { return (dbl(x) / dbl(c) - 1) * 100; };
        auto turn = [&](Currency level, Direction to) {
            if (from <= j) {
                for (int i = from; i <= j; ++i)
                    lines[i] = level;
                from = j + 1;
            }
            dir = to;
            ++turns;
            if (points)
                (*points)[turns] = level;
        };
        if (dir == Direction::none && percent(lines[j - 1]) >= p) {
            dir = Direction::falling;
            lines[j] = lines[j - 1];
        } else if (dir == Direction::none && percent(lines[j - 1]) <= -p) {
            dir = Direction::rising;
            lines[j] = lines[j - 1];
        } else if (dir == Direction::falling && percent(low) <= -p) {
            turn(low, Direction::rising);
        } else if (dir == Direction::rising && percent(high) >= p) {
            turn(high, Direction::falling);
        } else {
            lines[j] = lines[j - 1];
        }
        if (dir == Direction::rising && c >= high) {
            high = c;
            low = kNoLow;
            from = j;
        } else if (dir == Direction::falling && c <= low) {
            low = c;
            high = Currency(0);
            from = j;
        }
    }
    return turns;
}

} // namespace

int kagiturns(const store::Database& db, Series series, int n, int p, int k, std::vector<Currency>& lines, int def)
{
    return guarded([&] { return walk(db, series, n, p, k, lines, def, nullptr); });
}

Currency kagivalue(
    const store::Database& db, Series series, int n, int p, int j, int k, std::vector<Currency>& lines, int def)
{
    return guarded([&] {
        require_period(n);
        std::vector<Currency> points(static_cast<std::size_t>(n) + 1);
        int turns = walk(db, series, n, p, k, lines, def, &points);
        // A turning point before the first or after the latest one has no price.
        int which = turns + j;
        if (which < 1 || which > turns)
            return Currency(def);
        return points[static_cast<std::size_t>(which)];
    });
}

namespace {

// The walk of the N bars ending at bar `last`, on the closes of bars with data (0 for a bar without data or with a
// close of 0, which the walk passes over), holding only what its decisions read: the level of the bar before,
// the extremes and the turning points. Returns the number of reversals.
int lean_walk(const double* closes, int n, int p, Currency none, std::vector<double>& points)
{
    const double kNoLow = 999999999.0 * static_cast<double>(Currency::kScale);
    const double none_raw = static_cast<double>(none.raw());
    Direction dir = Direction::none;
    double low = kNoLow, high = 0;
    double before = none_raw; // the level of the bar before
    int turns = 0;
    for (int j = 0; j < n; ++j) {
        const double c = closes[j];
        if (c == 0) {
            before = none_raw;
            continue;
        }
        if (j == 0 || before == none_raw) {
            before = c;
            continue;
        }
        const double cd = recompute::to_double_raw(c);
        auto percent = [&](double x) { return (recompute::to_double_raw(x) / cd - 1) * 100; };
        double level = before;
        if (dir == Direction::none && percent(before) >= p) {
            dir = Direction::falling;
        } else if (dir == Direction::none && percent(before) <= -p) {
            dir = Direction::rising;
        } else if (dir == Direction::falling && percent(low) <= -p) {
            level = low;
            dir = Direction::rising;
            points[static_cast<std::size_t>(++turns)] = low;
        } else if (dir == Direction::rising && percent(high) >= p) {
            level = high;
            dir = Direction::falling;
            points[static_cast<std::size_t>(++turns)] = high;
        }
        before = level;
        if (dir == Direction::rising && c >= high) {
            high = c;
            low = kNoLow;
        } else if (dir == Direction::falling && c <= low) {
            low = c;
            high = 0;
        }
    }
    return turns;
}

// Walks the window ending at every bar of the range; gives each bar's reversals and turning points to `take`.
// False when the series holds a price too large for the doubles.
template <class Take> bool kagi_fast(const SeriesView& s, int n, int p, int first, int last, int def, Take take)
{
    if (last < first)
        return true;
    const int lo = std::max(1, first - std::max(n, 1) + 1);
    const recompute::HeldBars h = recompute::heldbars(s, lo, last, recompute::kClose);
    if (!h.exact)
        return false;
    std::vector<double> closes(h.close.size());
    for (std::size_t j = 0; j < closes.size(); ++j)
        closes[j] = h.data[j] ? h.close[j] : 0;
    std::vector<double> points(static_cast<std::size_t>(std::max(n, 0)) + 1);
    for (int i = first; i <= last; ++i) {
        const int from = i16(i - n + 1);
        if (from > i) {
            take(i, 0, points);
            continue;
        }
        const bool fits = s.pos() >= i16(n - (i - s.pos()));
        take(
            i, fits ? lean_walk(&closes[static_cast<std::size_t>(from - lo)], n, p, Currency(def), points) : 0, points);
    }
    return true;
}

} // namespace

void kagiturnsseries(
    const store::Database& db, Series series, int n, int p, int first, int last, std::span<int> out, int def)
{
    const SeriesView s(db, series);
    recompute::require_range(s, first, last, out.size());
    recompute::fast_or_members(
        [&] {
            return recompute::by_blocks(first, last, recompute::kBlock, [&](int b0, int b1) {
                return kagi_fast(s, n, p, b0, b1, def, [&](int i, int turns, const std::vector<double>&) {
                    out[static_cast<std::size_t>(i - first)] = turns;
                });
            });
        },
        [&](int i) {
            std::vector<Currency> lines;
            return kagiturns(db, series, n, p, i - s.pos(), lines, def);
        },
        first, last, out);
}

void kagivalueseries(const store::Database& db, Series series, int n, int p, int j, int first, int last,
    std::span<Currency> out, int def)
{
    const SeriesView s(db, series);
    recompute::require_range(s, first, last, out.size());
    recompute::fast_or_members(
        [&] {
            require_period(n);
            return recompute::by_blocks(first, last, recompute::kBlock, [&](int b0, int b1) {
                return kagi_fast(s, n, p, b0, b1, def, [&](int i, int turns, const std::vector<double>& points) {
                    const long long which = static_cast<long long>(turns) + j;
                    out[static_cast<std::size_t>(i - first)] = which < 1 || which > turns
                        ? Currency(def)
                        : Currency::from_raw(static_cast<std::int64_t>(points[static_cast<std::size_t>(which)]));
                });
            });
        },
        [&](int i) {
            std::vector<Currency> lines;
            return kagivalue(db, series, n, p, j, i - s.pos(), lines, def);
        },
        first, last, out);
}

} // namespace indicators
