// Whole-series paths of the deviation rate, the deviation gap, the envelope and the price ratio.
#include "indicators/deviation_series.h"

#include "indicators/averages.h"
#include "indicators/deviation.h"
#include "indicators/rules.h"
#include "indicators/series_paths.h"

namespace indicators {

using namespace rules;

namespace {

const Currency kNone(store::kNoValue);

// The moving averages of bars first..last with no value as kNone, as the members ask for them.
std::vector<Currency> averages(const store::Database& db, Series series, int n, int first, int last)
{
    std::vector<Currency> a(static_cast<std::size_t>(last - first + 1));
    maseries(db, series, n, first, last, a, store::kNoValue);
    return a;
}

// The close of every bar first..last as the members read it.
std::vector<Currency> closes(const paths::Raw& r, int first, int last)
{
    std::vector<Currency> c(static_cast<std::size_t>(last - first + 1));
    paths::Held held(r.bars, first);
    for (auto& v : c)
        v = held.next().close;
    return c;
}

// (close − a) / a × 100, unrounded; false for an average of 0, where the member throws.
bool rate(Currency close, Currency a, double& out)
{
    if (a.raw() == 0)
        return false;
    out = dbl(close - a) / dbl(a) * 100;
    return true;
}

} // namespace

void madeviationseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    if (!r.usable)
        return paths::per_bar(r.count, first, last, out, [&](int k) { return madeviation(db, series, n, k, def); });
    guarded([&] {
        const std::vector<Currency> a = averages(db, series, n, first, last);
        const std::vector<Currency> c = closes(r, first, last);
        for (std::size_t o = 0; o < out.size(); ++o) {
            double d = 0;
            if (a[o] == kNone)
                out[o] = Currency(def);
            else if (rate(c[o], a[o], d))
                out[o] = paths::roundcy(cy(d), 2);
            else
                throw IndicatorError("moving average of 0");
        }
        return 0;
    });
}

void madeviationgapdailyseries(const store::Database& db, int n, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r1 = paths::raw(db, Series::daily);
    paths::Raw r2 = paths::raw(db, Series::second);
    paths::require_range(first, last, r1.count, out.size());
    if (last < first)
        return;
    if (!r1.usable || !r2.usable)
        return paths::per_bar(
            r1.count, first, last, out, [&](int k) { return madeviationgapdaily(db, n, k, def); });
    guarded([&] {
        const std::vector<Currency> a1 = averages(db, Series::daily, n, first, last);
        const std::vector<Currency> a2 = averages(db, Series::second, n, first, last);
        const std::vector<Currency> c1 = closes(r1, first, last);
        const std::vector<Currency> c2 = closes(r2, first, last);
        for (std::size_t o = 0; o < out.size(); ++o) {
            double d1 = 0, d2 = 0;
            if (a1[o] == kNone || a2[o] == kNone)
                out[o] = Currency(def);
            else if (rate(c1[o], a1[o], d1) && rate(c2[o], a2[o], d2))
                out[o] = paths::roundcy(cy(d1 - d2), 2);
            else
                throw IndicatorError("moving average of 0");
        }
        return 0;
    });
}

void envelopeseries(
    const store::Database& db, Series series, int n, int p, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    guarded([&] {
        maseries(db, series, n, first, last, out, store::kNoValue);
        const Currency percent(p);
        for (Currency& a : out)
            a = a == kNone ? Currency(def) : a + paths::roundcy(cy(dbl(a * percent) / 100), 4);
        return 0;
    });
}

void kabukahirituseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    const long long ref = static_cast<long long>(SeriesView(db, series).pos()) - n + 1;
    // A reference bar outside the series, or one with a close of 0, fails every bar with data: the members say so.
    if (!r.usable || !paths::fits16(ref) || ref < 1 || ref > r.count
        || (paths::hasdata(r.bars[ref]) && r.bars[ref].close.raw() == 0))
        return paths::per_bar(r.count, first, last, out, [&](int k) { return kabukahiritu(db, series, n, k, def); });
    const Bar& reference = r.bars[ref];
    const bool ref_data = paths::hasdata(reference);
    const double base = dbl(reference.close);
    guarded([&] {
        for (int i = first; i <= last; ++i) {
            const Bar& b = r.bars[i];
            out[static_cast<std::size_t>(i - first)] = paths::hasdata(b) && ref_data
                ? paths::roundcy(cy(dbl(b.close) / base * 100), 2)
                : Currency(def);
        }
        return 0;
    });
}

} // namespace indicators
