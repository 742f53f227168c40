// Whole-series paths of the deviation rate, the deviation gap, the envelope and the price ratio.
#include "indicators/deviation_series.h"

#include "indicators/deviation.h"
#include "indicators/rules.h"
#include "indicators/series_paths.h"

namespace indicators {

void madeviationseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return madeviation(db, series, n, k, def); });
}

void madeviationgapdailyseries(const store::Database& db, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, Series::daily);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return madeviationgapdaily(db, n, k, def); });
}

void envelopeseries(
    const store::Database& db, Series series, int n, int p, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return envelope(db, series, n, p, k, def); });
}

void kabukahirituseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return kabukahiritu(db, series, n, k, def); });
}

} // namespace indicators
