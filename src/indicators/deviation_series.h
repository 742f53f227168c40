// Whole-series paths of the deviation rate, the deviation gap, the envelope and the price ratio.
#pragma once

#include <span>

#include "indicators/series.h"

namespace indicators {

// The members of deviation.h at every bar first..last into out (rules in series_paths.h).
void madeviationseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void madeviationgapdailyseries(const store::Database& db, int n, int first, int last, std::span<Currency> out, int def);
void envelopeseries(
    const store::Database& db, Series series, int n, int p, int first, int last, std::span<Currency> out, int def);
// The reference bar stays daily_pos − N + 1 (the display position) at every bar, as the member reads it.
void kabukahirituseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);

} // namespace indicators
