// The composite charts on screen and on paper: one drawing of grid, boundaries, lines and candles for both.
#include "chart/kinds/composite_draw.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/candle_chart.h"
#include "chart/kinds/composite_charts.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/plot_clip.h"
#include "chart/kinds/kit/print_candle.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/kinds/kit/segment.h"
#include "chart/kinds/original_charts.h"
#include "chart/surface.h"
#include "formula/builtins.h"
#include "platform/date.h"

namespace chart {

using platform::Color;
using platform::Currency;
using platform::DrawStyle;

namespace {

// Label6 and Label12 belong to other kinds; Label10 shows the period shown.
constexpr int kClearedLabels[] = { 6, 12 };
constexpr int kPeriodLabel = 10;

// Grid labels are right-aligned in eight characters; the range labels in eight on screen and seven on paper.
constexpr int kGridLabelWidth = 8;
constexpr int kScreenRangeWidth = 8;
constexpr int kPrintRangeWidth = 7;
// Value labels start four units left of the plot; a grid label needs 1.5 units above the base line and one below
// the top, a boundary label three before the right edge.
constexpr double kLabelMarginUnits = 4;
constexpr double kGridLabelFloorUnits = 1.5;
constexpr double kGridLabelCeilingUnits = 1;
constexpr double kBoundaryLabelUnits = 3;
// On paper the legend starts six units left of the page's middle and the period text thirteen left of its edge.
constexpr double kLegendUnits = 6;
constexpr double kPeriodTextUnits = 13;

// A screen chart with no line and no candles switched on keeps a grid of −100 … 100.
const ValueRange kNothingOnGrid { Currency(100), Currency(-100) };

// The grid counts in units of 0.0001 in the fixed point, so its range must stay within the fixed point's range
// divided by that scale; a wider one (only damaged values reach it) has no grid.
bool gridfits(const ValueRange& r)
{
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / Currency::kScale;
    auto within = [](std::int64_t v) { return v >= -limit && v <= limit; };
    return r.maximum > r.minimum && within(r.maximum.raw()) && within(r.minimum.raw())
        && within(r.maximum.raw() - r.minimum.raw());
}

bool plottable(const ValueRange& r) { return r.maximum > r.minimum; }

// Daily bars part where the month changes (a month of another year too), monthly bars where the year does, and
// weekly bars, as on the weekly candle chart, at the first change of month and then every third month.
Separator periodseparator(CompositePeriod period)
{
    switch (period) {
    case CompositePeriod::weekly:
        return Separator::quarterly;
    case CompositePeriod::monthly:
        return Separator::yearly;
    case CompositePeriod::daily:
        break;
    }
    return Separator::monthly;
}

int periodkind(CompositePeriod period)
{
    switch (period) {
    case CompositePeriod::weekly:
        return kind_weekly;
    case CompositePeriod::monthly:
        return kind_monthly;
    case CompositePeriod::daily:
        break;
    }
    return kind_complex;
}

// Where one drawing goes: the pane on screen or the page on paper. The plot spans 0 … width by 0 … height (y
// upward) in the canvas's user scale; unit is the margin unit.
struct Sheet {
    platform::Canvas& canvas;
    double width;
    double height;
    double unit;
    Currency bar_width;
    Currency gap;
    bool paper = false;
    bool print_color = false; // paper: the configured colours, else black
};

// The grid, the drawing loop and the closing labels and axes of one composite chart.
class CompositeDrawing {
public:
    CompositeDrawing(const Sheet& sheet, const config::Settings& settings, const CompositeDefinition& definition,
        const CompositeChart& chart)
        : s_(sheet)
        , colors_(settings.chartcommoncolor)
        , def_(definition)
        , chart_(chart)
        , clip_ { sheet.width, sheet.height }
    {
    }

    // The dotted grid of the range with its labels: up to and including the maximum on screen, below it on paper.
    void grid(const ValueRange& range, GridTop top)
    {
        platform::Canvas& p = s_.canvas;
        p.state().draw_style = DrawStyle::Dot;
        if (gridfits(range)) {
            const PriceScale scale { range.maximum, range.minimum };
            for (Currency g : gridprices(scale, gridstep(scale), top)) {
                const double at = y(g, range);
                line(0, at, s_.width, at, pen(colors_.chartline_color));
                const double text_y = at + s_.unit / 2;
                if (kGridLabelFloorUnits * s_.unit < text_y && text_y < s_.height - kGridLabelCeilingUnits * s_.unit)
                    text(-kLabelMarginUnits * s_.unit, text_y, formatright(g.to_string(), kGridLabelWidth));
            }
        }
        p.state().draw_style = DrawStyle::Solid;
    }

    // Bar by bar, oldest first: the boundary after the bar, the segments to the next bar, the bar's candle; the
    // period text goes to `period` once, at the first bar with data.
    void bars(const std::function<void(const std::string&)>& period)
    {
        const CompositeSeries& series = chart_.series;
        const int n = series.slots;
        bool dated = false;
        for (int i = 1; i <= n; ++i) {
            if (i < n) {
                boundary(i);
                segments(i);
            }
            if (!series.exists(i))
                continue;
            candle(i);
            if (!dated && series.bar(i).hasdata()) {
                period(platform::formatdateshort(series.bar(i).date) + "-"
                    + platform::formatdateshort(series.bar(n).date));
                dated = true;
            }
        }
    }

    // The range labels at the top and the bottom of the plot, then the bottom and the left axes.
    void close(const ValueRange& range, int label_width)
    {
        const double left = -kLabelMarginUnits * s_.unit;
        text(left, s_.height + s_.unit / 2, formatright(range.maximum.to_string(), label_width));
        text(left, s_.unit / 2, formatright(range.minimum.to_string(), label_width));
        s_.canvas.state().draw_style = DrawStyle::Solid;
        const Color axis = pen(colors_.chartline_color);
        line(0, 0, s_.width, 0, axis);
        line(0, s_.height, 0, 0, axis);
    }

    // A text with its top-left corner at (x, y); on paper in the chart text's colour by the colour rule.
    void text(double at_x, double at_y, const std::string& s)
    {
        platform::Canvas& p = s_.canvas;
        p.state().current_x = at_x;
        p.state().current_y = at_y;
        if (s_.paper)
            p.state().fore_color = pen(colors_.chartchar_color);
        p.print(s);
    }

private:
    Color pen(Color colour) const { return s_.paper ? printpencolor(s_.print_color, colour) : colour; }

    static double x(Currency v) { return PaneFrame::x(v); }
    // Heights are worked in double precision, so no product with the plot's height overflows.
    double y(Currency v, const ValueRange& range) const { return static_cast<float>(plotheight(v, range, s_.height)); }
    Currency centre(int i) const { return s_.bar_width * (i - 1) + s_.bar_width / 2; }

    // Paper cuts everything at the plot; the screen's picture box cuts at its own edge.
    void line(double x1, double y1, double x2, double y2, Color colour)
    {
        if (s_.paper)
            clip_.line(s_.canvas, x1, y1, x2, y2, colour);
        else
            s_.canvas.line(x1, y1, x2, y2, colour);
    }

    // A boundary gets its dotted line wherever it has a label, and the label where it clears the right edge.
    void boundary(int i)
    {
        const CompositeSeries& series = chart_.series;
        if (!series.exists(i) || !series.exists(i + 1))
            return;
        const std::optional<std::string> label
            = separatorlabel(periodseparator(def_.period), series.bar(i), series.bar(i + 1), last_labelled_month_);
        if (!label)
            return;
        const double at = x(s_.bar_width * i);
        s_.canvas.state().draw_style = DrawStyle::Dot;
        line(at, s_.height, at, 0, pen(colors_.chartline_color));
        s_.canvas.state().draw_style = DrawStyle::Solid;
        if (at < s_.width - kBoundaryLabelUnits * s_.unit)
            text(at, 0, *label);
    }

    void segments(int i)
    {
        const CompositeSeries& series = chart_.series;
        const std::size_t count = std::min(def_.lines.size(), chart_.ranges.lines.size());
        for (std::size_t l = 0; l < count; ++l) {
            const ValueRange& range = chart_.ranges.lines[l];
            if (def_.lines[l].check != 1 || !plottable(range))
                continue;
            const Currency a = series.value(l, i), b = series.value(l, i + 1);
            if (!segmentdrawn(a, series.ok(l, i), b, series.ok(l, i + 1)))
                continue;
            line(x(centre(i)), y(a, range), x(centre(i + 1)), y(b, range), pen(def_.lines[l].color));
        }
    }

    void candle(int i)
    {
        const store::Bar& b = chart_.series.bar(i);
        const ValueRange& range = chart_.ranges.candles;
        if (def_.candles != 1 || !b.hasdata() || !plottable(range))
            return;
        // A lower wick stops at the base line: a low of 0 or below lies under the candles' range.
        const CandleCut cut { .plot = s_.paper ? &clip_ : nullptr, .wick_floor = true };
        candlestick(
            s_.canvas, x(s_.bar_width * (i - 1) + s_.gap), x(s_.bar_width * i - s_.gap), x(centre(i)),
            [&](Currency v) { return y(v, range); }, b, pen(colors_.chartup_color), pen(colors_.chartdown_color), cut);
    }

    const Sheet s_;
    const config::Settings::ChartCommonColor& colors_;
    const CompositeDefinition& def_;
    const CompositeChart& chart_;
    const PlotClip clip_;
    int last_labelled_month_ = 0; // the weekly chart's last labelled month, 0 before its first label
};

CompositeChart evaluate(const Context& c, const CompositeDefinition& definition, int position, int shown)
{
    formula::Context ctx(c.db, formula::builtintable());
    setupchartformula(ctx, c);
    return compositechart(ctx, definition, position, shown);
}

bool nothingon(const CompositeDefinition& definition)
{
    return definition.candles != 1
        && std::none_of(
            definition.lines.begin(), definition.lines.end(), [](const FormulaLineSetting& l) { return l.check == 1; });
}

void drawcomposite(const Context& c, ChartSurface& surface, int position, int shown, CompositePeriod period)
{
    c.view.chart_kind = periodkind(period);
    const CompositeDefinition def = compositedefinition(c.settings, c.registry_values, period);
    const int n = std::max(1, shown);
    surface.setcaption(chartwindowcaption(c.db.cur_slot));
    for (int label : kClearedLabels)
        surface.setlabel(label, "");

    platform::Canvas& pane = surface.picture(2);
    const double unit = c.view.pane_unit < 1 ? 1 : c.view.pane_unit;
    const double width = pane.width_twips();
    const double height = pane.height_twips();
    const Currency bar_width = Currency::from_double(width / n);
    const Sheet sheet { pane, width, height, unit, bar_width,
        printcandlegap(bar_width, c.settings.chartaction.chartgappercent) };
    pane.cls();
    showcompositetitle(surface, def);
    pane.scale(-kLabelMarginUnits * unit, height + unit / 2, width + unit, -unit);

    const CompositeChart chart = evaluate(c, def, position, n);
    storecompositevalues(c.chart_window, chart);
    showcompositelegend(surface, chart.legend);
    const ValueRange grid = nothingon(def) ? kNothingOnGrid : chart.legend.grid;

    CompositeDrawing drawing(sheet, c.settings, def, chart);
    drawing.grid(grid, GridTop::Included);
    drawing.bars([&](const std::string& text) { surface.setlabel(kPeriodLabel, text); });
    drawing.close(grid, kScreenRangeWidth);
    surface.setgridvisible(false);
    surface.setpicturevisible(2, true);
}

void printcomposite(const Context& c, const PrintJob& job, int position, int shown, CompositePeriod period)
{
    platform::Canvas& p = job.printer;
    const FontSizeGuard font(p);
    const Color saved_colour = p.state().fore_color;
    const CompositeDefinition def = compositedefinition(c.settings, c.registry_values, period);
    const auto& colors = c.settings.chartcommoncolor;
    const int n = std::max(1, shown);
    const double unit = printtextunit(p);
    const double width = job.page.width;
    const double height = job.page.chart2_height;
    const double caption_y = job.page.gap + height;
    const Currency bar_width = Currency::from_double(width / n);
    const Sheet sheet { p, width, height, unit, bar_width,
        printcandlegap(bar_width, c.settings.chartaction.chartgappercent), true, job.print_color };
    auto pen = [&](Color colour) { return printpencolor(job.print_color, colour); };
    setchart2scale(p, job.page);
    if (def.title)
        printtitle(p, unit, caption_y, pen(colors.chartchar_color), *def.title);

    // The legend values stay the screen's: the print evaluates without storing them.
    const CompositeChart chart = evaluate(c, def, position, n);
    if (chart.legend.color) {
        p.state().fore_color = pen(*chart.legend.color);
        if (!chart.legend.text.empty())
            printtitle(p, width / 2 - kLegendUnits * unit, caption_y, pen(*chart.legend.color), chart.legend.text);
    }

    CompositeDrawing drawing(sheet, c.settings, def, chart);
    drawing.grid(chart.legend.grid, GridTop::Below);
    drawing.bars([&](const std::string& text) { drawing.text(width - kPeriodTextUnits * unit, caption_y, text); });
    drawing.close(chart.legend.grid, kPrintRangeWidth);
    p.state().fore_color = saved_colour;
}

} // namespace

void drawcomplex(const Context& c, ChartSurface& surface, int position, int shown)
{
    drawcomposite(c, surface, position, shown, CompositePeriod::daily);
}

void drawweeklycomplex(const Context& c, ChartSurface& surface, int position, int shown)
{
    drawcomposite(c, surface, position, shown, CompositePeriod::weekly);
}

void drawmonthlycomplex(const Context& c, ChartSurface& surface, int position, int shown)
{
    drawcomposite(c, surface, position, shown, CompositePeriod::monthly);
}

void printcomplex(const Context& c, const PrintJob& job, int position, int shown)
{
    printcomposite(c, job, position, shown, CompositePeriod::daily);
}

void printweeklycomplex(const Context& c, const PrintJob& job, int position, int shown)
{
    printcomposite(c, job, position, shown, CompositePeriod::weekly);
}

void printmonthlycomplex(const Context& c, const PrintJob& job, int position, int shown)
{
    printcomposite(c, job, position, shown, CompositePeriod::monthly);
}

} // namespace chart
