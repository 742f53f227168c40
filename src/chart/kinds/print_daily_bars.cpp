// Printed chart 1: bar loop, month axis, value lines, marks, date range, trend lines and page finish.
#include "chart/kinds/print_daily_bars.h"

#include <cstdio>

#include "chart/conversions.h"
#include "chart/layout.h"
#include "platform/date.h"

namespace chart {

using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using platform::LineKind;

namespace {

constexpr Color kWhite = platform::rgb(255, 255, 255);
constexpr Color kBlack = 0;
// Paper units per point of the printer font: a text line and a little.
constexpr double kTextUnitPerPoint = 21;
// The extended view is on while chart1_extra_view holds True.
constexpr int kExtraViewOn = -1;
// The buy kind of a signal; every other kind but 0 is a sell.
constexpr int kBuySignal = 1;

Color pencolor(bool print_color, Color c) { return print_color && c != kWhite ? c : kBlack; }

template <class T> T element(const std::vector<T>& v, int i, T missing)
{
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : missing;
}

// Page x in single precision, as the printer takes it.
double px(Currency v) { return static_cast<float>(v.to_double()); }

std::string yymm(double date)
{
    platform::YMD d = platform::dateparts(date);
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d", d.year % 100, d.month);
    return text;
}

class BarLoop {
public:
    BarLoop(const DailyPrintInput& in, const DailyPrintPage& page, platform::Canvas& canvas)
        : in_(in)
        , page_(page)
        , canvas_(canvas)
        , col_(in.settings.chartcommoncolor)
        , disp_(in.settings.chartdisplay)
        , act_(in.settings.chartaction)
        , height_(page.pane_height.to_double())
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
    Color pen(Color c) const { return pencolor(in_.print_color, c); }
    double unit() const { return kTextUnitPerPoint * canvas_.state().font_size; }
    Currency slot_centre(int i) const { return page_.bar_width * (i - 1) + page_.bar_width / 2; }
    Currency body_left(int i) const { return page_.bar_width * (i - 1) + page_.body_gap; }
    Currency body_right(int i) const { return page_.bar_width * i - page_.body_gap; }
    Currency next_body_left(int i) const { return page_.bar_width * i + page_.body_gap; }
    bool inband(Currency v) const { return in_.registry.FixKabukaYasune <= v && v <= in_.registry.FixKabukaTakane; }
    void fullheight(double x, Color c) { canvas_.line(x, height_, x, 0, c); }

    // Months of different years differ too: a gap of whole years in the data still gets its boundary.
    void monthboundary(int i)
    {
        platform::YMD a = platform::dateparts(bar(i).date);
        platform::YMD b = platform::dateparts(bar(i + 1).date);
        if (a.year == b.year && a.month == b.month)
            return;
        double x = px(page_.bar_width * i);
        canvas_.state().draw_style = DrawStyle::Dot;
        fullheight(x, pen(col_.chartline_color));
        canvas_.state().draw_style = DrawStyle::Solid;
        canvas_.state().current_x = x;
        canvas_.state().current_y = 0;
        if (canvas_.state().current_x < page_.page_width - 3 * unit()) {
            canvas_.state().fore_color = pen(col_.chartchar_color);
            canvas_.print(yymm(bar(i + 1).date));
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

    // Drawn only when both ends have a value, and inside the fixed scale when that is in force.
    void segment(int i, const std::vector<Currency>& line, Color color)
    {
        Currency a = element(line, i, store::kNoValueCurrency);
        Currency b = element(line, i + 1, store::kNoValueCurrency);
        if (a == store::kNoValueCurrency || b == store::kNoValueCurrency)
            return;
        if (page_.fixed_scale && !(inband(a) && inband(b)))
            return;
        canvas_.line(
            px(slot_centre(i)), printpricetoy(page_, a), px(slot_centre(i + 1)), printpricetoy(page_, b), pen(color));
    }

    void entrydayline(int i)
    {
        const double mark = in_.window.mark_date;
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
        if (page_.fixed_scale && (in_.registry.FixKabukaYasune > b.low || in_.registry.FixKabukaTakane < b.high))
            return;
        const double left = px(body_left(i)), right = px(body_right(i)), xc = px(slot_centre(i));
        const double yo = printpricetoy(page_, b.open), yh = printpricetoy(page_, b.high);
        const double yl = printpricetoy(page_, b.low), yc = printpricetoy(page_, b.close);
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
        canvas_.state().current_x = page_.page_width - 13 * unit();
        canvas_.state().current_y = height_ + page_.gap;
        canvas_.state().fore_color = pen(col_.chartchar_color);
        canvas_.print(platform::formatdateshort(bar(i).date) + "-" + platform::formatdateshort(bar(page_.shown).date));
        daterange_printed_ = true;
    }

    void signalmark(int i)
    {
        int kind = element(page_.signals, i, 0);
        if (in_.window.signal_marks_shown != 1 || kind == 0)
            return;
        Color c = pen(kind == kBuySignal ? col_.chartup_color : col_.chartdown_color);
        fullheight(px(body_left(i)), c);
        fullheight(px(next_body_left(i)), c);
    }

    const DailyPrintInput& in_;
    const DailyPrintPage& page_;
    platform::Canvas& canvas_;
    const config::Settings::ChartCommonColor& col_;
    const config::Settings::ChartDisplay& disp_;
    const config::Settings::ChartAction& act_;
    const double height_;
    bool daterange_printed_ = false;
};

} // namespace

bool printrangeusable(const DailyPrintPage& page)
{
    return page.scale.high > page.scale.low && page.shown >= 1 && static_cast<int>(page.bars.size()) > page.shown;
}

double printpricetoy(const DailyPrintPage& page, Currency price)
{
    const Currency h = page.pane_height;
    const double range = (page.scale.high - page.scale.low).to_double();
    const double r = (price * h).to_double() / range - (page.scale.low * h).to_double() / range;
    if (!page.flip)
        return static_cast<float>(r);
    return static_cast<float>((h - Currency::from_double(r)).to_double());
}

void printdailybars(const DailyPrintInput& in, const DailyPrintPage& page, platform::Canvas& canvas)
{
    if (!printrangeusable(page))
        return;
    BarLoop(in, page, canvas).run();
}

void printtrendlines(const DailyPrintInput& in, const DailyPrintPage& page, platform::Canvas& canvas)
{
    if (!in.registry.ShowTrendline || !printrangeusable(page))
        return;
    const PaneSeries window { &in.db.daily_bars, in.db.daily_count, page.position };
    const int width = nearest(page.page_width);
    const int height = nearest(page.pane_height.to_double());
    const Color c = pencolor(in.print_color, in.settings.chartcommoncolor.charttrendline_color);
    const IndexLookup lookup = in.marks.dayindex;
    const std::vector<store::TrendLine>& lines = in.db.trend_lines;
    const int count = in.db.trend_line_count;
    for (int k = 1; k <= count && k < static_cast<int>(lines.size()); ++k) {
        const store::TrendLine& t = lines[static_cast<std::size_t>(k)];
        TrendClip clip = cliptrendline(
            window, page.scale, t.start_date, t.start_price, t.end_date, t.end_price, page.shown, lookup);
        if (!clip.drawn)
            continue;
        Currency x1 = bardatetoxprint(window, clip.trend_clip_start_date, width, page.shown, store::kNoValue);
        Currency y1 = pricetoynomargin(clip.trend_clip_start_price, page.scale, height, store::kNoValue);
        Currency x2 = bardatetoxprint(window, clip.trend_clip_end_date, width, page.shown, store::kNoValue);
        Currency y2 = pricetoynomargin(clip.trend_clip_end_price, page.scale, height, store::kNoValue);
        if (page.flip) {
            y1 = page.pane_height - y1;
            y2 = page.pane_height - y2;
        }
        canvas.line(px(x1), px(y1), px(x2), px(y2), c);
    }
}

void printdailychartfinish(const DailyPrintInput& in, const DailyPrintPage& page, platform::Canvas& canvas)
{
    const auto& col = in.settings.chartcommoncolor;
    const double height = page.pane_height.to_double();
    const bool usable = printrangeusable(page);
    if (usable) {
        const double unit = kTextUnitPerPoint * canvas.state().font_size;
        const Currency top = page.flip ? page.scale.low : page.scale.high;
        const Currency bottom = page.flip ? page.scale.high : page.scale.low;
        canvas.state().current_x = static_cast<float>(-4 * unit);
        canvas.state().current_y = static_cast<float>(height);
        canvas.state().fore_color = pencolor(in.print_color, col.chartchar_color);
        canvas.print(formatright(top.to_string(), 8));
        canvas.state().current_x = static_cast<float>(-4 * unit);
        canvas.state().current_y = static_cast<float>(unit / 2);
        canvas.state().fore_color = pencolor(in.print_color, col.chartchar_color);
        canvas.print(formatright(bottom.to_string(), 8));
    }
    canvas.state().draw_style = DrawStyle::Solid;
    const Color edge = pencolor(in.print_color, col.chartline_color);
    canvas.line(0, 0, page.page_width, 0, edge);
    canvas.line(0, static_cast<float>(height), 0, 0, edge);
    if (in.window.chart1_extra_view != kExtraViewOn || !usable)
        return;
    // The fixed scale can leave the last close outside the pane: no line is drawn there.
    const store::Bar& last = page.bars[static_cast<std::size_t>(page.shown)];
    if (last.hasdata() && page.scale.low <= last.close && last.close <= page.scale.high) {
        const double y = printpricetoy(page, last.close);
        canvas.line(0, y, page.page_width, y,
            pencolor(in.print_color, last.open > last.close ? col.chartdown_color : col.chartup_color));
    }
}

} // namespace chart
