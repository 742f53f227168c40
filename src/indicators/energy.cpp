// Energy, popularity and price sums: one window walk with a per-family term.
#include "indicators/energy.h"

#include "indicators/rules.h"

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

} // namespace indicators
