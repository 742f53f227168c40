// The daily price pane's lines from the whole-series paths.
#include "indicators/series_lines.h"

#include "indicators/averages.h"
#include "indicators/deviation.h"
#include "indicators/deviation_series.h"

namespace indicators {

// Fills each switched-on line for bars first to last through linevalues: the daily whole-series
// path answers the bars inside 1 to count in one pass, and the member answers the bars outside
// that range, or every bar when the path throws.
PriceLines dailypricelines(const store::Database& db, const PriceLineSettings& settings, int first, int last)
{
    PriceLines p;
    p.first = first;
    // linevalues turns bar i into k = i − count for the members, so bar count is k = 0.
    const int count = db.chart.daily_count;
    for (std::size_t n = 0; n < 3; ++n) {
        if (!settings.ma_on[n])
            continue;
        const int period = settings.periods[n];
        p.ma[n] = linevalues(
            count, first, last,
            [&](int lo, int hi, std::span<Currency> out) {
                maseries(db, Series::daily, period, lo, hi, out, store::kNoValue);
            },
            [&](int k) { return madaily(db, period, k, store::kNoValue); });
    }
    if (settings.envelope_on) {
        // Called twice with one period: the upper line at percent, the lower at its negative.
        const auto envelope = [&](int percent) {
            return linevalues(
                count, first, last,
                [&](int lo, int hi, std::span<Currency> out) {
                    envelopeseries(db, Series::daily, settings.envelope_period, percent, lo, hi, out, store::kNoValue);
                },
                [&](int k) { return envelopedaily(db, settings.envelope_period, percent, k, store::kNoValue); });
        };
        p.envelope_up = envelope(settings.envelope_percent);
        p.envelope_down = envelope(-settings.envelope_percent);
    }
    return p;
}

} // namespace indicators
