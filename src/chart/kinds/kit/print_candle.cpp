// The candle body's inset, the printed candlestick and the height mapping it shares with the printed lines.
#include "chart/kinds/kit/print_candle.h"

#include "chart/kinds/kit/print_page.h"

namespace chart {

using platform::Currency;

namespace {

// chartgappercent insets the bodies only from 1 to 30 percent.
constexpr int kLeastGapPercent = 1;
constexpr int kMostGapPercent = 30;

} // namespace

double PrintHeights::y(Currency v) const
{
    // printcandle calls y only after plottable() holds, so span is above 0 there.
    const double span = (max - min).to_double();
    // Each product is taken in Currency and divided on its own before base is added. For example,
    // min 100, max 200, height 1000 and base 0 give 1500 − 1000 = 500 for v = 150.
    return single((v * height).to_double() / span - (min * height).to_double() / span + base);
}

double PrintHeights::y(double v) const
{
    const double span = (max - min).to_double();
    return single(v * height / span - (min * height).to_double() / span + base);
}

Currency printcandlegap(Currency bar_width, int chartgappercent)
{
    // Settings outside 1 to 30 give no inset. For example, width 300 at 10 percent insets the body
    // by 30 on each side.
    if (chartgappercent < kLeastGapPercent || chartgappercent > kMostGapPercent)
        return Currency(0);
    return bar_width * chartgappercent / 100;
}

void printcandle(platform::Canvas& printer, const PrintCandleStyle& style, const PrintHeights& heights, int slot,
    const store::Bar& bar)
{
    if (!bar.hasdata() || !heights.plottable())
        return;
    const Currency w = style.bar_width;
    // Slot n spans w·(n−1) to w·n. The body is inset by gap on both sides, and the wicks sit at
    // the slot's middle.
    const double left = single((w * (slot - 1) + style.gap).to_double());
    const double right = single((w * slot - style.gap).to_double());
    const double centre = single((w * (slot - 1) + w / 2).to_double());
    candlestick(
        printer, left, right, centre, [&heights](Currency v) { return heights.y(v); }, bar,
        printpencolor(style.print_color, style.up), printpencolor(style.print_color, style.down));
}

} // namespace chart
