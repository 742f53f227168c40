// The readouts of the intraday chart, the second stock's daily chart, the spread chart and the price-ratio chart.
#include "chart/pointer/chart2_second.h"

#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/intraday_chart.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/ratio_chart.h"
#include "chart/kinds/second_daily.h"
#include "chart/kinds/spread_chart.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/surface.h"
#include "chart/view.h"
#include "store/intraday_files.h"

namespace chart {

namespace {

// The ratios are shown to three decimals, as the members give them to one.
constexpr int kRatioDecimals = 3;
// The spread fills panel 4, the ratios panels 4 and 5; the rest up to panel 9 is hidden.
constexpr int kTwoStockFirstPanel = 4;
// With the spread, panel 4 is written and panels 5 … 9 are hidden; with the ratios, panels 4 and 5
// are written and panels 6 … 9 are hidden.
constexpr int kTwoStockLastPanel = 9;

// True only when b lies in 1 … daily_count, indexes an existing bar of the second stock and that
// bar has data; the size check keeps the index in range when the second stock holds fewer bars
// than the chart's count.
bool seconddata(const store::Database& db, int b)
{
    return b >= 1 && b <= db.chart.daily_count && b < static_cast<int>(db.second.daily_bars.size())
        && db.second.daily_bars[static_cast<std::size_t>(b)].hasdata();
}

// A readout that writes panels 1 … 9 and nothing else: the press also sets readout_mode.
using PanelsAt = std::optional<std::array<std::string, 9>> (*)(const Context& c, double x);
// When `panelsat` gives nothing for x, the press writes no panel and leaves readout_mode as it
// stands, so no readout begins.
void panelspress(const Context& c, double x, PanelsAt panelsat)
{
    const std::optional<std::array<std::string, 9>> panels = panelsat(c, x);
    if (!panels)
        return;
    showpanels(c.chart_window.surface(), *panels);
    c.chart_window.pointer.readout_mode = true;
}
// Writes the panels alone and never touches readout_mode, so it only continues what a press began.
void panelsmove(const Context& c, double x, PanelsAt panelsat)
{
    if (const std::optional<std::array<std::string, 9>> panels = panelsat(c, x))
        showpanels(c.chart_window.surface(), *panels);
}

} // namespace

// Reads the day at intraday_pos: x is mapped to a slot of that day, and the bar sits at (day − 1)
// × kIntradaySlots + slot, so slot 5 of day 2 is bar kIntradaySlots + 5.
std::optional<std::array<std::string, 9>> intradaypanels(const Context& c, double x)
{
    const store::Database& db = c.db;
    const int day = db.intraday_pos;
    if (day < 1 || day > intradaydaycount(db))
        return std::nullopt;
    // The one-day slot geometry is fitted to picture 2's width in twips, the unit x is given in.
    const double width = c.chart_window.surface().picture(2).width_twips();
    const int slot = IntradayGeometry::oneday(intradaydayslots(db, day), width).slotat(x);
    const int i = (day - 1) * store::kIntradaySlots + slot;
    const std::vector<store::Bar>& bars = db.intraday_bars;
    // Requiring i ≥ 1 keeps bars[i − 1] in range for the change below; a slot with no drawn bar
    // gives nothing.
    if (i < 1 || i >= static_cast<int>(bars.size()) || !intradaydrawn(bars[static_cast<std::size_t>(i)]))
        return std::nullopt;
    const store::Bar& bar = bars[static_cast<std::size_t>(i)];
    const store::Bar& before = bars[static_cast<std::size_t>(i - 1)];
    // The change is against the previous slot's close, and it is 0 at bar 1 or when the previous
    // slot was not drawn.
    const platform::Currency change = i > 1 && intradaydrawn(before) ? bar.close - before.close : platform::Currency(0);
    return std::array<std::string, 9> { blankpanel(), blankpanel(), "取引時刻　　" + formathhmm(bar.date),
        panelvalue("始値 ", bar.open), panelvalue("高値 ", bar.high), panelvalue("安値 ", bar.low),
        panelvalue("終値 ", bar.close), panelvalue("時刻比 ", change), panelvalue("出来高 ", bar.volume) };
}

std::optional<std::array<std::string, 9>> secondbarpanels(const Context& c, double x)
{
    if (!hassecondstock(c.db))
        return std::nullopt;
    const int count = c.db.chart.daily_count;
    // An unlinked second chart reads from its own position; otherwise it follows the main chart's
    // daily_pos.
    const int position = c.chart_window.second_unlinked ? c.view.second_pos : c.db.daily_pos;
    const SlotGeometry slots = chart2slots(c, count, position, kDailyPane);
    const std::optional<PointerBar> at = pointerbar(slots, c.db.second.daily_bars, count, x);
    if (!at)
        return std::nullopt;
    return barpanels(c.db.second.daily_bars, count, at->bar, "前日比 ");
}

// Gives nothing unless the second stock exists and both stocks have data at b. Panels 1 and 2 are
// blanked, panel 3 takes the date, and the values fill the panels from 4 up.
std::optional<ReadoutPanels> twostockpanels(const Context& c, int kind, int b, int slot, int shown)
{
    const store::Database& db = c.db;
    if (!hassecondstock(db) || !hasdailydata(db, b) || !seconddata(db, b))
        return std::nullopt;
    ReadoutPanels p;
    p.text[0] = blankpanel();
    p.text[1] = blankpanel();
    p.text[2] = paneldate("日付 ", db.chart.daily_bars[static_cast<std::size_t>(b)].date);
    int next = kTwoStockFirstPanel;
    if (kind == kind_spread) {
        // The series starts at daily_pos and spans the `shown` slots, so `slot` indexes it
        // directly. A spread slot without data gives nothing, and the frame then writes nothing.
        const SpreadSeries s = spreadseries(db, db.daily_pos, shown);
        if (!s.hasdata(slot))
            return std::nullopt;
        // `next` counts panels from 1, so panel 4 is text entry 3; afterwards `next` is 5.
        p.text[static_cast<std::size_t>(next++ - 1)]
            = panelvalue(chartstocklabel(c) + "－" + secondstocklabel(c) + " ", s.at(slot));
    } else {
        const RatioSeries s = ratioseries(db, db.daily_pos, shown);
        p.text[static_cast<std::size_t>(next++ - 1)]
            = panelvalue(chartstocklabel(c) + " ", platform::roundcy(s.firstat(slot), kRatioDecimals));
        p.text[static_cast<std::size_t>(next++ - 1)]
            = panelvalue(secondstocklabel(c) + " ", platform::roundcy(s.secondat(slot), kRatioDecimals));
    }
    // Marks the unused panels hidden, as the press applies them; a move writes only the texts.
    for (int n = next; n <= kTwoStockLastPanel; ++n)
        p.visible[static_cast<std::size_t>(n - 1)] = false;
    return p;
}

void intradaypress(const Context& c, const PointerEvent& e, Chart2Press) { panelspress(c, e.x, &intradaypanels); }

void intradaymove(const Context& c, const PointerEvent& e, Chart2Move) { panelsmove(c, e.x, &intradaypanels); }

void secondbarpress(const Context& c, const PointerEvent& e, Chart2Press) { panelspress(c, e.x, &secondbarpanels); }

void secondbarmove(const Context& c, const PointerEvent& e, Chart2Move) { panelsmove(c, e.x, &secondbarpanels); }

void twostockpress(const Context& c, const PointerEvent& e, Chart2Press)
{
    // The kind is read once per event, and the fill uses it to choose between the spread and the
    // ratios.
    const int kind = c.view.chart_kind;
    dailyreadoutframe(
        c, e.x, true, [&](int b, int slot, int shown) { return twostockpanels(c, kind, b, slot, shown); });
}

void twostockmove(const Context& c, const PointerEvent& e, Chart2Move)
{
    const int kind = c.view.chart_kind;
    dailyreadoutframe(
        c, e.x, false, [&](int b, int slot, int shown) { return twostockpanels(c, kind, b, slot, shown); });
}

// The spread and ratio actions share one press and one move, which branch on the kind at the
// moment of the event.
void addsecondreadouts(Chart2PointerTable& t)
{
    t[Chart2Press::intradayreadout] = &intradaypress;
    t[Chart2Move::intradayreadout] = &intradaymove;
    t[Chart2Press::seconddailyreadout] = &secondbarpress;
    t[Chart2Move::seconddailyreadout] = &secondbarmove;
    for (Chart2Press a : { Chart2Press::spreadreadout, Chart2Press::ratioreadout })
        t[a] = &twostockpress;
    for (Chart2Move a : { Chart2Move::spreadreadout, Chart2Move::ratioreadout })
        t[a] = &twostockmove;
}

} // namespace chart
