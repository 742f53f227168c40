// The composite charts' readout on chart 2, daily, weekly and monthly.
#include "chart/pointer/composite_readout.h"

#include <optional>

#include "chart/context.h"
#include "chart/kinds/formula_lines.h"
#include "chart/pointer/chart2_readouts.h"
#include "chart/pointer/formula_readout.h"
#include "chart/pointer/period_readouts.h"
#include "chart/pointer/press_record.h"
#include "chart/surface.h"
#include "chart/view.h"

namespace chart {

namespace {

// The leading blank panel, which only a press hides.
constexpr int kCompositeBlankPanel = 1;

std::optional<ReadoutPanels> compositepanels(const Context& c, FormulaPeriod period, int b)
{
    return formulareadoutpanels(c, compositelines(c.settings, period), period, b, FormulaLayout::composite);
}

// A move hides the panels that its readout leaves over, as the press did, and shows none; panel 1 stays as the
// press left it. The press record keeps them for the release.
void hideleftovers(const Context& c, const ReadoutPanels& panels)
{
    for (int n = kCompositeBlankPanel + 1; n <= kStatusPanels; ++n)
        if (panels.visible[static_cast<std::size_t>(n - 1)] == false)
            setgesturepanel(c.chart_window.pointer, c.chart_window.surface(), n, false);
}

int periodpaneof(Chart2Press a) { return a == Chart2Press::weeklycomplexreadout ? kWeeklyPane : kMonthlyPane; }
int periodpaneof(Chart2Move a) { return a == Chart2Move::weeklycomplexreadout ? kWeeklyPane : kMonthlyPane; }
FormulaPeriod periodof(int pane) { return pane == kWeeklyPane ? FormulaPeriod::weekly : FormulaPeriod::monthly; }

// The weekly or monthly readout at x: the panels written (and at the press their visibility applied), nothing
// drawn; false over a slot without a bar or a bar without data, which changes nothing.
bool periodcomposite(const Context& c, int pane, double x, bool press)
{
    const std::optional<PointerBar> at = periodbarat(c, pane, x);
    if (!at)
        return false;
    const std::optional<ReadoutPanels> panels = compositepanels(c, periodof(pane), at->bar);
    if (!panels)
        return false;
    ChartSurface& surface = c.chart_window.surface();
    for (int n = 1; n <= kStatusPanels; ++n)
        if (const std::optional<std::string>& text = panels->text[static_cast<std::size_t>(n - 1)])
            surface.setstatuspanel(n, *text);
    if (!press) {
        hideleftovers(c, *panels);
        return true;
    }
    for (int n = 1; n <= kStatusPanels; ++n)
        if (const std::optional<bool> visible = panels->visible[static_cast<std::size_t>(n - 1)])
            setgesturepanel(c.chart_window.pointer, surface, n, *visible);
    return true;
}

} // namespace

void complexreadoutpress(const Context& c, const PointerEvent& e, Chart2Press)
{
    dailyreadoutframe(c, e.x, true, [&](int b, int, int) { return compositepanels(c, FormulaPeriod::daily, b); });
}

void complexreadoutmove(const Context& c, const PointerEvent& e, Chart2Move)
{
    std::optional<ReadoutPanels> written;
    const bool read = dailyreadoutframe(c, e.x, false, [&](int b, int, int) {
        written = compositepanels(c, FormulaPeriod::daily, b);
        return written;
    });
    if (read && written)
        hideleftovers(c, *written);
}

void periodcompositepress(const Context& c, const PointerEvent& e, Chart2Press action)
{
    if (periodcomposite(c, periodpaneof(action), e.x, true))
        c.chart_window.pointer.readout_mode = true;
}

void periodcompositemove(const Context& c, const PointerEvent& e, Chart2Move action)
{
    periodcomposite(c, periodpaneof(action), e.x, false);
}

void addcompositereadouts(Chart2PointerTable& t)
{
    t[Chart2Press::complexreadout] = &complexreadoutpress;
    t[Chart2Move::complexreadout] = &complexreadoutmove;
    for (Chart2Press a : { Chart2Press::weeklycomplexreadout, Chart2Press::monthlycomplexreadout })
        t[a] = &periodcompositepress;
    for (Chart2Move a : { Chart2Move::weeklycomplexreadout, Chart2Move::monthlycomplexreadout })
        t[a] = &periodcompositemove;
}

} // namespace chart
