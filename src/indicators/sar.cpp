// Parabolic SAR: the recursion rebuilt on every call from a start at most 300 bars back.
#include "indicators/sar.h"

#include <algorithm>

#include "indicators/extremes.h"
#include "indicators/rules.h"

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
        return roundcy(sar, 4);
    });
}

} // namespace indicators
