// The trend-line drag's start, rubber band and finished line.
#include "chart/pointer/trend_drag.h"

#include "chart/conversions.h"
#include "chart/layout.h"

namespace chart {

namespace {

// A band stands only while both of entry 2's coordinates hold a value; starttrenddrag and every
// step reset them to the no-value marker, so this tells whether a band drawn by an earlier step is
// still on the canvas.
bool bandstands(const PointerState& ps)
{
    return ps.trend_drag_x[2] != store::kNoValue && ps.trend_drag_y[2] != store::kNoValue;
}

// Draws entry 1 to entry 2 in the canvas's current pen; steptrenddrag erases a band by drawing
// this same line a second time, so both draws must use identical coordinates.
void drawband(const PointerState& ps, platform::Canvas& canvas, platform::Color color)
{
    canvas.line(ps.trend_drag_x[1], ps.trend_drag_y[1], ps.trend_drag_x[2], ps.trend_drag_y[2], color);
}

} // namespace

// Only entries 1 (start) and 2 (end) of the drag arrays are used; entry 0 is left as it was.
void starttrenddrag(PointerState& ps, const TrendPoint& at, double x, double y)
{
    ps.trend_drag_dates[1] = at.date;
    ps.trend_drag_prices[1] = at.price;
    ps.trend_drag_x[1] = nearest(x);
    ps.trend_drag_y[1] = nearest(y);
    ps.trend_drag_x[2] = store::kNoValue;
    ps.trend_drag_y[2] = store::kNoValue;
}

void steptrenddrag(PointerState& ps, platform::Canvas& canvas, platform::Color color,
    const std::optional<TrendPoint>& at, double x, double y)
{
    // The style is set before the erasing redraw as well, so the erase retraces the band in the
    // style it was drawn with.
    canvas.state().draw_style = platform::DrawStyle::Solid;
    if (bandstands(ps))
        drawband(ps, canvas, color);
    // Cleared before `at` is checked, so a move that gives no point leaves no band recorded, and
    // draggedtrendline then yields nothing.
    ps.trend_drag_x[2] = store::kNoValue;
    ps.trend_drag_y[2] = store::kNoValue;
    if (!at)
        return;
    ps.trend_drag_dates[2] = at->date;
    ps.trend_drag_prices[2] = at->price;
    ps.trend_drag_x[2] = nearest(x);
    ps.trend_drag_y[2] = nearest(y);
    drawband(ps, canvas, color);
}

std::optional<store::TrendLine> draggedtrendline(
    const store::Database& db, const View& view, const PointerState& ps, int pane, int width, int height, int shown)
{
    const std::optional<PaneSeries> series = paneseries(db, pane);
    if (!series)
        return std::nullopt;
    return draggedtrendline(*series, view, ps, pane, width, height, shown);
}

std::optional<store::TrendLine> draggedtrendline(
    const PaneSeries& series, const View& view, const PointerState& ps, int pane, int width, int height, int shown)
{
    if (!bandstands(ps))
        return std::nullopt;
    // The end first, then the start, each by its price and then its date.
    for (int e = 2; e >= 1; --e) {
        auto n = static_cast<std::size_t>(e);
        // Only the no-value results matter here: the y and x these conversions compute are
        // discarded.
        if (pricetoy(view, ps.trend_drag_prices[n], pane, height, store::kNoValue) == store::kNoValueCurrency
            || visiblerange(series, ps.trend_drag_dates[n], width, shown, store::kNoValue) == store::kNoValueCurrency)
            return std::nullopt;
    }
    // The line is kept as two date and price pairs, from entry 1 to entry 2, not as pane
    // coordinates.
    return store::TrendLine { ps.trend_drag_dates[1], ps.trend_drag_prices[1], ps.trend_drag_dates[2],
        ps.trend_drag_prices[2] };
}

} // namespace chart
