// The user-formula charts on screen: the formula-line engine's values drawn through the chart-2 pane frame.
#include "chart/kinds/original_charts.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "chart/context.h"
#include "chart/daily_chart.h"
#include "chart/kinds.h"
#include "chart/kinds/formula_lines.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/plot_clip.h"
#include "chart/kinds/kit/print_page.h"
#include "formula/builtins.h"
#include "platform/date.h"
#include "store/layouts.h"

namespace chart {

using platform::Currency;
using platform::DrawStyle;

namespace {

// Value labels are right-aligned in eight characters, the printed range labels in seven.
constexpr int kScreenLabelWidth = 8;
constexpr int kPrintLabelWidth = 7;
// Candle gaps are used only from 1 to 30 percent of the bar width.
constexpr int kMostGapPercent = 30;
constexpr int kPercent = 100;

// The legend values of a chart's lines, in line order.
std::array<Currency*, 3> legendstore(WindowState& w, int kind)
{
    if (kind == kind_original1)
        return { &w.original1_value1, &w.original1_value2, nullptr };
    if (kind == kind_original2)
        return { &w.original2_value1, &w.original2_value2, nullptr };
    return { &w.original3_value1, &w.original3_value2, &w.original3_value3 };
}

// The engine's line as the frame draws it: slot j (1 … N) holds bar position − N + j, −999 where it has no value.
PaneLine paneline(
    const PaneFrame& frame, const FormulaLines& values, std::size_t line, platform::Color color, int position)
{
    PaneLine l;
    const FormulaLines::Line& v = values.lines[line];
    l.shown = v.inuse;
    l.color = color;
    l.values.assign(static_cast<std::size_t>(frame.shown()) + 1, store::kNoValueCurrency);
    for (int j = 1; j <= frame.shown(); ++j) {
        const int bar = position - frame.shown() + j;
        const int slot = bar - (values.position - values.shown + 1);
        if (slot >= 0 && slot < values.shown && v.ok[static_cast<std::size_t>(slot)])
            l.values[static_cast<std::size_t>(j)] = v.value[static_cast<std::size_t>(slot)];
    }
    return l;
}

void draworiginal(const Context& c, ChartSurface& surface, int position, int shown, int kind)
{
    const FormulaChartSetting chart = originalchart(c.settings, kind);
    c.view.chart_kind = kind;
    const double unit = c.view.pane_unit < 1 ? 1 : c.view.pane_unit;
    PaneFrame frame(c, surface, position, shown, formulacharttitle(chart), unit / 2);

    formula::Context ctx(c.db, formula::builtintable());
    setupchartformula(ctx, c);
    const FormulaChart f = formulachart(ctx, chart, position, frame.shown());

    const std::array<Currency*, 3> store = legendstore(c.chart_window, kind);
    for (std::size_t l = 0; l < chart.lines.size() && l < store.size(); ++l)
        if (store[l] != nullptr)
            *store[l] = legendvalue(f.values, l);

    // Lines 1 and 2 have captions; a third line has none on screen.
    const bool current = c.settings.chartaction.current_check == 1;
    const std::array<int, 2> labels { 8, 11 };
    for (std::size_t l = 0; l < labels.size() && l < chart.lines.size(); ++l) {
        surface.setlabelcolor(labels[l], chart.lines[l].color);
        surface.setlabel(
            labels[l], chart.lines[l].check == 1 && current ? linecaption(chart.lines[l], f.values, l) : std::string());
    }
    surface.setlabelalignment(8, 0);

    frame.setrange({ f.lines.minimum, f.lines.maximum });
    platform::Canvas& canvas = frame.canvas();
    const platform::Color line_color = c.settings.chartcommoncolor.chartline_color;
    canvas.state().draw_style = DrawStyle::Dot;
    for (Currency v : gridvalues(f.lines, f.grid, true)) {
        const double at = frame.y(v);
        canvas.line(0, at, frame.width(), at, line_color);
        const double text_y = at + unit / 2;
        canvas.state().current_x = -4 * unit;
        canvas.state().current_y = text_y;
        if (1.5 * unit < text_y && text_y < frame.height() - unit)
            canvas.print(formatright(v.to_string(), kScreenLabelWidth));
    }
    canvas.state().draw_style = DrawStyle::Solid;

    std::vector<PaneLine> lines;
    for (std::size_t l = 0; l < chart.lines.size(); ++l)
        lines.push_back(paneline(frame, f.values, l, chart.lines[l].color, position));
    std::vector<const PaneLine*> drawn;
    for (const PaneLine& l : lines)
        drawn.push_back(&l);

    const int gap_percent = c.settings.chartaction.chartgappercent;
    const Currency gap
        = gap_percent >= 1 && gap_percent <= kMostGapPercent ? frame.barwidth() * gap_percent / kPercent : Currency {};
    const auto& colors = c.settings.chartcommoncolor;
    const bool candles = chart.candles == 1;
    auto candle = [&](PaneFrame& p, int j) {
        const store::Bar& b = p.bar(j);
        if (!candles || !b.hasdata())
            return;
        auto yc = [&](Currency price) { return static_cast<float>(plotheight(price, f.candles, p.height())); };
        const double left = PaneFrame::x(p.slotleft(j) + gap);
        const double right = PaneFrame::x(p.slotleft(j) + p.barwidth() - gap);
        const double centre = PaneFrame::x(p.centre(j));
        const bool falling = b.open > b.close;
        const platform::Color color = falling ? colors.chartdown_color : colors.chartup_color;
        p.canvas().line(left, yc(b.open), right, yc(b.close), color,
            falling ? platform::LineKind::FilledBox : platform::LineKind::Box);
        p.canvas().line(centre, yc(b.high), centre, yc(falling ? b.open : b.close), color);
        p.canvas().line(centre, yc(b.low), centre, yc(falling ? b.close : b.open), color);
    };
    frame.walk(drawn, candle);
    frame.finish(formatright(f.lines.maximum.to_string(), kScreenLabelWidth),
        formatright(f.lines.minimum.to_string(), kScreenLabelWidth));
}

// The print twin of a user-formula chart on the job's page below chart 1. It stores no legend value.
void printoriginal(const Context& c, const PrintJob& job, int position, int shown, int kind)
{
    platform::Canvas& p = job.printer;
    FontSizeGuard font(p);
    const platform::Color saved_colour = p.state().fore_color;
    const FormulaChartSetting chart = originalchart(c.settings, kind);
    const auto& colors = c.settings.chartcommoncolor;
    auto pen = [&](platform::Color colour) { return printpencolor(job.print_color, colour); };
    const double u = printtextunit(p);
    const double width = job.page.width;
    const double height = job.page.chart2_height;
    const double caption_y = job.page.gap + height;
    const int n = std::max(1, shown);
    const Currency bw = Currency::from_double(width / n);
    setchart2scale(p, job.page);
    printtitle(p, u, caption_y, pen(colors.chartchar_color), formulacharttitle(chart));

    formula::Context ctx(c.db, formula::builtintable());
    setupchartformula(ctx, c);
    const FormulaChart f = formulachart(ctx, chart, position, n);

    const bool current = c.settings.chartaction.current_check == 1;
    const std::array<double, 2> caption_x { width / 2 - 10 * u, width / 2 };
    for (std::size_t l = 0; l < caption_x.size() && l < chart.lines.size(); ++l)
        if (chart.lines[l].check == 1 && current)
            printtitle(p, caption_x[l], caption_y, pen(chart.lines[l].color), linecaption(chart.lines[l], f.values, l));

    const PlotClip plot { width, height };
    auto yl = [&](Currency v) { return static_cast<float>(plotheight(v, f.lines, height)); };
    auto yc = [&](Currency v) { return static_cast<float>(plotheight(v, f.candles, height)); };
    auto text = [&](double x, double y, const std::string& s) {
        p.state().current_x = x;
        p.state().current_y = y;
        p.state().fore_color = pen(colors.chartchar_color);
        p.print(s);
    };

    p.state().draw_style = DrawStyle::Dot;
    for (Currency v : gridvalues(f.lines, f.grid, false)) {
        const double at = yl(v);
        plot.line(p, 0, at, width, at, pen(colors.chartline_color));
        const double text_y = at + u / 2;
        if (1.5 * u < text_y && text_y < height - u)
            text(-4 * u, text_y, formatright(v.to_string(), kScreenLabelWidth));
    }
    p.state().draw_style = DrawStyle::Solid;

    // Slot k (1 … n) holds bar position − n + k; the engine's slots begin at its first shown bar.
    const int engine_first = f.values.position - f.values.shown + 1;
    auto slot = [&](int k) { return position - n + k - engine_first; };
    auto has = [&](int k) { return slot(k) >= 0 && slot(k) < f.values.shown; };
    auto bar = [&](int k) -> const store::Bar& { return f.values.bars[static_cast<std::size_t>(slot(k))]; };
    auto xc = [&](int k) { return PaneFrame::x(bw * (k - 1) + bw / 2); };
    const int gap_percent = c.settings.chartaction.chartgappercent;
    const Currency gap = gap_percent >= 1 && gap_percent <= kMostGapPercent ? bw * gap_percent / kPercent : Currency {};
    const bool candles = chart.candles == 1;
    bool dated = false;
    for (int k = 1; k <= n; ++k) {
        if (k < n && has(k) && has(k + 1) && !platform::samemonth(bar(k).date, bar(k + 1).date)) {
            const double at = PaneFrame::x(bw * k);
            p.state().draw_style = DrawStyle::Dot;
            plot.line(p, at, height, at, 0, pen(colors.chartline_color));
            p.state().draw_style = DrawStyle::Solid;
            if (at < width - 3 * u)
                text(at, 0, formatyymm(bar(k + 1).date));
        }
        if (k < n && has(k) && has(k + 1)) {
            for (std::size_t l = 0; l < f.values.lines.size(); ++l) {
                const FormulaLines::Line& line = f.values.lines[l];
                const auto a = static_cast<std::size_t>(slot(k));
                if (line.inuse && line.ok[a] && line.ok[a + 1])
                    plot.line(p, xc(k), yl(line.value[a]), xc(k + 1), yl(line.value[a + 1]), pen(chart.lines[l].color));
            }
        }
        if (!has(k) || !bar(k).hasdata())
            continue;
        const store::Bar& b = bar(k);
        if (candles) {
            const bool falling = b.open > b.close;
            const platform::Color colour = pen(falling ? colors.chartdown_color : colors.chartup_color);
            plot.box(p, PaneFrame::x(bw * (k - 1) + gap), yc(b.open), PaneFrame::x(bw * k - gap), yc(b.close), colour,
                falling ? platform::LineKind::FilledBox : platform::LineKind::Box);
            plot.line(p, xc(k), yc(b.high), xc(k), yc(falling ? b.open : b.close), colour);
            plot.line(p, xc(k), yc(b.low), xc(k), yc(falling ? b.close : b.open), colour);
        }
        if (!dated) {
            text(width - 13 * u, caption_y,
                platform::formatdateshort(b.date) + "-" + platform::formatdateshort(f.values.bars.back().date));
            dated = true;
        }
    }
    text(-4 * u, height + u / 2, formatright(f.lines.maximum.to_string(), kPrintLabelWidth));
    text(-4 * u, u / 2, formatright(f.lines.minimum.to_string(), kPrintLabelWidth));
    p.line(0, 0, width, 0, pen(colors.chartline_color));
    p.line(0, height, 0, 0, pen(colors.chartline_color));
    p.state().fore_color = saved_colour;
}

} // namespace

void setupchartformula(formula::Context& ctx, const Context& c)
{
    const auto& d = c.settings.chartdisplay;
    ctx.sar_settings = { d.sarafinitial, d.sarafupcount, d.sarafmax };
    ctx.Vemoinidir = c.folders.Vemoinidir;
    ctx.stored_days = static_cast<int>(
        std::clamp<long long>(store::daysinstore(c.db.sys_header), 0, std::numeric_limits<int>::max()));
}

void draworiginal1(const Context& c, ChartSurface& surface, int position, int shown)
{
    draworiginal(c, surface, position, shown, kind_original1);
}

void draworiginal2(const Context& c, ChartSurface& surface, int position, int shown)
{
    draworiginal(c, surface, position, shown, kind_original2);
}

void draworiginal3(const Context& c, ChartSurface& surface, int position, int shown)
{
    draworiginal(c, surface, position, shown, kind_original3);
}

void printoriginal1(const Context& c, const PrintJob& job, int position, int shown)
{
    printoriginal(c, job, position, shown, kind_original1);
}

void printoriginal2(const Context& c, const PrintJob& job, int position, int shown)
{
    printoriginal(c, job, position, shown, kind_original2);
}

void printoriginal3(const Context& c, const PrintJob& job, int position, int shown)
{
    printoriginal(c, job, position, shown, kind_original3);
}

} // namespace chart
