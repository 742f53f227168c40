// The price-band volume shared by every pane that shows it, on screen and on paper: the window's price range,
// 30 equal bands over it, each bar's volume summed into the band of its close, and the boxes that show them.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "indicators/series.h"
#include "platform/currency.h"
#include "store/bar.h"
#include "store/database.h"

namespace chart {

inline constexpr int kPriceBands = 30;
// The running low starts here, above any price, so that a bar without a low above 0 never sets it.
inline constexpr platform::Currency kPriceBandLowStart = platform::Currency::from_raw(999999990000);

// The range of a window's prices as it is gathered: every bar's high (a bar without data too), its low when above
// 0, and every value of the lines switched on (−999, no value, is passed over).
struct PriceBandRange {
    platform::Currency high = platform::Currency(0);
    platform::Currency low = kPriceBandLowStart;
    void addbar(const store::Bar& bar);
    void addline(platform::Currency value);
};

// The lines whose values widen the range: moving averages 1 to 3 (checks of 1 are on; periods in bars) and the
// envelope of moving average 1 (on when 1; its width in percent).
struct PriceBandLines {
    std::array<int, 3> checks {};
    std::array<int, 3> periods {};
    int envelope_check = 0;
    int envelope_rate = 0;
};

// One window of a series: its bars that exist, oldest first, the range they and their lines span, and the
// envelope at the newest bar (−999 when the envelope is off or has no value there).
struct PriceBandWindow {
    std::vector<store::Bar> bars;
    PriceBandRange range;
    platform::Currency envelope_up = store::kNoValueCurrency;
    platform::Currency envelope_down = store::kNoValueCurrency;
};

// The `shown` bars of `series` ending at `position` (1-based, in the series' numbering); slots before bar 1 or
// after the series' last bar hold nothing. A line whose period the indicators refuse has no value.
PriceBandWindow pricebandwindow(
    const store::Database& db, indicators::Series series, int position, int shown, const PriceBandLines& lines);

// The bands of a window. `drawn` is false, and nothing is to be drawn, when no price above 0 was gathered, when
// the band height comes to 0 (a range of at most 0.0015) or when the window has no volume.
struct PriceBands {
    bool drawn = false;
    platform::Currency high; // the range divided, after the flat-range widening and the margin
    platform::Currency low;
    platform::Currency band_height; // (high − low) / 30 to 4 decimals
    std::array<platform::Currency, kPriceBands + 1> volume {}; // [1] the lowest prices … [30] the highest
    int largest = 1; // the band of the greatest volume, the lowest of equals
};

// A flat range is widened by a tenth of its price up and down; `daymargin` (percent of the price, the daily
// chart's) then widens it and the low is kept at 0 or above; without a margin the range stays as found. A close
// at or above the top counts in band 30, and one below the low (a bar whose low was 0) in band 1.
PriceBands pricebands(const PriceBandRange& range, const std::vector<store::Bar>& bars, std::optional<int> daymargin);

// A box's thickness in a pane `height` units high: height / 59 to the nearest whole unit, a half to the even.
int bandthickness(double height);

// Band b's box in a pane with y growing upwards from its bottom edge: from x = 0, as long as its volume against
// the largest band's times `longest`, from the height of the band's upper price, b × height / 30, down by
// `thickness`.
struct BandBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
BandBox bandbox(const PriceBands& bands, int band, double longest, double height, double thickness);

} // namespace chart
