// Energy, popularity and price sums: one window walk with a per-family term.
#include "indicators/energy.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "indicators/rules.h"
#include "indicators/series_recompute.h"

namespace indicators {

using namespace rules;

namespace {

// How a family tests its window: A the first bar, B the bar before the window, C each bar on its own.
enum class Rule { a, b, c };

// (high + low) / 2 of a bar, to four decimals with ties to even.
Currency mid(const Bar& bar) { return cy(dbl(bar.high + bar.low) / 2.0); }

template <class Term>
float window_sum(const store::Database& db, Series series, int n, int k, int def, Rule rule, Term term)
{
    require_offset(k);
    SeriesView s(db, series);
    const float none = static_cast<float>(def);
    const int last = i16(s.count() + k);
    const int first = i16(last - n + 1);
    if (s.count() < i16(i16(n - k) + (rule == Rule::b ? 1 : 0)))
        return none;
    if (rule == Rule::a && !s.hasdata(first))
        return none;
    if (rule == Rule::b && !s.hasdata(first - 1))
        return none;
    float sum = 0;
    for (int i = first; i <= last; ++i) {
        const Bar& bar = s.bar(i);
        if (rule == Rule::c) {
            Currency value = term(bar, bar);
            if (value == Currency(0) || !bar.hasdata())
                continue;
            sum = sng(cy(static_cast<double>(sum)) + value);
        } else {
            const Bar& before = rule == Rule::b ? s.bar(i - 1) : bar;
            sum = sng(cy(static_cast<double>(sum)) + term(bar, before));
        }
    }
    return sum;
}

} // namespace

float strongenergy(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        return window_sum(db, series, n, k, def, Rule::a, [](const Bar& b, const Bar&) { return b.high - b.open; });
    });
}

float weakenergy(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        return window_sum(db, series, n, k, def, Rule::a, [](const Bar& b, const Bar&) { return b.open - b.low; });
    });
}

float strongpopularity(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        return window_sum(
            db, series, n, k, def, Rule::b, [](const Bar& b, const Bar& prev) { return b.high - prev.close; });
    });
}

float weakpopularity(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        return window_sum(
            db, series, n, k, def, Rule::b, [](const Bar& b, const Bar& prev) { return prev.close - b.low; });
    });
}

float plusenergy(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        return window_sum(
            db, series, n, k, def, Rule::b, [](const Bar& b, const Bar& prev) { return b.high - mid(prev); });
    });
}

float minusenergy(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        return window_sum(
            db, series, n, k, def, Rule::b, [](const Bar& b, const Bar& prev) { return mid(prev) - b.low; });
    });
}

float highsum(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded(
        [&] { return window_sum(db, series, n, k, def, Rule::c, [](const Bar& b, const Bar&) { return b.high; }); });
}

float lowsum(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded(
        [&] { return window_sum(db, series, n, k, def, Rule::c, [](const Bar& b, const Bar&) { return b.low; }); });
}

float closesum(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded(
        [&] { return window_sum(db, series, n, k, def, Rule::c, [](const Bar& b, const Bar&) { return b.close; }); });
}

float opensum(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded(
        [&] { return window_sum(db, series, n, k, def, Rule::c, [](const Bar& b, const Bar&) { return b.open; }); });
}

namespace {

constexpr int kGroups = 8; // bars side by side: kGroups pairs
constexpr int kLanes = 2 * kGroups;

// The single-precision sums of several windows side by side, in groups of T (a pair of bars, or one): lane l adds
// terms l .. l + n − 1, passing over those marked in skip. The sums converted to Currency are floats, so a plain
// ties-to-even rounding is exact for them (as in ema); largest receives each lane's largest scaled sum, and from
// 10¹⁵ on the caller asks the member.
template <class T, int groups> void sum_lanes(const double* terms, const double* skip, int n, T* result, T* largest)
{
    constexpr int width = sizeof(T) / sizeof(double);
    T sum[groups] = {};
    T big[groups] = {};
    for (int j = 0; j < n; ++j)
        for (int g = 0; g < groups; ++g) {
            const T scaled = sum[g] * static_cast<double>(Currency::kScale);
            const T rounded = recompute::rint_inline(scaled);
            big[g] = recompute::larger(big[g], recompute::absolute(scaled));
            const T next
                = recompute::single(recompute::to_double_raw(rounded + recompute::load<T>(terms + j + g * width)));
            sum[g] = recompute::load<T>(skip + j + g * width) != 0 ? sum[g] : next;
        }
    for (int g = 0; g < groups; ++g) {
        result[g] = sum[g];
        largest[g] = big[g];
    }
}

// mid() on the raw sum of a high and a low. The decimal half of an odd sum is a tie that the binary quotient blurs,
// and which Currency::from_double settles on its decimal text, to even: for sums whose blur stays far below that
// test's tolerance, the same is the raw sum halved with ties to even, without the text.
double mid_raw(double sum)
{
    if (std::fabs(sum) >= 1e8)
        return static_cast<double>(Currency::from_double(recompute::to_double_raw(sum) / 2.0).raw());
    const auto s = static_cast<std::int64_t>(sum);
    std::int64_t half = s >> 1; // rounds down, negative sums too
    if ((s & 1) != 0 && (half & 1) != 0)
        ++half;
    return static_cast<double>(half);
}

Rule rule_of(EnergyKind kind)
{
    switch (kind) {
    case EnergyKind::strongenergy:
    case EnergyKind::weakenergy:
        return Rule::a;
    case EnergyKind::strongpopularity:
    case EnergyKind::weakpopularity:
    case EnergyKind::plusenergy:
    case EnergyKind::minusenergy:
        return Rule::b;
    default:
        return Rule::c;
    }
}

float member_of(const store::Database& db, EnergyKind kind, Series series, int n, int k, int def)
{
    switch (kind) {
    case EnergyKind::strongenergy:
        return strongenergy(db, series, n, k, def);
    case EnergyKind::weakenergy:
        return weakenergy(db, series, n, k, def);
    case EnergyKind::strongpopularity:
        return strongpopularity(db, series, n, k, def);
    case EnergyKind::weakpopularity:
        return weakpopularity(db, series, n, k, def);
    case EnergyKind::plusenergy:
        return plusenergy(db, series, n, k, def);
    case EnergyKind::minusenergy:
        return minusenergy(db, series, n, k, def);
    case EnergyKind::highsum:
        return highsum(db, series, n, k, def);
    case EnergyKind::lowsum:
        return lowsum(db, series, n, k, def);
    case EnergyKind::closesum:
        return closesum(db, series, n, k, def);
    case EnergyKind::opensum:
        return opensum(db, series, n, k, def);
    }
    throw IndicatorError("unknown energy member");
}

bool energy_fast(const SeriesView& s, EnergyKind kind, int n, int first, int last, std::span<float> out, int def,
    const std::function<float(int)>& member)
{
    if (n < 1)
        return false; // an empty window: the members' own edge cases
    if (last < first)
        return true;
    const Rule rule = rule_of(kind);
    const int lo = std::max(1, first - n);
    const recompute::HeldBars h
        = recompute::heldbars(s, lo, last, recompute::kOpen | recompute::kHigh | recompute::kLow | recompute::kClose);
    if (!h.exact)
        return false;
    // Each bar's term as a raw value, and whether a price sum passes it over.
    const std::size_t size = h.close.size();
    std::vector<double> terms(size), skip(size);
    for (std::size_t j = 0; j < size; ++j) {
        const std::size_t p = j > 0 ? j - 1 : 0; // the bar before (only read where it exists)
        switch (kind) {
        case EnergyKind::strongenergy:
            terms[j] = h.high[j] - h.open[j];
            break;
        case EnergyKind::weakenergy:
            terms[j] = h.open[j] - h.low[j];
            break;
        case EnergyKind::strongpopularity:
            terms[j] = h.high[j] - h.close[p];
            break;
        case EnergyKind::weakpopularity:
            terms[j] = h.close[p] - h.low[j];
            break;
        case EnergyKind::plusenergy:
        case EnergyKind::minusenergy: {
            const double mid = mid_raw(h.high[p] + h.low[p]);
            terms[j] = kind == EnergyKind::plusenergy ? h.high[j] - mid : mid - h.low[j];
            break;
        }
        case EnergyKind::highsum:
            terms[j] = h.high[j];
            break;
        case EnergyKind::lowsum:
            terms[j] = h.low[j];
            break;
        case EnergyKind::closesum:
            terms[j] = h.close[j];
            break;
        case EnergyKind::opensum:
            terms[j] = h.open[j];
            break;
        }
        skip[j] = rule == Rule::c && (terms[j] == 0 || !h.data[j]) ? 1 : 0;
    }
    const float none = static_cast<float>(def);
    std::vector<unsigned char> has(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
        const int k = i - s.count();
        const int from = i16(i - n + 1);
        bool fits = s.count() >= i16(i16(n - k) + (rule == Rule::b ? 1 : 0));
        if (fits && rule == Rule::a)
            fits = h.data[static_cast<std::size_t>(from - lo)] != 0;
        if (fits && rule == Rule::b)
            fits = h.data[static_cast<std::size_t>(from - 1 - lo)] != 0;
        has[static_cast<std::size_t>(i - first)] = fits;
    }
    auto finish = [&](int i, float sum, bool ok) { out[static_cast<std::size_t>(i - first)] = ok ? sum : member(i); };
    int i = first;
    while (i <= last) {
        const std::size_t at = static_cast<std::size_t>(i - first);
        const auto window = [&] { return static_cast<std::size_t>(i - n + 1 - lo); };
        if (i + kLanes - 1 <= last
            && std::all_of(has.begin() + static_cast<std::ptrdiff_t>(at),
                has.begin() + static_cast<std::ptrdiff_t>(at) + kLanes, [](unsigned char v) { return v != 0; })) {
            recompute::V2 result[kGroups], largest[kGroups];
            sum_lanes<recompute::V2, kGroups>(&terms[window()], &skip[window()], n, result, largest);
            for (int l = 0; l < kLanes; ++l)
                finish(i + l, static_cast<float>(result[l / 2][l % 2]), largest[l / 2][l % 2] < 1e15);
            i += kLanes;
            continue;
        }
        if (has[at]) {
            double result, largest;
            sum_lanes<double, 1>(&terms[window()], &skip[window()], n, &result, &largest);
            finish(i, static_cast<float>(result), largest < 1e15);
        } else {
            out[at] = none;
        }
        ++i;
    }
    return true;
}

} // namespace

void energyseries(const store::Database& db, EnergyKind kind, Series series, int n, int first, int last,
    std::span<float> out, int def)
{
    const SeriesView s(db, series);
    recompute::require_range(s, first, last, out.size());
    const std::function<float(int)> member = [&](int i) { return member_of(db, kind, series, n, i - s.count(), def); };
    recompute::fast_or_members(
        [&] {
            return recompute::by_blocks(first, last, recompute::kBlock, [&](int b0, int b1) {
                return energy_fast(s, kind, n, b0, b1, out.subspan(static_cast<std::size_t>(b0 - first)), def, member);
            });
        },
        member, first, last, out);
}

} // namespace indicators
