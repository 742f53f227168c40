// The printed page: colour rule, page geometry, coordinate systems and font sizes.
#include "chart/kinds/kit/print_page.h"

#include <cmath>

namespace chart {

using platform::Canvas;
using platform::Color;
using platform::Currency;

namespace {

constexpr Color kWhite = platform::rgb(255, 255, 255);
constexpr Color kBlack = 0;

const Currency kRatioWhole = Currency(1);
const Currency kRatio07 = Currency::from_raw(7000);
const Currency kRatio06 = Currency::from_raw(6000);
const Currency kRatio05 = Currency::from_raw(5000);

// A Currency product taken to the nearest whole twip, halves to even.
int nearesttwip(Currency v) { return static_cast<int>(std::nearbyint(v.to_double())); }

// The sheet's size as a whole number of twips, as the printer reports it.
int sheettwips(double twips) { return static_cast<int>(std::nearbyint(twips)); }

} // namespace

Color printpencolor(bool print_color, Color colour) { return print_color && colour != kWhite ? colour : kBlack; }

Currency printpaneratio(Currency chart1hiritu)
{
    // Only these exact ratios are kept. For example, 0.65 prints as 0.6.
    if (chart1hiritu == Currency(0) || chart1hiritu == kRatioWhole || chart1hiritu == kRatio07
        || chart1hiritu == kRatio06 || chart1hiritu == kRatio05)
        return chart1hiritu;
    return kRatio06;
}

PrintPage printpage(const Canvas& printer, Currency chart1hiritu, Currency chart_gap_ratio)
{
    PrintPage p;
    const int wd = sheettwips(printer.page_width_twips());
    const int ht = sheettwips(printer.page_height_twips());
    p.width = wd;
    p.height = ht;
    p.ratio = printpaneratio(chart1hiritu);
    p.gap_ratio = chart_gap_ratio;
    // Ht and the gap ratio are multiplied in Currency and then rounded. For example, Ht 16000 and
    // 0.02 give 320 twips.
    p.gap = nearesttwip(Currency(ht) * chart_gap_ratio);
    // H stays an unrounded Currency, unlike P and U, and is converted to double only where the
    // scale is set.
    p.chart1_height = (p.ratio - chart_gap_ratio) * Currency(ht);
    p.chart2_height = nearesttwip(Currency(ht) * (kRatioWhole - p.ratio - chart_gap_ratio));
    // For chart 2 alone (ratio 0), U is 0 instead of a negative share.
    p.chart2_upper = p.ratio == Currency(0) ? 0 : nearesttwip(Currency(ht) * (p.ratio - chart_gap_ratio));
    return p;
}

// The current font size is read at call time, so the unit follows any size change made before it.
// For example, 10 points gives 210 twips.
double printtextunit(const Canvas& printer) { return 21 * printer.state().font_size; }

void setchart1scale(Canvas& printer, const PrintPage& page)
{
    const double l = printtextunit(printer);
    const double g = page.gap;
    const double h = page.chart1_height.to_double();
    double y2;
    if (page.ratio == kRatioWhole)
        y2 = -(g + l);
    else if (page.ratio == kRatio07)
        y2 = -(h - 3 * g + l);
    else if (page.ratio == kRatio05)
        y2 = -(h + 5 * g + l);
    else
        y2 = -(h + g + l);
    // x starts at −4L, so the price labels sit left of x = 0. The top y comes before the lower
    // one, which makes y grow upward.
    printer.scale(-4 * l, h + 3 * g, page.width, y2);
}

void setchart2scale(Canvas& printer, const PrintPage& page)
{
    const double l = printtextunit(printer);
    const double g = page.gap;
    // Chart 2's top leaves 3G above its pane and chart 1's share U; the bottom leaves G plus a
    // text line for the labels.
    printer.scale(-4 * l, 3 * g + page.chart2_upper + page.chart2_height, page.width, -g - l);
}

void printtitle(Canvas& printer, double x, double y, Color colour, const std::string& text)
{
    // The guard puts the saved size back when printtitle returns, even when print throws.
    FontSizeGuard guard(printer);
    printer.state().font_size = guard.saved() + kTitleRaise;
    printer.state().current_x = x;
    printer.state().current_y = y;
    printer.state().fore_color = colour;
    printer.print(text);
}

// nearbyint follows the current rounding mode, which by default sends halves to the even number:
// 10.5 → 10 and 11.5 → 12.
double wholefontsize(double points) { return std::nearbyint(points); }

} // namespace chart
