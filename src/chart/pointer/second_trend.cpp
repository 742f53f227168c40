// The second stock's trend-line drag, from the press to the release.
#include "chart/pointer/second_trend.h"

#include "chart/context.h"
#include "chart/conversions.h"
#include "chart/kinds/second_daily.h"
#include "chart/layout.h"
#include "chart/pointer/buttons.h"
#include "chart/pointer/press_record.h"
#include "chart/surface.h"
#include "chart/trend_commands.h"

namespace chart {

namespace {

// Finds the second stock's daily bars as chart 2 shows them and turns pointer positions on picture
// 2 into date and price points. It drives the trend-line drag: the press starts it, each move
// stretches the rubber band, and the release stores the dragged line and redraws both charts. The
// press fills the chart window's PointerState with the start point and sets trend_drag_mode. The
// moves and the release then read that state. addsecondtrendactions puts the three handlers into
// chart 2's pointer table.
constexpr int kSecondTrendPicture = 2;

platform::Canvas& secondtrendcanvas(const Context& c) { return c.chart_window.surface().picture(kSecondTrendPicture); }

// The second stock's daily bars as chart 2 shows them, with the bars per screen it was drawn with.
struct SecondWindow {
    PaneSeries series;
    int shown;
};
std::optional<SecondWindow> secondwindow(const Context& c)
{
    if (!hassecondstock(c.db))
        return std::nullopt;
    // While unlinked, the second chart ends at its own second_pos; otherwise it follows the daily
    // chart's daily_pos.
    const int position = c.chart_window.second_unlinked ? c.view.second_pos : c.db.daily_pos;
    const std::optional<PaneSeries> series = paneseries(c.db, kSecondPane, position);
    if (!series || !series->bars)
        return std::nullopt;
    // The fitted bars per screen for this series' count, so that x maps onto the same slots the
    // chart drew.
    return SecondWindow { *series, fittedbars(c.settings.chartaction.veawday, series->count, kSecondPane) };
}

} // namespace

std::optional<TrendPoint> secondtrendpoint(const Context& c, double x, double y)
{
    const std::optional<SecondWindow> w = secondwindow(c);
    if (!w)
        return std::nullopt;
    const platform::Canvas& canvas = secondtrendcanvas(c);
    // The pane's width in twips, rounded to a whole number, is the width the slots divide; -999
    // means no shown bar with data lies under x.
    const double date = xtobardate(w->series, x, nearest(canvas.width_twips()), w->shown, store::kNoValue);
    if (date == store::kNoValue)
        return std::nullopt;
    // The price comes from the full canvas height; -999 marks y outside the price scale.
    const platform::Currency price = ytoprice(c.view, y, kSecondPane, nearest(canvas.height_twips()), store::kNoValue);
    if (price == store::kNoValueCurrency)
        return std::nullopt;
    return TrendPoint { date, price };
}

void secondtrendpress(const Context& c, const PointerEvent& e, Chart2Press)
{
    // The right button only removes the newest line and starts no drag.
    if (e.button == kRightButton) {
        removenewestsecondtrendline(c);
        return;
    }
    if (e.button != kLeftButton)
        return;
    const std::optional<TrendPoint> at = secondtrendpoint(c, e.x, e.y);
    if (!at)
        return;
    PointerState& ps = c.chart_window.pointer;
    starttrenddrag(ps, *at, e.x, e.y);
    // The pen is made solid before the exclusive-or take, which keeps the earlier draw mode for
    // the undo.
    secondtrendcanvas(c).state().draw_style = platform::DrawStyle::Solid;
    takexorpen(ps, c.chart_window.surface(), kSecondTrendPicture);
    ps.trend_drag_mode = true;
}

void secondrubberband(const Context& c, const PointerEvent& e, Chart2Move)
{
    steptrenddrag(c.chart_window.pointer, secondtrendcanvas(c), c.settings.chartcommoncolor.charttrendline_color,
        secondtrendpoint(c, e.x, e.y), e.x, e.y);
}

void secondtrendrelease(const Context& c, const PointerEvent&, Chart2Release)
{
    // With no second stock the line stays empty, and addsecondtrendline is still called with it.
    std::optional<store::TrendLine> line;
    if (const std::optional<SecondWindow> w = secondwindow(c)) {
        const platform::Canvas& canvas = secondtrendcanvas(c);
        line = draggedtrendline(w->series, c.view, c.chart_window.pointer, kSecondPane, nearest(canvas.width_twips()),
            nearest(canvas.height_twips()), w->shown);
    }
    addsecondtrendline(c, line);
    // The redraw also takes the rubber band away, whether or not a line was stored.
    secondchartredraw(c);
}

void addsecondtrendactions(Chart2PointerTable& t)
{
    t[Chart2Press::secondtrendline] = &secondtrendpress;
    t[Chart2Move::secondrubberband] = &secondrubberband;
    t[Chart2Release::secondtrendline] = &secondtrendrelease;
}

} // namespace chart
