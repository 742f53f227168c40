// The formula lines' readout panels, the user-formula charts' readout and the releases of the kinds from 810.
#include "chart/pointer/formula_readout.h"

#include <string>

#include "chart/context.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/original_charts.h"
#include "chart/pointer/bar_readout.h"
#include "chart/surface.h"
#include "formula/builtins.h"

namespace chart {

namespace {

using platform::Currency;

// Formula values are shown to three decimals.
constexpr int kReadoutDecimals = 3;
// The lines fill the panels from 8 on; one line hides panel 9, three show panel 10 and hide panel 1.
constexpr int kFirstLinePanel = 8;
constexpr int kSecondLinePanel = 9;
constexpr int kThirdLinePanel = 10;
constexpr int kFirstPanel = 1;
// The composite charts' lines fill panels 4 … 9.
constexpr int kCompositeFirstPanel = 4;
constexpr int kCompositeLastPanel = 9;

std::string linetext(const FormulaLineSetting& line, Currency value)
{
    return line.koumoku + " " + formatright(platform::roundcy(value, kReadoutDecimals).to_string(), 10);
}

std::optional<ReadoutPanels> formulapanels(const Context& c, int b)
{
    return formulareadoutpanels(c, originalchart(c.settings, c.view.chart_kind).lines, FormulaPeriod::daily, b);
}

// The release of the intraday and second-stock readouts: the newest shown daily bar's texts, nothing else.
void newestbarrelease(const Context& c, const PointerEvent&, Chart2Release)
{
    if (const std::optional<std::array<std::string, 9>> panels = newestbarpanels(c.db))
        showpanels(c.chart_window.surface(), *panels);
}

} // namespace

std::optional<ReadoutPanels> formulareadoutpanels(
    const Context& c, const std::vector<FormulaLineSetting>& lines, FormulaPeriod period, int b, FormulaLayout layout)
{
    int count = 0;
    const std::vector<store::Bar>& bars = seriesof(c.db, period, count);
    const std::optional<std::array<std::string, 9>> plain = barpanels(bars, count, b, "前日比 ");
    if (!plain)
        return std::nullopt;
    std::vector<std::size_t> shown;
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].inuse())
            shown.push_back(k);
    const bool composite = layout == FormulaLayout::composite;
    ReadoutPanels p;
    const std::size_t kept
        = composite && !shown.empty() ? static_cast<std::size_t>(kCompositeFirstPanel - 1) : plain->size();
    for (std::size_t n = 0; n < kept; ++n)
        p.text[n] = (*plain)[n];
    if (shown.empty())
        return p;

    formula::Context ctx(c.db, formula::builtintable());
    setupchartformula(ctx, c);
    const FormulaLines values = formulalines(ctx, lines, period, b, 1);
    const int first = composite ? kCompositeFirstPanel : kFirstLinePanel;
    const int last = composite ? kCompositeLastPanel : kStatusPanels;
    int next = first;
    for (std::size_t n = 0; n < shown.size() && next <= last; ++n, ++next) {
        const std::size_t k = shown[n];
        const FormulaLines::Line* line = k < values.lines.size() ? &values.lines[k] : nullptr;
        const bool ok = line && !line->ok.empty() && line->ok[0] != 0 && !line->value.empty();
        p.text[static_cast<std::size_t>(next - 1)] = linetext(lines[k], ok ? line->value[0] : store::kNoValueCurrency);
    }
    auto visible = [&p](int n, bool v) { p.visible[static_cast<std::size_t>(n - 1)] = v; };
    if (composite) {
        // The panels left over go, from the last down; with none left over the leading blank panel goes instead.
        for (int n = kCompositeLastPanel; n >= next; --n)
            visible(n, false);
        if (next > kCompositeLastPanel)
            visible(kFirstPanel, false);
    } else if (shown.size() == 1) {
        p.text[kSecondLinePanel - 1].reset();
        visible(kSecondLinePanel, false);
    } else if (shown.size() == 3) {
        visible(kThirdLinePanel, true);
        visible(kFirstPanel, false);
    }
    return p;
}

void formulareadoutpress(const Context& c, const PointerEvent& e, Chart2Press)
{
    dailyreadoutframe(c, e.x, true, [&](int b, int, int) { return formulapanels(c, b); });
}

void formulareadoutmove(const Context& c, const PointerEvent& e, Chart2Move)
{
    dailyreadoutframe(c, e.x, false, [&](int b, int, int) { return formulapanels(c, b); });
}

void addformulareadouts(Chart2PointerTable& t)
{
    t[Chart2Press::originalreadout] = &formulareadoutpress;
    t[Chart2Move::originalreadout] = &formulareadoutmove;
    for (Chart2Release a : { Chart2Release::originalreadout, Chart2Release::complexreadout,
             Chart2Release::spreadreadout, Chart2Release::ratioreadout })
        t[a] = &dailyreadoutrelease;
    for (Chart2Release a : { Chart2Release::intradayreadout, Chart2Release::seconddailyreadout })
        t[a] = &newestbarrelease;
}

} // namespace chart
