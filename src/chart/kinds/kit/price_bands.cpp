// The price-band computation and box geometry that the daily, second-stock, weekly, monthly and printed panes share.
#include "chart/kinds/kit/price_bands.h"

#include <algorithm>
#include <cstddef>

#include "chart/layout.h"
#include "indicators/averages.h"
#include "indicators/deviation.h"

namespace chart {

using platform::Currency;

namespace {

// A box is about half a band thick: the pane's height over 59 against 30 bands.
constexpr int kThicknessDivisor = 59;

// An indicator value, or no value where the member refuses its arguments (a period below 1 from a settings file
// edited by hand): the range then goes without that line.
template <class F> Currency valueor(F&& f)
{
    // Only IndicatorError is caught. The −999 that stands in for it is then passed over by
    // addline.
    try {
        return f();
    } catch (const indicators::IndicatorError&) {
        return store::kNoValueCurrency;
    }
}

// floor(a / b) for b > 0, also for a negative a.
std::int64_t floordiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

void PriceBandRange::addbar(const store::Bar& bar)
{
    // The high is taken from every bar, including a bar without data. The low is taken only from a
    // low above 0, so a zero low cannot pull the range down to 0.
    if (high < bar.high)
        high = bar.high;
    if (bar.low > Currency(0) && low > bar.low)
        low = bar.low;
}

void PriceBandRange::addline(Currency value)
{
    // −999 marks an indicator without a value at that bar, or with a refused period, so it must
    // not stretch the low.
    if (value == store::kNoValueCurrency)
        return;
    if (high < value)
        high = value;
    if (low > value)
        low = value;
}

PriceBandWindow pricebandwindow(
    const store::Database& db, indicators::Series series, int position, int shown, const PriceBandLines& lines)
{
    const std::vector<store::Bar>& bars = indicators::seriesbars(db, series);
    const int count = indicators::seriescount(db, series);
    PriceBandWindow w;
    // The loop walks back from position over shown slots, newest first. k = i − count places the
    // bar against the series' last one: 0 at the last bar, −1 at the one before.
    for (int i = position; i > position - shown; --i) {
        // Slots before bar 1, past the series' count or past the end of the bars vector are
        // skipped, so the window can hold fewer than shown bars.
        if (i < 1 || i > count || i >= static_cast<int>(bars.size()))
            continue;
        const int k = i - count;
        for (std::size_t n = 0; n < lines.checks.size(); ++n)
            if (lines.checks[n] == 1)
                w.range.addline(
                    valueor([&] { return indicators::ma(db, series, lines.periods[n], k, store::kNoValue); }));
        // Both envelope lines use moving average 1's period; the lower one takes the rate negated.
        if (lines.envelope_check == 1) {
            const Currency up = valueor([&] {
                return indicators::envelope(db, series, lines.periods[0], lines.envelope_rate, k, store::kNoValue);
            });
            const Currency down = valueor([&] {
                return indicators::envelope(db, series, lines.periods[0], -lines.envelope_rate, k, store::kNoValue);
            });
            // Only the slot at position, the newest, sets the envelope that is returned. When that
            // slot is skipped, both envelope values stay −999.
            if (i == position) {
                w.envelope_up = up;
                w.envelope_down = down;
            }
            w.range.addline(up);
            w.range.addline(down);
        }
        const store::Bar& bar = bars[static_cast<std::size_t>(i)];
        w.range.addbar(bar);
        w.bars.push_back(bar);
    }
    // Bars were gathered newest first; reversing them makes the window oldest first.
    std::reverse(w.bars.begin(), w.bars.end());
    return w;
}

PriceBands pricebands(const PriceBandRange& range, const std::vector<store::Bar>& bars, std::optional<int> daymargin)
{
    PriceBands b;
    Currency high = range.high, low = range.low;
    // Without a price above 0 there is no range to divide.
    if (low == kPriceBandLowStart || high <= Currency(0))
        return b;
    // A flat range would give a band height of 0, so it is widened. For example, 100 … 100 becomes
    // 110 … 90.
    if (high == low) {
        high = high + high / 10;
        low = low - low / 10;
    }
    if (daymargin) {
        // For example, a margin of 5 on 200 … 100 gives 210 … 95.
        high = high + high * *daymargin / 100;
        low = low - low * *daymargin / 100;
        if (low < Currency(0))
            low = Currency(0);
    }
    b.high = high;
    b.low = low;
    b.band_height = (high - low) / kPriceBands;
    // A narrow range can make the band height round to 0, and the floor division below would then
    // divide by zero.
    if (b.band_height <= Currency(0))
        return b;
    for (const store::Bar& bar : bars) {
        if (!bar.hasdata())
            continue;
        // Floor division puts a close below low into band 0 or lower, and the clamp then moves it
        // to band 1. For example, low 100, band height 2 and close 105 give floor(2.5) + 1 = 3.
        const std::int64_t index = floordiv((bar.close - low).raw(), b.band_height.raw()) + 1;
        const auto band = static_cast<std::size_t>(std::clamp<std::int64_t>(index, 1, kPriceBands));
        b.volume[band] += bar.volume;
    }
    // The strict comparison keeps the lowest of equal bands as the largest.
    for (int n = 2; n <= kPriceBands; ++n)
        if (b.volume[static_cast<std::size_t>(b.largest)] < b.volume[static_cast<std::size_t>(n)])
            b.largest = n;
    b.drawn = b.volume[static_cast<std::size_t>(b.largest)] > Currency(0);
    return b;
}

int bandthickness(double height) { return nearest(height / kThicknessDivisor); }

BandBox bandbox(const PriceBands& bands, int band, double longest, double height, double thickness)
{
    const Currency largest = bands.volume[static_cast<std::size_t>(bands.largest)];
    const Currency volume = bands.volume[static_cast<std::size_t>(band)];
    BandBox box;
    // The largest band's volume is checked to avoid a division by zero. For example, longest 200,
    // volume 30 and largest 60 give x2 = 100.
    box.x2 = largest > Currency(0) ? longest * volume.to_double() / largest.to_double() : 0;
    // y1 is the band's upper price line. For example, height 300 and band 3 give 30, and the box
    // hangs down from there by thickness.
    box.y1 = height * band / kPriceBands;
    box.y2 = box.y1 - thickness;
    return box;
}

} // namespace chart
