// Printed chart 1: bar loop, month axis, value lines, marks, date range, trend lines and page finish.
#include "chart/kinds/print_daily_bars.h"

#include "chart/conversions.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/print_candle.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/kinds/kit/segment.h"
#include "chart/layout.h"
#include "platform/date.h"

namespace chart {

using platform::Color;
using platform::Currency;
using platform::DrawStyle;

namespace {

// The buy kind of a signal; every other kind but 0 is a sell.
const Currency kBuySignal = Currency(1);
// Price labels are right-aligned in eight characters.
constexpr int kPriceLabelWidth = 8;

// Returns the value at window index i, or the store's no-value marker when i lies outside the
// vector, so a line shorter than the window is read without going out of bounds.
Currency element(const std::vector<Currency>& v, int i)
{
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : store::kNoValueCurrency;
}

// Page x in single precision, as the printer takes it.
double px(Currency v) { return static_cast<float>(v.to_double()); }

// The loop reads bars 1 … shown of the window.
bool windowcomplete(const DailyPrint& p) { return p.shown >= 1 && static_cast<int>(p.bars.size()) > p.shown; }

// Does no bounds check: callers check windowcomplete and keep i within 1 … shown first, so
// bars[shown] is the last index read.
const store::Bar& windowbar(const DailyPrint& p, int i) { return p.bars[static_cast<std::size_t>(i)]; }
Color pen(const DailyPrint& p, Color c) { return printpencolor(p.job.print_color, c); }
// Slot i (counted from 1) spans bar_width × (i − 1) to bar_width × i. With a bar_width of 100,
// slot 3 spans 200 to 300 and its centre is 250.
Currency slotcentre(const DailyPrint& p, int i) { return p.bar_width * (i - 1) + p.bar_width / 2; }
// A line through the whole height of the price pane at x.
void fullheight(const DailyPrint& p, double x, Color c)
{
    // Runs from the pane's top (chart1_height) down to 0 in the current draw style, so each caller
    // sets dotted or dash-dot before calling and solid again after.
    p.job.printer.line(x, p.job.page.chart1_height.to_double(), x, 0, c);
}

// Inside the fixed scale too when that is in force: a segment that leaves it is left out whole.
void segment(const DailyPrint& p, int i, const std::vector<Currency>& line, Color color)
{
    // a and b are the line's values at slots i and i + 1; an index past the vector's end reads as
    // no value.
    Currency a = element(line, i);
    Currency b = element(line, i + 1);
    if (!segmentdrawn(a, b))
        return;
    auto inband = [&p](Currency v) { return p.fixed_low <= v && v <= p.fixed_high; };
    // There is no clipping: under a fixed scale, both ends must lie inside the inclusive band or
    // the whole segment is skipped.
    if (p.fixed_scale && !(inband(a) && inband(b)))
        return;
    p.job.printer.line(px(slotcentre(p, i)), p.y(a), px(slotcentre(p, i + 1)), p.y(b), pen(p, color));
}

// Draws every slot of one page in a single run(). It keeps month_labels_ and daterange_printed_
// across slots, so each page needs its own BarLoop.
class BarLoop {
public:
    BarLoop(const DailyChartInput& in, const WindowState& window, const DailyPrint& page)
        : in_(in)
        , window_(window)
        , page_(page)
        , canvas_(page.job.printer)
        , col_(in.settings.chartcommoncolor)
        , act_(in.settings.chartaction)
        , width_(page.job.page.width)
        , height_(page.job.page.chart1_height.to_double())
    {
    }

    // Runs the steps in this order for each slot: month boundary and segments towards the next
    // bar, entry-day line, split lines, candle, date range, then the dotted signal mark.
    void run()
    {
        const int n = page_.shown;
        for (int i = 1; i <= n; ++i) {
            // The last slot has no next bar, so the boundary and segments are drawn only up to
            // shown − 1.
            if (i != n) {
                printmonthboundary(in_, page_, i, month_labels_);
                printdailylines(in_, page_, i);
            }
            printentrydayline(in_, window_, page_, i);
            splitlines(i);
            candle(i);
            daterange(i);
            // The signal mark is dotted. Setting the style back to solid afterwards keeps the next
            // slot's split lines and candle solid.
            canvas_.state().draw_style = DrawStyle::Dot;
            signalmark(i);
            canvas_.state().draw_style = DrawStyle::Solid;
        }
    }

private:
    const store::Bar& bar(int i) const { return page_.bars[static_cast<std::size_t>(i)]; }
    Color pen(Color c) const { return printpencolor(page_.job.print_color, c); }
    double unit() const { return printtextunit(canvas_); }
    Currency slot_centre(int i) const { return slotcentre(page_, i); }
    // Bodies sit inset by body_gap inside their slots. With bar_width 100, body_gap 10 and i = 2,
    // the body spans 110 to 190 and next_body_left is 210.
    Currency body_left(int i) const { return page_.bar_width * (i - 1) + page_.body_gap; }
    Currency body_right(int i) const { return page_.bar_width * i - page_.body_gap; }
    Currency next_body_left(int i) const { return page_.bar_width * i + page_.body_gap; }
    void fullheight(double x, Color c) { chart::fullheight(page_, x, c); }

    void splitlines(int i)
    {
        // Split lines need both action settings set to 1, a bar with data and a splitday callback.
        // The callback both answers whether the date is a split day and sets up.
        if (act_.bunkatsu_auto_check != 1 || act_.bunkatsu_line_chart != 1 || !bar(i).hasdata() || !in_.marks.splitday)
            return;
        bool up = false;
        if (!in_.marks.splitday(bar(i).date, up))
            return;
        Color c = pen(up ? col_.chartup_color : col_.chartdown_color);
        // The two lines bracket the span from this body's left edge to the next body's left edge,
        // in up or down colour.
        fullheight(px(body_left(i)), c);
        fullheight(px(next_body_left(i)), c);
    }

    void candle(int i)
    {
        const store::Bar& b = bar(i);
        if (!b.hasdata())
            return;
        // Under a fixed scale, a candle whose low or high leaves the band is skipped whole rather
        // than cut.
        if (page_.fixed_scale && (page_.fixed_low > b.low || page_.fixed_high < b.high))
            return;
        candlestick(
            canvas_, px(body_left(i)), px(body_right(i)), px(slot_centre(i)), [this](Currency v) { return page_.y(v); },
            b, pen(col_.chartup_color), pen(col_.chartdown_color));
    }

    // Once per page, at the first bar with data, at the right end of the header line.
    void daterange(int i)
    {
        if (daterange_printed_ || !bar(i).hasdata())
            return;
        // The range goes 13 text units left of the page's right edge, on the header line at height
        // + gap, above the pane.
        canvas_.state().current_x = width_ - 13 * unit();
        canvas_.state().current_y = height_ + page_.job.page.gap;
        canvas_.state().fore_color = pen(col_.chartchar_color);
        // Runs from the first bar with data to the date of the last slot's bar, whether or not
        // that bar has data.
        canvas_.print(platform::formatdateshort(bar(i).date) + "-" + platform::formatdateshort(bar(page_.shown).date));
        daterange_printed_ = true;
    }

    void signalmark(int i)
    {
        // Signal marks are indexed by window slot. A slot past the vector's end, or kind 0, draws
        // nothing.
        if (window_.signal_marks_shown != 1 || i >= static_cast<int>(page_.signal_marks.size()))
            return;
        const Currency kind = page_.signal_marks[static_cast<std::size_t>(i)].kind;
        if (kind == Currency(0))
            return;
        Color c = pen(kind == kBuySignal ? col_.chartup_color : col_.chartdown_color);
        fullheight(px(body_left(i)), c);
        fullheight(px(next_body_left(i)), c);
    }

    const DailyChartInput& in_;
    const WindowState& window_;
    const DailyPrint& page_;
    platform::Canvas& canvas_;
    const config::Settings::ChartCommonColor& col_;
    const config::Settings::ChartAction& act_;
    const double width_;
    const double height_;
    DateAxisLabels month_labels_;
    bool daterange_printed_ = false;
};

} // namespace

// Months of different years differ too: a gap of whole years in the data still gets its boundary.
void printmonthboundary(const DailyChartInput& in, const DailyPrint& p, int i, DateAxisLabels& labels)
{
    // The boundary lies between bars i and i + 1. Requiring i < shown and a complete window makes
    // bar i + 1 readable.
    if (i < 1 || i >= p.shown || !windowcomplete(p))
        return;
    if (platform::samemonth(windowbar(p, i).date, windowbar(p, i + 1).date))
        return;
    platform::Canvas& canvas = p.job.printer;
    const auto& col = in.settings.chartcommoncolor;
    // x is the right edge of slot i, the border between the two slots.
    double x = px(p.bar_width * i);
    canvas.state().draw_style = DrawStyle::Dot;
    fullheight(p, x, pen(p, col.chartline_color));
    canvas.state().draw_style = DrawStyle::Solid;
    canvas.state().current_x = x;
    canvas.state().current_y = 0;
    const std::string text = formatyymm(windowbar(p, i + 1).date);
    // The label prints only when it starts at least 3 text units before the page's right edge and
    // labels.keep accepts it. Because of short-circuiting, keep is never consulted for a label cut
    // off at the edge.
    if (canvas.state().current_x < p.job.page.width - 3 * printtextunit(canvas) && labels.keep(canvas, x, text)) {
        canvas.state().fore_color = pen(p, col.chartchar_color);
        canvas.print(text);
    }
}

void printdailylines(const DailyChartInput& in, const DailyPrint& p, int i)
{
    if (!p.drawable || i < 1 || i >= p.shown)
        return;
    const auto& disp = in.settings.chartdisplay;
    // Each of the three moving averages is drawn only when its own check equals 1.
    const std::array<int, 3> checks { disp.dayidou1_check, disp.dayidou2_check, disp.dayidou3_check };
    const std::array<Color, 3> colors { disp.dayidou1_color, disp.dayidou2_color, disp.dayidou3_color };
    for (std::size_t n = 0; n < 3; ++n)
        if (checks[n] == 1)
            segment(p, i, p.ma[n], colors[n]);
    if (disp.daykairi_check == 1) {
        segment(p, i, p.envelope_upper, disp.daykairi_color);
        segment(p, i, p.envelope_lower, disp.daykairi_color);
    }
}

void printentrydayline(const DailyChartInput& in, const WindowState& window, const DailyPrint& p, int i)
{
    // Unlike the boundary and the segments, the entry-day line also covers the last slot (i =
    // shown).
    if (i < 1 || i > p.shown || !windowcomplete(p))
        return;
    const double mark = window.mark_date;
    // A mark_date of 0 means no date is marked.
    if (in.settings.chartaction.entryday_check != 1 || mark == 0 || windowbar(p, i).date != mark)
        return;
    platform::Canvas& canvas = p.job.printer;
    canvas.state().draw_style = DrawStyle::DashDot;
    fullheight(p, px(slotcentre(p, i)), pen(p, in.settings.chartcommoncolor.chartmoveline_color));
    canvas.state().draw_style = DrawStyle::Solid;
}

void printdailybars(const DailyChartInput& in, const WindowState& window, const DailyPrint& p)
{
    if (!p.drawable || !windowcomplete(p))
        return;
    BarLoop(in, window, p).run();
}

void printtrendlines(const DailyChartInput& in, const DailyPrint& p)
{
    if (!in.registry.ShowTrendline || !p.drawable)
        return;
    // The trend lines are placed against the stock's full daily series at this page's position,
    // not against the window copy.
    const PaneSeries series { &in.db.chart.daily_bars, in.db.chart.daily_count, p.position };
    const Currency h = p.job.page.chart1_height;
    const int width = nearest(p.job.page.width);
    const int height = nearest(h.to_double());
    const Color c = printpencolor(p.job.print_color, in.settings.chartcommoncolor.charttrendline_color);
    const IndexLookup lookup = in.marks.dayindex;
    const std::vector<store::TrendLine>& lines = in.db.trend_lines;
    const int count = in.db.trend_line_count;
    // Trend lines are read from index 1 and stop at count or at the vector's end, whichever comes
    // first; index 0 is never read.
    for (int k = 1; k <= count && k < static_cast<int>(lines.size()); ++k) {
        const store::TrendLine& t = lines[static_cast<std::size_t>(k)];
        TrendClip clip
            = visiblerangema(series, p.scale, t.start_date, t.start_price, t.end_date, t.end_price, p.shown, lookup);
        // A line that visiblerangema reports as not drawn is skipped without output.
        if (!clip.drawn)
            continue;
        Currency x1 = visiblerangeprint(series, clip.trend_clip_start_date, width, p.shown, store::kNoValue);
        Currency y1 = pricetoynomargin(clip.trend_clip_start_price, p.scale, height, store::kNoValue);
        Currency x2 = visiblerangeprint(series, clip.trend_clip_end_date, width, p.shown, store::kNoValue);
        Currency y2 = pricetoynomargin(clip.trend_clip_end_price, p.scale, height, store::kNoValue);
        // When the page is flipped, heights are measured from the top instead: h − y.
        if (p.flip) {
            y1 = h - y1;
            y2 = h - y2;
        }
        p.job.printer.line(px(x1), px(y1), px(x2), px(y2), c);
    }
}

void printdailychartfinish(const DailyChartInput& in, const WindowState& window, const DailyPrint& p)
{
    platform::Canvas& printer = p.job.printer;
    const auto& col = in.settings.chartcommoncolor;
    const bool colours = p.job.print_color;
    const double width = p.job.page.width;
    const double height = p.job.page.chart1_height.to_double();
    if (p.drawable) {
        const double unit = printtextunit(printer);
        // With a flipped scale, the top label shows the low and the bottom label the high.
        const Currency top = p.flip ? p.scale.low : p.scale.high;
        const Currency bottom = p.flip ? p.scale.high : p.scale.low;
        // Both labels start 4 text units left of the pane. The top label sits at the pane's height
        // and the bottom label half a unit above 0.
        printer.state().current_x = static_cast<float>(-4 * unit);
        printer.state().current_y = static_cast<float>(height);
        printer.state().fore_color = printpencolor(colours, col.chartchar_color);
        printer.print(formatright(top.to_string(), kPriceLabelWidth));
        printer.state().current_x = static_cast<float>(-4 * unit);
        printer.state().current_y = static_cast<float>(unit / 2);
        printer.state().fore_color = printpencolor(colours, col.chartchar_color);
        printer.print(formatright(bottom.to_string(), kPriceLabelWidth));
    }
    printer.state().draw_style = DrawStyle::Solid;
    const Color edge = printpencolor(colours, col.chartline_color);
    // These draw the bottom edge along y = 0 and the left edge along x = 0.
    printer.line(0, 0, width, 0, edge);
    printer.line(0, static_cast<float>(height), 0, 0, edge);
    // The last-close line needs the extended view, a drawable range and a complete window, since
    // it reads bars[shown].
    if (window.chart1_extra_view != kExtraViewOn || !p.drawable || !windowcomplete(p))
        return;
    // The fixed scale can leave the last close outside the pane: no line is drawn there.
    const store::Bar& last = p.bars[static_cast<std::size_t>(p.shown)];
    // The line is checked against the page's scale rather than the fixed band, and a bar without
    // data draws no line.
    if (last.hasdata() && p.scale.low <= last.close && last.close <= p.scale.high) {
        const double y = p.y(last.close);
        printer.line(
            0, y, width, y, printpencolor(colours, last.open > last.close ? col.chartdown_color : col.chartup_color));
    }
}

} // namespace chart
