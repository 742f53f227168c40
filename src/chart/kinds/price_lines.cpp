// The price charts' indicator lines: whole-series paths and members, the Bollinger range rows and the SAR phase.
#include "chart/kinds/price_lines.h"

#include "chart/kinds/kit/segment.h"
#include "indicators/averages.h"
#include "indicators/bollinger_series.h"
#include "indicators/deviation.h"
#include "indicators/ichimoku.h"

namespace chart {

using indicators::Series;
using platform::Currency;

// Every source captures db and scratch by reference, so both must outlive the returned sources.
// The paths never touch scratch, and the lagging line's member does not take it either.
IchimokuSources ichimokusources(
    const store::Database& db, const config::Settings::ChartDisplay& d, indicators::State& scratch)
{
    const int kijun = d.ichimokukijyun_number, tenkan = d.ichimokutenkan_number;
    // Both leading spans take their shift from ichimokusenkou1_number. Span 2's own setting gives
    // only its period.
    const int shift = d.ichimokusenkou1_number, span2_period = d.ichimokusenkou2_number;
    const int lag = d.ichimokuchikou_number;
    // The base and conversion lines differ only in period. Each is the mid price over n bars:
    // kijun for the base, tenkan for the conversion.
    auto mid = [&db, &scratch](int n) {
        return LineSource {
            [&db, n](int first, int last, std::span<Currency> out) {
                indicators::midpriceseries(db, Series::daily, n, first, last, out, store::kNoValue);
            },
            [&db, &scratch, n](int k) { return indicators::midpricedaily(db, scratch, n, k, store::kNoValue); },
        };
    };
    IchimokuSources s;
    s.base = mid(kijun);
    s.conversion = mid(tenkan);
    s.span1 = {
        [&db, kijun, tenkan, shift](int first, int last, std::span<Currency> out) {
            indicators::leadspan1series(db, Series::daily, kijun, tenkan, shift, first, last, out, store::kNoValue);
        },
        [&db, &scratch, kijun, tenkan, shift](
            int k) { return indicators::leadspan1daily(db, scratch, kijun, tenkan, shift, k, store::kNoValue); },
    };
    s.span2 = {
        [&db, span2_period, shift](int first, int last, std::span<Currency> out) {
            indicators::leadspan2series(db, Series::daily, span2_period, shift, first, last, out, store::kNoValue);
        },
        [&db, &scratch, span2_period, shift](
            int k) { return indicators::leadspan2daily(db, scratch, span2_period, shift, k, store::kNoValue); },
    };
    s.lagging = {
        [&db, lag](int first, int last, std::span<Currency> out) {
            indicators::lagspanseries(db, Series::daily, lag, first, last, out, store::kNoValue);
        },
        [&db, lag](int k) { return indicators::lagspandaily(db, lag, k, store::kNoValue); },
    };
    return s;
}

LineSource bollingersource(const store::Database& db, int period, int multiple)
{
    // Multiple 0 is the average row itself, so it takes the plain moving-average series rather
    // than a Bollinger band of width zero.
    if (multiple == 0)
        return {
            [&db, period](int first, int last, std::span<Currency> out) {
                indicators::maseries(db, Series::daily, period, first, last, out, store::kNoValue);
            },
            [&db, period](int k) { return indicators::madaily(db, period, k, store::kNoValue); },
        };
    return {
        [&db, period, multiple](int first, int last, std::span<Currency> out) {
            indicators::bollingerseries(db, Series::daily, period, multiple, first, last, out, store::kNoValue);
        },
        [&db, period, multiple](int k) { return indicators::bollingerdaily(db, period, multiple, k, store::kNoValue); },
    };
}

bool bollingerrangerows(const config::Settings::ChartDisplay& d, std::size_t& upper, std::size_t& lower)
{
    // Scanning m from 3 down makes the widest band that is switched on win: with checks 1 and 2
    // on, upper is row 2 and lower is row 5. On false, upper and lower are left as the caller
    // passed them.
    for (int m = 3; m >= 1; --m)
        if (d.*kBollingerRows[bollingerupper(m)].check == 1) {
            upper = bollingerupper(m);
            lower = bollingerlower(m);
            return true;
        }
    if (d.*kBollingerRows[kBollingerAverage].check != 1)
        return false;
    upper = lower = kBollingerAverage;
    return true;
}

LineSource sarsource(const store::Database& db, const indicators::SarSettings& settings, indicators::State& scratch)
{
    // Unlike the Ichimoku paths, the SAR path also writes into scratch. settings is copied into
    // each closure, while db and scratch are captured by reference.
    return {
        [&db, &scratch, settings](int first, int last, std::span<Currency> out) {
            indicators::sarseries(db, scratch, settings, Series::daily, first, last, out, store::kNoValue);
        },
        [&db, &scratch, settings](int k) { return indicators::sardaily(db, scratch, settings, k, store::kNoValue); },
    };
}

SarPhase sarphase(const store::Bar& left, Currency a, const store::Bar& right, Currency b)
{
    // A segment whose ends segmentdrawn rejects has no phase, whatever the bars hold.
    if (!segmentdrawn(a, b))
        return SarPhase::none;
    // Both tests are strict. SARs 105 and 104 over highs 100 and 102 give sell, but a SAR equal to
    // a high falls through to none, as does a SAR above one bar and below the other.
    if (left.high < a && right.high < b)
        return SarPhase::sell;
    if (left.low > a && right.low > b)
        return SarPhase::buy;
    return SarPhase::none;
}

} // namespace chart
