// The kagi walk shared by the turn counters and the turning-point members.
#include "indicators/kagi.h"

#include "indicators/rules.h"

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

} // namespace indicators
