// Parabolic SAR: the recursion rebuilt on every call from a start at most 300 bars back.
#include "indicators/sar.h"

#include <algorithm>
#include <vector>

#include "indicators/extremes.h"
#include "indicators/rules.h"
#include "indicators/series_paths.h"
#include "indicators/series_recompute.h"

namespace indicators {

using namespace rules;

namespace {

constexpr int kLongestRun = 300;

} // namespace

Currency sar(const store::Database& db, State& state, const SarSettings& settings, Series series, int k, int def)
{
    return guarded([&] {
        require_offset(k);
        require(settings.sarafupcount >= Currency(0), "SAR acceleration step below 0");
        require(settings.sarafinitial <= settings.sarafmax, "SAR initial acceleration above its maximum");
        SeriesView s(db, series);
        const int t = i16(s.count() + k);
        int first = 1;
        if (t >= 1) {
            first = t + 1;
            for (int i = 1; i <= t; ++i)
                if (s.hasdata(i)) {
                    first = i;
                    break;
                }
        }
        int w = t - first - 3;
        if (w <= 0)
            w = 1;
        if (w >= kLongestRun)
            w = kLongestRun;
        if (s.count() < i16(w + 3 - k) || !s.hasdata(t - w - 2))
            return Currency(def);

        Currency af = settings.sarafinitial;
        bool up = false;
        Currency sar = highmax(db, state, series, 3, k - w, store::kNoValue);
        const Bar& start = s.bar(t - w + 1);
        Currency ep = start.low, ll = start.low, hh = start.high;
        for (int i = t - w + 2; i <= t; ++i) {
            const Bar& bar = s.bar(i);
            if (bar.low < ll)
                ll = bar.low;
            if (bar.high > hh)
                hh = bar.high;
            sar = sar + af * (ep - sar);
            if (!up) {
                if (bar.low < ep) {
                    ep = bar.low;
                    af = std::min(af + settings.sarafupcount, settings.sarafmax);
                }
                if (bar.high > sar) {
                    up = true;
                    sar = ll;
                    ep = hh;
                    af = settings.sarafinitial;
                    ll = bar.low;
                    hh = bar.high;
                }
            } else {
                if (bar.high > ep) {
                    ep = bar.high;
                    af = std::min(af + settings.sarafupcount, settings.sarafmax);
                }
                if (bar.low < sar) {
                    up = false;
                    sar = hh;
                    ep = ll;
                    af = settings.sarafinitial;
                    ll = bar.low;
                    hh = bar.high;
                }
            }
        }
        return roundcy(sar, 3);
    });
}

namespace {

// The recursion's state after a bar, on raw values.
struct RunState {
    std::int64_t sar = 0, ep = 0, ll = 0, hh = 0, af = 0;
    std::int64_t up = 0; // 1 on an up trend
    bool operator==(const RunState&) const = default;
};

// The settings as raw values.
struct Factors {
    std::int64_t initial, step, ceiling;
};

// One step of the recursion over a bar of the given high and low: the member's loop body on raw values, its
// Currency product af × (ep − sar) rounded with ties to even as Currency rounds it, the common outcomes chosen
// without a branch. `overflow` is set where the member's Currency arithmetic would leave 64 bits.
inline void step(RunState& r, std::int64_t high, std::int64_t low, const Factors& f, bool& overflow)
{
    r.ll = low < r.ll ? low : r.ll;
    r.hh = high > r.hh ? high : r.hh;
    std::int64_t distance = 0, product = 0;
    // The product reads the distance, so the subtraction comes first.
    const bool distance_wraps = __builtin_sub_overflow(r.ep, r.sar, &distance);
    const bool product_wraps = __builtin_mul_overflow(r.af, distance, &product);
    overflow = overflow || distance_wraps || product_wraps;
    std::int64_t q = product / Currency::kScale, rest = product % Currency::kScale;
    const std::int64_t below = rest >> 63; // −1 for a negative remainder
    rest += below & Currency::kScale;
    q += below;
    q += (rest > Currency::kScale / 2) | ((rest == Currency::kScale / 2) & (q & 1));
    overflow |= __builtin_add_overflow(r.sar, q, &r.sar);
    const bool up = r.up != 0;
    const bool extreme = up ? high > r.ep : low < r.ep;
    const std::int64_t raised = r.af + f.step < f.ceiling ? r.af + f.step : f.ceiling;
    r.ep = extreme ? (up ? high : low) : r.ep;
    r.af = extreme ? raised : r.af;
    if (up ? low < r.sar : high > r.sar) {
        r.up = up ? 0 : 1;
        r.sar = up ? r.hh : r.ll;
        r.ep = up ? r.ll : r.hh;
        r.af = f.initial;
        r.ll = low;
        r.hh = high;
    }
}

// Every bar's run starts afresh, but two runs that reach the same state at the same bar go on alike from there.
// The states of the latest run are kept by bar, so a run stops as soon as it meets the latest run's state and
// continues from where that run ended. Returns the last bar of the range whose member seeds from highmax (0: none),
// for the side outputs, or −1 when the series holds a price too large for this path or the recursion leaves 64
// bits (the members then fail as they do).
int sar_fast(const SeriesView& s, const SarSettings& settings, int first, int last, std::span<Currency> out, int def)
{
    if (last < first)
        return 0;
    // Factors beyond this (raw) could carry a step past 64 bits before the checks see it; the members take them.
    constexpr std::int64_t kLargestFactor = std::int64_t { 1 } << 40;
    const Factors f { settings.sarafinitial.raw(), settings.sarafupcount.raw(), settings.sarafmax.raw() };
    if (f.initial < -kLargestFactor || f.ceiling > kLargestFactor || f.step > kLargestFactor)
        return -1;
    const int lo = std::max(1, first - kLongestRun - 2);
    const recompute::HeldBars h = recompute::heldbars(s, lo, last, recompute::kHigh | recompute::kLow);
    if (!h.exact)
        return -1; // prices beyond what the doubles hold exactly: the members' path
    std::vector<std::int64_t> highs(h.high.size()), lows(h.low.size());
    for (std::size_t i = 0; i < highs.size(); ++i) {
        highs[i] = static_cast<std::int64_t>(h.high[i]);
        lows[i] = static_cast<std::int64_t>(h.low[i]);
    }
    auto high = [&](int i) { return highs[static_cast<std::size_t>(i - lo)]; };
    auto low = [&](int i) { return lows[static_cast<std::size_t>(i - lo)]; };
    auto data = [&](int i) { return h.data[static_cast<std::size_t>(i - lo)] != 0; };
    int first_data = 0;
    for (int i = 1; i <= last && first_data == 0; ++i)
        if (i >= lo ? data(i) : s.hasdata(i))
            first_data = i;

    std::vector<RunState> states(h.data.size());
    auto state_at = [&](int i) -> RunState& { return states[static_cast<std::size_t>(i - lo)]; };
    int run_from = 0, run_to = -1; // the bars whose states the latest run left
    int seeded = 0;
    bool overflow = false;
    for (int t = first; t <= last; ++t) {
        Currency& result = out[static_cast<std::size_t>(t - first)];
        const int k = t - s.count();
        const int start_data = first_data != 0 && first_data <= t ? first_data : t + 1;
        const int w = std::clamp(t - start_data - 3, 1, kLongestRun);
        if (s.count() < i16(w + 3 - k) || !data(t - w - 2)) {
            result = Currency(def);
            continue;
        }
        seeded = t;
        RunState r;
        r.af = f.initial;
        r.sar = paths::kLargestStart.raw();
        for (int i = t - w - 2; i <= t - w; ++i)
            if (data(i) && high(i) >= r.sar)
                r.sar = high(i);
        const int s0 = t - w + 1;
        r.ep = r.ll = low(s0);
        r.hh = high(s0);
        int j = s0;
        for (;;) {
            if (j >= run_from && j <= run_to && state_at(j) == r) {
                j = run_to;
                r = state_at(j);
                break;
            }
            state_at(j) = r;
            if (j == t)
                break;
            ++j;
            step(r, high(j), low(j), f, overflow);
        }
        for (; j < t;) {
            ++j;
            step(r, high(j), low(j), f, overflow);
            state_at(j) = r;
        }
        if (overflow)
            return -1;
        run_from = s0;
        run_to = t;
        result = roundcy(Currency::from_raw(r.sar), 3);
    }
    return seeded;
}

} // namespace

void sarseries(const store::Database& db, State& state, const SarSettings& settings, Series series, int first, int last,
    std::span<Currency> out, int def)
{
    require(settings.sarafupcount >= Currency(0), "SAR acceleration step below 0");
    require(settings.sarafinitial <= settings.sarafmax, "SAR initial acceleration above its maximum");
    const SeriesView s(db, series);
    recompute::require_range(s, first, last, out.size());
    recompute::fast_or_members(
        [&] {
            int seeded = 0;
            const bool done = recompute::by_blocks(first, last, recompute::kBlock, [&](int b0, int b1) {
                const int block_seeded
                    = sar_fast(s, settings, b0, b1, out.subspan(static_cast<std::size_t>(b0 - first)), def);
                seeded = std::max(seeded, block_seeded);
                return block_seeded >= 0;
            });
            if (!done)
                return false;
            if (seeded != 0) {
                // The side outputs of the seed of the last bar that took one, as the member leaves them.
                const int t = seeded;
                const int start = [&] {
                    for (int i = 1; i <= t; ++i)
                        if (s.hasdata(i))
                            return i;
                    return t + 1;
                }();
                const int w = std::clamp(t - start - 3, 1, kLongestRun);
                highmax(db, state, series, 3, t - s.count() - w, store::kNoValue);
            }
            return true;
        },
        [&](int i) { return sar(db, state, settings, series, i - s.count(), def); }, first, last, out);
}

} // namespace indicators
