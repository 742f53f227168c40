// The printed page: the pen's colour rule, the page's gap and pane heights, the text unit and the font size.
#pragma once

#include <string>

#include "platform/canvas.h"
#include "platform/currency.h"

namespace chart {

// The printer keeps positions in single precision: a position worked out in double is rounded as it will be.
inline double single(double v) { return static_cast<float>(v); }

// The colour that a printed line or text takes: the configured colour when the user chose to print colours
// and the colour is not white (white on paper would not show), else black.
platform::Color printpencolor(bool print_color, platform::Color colour);

// Chart 1's share of the page as the print uses it: 1, 0.7, 0.6, 0.5 or 0 (chart 2 alone). Any other value is
// read as 0.6, as the chart window's load reads it, so that a print always has a coordinate system.
platform::Currency printpaneratio(platform::Currency chart1hiritu);

// The page geometry of one print, in twips of the printer's sheet (the sheet's size does not change with the
// user scale). Computed once per print from the sheet, Chart1Hiritu and chart_gap_ratio.
struct PrintPage {
    double width = 0; // Wd
    double height = 0; // Ht
    platform::Currency ratio; // printpaneratio(Chart1Hiritu)
    platform::Currency gap_ratio; // chart_gap_ratio
    int gap = 0; // G: Ht × chart_gap_ratio, to the nearest twip (halves to even)
    // H: chart 1's price pane, (ratio − chart_gap_ratio) × Ht.
    platform::Currency chart1_height;
    // P: chart 2's pane, Ht × (1 − ratio − chart_gap_ratio) to the nearest twip.
    int chart2_height = 0;
    // U: chart 1's share above chart 2, Ht × (ratio − chart_gap_ratio) to the nearest twip; 0 for chart 2 alone.
    int chart2_upper = 0;
};
PrintPage printpage(
    const platform::Canvas& printer, platform::Currency chart1hiritu, platform::Currency chart_gap_ratio);

// One print job as the renderers see it: the printer with the job open, the page of this print and the user's
// answer to the colour question (True: the configured colours, or grey levels on a monochrome printer).
struct PrintJob {
    platform::Canvas& printer;
    PrintPage page;
    bool print_color = false;
};

// The text-line unit of the page at the printer's current font size: 21 × the size in points, in twips (a point
// is 20 twips, so a little more than one line of text).
double printtextunit(const platform::Canvas& printer);

// Chart 1's coordinate system: x from −4L (the price labels' strip) to Wd, y upward from y2 to H + 3G, where y2
// by the ratio is −(G + L) for 1, −(H − 3G + L) for 0.7, −(H + G + L) for 0.6 and −(H + 5G + L) for 0.5, with
// L the text unit at the current font size. The price pane spans y = 0 to H.
void setchart1scale(platform::Canvas& printer, const PrintPage& page);
// Chart 2's coordinate system: x from −4L to W, y upward from −G − L to 3G + U + P. The pane spans y = 0 to P,
// its caption band P to P + 2G, with texts at P + G.
void setchart2scale(platform::Canvas& printer, const PrintPage& page);

// Keeps the printer's font size and puts that saved value back when it goes, so that a size raised for a title
// comes back exactly, whatever happens in between.
class FontSizeGuard {
public:
    explicit FontSizeGuard(platform::Canvas& printer)
        : printer_(printer)
        , saved_(printer.state().font_size)
    {
    }
    ~FontSizeGuard() { printer_.state().font_size = saved_; }
    FontSizeGuard(const FontSizeGuard&) = delete;
    FontSizeGuard& operator=(const FontSizeGuard&) = delete;
    double saved() const { return saved_; }

private:
    platform::Canvas& printer_;
    double saved_;
};

// Printed chart 2's texts, in text units (printtextunit): the value labels' strip left of the chart, a grid
// label's clearance above the chart's base and below its pane's top, a period label's clearance from the right
// edge, and the start of the date range left of the right edge, on the title's line.
inline constexpr double kPrintLabelStrip = 4;
inline constexpr double kPrintLabelClearBottom = 1.5;
inline constexpr double kPrintLabelClearTop = 1;
inline constexpr double kPrintPeriodLabelClear = 3;
inline constexpr double kPrintDateRangeFromRight = 13;

// Titles and legends print this many points above the printer's font size.
inline constexpr double kTitleRaise = 4;

// Prints a title at (x, y) in `colour`, kTitleRaise points larger than the current font, and puts the saved
// font size back afterwards.
void printtitle(platform::Canvas& printer, double x, double y, platform::Color colour, const std::string& text);

// The printer's font size as a print keeps it: the nearest whole point, halves to the even one (10.5 → 10).
double wholefontsize(double points);

} // namespace chart
