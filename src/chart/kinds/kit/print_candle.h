// The printed price panes' height mapping and candlestick, shared by every printed chart 2 that draws candles.
#pragma once

#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/bar.h"

namespace chart {

// The heights of a printed price pane: min on its bottom line (y = base) and max on its top line
// (y = base + height).
struct PrintHeights {
    platform::Currency min;
    platform::Currency max;
    int height = 0;
    int base = 0; // the pane's bottom line on the page: 0, or the height of a sub-pane beneath it

    // Only a range with max above min plots anything.
    bool plottable() const { return max > min; }
    // (v·h − min·h) / (max − min) + base: the products in currency, the quotients and the sum in double
    // precision, the result in single precision as the printer takes it.
    double y(platform::Currency v) const;
    // The same for a value that is already a double (the mean of two values), its product taken in double.
    double y(double v) const;
};

// How the candles of one print look: the slot width w, the body's inset on each side, the colours and whether
// the colours print at all (printpencolor).
struct PrintCandleStyle {
    platform::Currency bar_width;
    platform::Currency gap;
    platform::Color up = 0;
    platform::Color down = 0;
    bool print_color = false;
};

// The inset of a candle body for a chartgappercent setting: that share of the slot width when it is 1 to 30,
// else none.
platform::Currency printcandlegap(platform::Currency bar_width, int chartgappercent);

// A candle between x = left and right with its wicks at x = centre, on screen or on paper: a falling bar (open above
// close) has a filled body in `down`, any other an outline in `up` (colours as the caller's rule chose them); then
// the upper and the lower wick from the extremes to the body. `y` gives a price's height.
template <typename Height>
void candlestick(platform::Canvas& canvas, double left, double right, double centre, const Height& y,
    const store::Bar& bar, platform::Color up, platform::Color down)
{
    const bool falling = bar.open > bar.close;
    const platform::Color colour = falling ? down : up;
    canvas.line(left, y(bar.open), right, y(bar.close), colour,
        falling ? platform::LineKind::FilledBox : platform::LineKind::Box);
    // Each wick runs from its extreme to the body's nearer end.
    const platform::Currency top = falling ? bar.open : bar.close;
    const platform::Currency bottom = falling ? bar.close : bar.open;
    canvas.line(centre, y(bar.high), centre, y(top), colour);
    canvas.line(centre, y(bar.low), centre, y(bottom), colour);
}

// The candle of slot `slot` (1 = leftmost) for `bar`: nothing for a bar without data (volume −1) or a range that
// plots nothing. A falling bar (open above close) has a filled body, any other an outline; then the upper and the
// lower wick from the extremes to the body. A flat body and a wick of no length are issued as they are.
void printcandle(platform::Canvas& printer, const PrintCandleStyle& style, const PrintHeights& heights, int slot,
    const store::Bar& bar);

} // namespace chart
