// The price panes of chart 2 on screen: daily candles under value lines, the price range fitted to both and its
// price grid, shared by the Ichimoku, Bollinger and parabolic panes.
#pragma once

#include <string>

#include "chart/kinds/kit/pane_frame.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/bar.h"

namespace chart {

// Where the low of a price pane's range starts: above any price, so a window without a price keeps it.
inline constexpr platform::Currency kPriceLowStart { 99999999 };

// The value range of a price pane, gathered slot by slot: max starts at 0 and min at 99,999,999.
class PriceRange {
public:
    // A shown bar, with data or not: its high raises max, a low above 0 lowers min.
    void bar(const store::Bar& b);
    // A line's value raises max when above it, and lowers min when below it and not −999.
    void value(platform::Currency v);
    void upper(platform::Currency v);
    void lower(platform::Currency v);

    platform::Currency max() const { return max_; }
    platform::Currency min() const { return min_; }

    // The range to plot. A flat one is widened by a tenth of its value each way (50 gives 45 to 55). What is
    // still flat after that (a price of 0.0005 or less, or 0), and a window without any price, takes chart 1's
    // flat-range rule (dailyscale): 0 to 100 without a price, else a ceiling 100 above the floor. A range that
    // is inverted otherwise (damaged bars) is kept and plots nothing.
    PaneRange fitted() const;

private:
    platform::Currency max_ { 0 };
    platform::Currency min_ = kPriceLowStart;
};

// The price grid of a range: chart 1's grid step (gridstep) from its first multiple strictly above min, the
// labels right-aligned in eight characters.
PaneGuides priceguides(const PaneRange& range);

// A range label: the value right-aligned in eight characters.
std::string pricelabel(platform::Currency v);

// The candles' body inset and colours.
struct CandleStyle {
    platform::Currency gap; // chartgappercent of the bar width on each side when it is 1 … 30, else 0
    platform::Color up = 0; // close at or above open: an outlined body
    platform::Color down = 0; // open above close: a filled body
};
CandleStyle candlestyle(const PaneFrame& f);

// The candle of slot j, which must hold a bar: the body between y(open) and y(close) inset by the gap, the upper
// wick from the high and the lower one from the low to the body. Nothing for a bar without data or when the
// range plots nothing.
void drawcandle(PaneFrame& f, int j, const CandleStyle& style);

} // namespace chart
