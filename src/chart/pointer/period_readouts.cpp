// The weekly and monthly panes' readout and trend line, from the press to the release.
#include "chart/pointer/period_readouts.h"

#include <string_view>
#include <vector>

#include "chart/context.h"
#include "chart/conversions.h"
#include "chart/layout.h"
#include "chart/navigation.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/press_record.h"
#include "chart/pointer/trend_drag.h"
#include "chart/surface.h"
#include "chart/trend_commands.h"

namespace chart {

namespace {

using platform::Currency;

constexpr int kChart2 = 2;
// Chart2SubchartDefault of the volume sub-pane; any other value (but the composite chart's) shows the margins.
constexpr int kVolumeSubchart = 1;
// Entries of the period panels: the change (or the sell-side balance) and the volume (or the buy-side one).
constexpr std::size_t kChangeEntry = 7;
constexpr std::size_t kVolumeEntry = 8;
// The panels that the release shows: the readout panels 4 … 9, then panel 1.
constexpr std::array<int, 7> kReleasedPanels { 4, 5, 6, 7, 8, 9, 1 };

bool weekly(Chart2Press a) { return a == Chart2Press::weeklyreadout || a == Chart2Press::weeklytrendline; }
bool weekly(Chart2Move a) { return a == Chart2Move::weeklyreadout || a == Chart2Move::weeklyrubberband; }
bool weekly(Chart2Release a) { return a == Chart2Release::weeklyreadout || a == Chart2Release::weeklytrendline; }
template <class Action> int paneof(Action a) { return weekly(a) ? kWeeklyPane : kMonthlyPane; }

const std::vector<store::MarginBar>& marginof(const store::Database& db, int pane)
{
    return pane == kWeeklyPane ? db.chart.weekly_margin : db.chart.monthly_margin;
}

// The pane's series with the bars per screen the pane drew with.
struct PeriodPane {
    PaneSeries series;
    int shown;
};
std::optional<PeriodPane> periodpane(const Context& c, int pane)
{
    const std::optional<PaneSeries> series = paneseries(c.db, pane);
    if (!series || !series->bars)
        return std::nullopt;
    return PeriodPane { *series, fittedbars(c.settings.chartaction.veawday, series->count, pane) };
}

platform::Canvas& chart2(const Context& c) { return c.chart_window.surface().picture(kChart2); }

// The trend point under (x, y): a shown bar with data, and a price inside the pane's price area, which starts
// lower_price_top units up from the pane's floor.
std::optional<TrendPoint> trendpoint(const Context& c, int pane, double x, double y)
{
    const std::optional<PeriodPane> p = periodpane(c, pane);
    if (!p)
        return std::nullopt;
    const double date = xtobardate(c.db, x, pane, nearest(chart2(c).width_twips()), p->shown, store::kNoValue);
    if (date == store::kNoValue)
        return std::nullopt;
    const float in_area = static_cast<float>(y) - static_cast<float>(c.view.lower_price_top);
    const Currency price = ytoprice(c.view, in_area, pane, c.view.lower_price_height, store::kNoValue);
    if (price == store::kNoValueCurrency)
        return std::nullopt;
    return TrendPoint { date, price };
}

void showreadout(const Context& c, int pane, double x)
{
    if (const std::optional<std::array<std::string, 9>> panels = periodreadoutpanels(c, pane, x))
        showpanels(c.chart_window.surface(), *panels);
}

} // namespace

std::optional<PointerBar> periodbarat(const Context& c, int pane, double x)
{
    const std::optional<PeriodPane> p = periodpane(c, pane);
    if (!p)
        return std::nullopt;
    const SlotGeometry slots = chart2slots(c, p->series.count, p->series.position, pane);
    return pointerbar(slots, *p->series.bars, p->series.count, x);
}

std::optional<std::array<std::string, 9>> periodreadoutpanels(const Context& c, int pane, double x)
{
    const std::optional<PointerBar> at = periodbarat(c, pane, x);
    if (!at)
        return std::nullopt;
    const PaneSeries series = *paneseries(c.db, pane);
    std::optional<std::array<std::string, 9>> panels
        = barpanels(*series.bars, series.count, at->bar, pane == kWeeklyPane ? "前週比 " : "前月比 ");
    if (!panels || c.registry_values.Chart2SubchartDefault == kVolumeSubchart)
        return panels;
    // The balances are shown as the margin record holds them; a bar beyond the records reads none.
    const std::vector<store::MarginBar>& margins = marginof(c.db, pane);
    const store::MarginBar margin
        = at->bar < static_cast<int>(margins.size()) ? margins[static_cast<std::size_t>(at->bar)] : store::MarginBar {};
    (*panels)[kChangeEntry] = panelvalue("売り残 ", margin.sell);
    (*panels)[kVolumeEntry] = panelvalue("買い残 ", margin.buy);
    return panels;
}

void periodreadoutpress(const Context& c, const PointerEvent& e, Chart2Press action)
{
    const std::optional<std::array<std::string, 9>> panels = periodreadoutpanels(c, paneof(action), e.x);
    if (!panels)
        return;
    showpanels(c.chart_window.surface(), *panels);
    c.chart_window.pointer.readout_mode = true;
}

void periodreadoutmove(const Context& c, const PointerEvent& e, Chart2Move action)
{
    showreadout(c, paneof(action), e.x);
}

void periodreadoutrelease(const Context& c, const PointerEvent&, Chart2Release)
{
    ChartSurface& surface = c.chart_window.surface();
    if (const std::optional<std::array<std::string, 9>> panels = newestbarpanels(c.db))
        showpanels(surface, *panels);
    for (int n : kReleasedPanels)
        surface.setstatuspanelvisible(n, true);
}

void periodtrendpress(const Context& c, const PointerEvent& e, Chart2Press action)
{
    if (e.button == kRightButton) {
        removenewesttrendline(c);
        return;
    }
    if (e.button != kLeftButton)
        return;
    const std::optional<TrendPoint> at = trendpoint(c, paneof(action), e.x, e.y);
    if (!at)
        return;
    PointerState& ps = c.chart_window.pointer;
    starttrenddrag(ps, *at, e.x, e.y);
    chart2(c).state().draw_style = platform::DrawStyle::Solid;
    takexorpen(ps, c.chart_window.surface(), kChart2);
    ps.trend_drag_mode = true;
}

void periodrubberband(const Context& c, const PointerEvent& e, Chart2Move action)
{
    steptrenddrag(c.chart_window.pointer, chart2(c), c.settings.chartcommoncolor.charttrendline_color,
        trendpoint(c, paneof(action), e.x, e.y), e.x, e.y);
}

void periodtrendrelease(const Context& c, const PointerEvent&, Chart2Release action)
{
    const int pane = paneof(action);
    if (const std::optional<PeriodPane> p = periodpane(c, pane))
        if (const std::optional<store::TrendLine> line = draggedtrendline(c.db, c.view, c.chart_window.pointer, pane,
                nearest(chart2(c).width_twips()), c.view.lower_price_height, p->shown))
            addtrendline(c, *line);
    // The redraw also takes the rubber band away, whether or not a line was stored.
    chartredraw(c);
}

void addperiodreadouts(Chart2PointerTable& t)
{
    for (Chart2Press a : { Chart2Press::weeklyreadout, Chart2Press::monthlyreadout })
        t[a] = &periodreadoutpress;
    for (Chart2Press a : { Chart2Press::weeklytrendline, Chart2Press::monthlytrendline })
        t[a] = &periodtrendpress;
    for (Chart2Move a : { Chart2Move::weeklyreadout, Chart2Move::monthlyreadout })
        t[a] = &periodreadoutmove;
    for (Chart2Move a : { Chart2Move::weeklyrubberband, Chart2Move::monthlyrubberband })
        t[a] = &periodrubberband;
    for (Chart2Release a : { Chart2Release::weeklyreadout, Chart2Release::monthlyreadout })
        t[a] = &periodreadoutrelease;
    for (Chart2Release a : { Chart2Release::weeklytrendline, Chart2Release::monthlytrendline })
        t[a] = &periodtrendrelease;
}

} // namespace chart
