// The change-rate correlation chart: one regression of the two stocks' deviation rates, drawn as a scatter.
#include "chart/kinds/correlation_chart.h"

#include <algorithm>
#include <cmath>

#include "chart/chart2.h"
#include "chart/context.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/scatter_axis.h"
#include "chart/kinds/print_overlay.h"
#include "chart/reference.h"
#include "indicators/regression.h"
#include "platform/date.h"
#include "store/date_lookups.h"
#include "store/usdate.h"

namespace chart {

using indicators::Series;
using platform::Canvas;
using platform::Currency;
using platform::DrawStyle;

namespace {

const Currency kNone = store::kNoValueCurrency;
const std::string kTitle = "【変化率相関チャート】";
// correlationplot_datatype's series.
constexpr int kDailyData = 1;
constexpr int kWeeklyData = 2;
constexpr int kMonthlyData = 3;
// A flat vertical range at 0 opens to 0 … this.
constexpr int kEmptyRangeTop = 100;
// The labels: eight characters on screen, the printed vertical ones seven.
constexpr int kLabelWidth = 8;
constexpr int kPrintedLabelWidth = 7;
// A horizontal-axis label stands only this many units short of the right edge.
constexpr double kAxisLabelClear = 4;
// The vertical labels stand in a strip this many units wide left of the plot, and only clear of its bottom by
// 1.5 units (and of its top by one).
constexpr double kLabelStrip = 4;
constexpr double kLabelClearBottom = 1.5;
// The span text starts this many text units left of the page's right edge, on the title's line.
constexpr double kSpanFromRight = 13;

// The x at which the line y = α + β x reaches the height `y`, kept to four decimals; β is not 0.
Currency crossing(const Correlation& r, Currency y)
{
    return Currency::from_double((y - r.alpha).to_double() / r.beta.to_double());
}

// The α and β texts: "α値:0.5", rounded to two decimals.
std::string alphatext(Currency v) { return "α値:" + platform::roundcy(v, 2).to_string(); }
std::string betatext(Currency v) { return "β値:" + platform::roundcy(v, 2).to_string(); }

// The shift that keeps a mark at the edge of a range inside the plot: up by b at or below `low_edge`, down by b
// at the top `max` (which wins).
Currency shift(Currency v, Currency low_edge, Currency max, Currency b)
{
    if (v == max)
        return -b;
    return v <= low_edge ? b : Currency(0);
}

// The cross of one point, centred at (cx, cy) with half-size b, through `line`(x1, y1, x2, y2).
template <class Line> void cross(Currency cx, Currency cy, Currency b, Line line)
{
    auto f = [](Currency v) { return static_cast<float>(v.to_double()); };
    line(f(cx - b), f(cy + b), f(cx + b), f(cy - b));
    line(f(cx - b), f(cy - b), f(cx + b), f(cy + b));
}

// The marks of every point on a plot of `width` × `height`, the half-size b in the plot's units.
template <class Line> void marks(const Correlation& r, double width, double height, Currency b, Line line)
{
    const Currency by = Currency::from_double(b.to_double() * (r.max_y - r.min_y).to_double() / height);
    for (std::size_t i = 1; i < r.x.size(); ++i) {
        const Currency x = r.x[i], y = r.y[i];
        const Currency sx = shift(x, r.min_x, r.max_x, b);
        const Currency sy = shift(y, r.min_y + by, r.max_y, b);
        const Currency cx = Currency::from_double(scatterplace(x, r.min_x, r.max_x, width)) + sx;
        const Currency cy = Currency::from_double(scatterplace(y, r.min_y, r.max_y, height)) + sy;
        cross(cx, cy, b, line);
    }
}

} // namespace

Correlation correlation(const store::Database& db, int datatype, int points, int period, int position)
{
    Correlation r;
    const int last = std::min(db.chart.daily_count, static_cast<int>(db.chart.daily_bars.size()) - 1);
    if (points < 1 || period < 1 || position < 1 || position > last)
        return r;
    Series series = Series::daily;
    int k = position - db.chart.daily_count;
    const double day = db.chart.daily_bars[static_cast<std::size_t>(position)].date;
    if (datatype == kWeeklyData || datatype == kMonthlyData) {
        const bool weekly = datatype == kWeeklyData;
        const int bar = weekly ? store::findweekofday(db, day) : store::findmonthofday(db, day);
        if (bar < 1)
            return r;
        series = weekly ? Series::weekly : Series::monthly;
        k = bar - (weekly ? db.chart.weekly_count : db.chart.monthly_count);
    } else if (datatype != kDailyData) {
        return r;
    }
    indicators::State state;
    try {
        r.alpha = indicators::alpha(db, state, series, period, points, k, store::kNoValue);
        r.beta = indicators::beta(db, state, series, period, points, k, store::kNoValue);
        r.gamma = indicators::gamma(db, state, series, period, points, k, store::kNoValue);
    } catch (const indicators::IndicatorError&) {
        return r;
    }
    r.computed = true;
    r.x.assign(static_cast<std::size_t>(points) + 1, Currency(0));
    r.y.assign(static_cast<std::size_t>(points) + 1, Currency(0));
    for (std::size_t i = 1; i <= static_cast<std::size_t>(points); ++i) {
        if (i < state.regression_x.size())
            r.x[i] = state.regression_x[i];
        if (i < state.regression_y.size())
            r.y[i] = state.regression_y[i];
        // A missing rate has no place on either axis: a range reaching down to it would show nothing.
        if (r.x[i] == kNone || r.y[i] == kNone)
            return r;
    }
    const auto [min_x, max_x] = std::minmax_element(r.x.begin() + 1, r.x.end());
    const auto [min_y, max_y] = std::minmax_element(r.y.begin() + 1, r.y.end());
    r.min_x = *min_x;
    r.max_x = *max_x;
    r.min_y = *min_y;
    r.max_y = *max_y;

    r.x1 = r.min_x;
    r.y1 = r.alpha + r.beta * r.min_x;
    r.x2 = r.max_x;
    r.y2 = r.alpha + r.beta * r.max_x;
    // A flat line (β = 0) cannot fall below its own points' mean; it is never moved.
    if (r.beta != Currency(0)) {
        if (r.y1 < r.min_y) {
            r.x1 = crossing(r, r.min_y);
            r.y1 = r.alpha + r.beta * r.x1;
        }
        if (r.y2 < r.min_y) {
            r.x2 = crossing(r, r.min_y);
            r.y2 = r.alpha + r.beta * r.x2;
        }
    }

    if (r.max_y == r.min_y) {
        const Currency v = r.max_y;
        const Currency tenth = Currency::from_double(std::fabs(v.to_double()) / 10);
        r.max_y = v + tenth;
        r.min_y = v - tenth;
        if (r.max_y == Currency(0) && r.min_y == Currency(0))
            r.max_y = Currency(kEmptyRangeTop);
    }
    r.plotted = true;
    return r;
}

void cliptorange(Correlation& r)
{
    if (!r.spread() || r.beta == Currency(0))
        return;
    auto clip = [&](Currency& x, Currency& y) {
        if (y > r.max_y || y < r.min_y) {
            x = crossing(r, y > r.max_y ? r.max_y : r.min_y);
            y = r.alpha + r.beta * x;
        }
    };
    clip(r.x1, r.y1);
    clip(r.x2, r.y2);
}

std::string correlationspan(const std::vector<store::Bar>& axis, int position, int shown, int points)
{
    const int size = static_cast<int>(axis.size());
    if (position < 1 || position >= size)
        return "";
    const int last = std::min(points, shown);
    for (int j = 1; j <= last; ++j) {
        const int i = position - shown + j;
        if (i < 1 || !axis[static_cast<std::size_t>(i)].hasdata())
            continue;
        return platform::formatdateshort(axis[static_cast<std::size_t>(i)].date) + "-"
            + platform::formatdateshort(axis[static_cast<std::size_t>(position)].date);
    }
    return "";
}

namespace {

// The regression with the axis stock lent in the second stock's place for its time.
Correlation regress(const Context& c, const ReferenceSeries& axis, int position)
{
    const auto& d = c.settings.chartdisplay;
    ReferenceAsSecond lent(c.db, axis);
    return correlation(
        c.db, d.correlationplot_datatype, d.correlationplot_number, d.correlationplot_idouheikin, position);
}

// Half-even rounding to a whole number, as the screen's range labels take it (12.5 gives 12).
std::string evenwhole(Currency v) { return Currency::from_double(std::nearbyint(v.to_double())).to_string(); }

} // namespace

void drawcorrelation(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const ReferenceSeries* axis = referenceseries(c, d.correlation_meigaracode);
    if (!axis) {
        clearchart2(surface);
        return;
    }
    PaneFrame f(c, surface, position, shown, kTitle, 0);
    surface.setlabel(9, "");
    const Correlation r = regress(c, *axis, position);
    if (r.computed) {
        c.chart_window.correlation_value1 = r.alpha;
        c.chart_window.correlation_value2 = r.beta;
        c.chart_window.correlation_gamma = r.gamma;
    }
    const bool line = d.correlation_check == 1;
    const bool captions = r.computed && line && c.settings.chartaction.current_check == 1;
    surface.setlabelcolor(8, d.correlation_color);
    surface.setlabelcolor(11, d.correlation_color);
    surface.setlabel(8, captions ? alphatext(r.alpha) : "");
    surface.setlabel(11, captions ? betatext(r.beta) : "");
    surface.setlabelalignment(8, 0);
    if (const std::string span = correlationspan(axis->daily_bars, position, f.shown(), d.correlationplot_number);
        !span.empty())
        surface.setlabel(10, span);

    if (!r.plotted || f.height() <= 0) {
        f.finish("", "");
        return;
    }
    Canvas& canvas = f.canvas();
    const double u = f.unit();
    f.setrange(PaneRange { r.min_y, r.max_y });
    const GridStep up = wholegridstep(PriceScale { r.max_y, r.min_y });
    PaneGuides guides;
    guides.step = up.grid_step;
    guides.first = up.first_grid_price;
    guides.label_width = kLabelWidth;
    f.guides(guides);

    auto x = [&](Currency v) { return scatterplace(v, r.min_x, r.max_x, f.width()); };
    const platform::Color line_color = c.settings.chartcommoncolor.chartline_color;
    const PriceScale across { r.max_x, r.min_x };
    scattergrid(
        canvas, ScatterGrid { across, wholegridstep(across), f.width(), f.height(), kAxisLabelClear * u }, line_color);
    if (r.spread()) {
        marks(r, f.width(), f.height(), f.barwidth(),
            [&](double x1, double y1, double x2, double y2) { canvas.line(x1, y1, x2, y2, d.correlationplot_color); });
        if (line)
            canvas.line(x(r.x1), f.y(r.y1), x(r.x2), f.y(r.y2), d.correlation_color);
    }
    f.finish(formatright(evenwhole(r.max_y), kLabelWidth), formatright(evenwhole(r.min_y), kLabelWidth));
}

void printcorrelation(const Context& c, const PrintJob& job, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    OverlayPrint f(c, job, position, shown, kTitle);
    Canvas& printer = f.printer();
    const double l = f.unit();
    const ReferenceSeries* axis = referenceseries(c, d.correlation_meigaracode);
    Correlation r;
    if (axis)
        r = regress(c, *axis, f.position());
    cliptorange(r);

    const bool line = d.correlation_check == 1;
    if (r.computed && line && c.settings.chartaction.current_check == 1) {
        f.legend(alphatext(r.alpha), d.correlation_color);
        printtitle(printer, static_cast<float>(f.width() / 2), f.height() + f.gap(), f.pen(d.correlation_color),
            betatext(r.beta));
    }
    const platform::Color text_color = f.pen(c.settings.chartcommoncolor.chartchar_color);
    const platform::Color line_color = f.pen(c.settings.chartcommoncolor.chartline_color);
    if (axis) {
        if (const std::string span
            = correlationspan(axis->daily_bars, f.position(), f.shown(), d.correlationplot_number);
            !span.empty()) {
            printer.state().current_x = f.width() - kSpanFromRight * l;
            printer.state().current_y = f.height() + f.gap();
            printer.state().fore_color = text_color;
            printer.print(span);
        }
    }
    if (!r.plotted || f.height() <= 0) {
        f.finish(false);
        return;
    }

    const double h = f.height();
    auto x = [&](Currency v) { return scatterplace(v, r.min_x, r.max_x, f.width()); };
    auto y = [&](Currency v) { return scatterplace(v, r.min_y, r.max_y, h); };
    auto label = [&](double at_y, const std::string& text) {
        printer.state().current_x = -kLabelStrip * l;
        printer.state().current_y = at_y;
        printer.state().fore_color = text_color;
        printer.print(formatright(text, kPrintedLabelWidth));
    };
    printer.state().draw_style = DrawStyle::Dot;
    const PriceScale up { r.max_y, r.min_y };
    for (Currency g : gridprices(up, wholegridstep(up), GridTop::Included)) {
        printer.line(0, y(g), f.width(), y(g), line_color);
        printer.state().current_x = -kLabelStrip * l;
        printer.state().current_y = y(g) + l / 2;
        const double at = printer.state().current_y;
        if (at > kLabelClearBottom * l && at < h - l)
            label(at, g.to_string());
    }
    printer.state().draw_style = DrawStyle::Solid;
    const PriceScale across { r.max_x, r.min_x };
    scattergrid(printer, ScatterGrid { across, wholegridstep(across), f.width(), h, kAxisLabelClear * l }, line_color,
        text_color);
    if (r.spread()) {
        const platform::Color mark_color = f.pen(d.correlationplot_color);
        marks(r, f.width(), h, f.barwidth(),
            [&](double x1, double y1, double x2, double y2) { printer.line(x1, y1, x2, y2, mark_color); });
        if (line)
            printer.line(x(r.x1), y(r.y1), x(r.x2), y(r.y2), f.pen(d.correlation_color));
    }
    label(h + l / 2, wholepart(r.max_y).to_string());
    label(l / 2, wholepart(r.min_y).to_string());
    f.finish(false);
}

} // namespace chart
