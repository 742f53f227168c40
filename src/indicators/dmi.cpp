// +DI, −DI and ADX from directional movements and true ranges in Currency arithmetic.
#include "indicators/dmi.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "indicators/rules.h"
#include "indicators/series_paths.h"

namespace indicators {

using namespace rules;

namespace {

enum class Move { up, down };

// The bar's directional movement in one direction: 0 for an inside bar and when up and down movements
// are equal, else the larger one, counted only in its own direction.
Currency movement(const Bar& bar, const Bar& prev, Move which)
{
    if (prev.high >= bar.high && prev.low <= bar.low)
        return Currency(0);
    Currency up = bar.high - prev.high;
    Currency down = prev.low - bar.low;
    if (up == down)
        return Currency(0);
    if (up > down)
        return which == Move::up ? up : Currency(0);
    return which == Move::down ? down : Currency(0);
}

Currency true_range(const Bar& bar, const Bar& prev)
{
    Currency range = bar.high - bar.low;
    if (range <= bar.high - prev.close)
        range = bar.high - prev.close;
    if (range <= prev.close - bar.low)
        range = prev.close - bar.low;
    return range;
}

Currency di(const store::Database& db, Series series, int n, int k, int def, Move which)
{
    require_period(n);
    require_offset(k);
    SeriesView s(db, series);
    if (s.count() < i16(i16(n + 1) - k))
        return Currency(def);
    int t = i16(s.count() + k);
    if (!s.hasdata(t - n))
        return Currency(def);
    Currency moves, ranges;
    for (int j = t - n + 1; j <= t; ++j) {
        const Bar& bar = s.bar(j);
        const Bar& prev = s.bar(j - 1);
        moves += movement(bar, prev, which);
        ranges += true_range(bar, prev);
    }
    if (ranges == Currency(0))
        return Currency(def);
    return cy(dbl(moves) / dbl(ranges) * 100);
}

} // namespace

Currency pdi(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return di(db, series, n, k, def, Move::up); });
}

Currency mdi(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return di(db, series, n, k, def, Move::down); });
}

Currency adx(const store::Database& db, Series series, int m, int n, int k, int def)
{
    return guarded([&] {
        require(m >= 1, "number of ADX bars below 1");
        require_offset(k);
        const Currency none(def);
        SeriesView s(db, series);
        if (s.count() < i16(m - k))
            return none;
        if (!s.hasdata(i16(s.count() + k) - m + 1))
            return none;
        Currency sum;
        for (int i = 0; i < m; ++i) {
            Currency p = pdi(db, series, n, i16(k - i), def);
            Currency q = mdi(db, series, n, i16(k - i), def);
            if (p == none || q == none || p + q == Currency(0))
                return none;
            sum += cy(std::fabs(dbl(p - q)) / std::fabs(dbl(p + q)));
        }
        return cy(dbl(sum) / m * 100);
    });
}

namespace {

// The running sums of the upward and downward movements and the true ranges over the N bars ending at consecutive
// bars j (terms of bars 2 and later, read through Held), each term as movement and true_range give it. False from
// advance where the members must decide: a difference beyond 64 bits or a term beyond the safe range.
class DirectionalSums {
public:
    DirectionalSums(const paths::Raw& r, int n, int from)
        : n_(n), ring_(static_cast<std::size_t>(n)), next_(std::max(2, from - n + 1)), held_(r.bars, next_ - 1)
    {
        const Bar& b = held_.next();
        prev_ = { b.high.raw(), b.low.raw(), b.close.raw() };
    }

    bool advance_to(int j)
    {
        for (; next_ <= j; ++next_) {
            const Bar& b = held_.next();
            const Prices bar { b.high.raw(), b.low.raw(), b.close.raw() };
            Terms t;
            if (!terms(bar, prev_, t))
                return false;
            Terms& slot = ring_[static_cast<std::size_t>(next_ % n_)];
            if (added_ >= n_) {
                up_ -= slot.up;
                down_ -= slot.down;
                range_ -= slot.range;
            }
            slot = t;
            up_ += t.up;
            down_ += t.down;
            range_ += t.range;
            ++added_;
            prev_ = bar;
        }
        return true;
    }
    std::int64_t up() const { return up_; }
    std::int64_t down() const { return down_; }
    std::int64_t range() const { return range_; }

private:
    struct Prices {
        std::int64_t high, low, close;
    };
    struct Terms {
        std::int64_t up = 0, down = 0, range = 0;
    };

    static bool terms(const Prices& bar, const Prices& prev, Terms& t)
    {
        t.up = t.down = 0;
        if (!(prev.high >= bar.high && prev.low <= bar.low)) {
            std::int64_t up = 0, down = 0;
            if (!paths::safe_difference(bar.high, prev.high, up) || !paths::safe_difference(prev.low, bar.low, down))
                return false;
            if (up > down)
                t.up = up;
            else if (down > up)
                t.down = down;
        }
        std::int64_t above = 0, below = 0;
        if (!paths::safe_difference(bar.high, bar.low, t.range) || !paths::safe_difference(bar.high, prev.close, above)
            || !paths::safe_difference(prev.close, bar.low, below))
            return false;
        if (t.range <= above)
            t.range = above;
        if (t.range <= below)
            t.range = below;
        return true;
    }

    int n_;
    std::vector<Terms> ring_;
    int next_; // the next bar whose terms enter
    paths::Held held_;
    Prices prev_;
    int added_ = 0;
    std::int64_t up_ = 0, down_ = 0, range_ = 0;
};

// What di gives from the window's sums once it has them.
Currency di_value(std::int64_t moves, std::int64_t ranges, int def)
{
    return ranges == 0 ? Currency(def) : cy(paths::dbl(moves) / paths::dbl(ranges) * 100);
}

// True when the window test of di at every bar from `from` on stays within 16 bits.
bool di_fits(const paths::Raw& r, int n, int from)
{
    return r.usable && paths::fits16(n) && paths::fits16(static_cast<long long>(n) + 1 + r.count - from);
}

// +DI or −DI at bars first .. last; false where the members must decide.
bool di_fast(const paths::Raw& r, int n, int first, int last, std::span<Currency> out, int def, Move which)
{
    if (!di_fits(r, n, first))
        return false;
    DirectionalSums sums(r, n, first);
    for (int j = first; j <= last; ++j) {
        if (!sums.advance_to(j))
            return false;
        Currency& o = out[static_cast<std::size_t>(j - first)];
        if (j < n + 1 || !paths::hasdata(r.bars[j - n]))
            o = Currency(def);
        else
            o = di_value(which == Move::up ? sums.up() : sums.down(), sums.range(), def);
    }
    return true;
}

void di_series(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def,
    Move which)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    guarded([&] {
        if (!di_fast(r, n, first, last, out, def, which))
            paths::per_bar(r.count, first, last, out, [&](int k) { return di(db, series, n, k, def, which); });
        return 0;
    });
}

// The ADX from the DIs of every bar its windows reach, each bar's ratio once, summed over a ring of M bars. The
// member stops at the newest bar of its window without a value and so never forms the older bars' ratios: a
// failure on the way here (a Currency overflow in a ratio) hands the range to the members.
bool adx_fast(const paths::Raw& r, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    const int from = std::max(1, first - m + 1);
    if (!di_fits(r, n, from) || !paths::fits16(m) || !paths::fits16(static_cast<long long>(m) + r.count - first)
        || !paths::fits16(static_cast<long long>(first) - r.count - m))
        return false;
    const Currency none(def);
    DirectionalSums sums(r, n, from);
    std::vector<std::int64_t> ratio(static_cast<std::size_t>(m));
    std::int64_t total = 0;
    int without = 0; // the newest bar whose DIs give no ratio (0: none)
    try {
        for (int j = from; j <= last; ++j) {
            if (!sums.advance_to(j))
                return false;
            std::int64_t v = 0;
            if (j < n + 1 || !paths::hasdata(r.bars[j - n])) {
                without = j;
            } else {
                const Currency p = di_value(sums.up(), sums.range(), def);
                const Currency q = di_value(sums.down(), sums.range(), def);
                if (p == none || q == none || p + q == Currency(0))
                    without = j;
                else
                    v = cy(std::fabs(dbl(p - q)) / std::fabs(dbl(p + q))).raw();
                if (!paths::safe(v))
                    return false;
            }
            std::int64_t& slot = ratio[static_cast<std::size_t>(j % m)];
            total += v - slot;
            slot = v;
            if (j < first)
                continue;
            Currency& o = out[static_cast<std::size_t>(j - first)];
            if (j < m || !paths::hasdata(r.bars[j - m + 1]) || without > j - m)
                o = none;
            else
                o = cy(paths::dbl(total) / m * 100);
        }
    } catch (const std::overflow_error&) {
        return false;
    } catch (const std::domain_error&) {
        return false;
    }
    return true;
}

} // namespace

void pdiseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    di_series(db, series, n, first, last, out, def, Move::up);
}

void mdiseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    di_series(db, series, n, first, last, out, def, Move::down);
}

void adxseries(const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    require(m >= 1, "number of ADX bars below 1");
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    if (n < 1 || !adx_fast(r, m, n, first, last, out, def))
        paths::per_bar(r.count, first, last, out, [&](int k) { return adx(db, series, m, n, k, def); });
}

} // namespace indicators
