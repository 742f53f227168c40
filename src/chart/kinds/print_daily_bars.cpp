// Printed chart 1: bar loop, month axis, value lines, marks, date range, trend lines and page finish.
#include "chart/kinds/print_daily_bars.h"

#include "chart/conversions.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/kinds/kit/segment.h"
#include "chart/layout.h"
#include "platform/date.h"

namespace chart {

using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using platform::LineKind;

namespace {

// The buy kind of a signal; every other kind but 0 is a sell.
const Currency kBuySignal = Currency(1);
// Price labels are right-aligned in eight characters.
constexpr int kPriceLabelWidth = 8;

Currency element(const std::vector<Currency>& v, int i)
{
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : store::kNoValueCurrency;
}

// Page x in single precision, as the printer takes it.
double px(Currency v) { return static_cast<float>(v.to_double()); }

// The loop reads bars 1 … shown of the window.
bool windowcomplete(const DailyPrint& p) { return p.shown >= 1 && static_cast<int>(p.bars.size()) > p.shown; }

class BarLoop {
public:
    BarLoop(const DailyChartInput& in, const WindowState& window, const DailyPrint& page)
        : in_(in)
        , window_(window)
        , page_(page)
        , canvas_(page.job.printer)
        , col_(in.settings.chartcommoncolor)
        , disp_(in.settings.chartdisplay)
        , act_(in.settings.chartaction)
        , width_(page.job.page.width)
        , height_(page.job.page.chart1_height.to_double())
    {
    }

    void run()
    {
        const int n = page_.shown;
        for (int i = 1; i <= n; ++i) {
            if (i != n) {
                monthboundary(i);
                lines(i);
            }
            entrydayline(i);
            splitlines(i);
            candle(i);
            daterange(i);
            canvas_.state().draw_style = DrawStyle::Dot;
            signalmark(i);
            canvas_.state().draw_style = DrawStyle::Solid;
        }
    }

private:
    const store::Bar& bar(int i) const { return page_.bars[static_cast<std::size_t>(i)]; }
    Color pen(Color c) const { return printpencolor(page_.job.print_color, c); }
    double unit() const { return printtextunit(canvas_); }
    Currency slot_centre(int i) const { return page_.bar_width * (i - 1) + page_.bar_width / 2; }
    Currency body_left(int i) const { return page_.bar_width * (i - 1) + page_.body_gap; }
    Currency body_right(int i) const { return page_.bar_width * i - page_.body_gap; }
    Currency next_body_left(int i) const { return page_.bar_width * i + page_.body_gap; }
    bool inband(Currency v) const { return page_.fixed_low <= v && v <= page_.fixed_high; }
    void fullheight(double x, Color c) { canvas_.line(x, height_, x, 0, c); }

    // Months of different years differ too: a gap of whole years in the data still gets its boundary.
    void monthboundary(int i)
    {
        if (platform::samemonth(bar(i).date, bar(i + 1).date))
            return;
        double x = px(page_.bar_width * i);
        canvas_.state().draw_style = DrawStyle::Dot;
        fullheight(x, pen(col_.chartline_color));
        canvas_.state().draw_style = DrawStyle::Solid;
        canvas_.state().current_x = x;
        canvas_.state().current_y = 0;
        if (canvas_.state().current_x < width_ - 3 * unit()) {
            canvas_.state().fore_color = pen(col_.chartchar_color);
            canvas_.print(formatyymm(bar(i + 1).date));
        }
    }

    void lines(int i)
    {
        const std::array<int, 3> checks { disp_.dayidou1_check, disp_.dayidou2_check, disp_.dayidou3_check };
        const std::array<Color, 3> colors { disp_.dayidou1_color, disp_.dayidou2_color, disp_.dayidou3_color };
        for (std::size_t n = 0; n < 3; ++n)
            if (checks[n] == 1)
                segment(i, page_.ma[n], colors[n]);
        if (disp_.daykairi_check == 1) {
            segment(i, page_.envelope_upper, disp_.daykairi_color);
            segment(i, page_.envelope_lower, disp_.daykairi_color);
        }
    }

    // Inside the fixed scale too when that is in force: a segment that leaves it is left out whole.
    void segment(int i, const std::vector<Currency>& line, Color color)
    {
        Currency a = element(line, i);
        Currency b = element(line, i + 1);
        if (!segmentdrawn(a, b))
            return;
        if (page_.fixed_scale && !(inband(a) && inband(b)))
            return;
        canvas_.line(px(slot_centre(i)), page_.y(a), px(slot_centre(i + 1)), page_.y(b), pen(color));
    }

    void entrydayline(int i)
    {
        const double mark = window_.mark_date;
        if (act_.entryday_check != 1 || mark == 0 || bar(i).date != mark)
            return;
        canvas_.state().draw_style = DrawStyle::DashDot;
        fullheight(px(slot_centre(i)), pen(col_.chartmoveline_color));
        canvas_.state().draw_style = DrawStyle::Solid;
    }

    void splitlines(int i)
    {
        if (act_.bunkatsu_auto_check != 1 || act_.bunkatsu_line_chart != 1 || !bar(i).hasdata() || !in_.marks.splitday)
            return;
        bool up = false;
        if (!in_.marks.splitday(bar(i).date, up))
            return;
        Color c = pen(up ? col_.chartup_color : col_.chartdown_color);
        fullheight(px(body_left(i)), c);
        fullheight(px(next_body_left(i)), c);
    }

    void candle(int i)
    {
        const store::Bar& b = bar(i);
        if (!b.hasdata())
            return;
        if (page_.fixed_scale && (page_.fixed_low > b.low || page_.fixed_high < b.high))
            return;
        const double left = px(body_left(i)), right = px(body_right(i)), xc = px(slot_centre(i));
        const double yo = page_.y(b.open), yh = page_.y(b.high), yl = page_.y(b.low), yc = page_.y(b.close);
        if (b.open > b.close) {
            Color c = pen(col_.chartdown_color);
            canvas_.line(left, yo, right, yc, c, LineKind::FilledBox);
            canvas_.line(xc, yh, xc, yo, c);
            canvas_.line(xc, yl, xc, yc, c);
        } else {
            Color c = pen(col_.chartup_color);
            canvas_.line(left, yo, right, yc, c, LineKind::Box);
            canvas_.line(xc, yh, xc, yc, c);
            canvas_.line(xc, yl, xc, yo, c);
        }
    }

    // Once per page, at the first bar with data, at the right end of the header line.
    void daterange(int i)
    {
        if (daterange_printed_ || !bar(i).hasdata())
            return;
        canvas_.state().current_x = width_ - 13 * unit();
        canvas_.state().current_y = height_ + page_.job.page.gap;
        canvas_.state().fore_color = pen(col_.chartchar_color);
        canvas_.print(platform::formatdateshort(bar(i).date) + "-" + platform::formatdateshort(bar(page_.shown).date));
        daterange_printed_ = true;
    }

    void signalmark(int i)
    {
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
    const config::Settings::ChartDisplay& disp_;
    const config::Settings::ChartAction& act_;
    const double width_;
    const double height_;
    bool daterange_printed_ = false;
};

} // namespace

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
    const PaneSeries series { &in.db.daily_bars, in.db.daily_count, p.position };
    const Currency h = p.job.page.chart1_height;
    const int width = nearest(p.job.page.width);
    const int height = nearest(h.to_double());
    const Color c = printpencolor(p.job.print_color, in.settings.chartcommoncolor.charttrendline_color);
    const IndexLookup lookup = in.marks.dayindex;
    const std::vector<store::TrendLine>& lines = in.db.trend_lines;
    const int count = in.db.trend_line_count;
    for (int k = 1; k <= count && k < static_cast<int>(lines.size()); ++k) {
        const store::TrendLine& t = lines[static_cast<std::size_t>(k)];
        TrendClip clip
            = visiblerangema(series, p.scale, t.start_date, t.start_price, t.end_date, t.end_price, p.shown, lookup);
        if (!clip.drawn)
            continue;
        Currency x1 = visiblerangeprint(series, clip.trend_clip_start_date, width, p.shown, store::kNoValue);
        Currency y1 = pricetoynomargin(clip.trend_clip_start_price, p.scale, height, store::kNoValue);
        Currency x2 = visiblerangeprint(series, clip.trend_clip_end_date, width, p.shown, store::kNoValue);
        Currency y2 = pricetoynomargin(clip.trend_clip_end_price, p.scale, height, store::kNoValue);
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
        const Currency top = p.flip ? p.scale.low : p.scale.high;
        const Currency bottom = p.flip ? p.scale.high : p.scale.low;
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
    printer.line(0, 0, width, 0, edge);
    printer.line(0, static_cast<float>(height), 0, 0, edge);
    if (window.chart1_extra_view != kExtraViewOn || !p.drawable || !windowcomplete(p))
        return;
    // The fixed scale can leave the last close outside the pane: no line is drawn there.
    const store::Bar& last = p.bars[static_cast<std::size_t>(p.shown)];
    if (last.hasdata() && p.scale.low <= last.close && last.close <= p.scale.high) {
        const double y = p.y(last.close);
        printer.line(
            0, y, width, y, printpencolor(colours, last.open > last.close ? col.chartdown_color : col.chartup_color));
    }
}

} // namespace chart
