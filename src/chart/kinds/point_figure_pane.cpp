// The point-and-figure chart: one build of the shown closes, its marks placed by column and box on either surface.
#include "chart/kinds/point_figure_pane.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chart/context.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/price_overlay.h"
#include "chart/kinds/print_overlay.h"
#include "indicators/point_and_figure.h"

namespace chart {

using indicators::PointAndFigureMark;
using platform::Canvas;
using platform::Color;
using platform::Currency;

namespace {

// A mark fills this share of its cell, so neighbouring marks keep a gap.
constexpr double kMarkShare = 0.9;
// Mark kinds as the build writes them.
constexpr int kRising = 1, kRisingBreakout = 2, kFalling = -1, kFallingBreakout = -2;

// A length taken to four decimals, then to single precision as the surfaces take it.
double fourdecimals(double v) { return static_cast<float>(Currency::from_double(v).to_double()); }

// The lowest close above 0 and the highest close of the shown bars; not priced when no close is above 0.
struct Closes {
    Currency low, high;
    bool priced = false;

    void add(const store::Bar& bar)
    {
        if (bar.close <= Currency(0))
            return;
        if (!priced || bar.close < low)
            low = bar.close;
        if (!priced || bar.close > high)
            high = bar.close;
        priced = true;
    }
};

// The scale from the lowest close to the top of the built boxes, or to the highest close when there are none (the
// build off): never the boxes of another stock's build.
PaneRange scale(const Closes& closes, const PointFigureBuild& b)
{
    if (!closes.priced)
        return {};
    const int boxes = b.state.pointandfigure_boxes;
    if (b.built && boxes > 0)
        return { closes.low, closes.low + b.state.pointandfigure_boxsize * boxes };
    return { closes.low, closes.high };
}

std::string legendtext(int percent, int count)
{
    return "P&F値幅率：" + std::to_string(percent) + "%" + "  総ﾎﾟｲﾝﾄ数：" + std::to_string(count);
}

struct MarkPens {
    Color up = 0; // X marks and the breakout X's fill
    Color down = 0; // O marks
    Color base = 0; // the breakout X's cross and sides, drawn over its fill
};

// The marks 1 … count of a build, each in its column (width cw) and on its price (height y, box height bh).
void drawmarks(Canvas& canvas, const PointFigureBuild& b, double cw, double bh,
    const std::function<double(Currency)>& y, const MarkPens& pens)
{
    if (cw == 0)
        return;
    const double a = fourdecimals(cw / 2 * kMarkShare);
    const double h = fourdecimals(bh / 2 * kMarkShare);
    const double aspect = bh / cw;
    // Where the cross would take the fill's own colour (black and white), the box is outlined so the cross shows.
    const platform::LineKind breakout_box
        = pens.base == pens.up ? platform::LineKind::Box : platform::LineKind::FilledBox;
    for (int k = 1; k <= b.count && k < static_cast<int>(b.marks.size()); ++k) {
        const PointAndFigureMark& m = b.marks[static_cast<std::size_t>(k)];
        const double x = columncentre(cw, m.column);
        const double at = fourdecimals(y(m.price));
        auto cross = [&](Color colour) {
            canvas.line(x - a, at + h, x + a, at - h, colour);
            canvas.line(x + a, at + h, x - a, at - h, colour);
        };
        switch (m.kind) {
        case kRisingBreakout:
            canvas.line(x - a, at + h, x + a, at - h, pens.up, breakout_box);
            cross(pens.base);
            canvas.line(x - a, at + h, x - a, at - h, pens.base);
            canvas.line(x + a, at + h, x + a, at - h, pens.base);
            break;
        case kRising:
            cross(pens.up);
            break;
        case kFalling:
            canvas.circle(x, at, a, pens.down, 0, 0, aspect);
            break;
        case kFallingBreakout:
            canvas.state().fill_style = platform::FillStyle::Solid;
            canvas.state().fill_color = pens.down;
            canvas.circle(x, at, a, pens.down, 0, 0, aspect);
            canvas.state().fill_style = platform::FillStyle::Transparent;
            break;
        default:
            break;
        }
    }
}

} // namespace

PointFigureBuild build(const Context& c, int position, int n)
{
    const auto& d = c.settings.chartdisplay;
    PointFigureBuild b;
    if (n < 1)
        return b;
    try {
        b.count = indicators::pointandfiguredaily(c.db, b.state, n, d.pointandfigure_teiritu,
            d.pointandfigure_reversecount, position - c.db.chart.daily_count, b.marks, b.columns, store::kNoValue);
        b.built = true;
    } catch (const indicators::IndicatorError&) {
        // A window the builder refuses has no marks.
        b = PointFigureBuild {};
    }
    return b;
}

double cellsize(double length, int count)
{
    if (count <= 0)
        return 0;
    const double exact = length / count;
    const double whole = std::nearbyint(exact);
    return whole != 0 ? whole : exact;
}

double columncentre(double cw, int column) { return fourdecimals((column - 1) * cw + cw / 2); }

void drawpointandfigure(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const auto& colors = c.settings.chartcommoncolor;
    WindowState& w = c.chart_window;
    const double unit = c.view.pane_unit < 1 ? 1 : c.view.pane_unit;
    PaneFrame f(c, surface, position, shown, "【ポイント＆フィギュア】", unit / 2);
    const bool on = d.pointandfigure_check == 1;

    PointFigureBuild b;
    if (on) {
        b = build(c, position, f.newest() - f.firstslot() + 1);
        if (b.built) {
            w.pf_value = Currency(b.count);
            w.pointandfigure_columns = b.state.pointandfigure_columns;
            w.pointandfigure_boxes = b.state.pointandfigure_boxes;
            w.pointandfigure_boxsize = b.state.pointandfigure_boxsize;
        }
    }
    Closes closes;
    for (int j = f.firstslot(); j <= f.newest(); ++j)
        closes.add(f.bar(j));
    const PaneRange range = scale(closes, b);
    f.setrange(range);

    surface.setlabelcolor(8, colors.chartup_color);
    surface.setlabel(
        8, on && c.settings.chartaction.current_check == 1 ? legendtext(d.pointandfigure_teiritu, b.count) : "");
    surface.setlabel(11, "");
    surface.setlabelalignment(8, 2);

    PaneGuides labels = priceguides(range);
    labels.include_max = true;
    labels.lines = false;
    f.guides(labels);
    f.daterange();
    if (f.plottable())
        drawmarks(f.canvas(), b, cellsize(f.width(), b.state.pointandfigure_columns),
            cellsize(f.height(), b.state.pointandfigure_boxes), [&](Currency v) { return f.y(v); },
            { colors.chartup_color, colors.chartdown_color, colors.chartbase_color });
    f.finish(closes.priced ? pricelabel(range.max) : "", closes.priced ? pricelabel(range.min) : "");
}

void printpointandfigure(const Context& c, const PrintJob& job, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const auto& colors = c.settings.chartcommoncolor;
    OverlayPrint f(c, job, position, shown, "【ポイント＆フィギュア】");
    const bool on = d.pointandfigure_check == 1;

    const PointFigureBuild b = on ? build(c, f.position(), f.shown()) : PointFigureBuild {};
    Closes closes;
    for (int j = 1; j <= f.shown(); ++j)
        closes.add(f.bar(j));
    if (on && c.settings.chartaction.current_check == 1)
        f.legend(legendtext(d.pointandfigure_teiritu, b.count), colors.chartup_color);
    f.setexactrange(scale(closes, b), false);
    f.daterange();
    if (f.heights().plottable())
        drawmarks(f.printer(), b, cellsize(f.width(), b.state.pointandfigure_columns),
            cellsize(f.height(), b.state.pointandfigure_boxes), [&](Currency v) { return f.heights().y(v); },
            { f.pen(colors.chartup_color), f.pen(colors.chartdown_color), f.pen(colors.chartbase_color) });
    f.finish(closes.priced);
}

} // namespace chart
