// Ichimoku lines from the window extremes and the close.
#include "indicators/ichimoku.h"

#include "indicators/extremes.h"
#include "indicators/rules.h"
#include "indicators/series_paths.h"

namespace indicators {

using namespace rules;

namespace {

// (a + b) / 2: the sum in Currency, the halving in double precision, back to four decimals.
Currency half_of(Currency a, Currency b) { return cy(dbl(a + b) / 2); }

} // namespace

Currency midprice(const store::Database& db, State& state, Series series, int n, int k, int def)
{
    return guarded([&] {
        Currency h = highmax(db, state, series, n, k, store::kNoValue);
        Currency l = lowmin(db, state, series, n, k, store::kNoValue);
        if (h == store::kNoValueCurrency || l == store::kNoValueCurrency)
            return Currency(def);
        Currency m = half_of(h, l);
        return m == Currency(0) ? Currency(def) : m;
    });
}

Currency leadspan1(const store::Database& db, State& state, Series series, int n1, int n2, int s, int k, int def)
{
    return guarded([&] {
        int j = i16(k - s);
        Currency m1 = midprice(db, state, series, n1, j, store::kNoValue);
        Currency m2 = midprice(db, state, series, n2, j, store::kNoValue);
        if (m1 == store::kNoValueCurrency || m2 == store::kNoValueCurrency)
            return Currency(def);
        Currency v = half_of(m1, m2);
        return v == Currency(0) ? Currency(def) : v;
    });
}

Currency leadspan2(const store::Database& db, State& state, Series series, int n, int s, int k, int def)
{
    return guarded([&] { return midprice(db, state, series, n, i16(k - s), def); });
}

Currency lagspan(const store::Database& db, Series series, int s, int k, int def)
{
    return guarded([&] {
        SeriesView v(db, series);
        int t = i16(i16(v.count() + k) + s);
        if (t > v.count() || t < 1)
            return Currency(def);
        if (!v.hasdata(i16(v.count() + k)))
            return Currency(def);
        return v.bar(t).close;
    });
}

void midpriceseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    State st;
    paths::per_bar(r.count, first, last, out, [&](int k) { return midprice(db, st, series, n, k, def); });
}

void leadspan1series(const store::Database& db, Series series, int n1, int n2, int s, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count + s, out.size());
    State st;
    paths::per_bar(r.count, first, last, out, [&](int k) { return leadspan1(db, st, series, n1, n2, s, k, def); });
}

void leadspan2series(const store::Database& db, Series series, int n, int s, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count + s, out.size());
    State st;
    paths::per_bar(r.count, first, last, out, [&](int k) { return leadspan2(db, st, series, n, s, k, def); });
}

void lagspanseries(const store::Database& db, Series series, int s, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return lagspan(db, series, s, k, def); });
}

} // namespace indicators
