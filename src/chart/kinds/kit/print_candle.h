// The price panes' candlestick and body inset, on screen and on paper, and the printed panes' height mapping.
#pragma once

#include "chart/kinds/kit/plot_clip.h"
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

// The inset of a candle body for a chartgappercent setting, on screen and on paper: that share of the slot width
// when it is 1 to 30, else none.
platform::Currency printcandlegap(platform::Currency bar_width, int chartgappercent);

// Where a candle is cut. By default nowhere: the screen's picture box cuts at its own edge.
struct CandleCut {
    const PlotClip* plot = nullptr; // paper: the body and both wicks cut at the plot's edges
    // The lower wick stops at y = 0, where a low of 0 or below (under the candles' range) would reach past it;
    // a body wholly below y = 0 then has no lower wick.
    bool wick_floor = false;
};

// A candle between x = left and right with its wicks at x = centre, on screen or on paper: a falling bar (open above
// close) has a filled body in `down`, any other an outline in `up` (colours as the caller's rule chose them); then
// the upper and the lower wick from the extremes to the body. `y` gives a price's height.
template <typename Height>
void candlestick(platform::Canvas& canvas, double left, double right, double centre, const Height& y,
    const store::Bar& bar, platform::Color up, platform::Color down, const CandleCut& cut = {})
{
    const bool falling = bar.open > bar.close;
    const platform::Color colour = falling ? down : up;
    const platform::LineKind body = falling ? platform::LineKind::FilledBox : platform::LineKind::Box;
    if (cut.plot)
        cut.plot->box(canvas, left, y(bar.open), right, y(bar.close), colour, body);
    else
        canvas.line(left, y(bar.open), right, y(bar.close), colour, body);
    auto wick = [&](double from, double to) {
        if (cut.plot)
            cut.plot->line(canvas, centre, from, centre, to, colour);
        else
            canvas.line(centre, from, centre, to, colour);
    };
    // Each wick runs from its extreme to the body's nearer end.
    wick(y(bar.high), y(falling ? bar.open : bar.close));
    double low = y(bar.low);
    const double bottom = y(falling ? bar.close : bar.open);
    if (cut.wick_floor && low < 0) {
        if (bottom < 0)
            return;
        low = 0;
    }
    wick(low, bottom);
}

// The candle of slot `slot` (1 = leftmost) for `bar`: nothing for a bar without data (volume −1) or a range that
// plots nothing. A falling bar (open above close) has a filled body, any other an outline; then the upper and the
// lower wick from the extremes to the body. A flat body and a wick of no length are issued as they are.
void printcandle(platform::Canvas& printer, const PrintCandleStyle& style, const PrintHeights& heights, int slot,
    const store::Bar& bar);

} // namespace chart
