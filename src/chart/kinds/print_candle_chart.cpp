// The printed weekly and monthly candle charts: page measures, title, scales and grids, the bar stage, the trend
// lines and the closing labels and frame.
#include "chart/kinds/print_candle_chart.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "chart/context.h"
#include "chart/conversions.h"
#include "chart/kinds.h"
#include "chart/kinds/kit/axis_labels.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/print_candle.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/kinds/kit/segment.h"
#include "chart/kinds/price_overlay.h"
#include "platform/date.h"

namespace chart {

using platform::Canvas;
using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using platform::LineKind;

namespace {

// Value labels are right-aligned in eight characters ("@@@@@@@@").
constexpr int kLabelWidth = 8;

double px(Currency v) { return single(v.to_double()); }

// A sub-pane range that the widening by a tenth left flat (a value of 0.0005 or less) takes the kit's flat-range
// rule, as the price panes do; 0 to 0 stays, as it means nothing to show.
SubRange printable(SubRange r)
{
    if (r.high != r.low || r.high == Currency(0))
        return r;
    PriceRange flat;
    flat.value(r.high);
    const PaneRange fitted = flat.fitted();
    return SubRange { fitted.max, fitted.min };
}

class CandlePrint {
public:
    CandlePrint(const Context& c, const PrintJob& job, int position, int shown, const CandleChart& chart)
        : c_(c)
        , job_(job)
        , printer_(job.printer)
        , chart_(chart)
        , window_(c.db, position, shown, chart)
        , shown_(window_.shown())
        , colors_(c.settings.chartcommoncolor)
        , width_(job.page.width)
        , area_(job.page.chart2_height)
        , pitch_(Currency::from_double(width_ / shown_))
        , gap_(printcandlegap(pitch_, c.settings.chartaction.chartgappercent))
    {
    }

    void print()
    {
        setup();
        if (!anydata()) {
            frame();
            return;
        }
        scales();
        rangelabels();
        pricegrid();
        subgrid();
        printer_.state().draw_style = DrawStyle::Solid;
        for (int j = 1; j <= shown_; ++j)
            bar(j);
        trendlines();
        labels();
        frame();
    }

private:
    double unit() const { return printtextunit(printer_); }
    Color pen(Color colour) const { return printpencolor(job_.print_color, colour); }
    Currency left(int j) const { return pitch_ * (j - 1); }
    Currency centre(int j) const { return left(j) + pitch_ / 2; }
    int top() const { return prices_.base + prices_.height; }

    void text(double x, double y, Color colour, const std::string& s)
    {
        printer_.state().current_x = x;
        printer_.state().current_y = y;
        printer_.state().fore_color = pen(colour);
        printer_.print(s);
    }

    bool anydata() const
    {
        for (int j = 1; j <= shown_; ++j)
            if (window_.exists(j) && window_.bar(j).hasdata())
                return true;
        return false;
    }

    void setup()
    {
        setchart2scale(printer_, job_.page);
        printtitle(printer_, unit(), area_ + job_.page.gap, pen(colors_.chartchar_color), std::string(chart_.title));
        const int price_height = static_cast<int>(std::nearbyint(area_ * kCandlePriceShare));
        prices_.height = price_height;
        prices_.base = area_ - price_height;
    }

    // The screen's value pass over the same window; what the sub-pane shows stays within this print.
    void scales()
    {
        v_ = candlevalues(c_.db, c_.settings, c_.registry_values, window_, chart_);
        prices_.min = v_.scale.low;
        prices_.max = v_.scale.high;
        if (v_.dropped) {
            prices_.height = area_;
            prices_.base = 0;
        }
        const SubRange volume = printable(v_.volume);
        const SubRange balances = printable(v_.balances);
        volume_ = PrintHeights { volume.low, volume.high, prices_.base, 0 };
        balances_ = PrintHeights { balances.low, balances.high, prices_.base, 0 };
    }

    // The labels that labels() prints at the end whatever the grids print: the price pane's range at its top and
    // above its base, and, when the sub-pane is captioned, its maximum and its caption. A grid label is measured
    // against them.
    void rangelabels()
    {
        ranges_.clear();
        ranges_.push_back(
            { static_cast<double>(top()), colors_.chartchar_color, formatright(prices_.max.to_string(), kLabelWidth) });
        ranges_.push_back(
            { prices_.base + unit() / 2, colors_.chartchar_color, formatright(prices_.min.to_string(), kLabelWidth) });
        const bool captioned = v_.volume_mode ? volume_.max != Currency(0) : v_.margin_shown;
        if (captioned) {
            const PrintHeights& h = v_.volume_mode ? volume_ : balances_;
            ranges_.push_back(
                { h.height - unit() / 2, colors_.chartsubchar_color, formatright(h.max.to_string(), kLabelWidth) });
            ranges_.push_back({ unit() / 2, colors_.chartsubchar_color, v_.volume_mode ? " 出来高" : " 信用残" });
        }
        for (const StripLabel& l : ranges_)
            strip_.add(printer_, l.y, l.text);
    }

    // A grid label that its clearances allow still stays out where it would cover a label already in the strip.
    void gridlabel(double y, Color colour, Currency v)
    {
        const std::string s = formatright(v.to_string(), kLabelWidth);
        if (!strip_.clears(printer_, y, s))
            return;
        text(-kPrintLabelStrip * unit(), y, colour, s);
        strip_.add(printer_, y, s);
    }

    void pricegrid()
    {
        printer_.state().draw_style = DrawStyle::Dot;
        if (prices_.plottable()) {
            const PriceScale scale { prices_.max, prices_.min };
            for (Currency g : gridprices(scale, gridstep(scale), GridTop::Below)) {
                const double y = prices_.y(g);
                printer_.line(0, y, width_, y, pen(colors_.chartline_color));
                const double at = y + unit() / 2;
                if (at > kPrintLabelClearBottom * unit() && at < top() - kPrintLabelClearTop * unit())
                    gridlabel(at, colors_.chartchar_color, g);
            }
        }
        printer_.state().draw_style = DrawStyle::Solid;
    }

    // The sub-pane's grid. A label stands only where it clears the base and the price pane; the weekly chart rules
    // only the values it labels, the monthly chart every value.
    void subgrid()
    {
        printer_.state().draw_style = DrawStyle::Dot;
        const PrintHeights& h = v_.volume_mode ? volume_ : balances_;
        if (!h.plottable())
            return;
        const PriceScale scale { h.max, h.min };
        const GridStep step = v_.volume_mode ? volumegridstep(scale) : gridstep(scale);
        const bool rule_all = chart_.kind == kind_monthly;
        for (Currency g : gridprices(scale, step, GridTop::Below)) {
            const double y = h.y(g);
            const double at = y + unit() / 2;
            const bool fits = at > kPrintLabelClearBottom * unit() && at < h.height - kPrintLabelClearTop * unit();
            if (fits)
                gridlabel(at, colors_.chartsubchar_color, g);
            if (fits || rule_all)
                printer_.line(0, y, width_, y, pen(colors_.chartsubline_color));
        }
    }

    void separator(int j)
    {
        if (!window_.exists(j) || !window_.exists(j + 1))
            return;
        const std::optional<std::string> s
            = separatorlabel(chart_.separator, window_.bar(j), window_.bar(j + 1), last_labelled_month_);
        if (!s)
            return;
        const double x = px(pitch_ * j);
        printer_.state().draw_style = DrawStyle::Dot;
        printer_.line(x, top(), x, 0, pen(colors_.chartline_color));
        printer_.state().draw_style = DrawStyle::Solid;
        if (x < width_ - kPrintPeriodLabelClear * unit() && period_labels_.keep(printer_, x, *s))
            text(x, 0, colors_.chartchar_color, *s);
    }

    void segments(int j)
    {
        if (!window_.exists(j) || !window_.exists(j + 1) || !prices_.plottable())
            return;
        for (const CandleLine* l : v_.lines()) {
            const Currency a = l->at(j), b = l->at(j + 1);
            if (!l->shown || !segmentdrawn(a, b) || !v_.withinfixed(a) || !v_.withinfixed(b))
                continue;
            printer_.line(px(centre(j)), prices_.y(a), px(centre(j + 1)), prices_.y(b), pen(l->color));
        }
    }

    void splitmark(int j)
    {
        const config::Settings::ChartAction& act = c_.settings.chartaction;
        const store::Bar& b = window_.bar(j);
        if (act.bunkatsu_auto_check != 1 || act.bunkatsu_line_chart != 1 || c_.db.cur_split == store::kNoValue
            || !b.hasdata() || !chart_.issplit || !chart_.issplit(c_.db, b.date, c_.db.cur_split))
            return;
        const Color colour
            = pen(chart_.split_flag && c_.db.*chart_.split_flag == 1 ? colors_.chartup_color : colors_.chartdown_color);
        for (const Currency at : { left(j) + gap_, left(j + 1) + gap_ })
            printer_.line(px(at), top(), px(at), 0, colour);
    }

    // A candle reaching outside the fixed scale in force is left out whole.
    void candle(int j)
    {
        const store::Bar& b = window_.bar(j);
        if (!v_.withinfixed(b.low) || !v_.withinfixed(b.high))
            return;
        const PrintCandleStyle style { pitch_, gap_, colors_.chartup_color, colors_.chartdown_color, job_.print_color };
        printcandle(printer_, style, prices_, j, b);
    }

    // Once per print, at the first bar with data, on the title's line: from that bar to the newest slot's.
    void daterange(int j)
    {
        if (dated_ || !window_.bar(j).hasdata())
            return;
        text(width_ - kPrintDateRangeFromRight * unit(), area_ + job_.page.gap, colors_.chartchar_color,
            platform::formatdateshort(window_.bar(j).date) + "-" + platform::formatdateshort(window_.bar(shown_).date));
        dated_ = true;
    }

    void subpane(int j)
    {
        const store::Bar& b = window_.bar(j);
        if (v_.volume_mode) {
            if (b.hasdata() && volume_.max != Currency(0) && volume_.plottable())
                printer_.line(px(left(j) + pitch_ / kVolumeBarQuarters), volume_.y(b.volume),
                    px(left(j) + pitch_ * 3 / kVolumeBarQuarters), 0, pen(c_.settings.chartdisplay.dekidakachart_color),
                    LineKind::FilledBox);
            return;
        }
        if (!v_.margin_shown || !balances_.plottable())
            return;
        const Color sell = pen(colors_.chartsinyouurizan_color);
        const Color buy = pen(colors_.chartsinyoukaizan_color);
        const store::MarginBar m = window_.margin(j);
        if (j < shown_ && window_.exists(j + 1)) {
            const store::MarginBar next = window_.margin(j + 1);
            printer_.line(px(centre(j)), balances_.y(m.sell), px(centre(j + 1)), balances_.y(next.sell), sell);
            printer_.line(px(centre(j)), balances_.y(m.buy), px(centre(j + 1)), balances_.y(next.buy), buy);
        }
        const double x = px(centre(j));
        const MarginColumn column = margincolumn(m, sell, buy);
        printer_.line(x, balances_.y(m.buy), x, balances_.y(m.sell), column.span_color);
        printer_.line(x, 0, x, balances_.y(column.smaller), column.base_color);
    }

    void bar(int j)
    {
        if (j < shown_) {
            separator(j);
            segments(j);
        }
        printer_.state().draw_style = DrawStyle::Solid;
        if (!window_.exists(j))
            return;
        splitmark(j);
        candle(j);
        daterange(j);
        subpane(j);
    }

    // Clipped and placed with this print's scale and price pane, so that they meet the printed candles whatever
    // the screen last drew. An end without a bar to stand on leaves its line out.
    void trendlines()
    {
        if (!c_.registry_values.ShowTrendline || !chart_.trend_lines || !chart_.trend_line_count
            || !prices_.plottable())
            return;
        const PriceScale scale { prices_.max, prices_.min };
        const PaneSeries series = window_.series();
        const store::Database& db = c_.db;
        const IndexLookup lookup = [&](double date) { return chart_.bar_of_date(db, date); };
        const int width = static_cast<int>(std::nearbyint(width_));
        const Currency none(store::kNoValue);
        const Currency base(prices_.base);
        const Color colour = pen(colors_.charttrendline_color);
        const std::vector<store::TrendLine>& lines = db.*chart_.trend_lines;
        const int count = db.*chart_.trend_line_count;
        for (int n = 1; n <= count && n < static_cast<int>(lines.size()); ++n) {
            const store::TrendLine& t = lines[static_cast<std::size_t>(n)];
            const TrendClip clip
                = visiblerangema(series, scale, t.start_date, t.start_price, t.end_date, t.end_price, shown_, lookup);
            if (!clip.drawn)
                continue;
            const Currency x1 = visiblerangeprint(series, clip.trend_clip_start_date, width, shown_, store::kNoValue);
            const Currency x2 = visiblerangeprint(series, clip.trend_clip_end_date, width, shown_, store::kNoValue);
            const Currency y1 = pricetoynomargin(clip.trend_clip_start_price, scale, prices_.height, store::kNoValue);
            const Currency y2 = pricetoynomargin(clip.trend_clip_end_price, scale, prices_.height, store::kNoValue);
            if (x1 == none || x2 == none || y1 == none || y2 == none)
                continue;
            printer_.line(px(x1), px(y1 + base), px(x2), px(y2 + base), colour);
        }
    }

    void labels()
    {
        printer_.state().draw_style = DrawStyle::Solid;
        for (const StripLabel& l : ranges_)
            text(-kPrintLabelStrip * unit(), l.y, l.colour, l.text);
    }

    void frame()
    {
        const Color edge = pen(colors_.chartline_color);
        printer_.line(0, 0, width_, 0, edge);
        printer_.line(0, top(), 0, 0, edge);
    }

    const Context& c_;
    const PrintJob& job_;
    Canvas& printer_;
    const CandleChart& chart_;
    const CandleWindow window_;
    const int shown_;
    const config::Settings::ChartCommonColor& colors_;
    const double width_; // W: the page's width
    const int area_; // the chart area: price pane and sub-pane
    const Currency pitch_; // W / shown, to four decimals
    const Currency gap_; // the candle bodies' inset on each side

    CandleValues v_;
    PrintHeights prices_; // on top of the sub-pane: base is its height
    PrintHeights volume_;
    PrintHeights balances_;
    int last_labelled_month_ = 0;
    DateAxisLabels period_labels_;
    struct StripLabel {
        double y;
        Color colour;
        std::string text;
    };
    std::vector<StripLabel> ranges_; // the labels that labels() prints, in its order
    LabelStrip strip_; // every label of the left strip so far, the range labels first
    bool dated_ = false;
};

} // namespace

void printcandlechart(const Context& c, const PrintJob& job, int position, int shown, const CandleChart& chart)
{
    CandlePrint(c, job, position, shown, chart).print();
}

void printweeklychart(const Context& c, const PrintJob& job, int position, int shown)
{
    printcandlechart(c, job, position, shown, weeklycandles());
}

void printmonthlychart(const Context& c, const PrintJob& job, int position, int shown)
{
    printcandlechart(c, job, position, shown, monthlycandles());
}

} // namespace chart
