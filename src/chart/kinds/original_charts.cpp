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
#include "chart/kinds/kit/pane_frame.h"
#include "formula/builtins.h"
#include "store/layouts.h"

namespace chart {

using platform::Currency;
using platform::DrawStyle;

namespace {

// Value labels of this pane are right-aligned in eight characters.
constexpr int kLabelWidth = 8;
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
            canvas.print(formatright(v.to_string(), kLabelWidth));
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
    frame.finish(
        formatright(f.lines.maximum.to_string(), kLabelWidth), formatright(f.lines.minimum.to_string(), kLabelWidth));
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

} // namespace chart
