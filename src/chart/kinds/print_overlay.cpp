// The printed price charts' frame: geometry, title, range and grid, the slot walk and the closing labels.
#include "chart/kinds/print_overlay.h"

#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/kinds/kit/segment.h"

namespace chart {

using platform::Canvas;
using platform::Currency;
using platform::DrawStyle;

namespace {

// Price labels are right-aligned in eight characters ("@@@@@@@@").
constexpr int kLabelWidth = 8;
// A legend starts this many text units left of the page's middle, on the title's line.
constexpr int kLegendFromMiddle = 10;

} // namespace

OverlayPrint::OverlayPrint(
    const Context& c, const PrintJob& job, int position, int shown, std::string_view title, indicators::Series series)
    : c_(c)
    , job_(job)
    , window_(c.db, position, shown, series)
{
    // Each slot gets an equal share of the page's width: a width of 1000 over 50 slots gives 20,
    // so slot j spans 20 × (j − 1) to 20 × j.
    bar_width_ = Currency::from_double(job.page.width / window_.shown());
    heights_.height = job.page.chart2_height;
    const auto& colors = c.settings.chartcommoncolor;
    Canvas& printer = job.printer;
    // The coordinate system is set before the text unit is taken and the box and title are placed,
    // so that all of them are in chart 2's coordinates.
    setchart2scale(printer, job.page);
    box_ = PrintPaneBox { width(), static_cast<double>(height()), unit(),
        printpencolor(job.print_color, colors.chartline_color),
        printpencolor(job.print_color, colors.chartchar_color) };
    // The title sits at height + gap, the title's line above the pane, where daterange and legend
    // also print.
    printtitle(printer, unit(), height() + gap(), box_.text_color, std::string(title));
}

double OverlayPrint::unit() const { return printtextunit(job_.printer); }

PriceRange OverlayPrint::barrange() const
{
    PriceRange r;
    for (int j = 1; j <= shown(); ++j)
        r.bar(bar(j));
    return r;
}

void OverlayPrint::setrange(const PriceRange& range) { setexactrange(range.fitted()); }

void OverlayPrint::setexactrange(const PaneRange& range, bool lines)
{
    heights_.min = range.min;
    heights_.max = range.max;
    pricegrid(lines);
}

// The guides print dotted, and the style goes back to solid afterwards even when a flat or empty
// range prints no guide, so the lines and candles that follow print solid.
void OverlayPrint::pricegrid(bool lines)
{
    Canvas& printer = job_.printer;
    printer.state().draw_style = DrawStyle::Dot;
    if (heights_.plottable()) {
        const PriceScale scale { heights_.max, heights_.min };
        for (Currency g : gridprices(scale, gridstep(scale), GridTop::Below))
            printguide(printer, box_, heights_.y(g), formatright(g.to_string(), kLabelWidth), lines);
    }
    printer.state().draw_style = DrawStyle::Solid;
}

// With a bar width of 20, slot 3's centre is 20 × 2 + 10 = 50 and its right end is 60, the
// boundary with slot 4; the sum is taken in Currency before the printer's single precision.
double OverlayPrint::centre(int j) const { return single((bar_width_ * (j - 1) + bar_width_ / 2).to_double()); }

double OverlayPrint::right(int j) const { return single((bar_width_ * j).to_double()); }

platform::Color OverlayPrint::pen(platform::Color colour) const { return printpencolor(job_.print_color, colour); }

void OverlayPrint::segment(int j, Currency a, Currency b, platform::Color colour) const
{
    // The line runs between the centres of slots j and j + 1, so j must lie below shown().
    if (!heights_.plottable() || !segmentdrawn(a, b))
        return;
    job_.printer.line(centre(j), heights_.y(a), centre(j + 1), heights_.y(b), pen(colour));
}

void OverlayPrint::walk(const Step& step, const Step& marks, const SlotTest& candle)
{
    const auto& colors = c_.settings.chartcommoncolor;
    const PrintCandleStyle style { bar_width_, printcandlegap(bar_width_, c_.settings.chartaction.chartgappercent),
        colors.chartup_color, colors.chartdown_color, job_.print_color };
    Canvas& printer = job_.printer;
    DateAxisLabels month_labels;
    for (int j = 1; j <= shown(); ++j) {
        // Only slots before the last get a month line and a step, since a step draws towards slot
        // j + 1.
        if (j < shown()) {
            printmonthline(printer, box_, window_, bar_width_, j, month_labels);
            if (step)
                step(j);
        }
        if (marks)
            marks(j);
        // An empty candle test prints every candle.
        if (!candle || candle(j))
            printcandle(printer, style, heights_, j, bar(j));
        datetext(j);
    }
}

void OverlayPrint::daterange(int j) const { printdaterange(job_.printer, box_, window_, j, height() + gap()); }

void OverlayPrint::datetext(int j)
{
    // The date range prints once, at the first slot whose bar has data; after that dated_ makes
    // every later call do nothing.
    if (dated_ || !bar(j).hasdata())
        return;
    daterange(j);
    dated_ = true;
}

// This shares the once-only latch with walk, so after a walk it prints nothing more.
void OverlayPrint::daterange()
{
    for (int j = 1; j <= shown(); ++j)
        datetext(j);
}

void OverlayPrint::legend(const std::string& text, platform::Color colour)
{
    const Currency middle = Currency::from_double(width() / 2);
    // With a width of 1000 and a unit of 12, the legend starts at 500 − 12 × 10 = 380.
    const Currency from = middle - Currency::from_double(unit()) * kLegendFromMiddle;
    printtitle(job_.printer, single(from.to_double()), height() + gap(), pen(colour), text);
}

void OverlayPrint::finish(bool labels)
{
    Canvas& printer = job_.printer;
    // The top label prints at the pane's height and the bottom one half a text unit above its
    // bottom line; the axes print last.
    if (labels) {
        printrangelabel(printer, box_, height(), formatright(heights_.max.to_string(), kLabelWidth));
        printrangelabel(printer, box_, unit() / 2, formatright(heights_.min.to_string(), kLabelWidth));
    }
    printaxes(printer, box_);
}

} // namespace chart
