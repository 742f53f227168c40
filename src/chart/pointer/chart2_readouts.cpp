// Chart 2's daily readout frame, its two-line panels, the plain daily-bar readout and the shared release.
#include "chart/pointer/chart2_readouts.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "chart/context.h"
#include "chart/kinds/kagi_pane.h"
#include "chart/kinds/price_lines.h"
#include "chart/kinds/reverse_watch.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/press_record.h"
#include "chart/reference.h"
#include "chart/surface.h"
#include "config/index_codes.h"
#include "indicators/sar.h"
#include "indicators/series.h"
#include "indicators/state.h"
#include "indicators/volume_sums.h"
#include "platform/date.h"

namespace chart {

using platform::Currency;

namespace {

constexpr int kChart2 = 2;
// Indicator values are shown to three decimals.
constexpr int kReadoutDecimals = 3;
// Panels 8 and 9 hold a kind's own values; panels 1 … 7 the bar's date and prices.
constexpr int kValuePanel = 8;
constexpr int kSecondValuePanel = 9;
// Entries of dailybarpanels: the change and the volume.
constexpr std::size_t kChangeEntry = 7;
constexpr std::size_t kVolumeEntry = 8;
// The Bollinger readout's lines take the panels from 4 on; all seven reach panel 10.
constexpr int kFirstBollingerPanel = 4;
constexpr int kBollingerLines = 7;
// The Ichimoku readout's five lines take panels 4 … 8.
constexpr int kFirstIchimokuPanel = 4;
constexpr std::size_t kIchimokuLines = 5;

// A line's value by its period.
using LineValue = std::function<Currency(int period)>;

std::string linetext(std::string_view prefix, int label, Currency v)
{
    return panelvalue(std::string(prefix) + std::to_string(label) + " ", v);
}

LinePanels twolines(const store::Database& db, const config::Settings::ChartDisplay& d, const ReadoutRow& row, int b,
    const LineValue& value)
{
    const int c1 = d.*row.check1;
    const int c2 = d.*row.check2;
    auto line = [&](int ReadoutRow::Display::*label, int ReadoutRow::Display::*period) {
        return linetext(row.prefix, d.*label, value(d.*period));
    };
    if (c1 == 1 && c2 == 1) {
        // Line 1 first: its value is computed before line 2's.
        std::string one = line(row.label1, row.period1);
        return { std::move(one), line(row.label2, row.period2) };
    }
    if (c1 == 1 && c2 == 0)
        return { line(row.label1, row.period1), std::nullopt };
    if (c1 == 0 && c2 == 1)
        return { line(row.label2, row.period2), std::nullopt };
    std::optional<std::array<std::string, 9>> plain = dailybarpanels(db, b);
    if (!plain)
        return {};
    return { (*plain)[kChangeEntry], (*plain)[kVolumeEntry] };
}

// Kind 120's lines: the stock's deviation less the index's, with the index lent as the second stock for the
// readout alone; without the index every line has no value, as the pane draws none.
LinePanels dowlines(const Context& c, const ReadoutRow& row, int b)
{
    const ReferenceSeries* index = referenceseries(c, config::kDowCode);
    std::unique_ptr<ReferenceAsSecond> lent;
    if (index)
        lent = std::make_unique<ReferenceAsSecond>(c.db, *index);
    return twolines(c.db, c.settings.chartdisplay, row, b,
        [&](int period) { return index ? lineatbar(c.db, row.source(c.db, period), b) : store::kNoValueCurrency; });
}

// The bar under x on chart 2 with the daily bars fitted to the screen, and the middle of its slot.
struct DailyHit {
    int slot;
    int bar;
    double centre;
    int shown;
};
std::optional<DailyHit> dailyhit(const Context& c, double x)
{
    const SlotGeometry slots = chart2slots(c, c.db.chart.daily_count, c.db.daily_pos, kDailyPane);
    const std::optional<PointerBar> at = pointerbar(slots, c.db.chart.daily_bars, c.db.chart.daily_count, x);
    if (!at)
        return std::nullopt;
    return DailyHit { at->slot, at->bar, slots.centre(at->slot), slots.shown };
}

// Writes the texts of the readout at the bar under the pointer; the press (`press` true) also hides or shows the
// panels it names, for its release to put back. False for a bar without panels.
bool writepanels(const Context& c, const ReadoutFill& fill, const DailyHit& at, bool press)
{
    std::optional<ReadoutPanels> panels = fill(at.bar, at.slot, at.shown);
    if (!panels)
        return false;
    writereadout(c, *panels, c.db.chart.daily_bars[static_cast<std::size_t>(at.bar)].date, press);
    return true;
}

} // namespace

const ReadoutRow* readoutrow(int kind)
{
    for (const ReadoutRow& r : kReadoutRows)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

Currency lineatbar(const store::Database& db, const LineSource& source, int b)
{
    try {
        return platform::roundcy(source.member(b - db.chart.daily_count), kReadoutDecimals);
    } catch (const indicators::IndicatorError&) {
        return store::kNoValueCurrency;
    }
}

LinePanels twolinepanels(
    const store::Database& db, const config::Settings::ChartDisplay& d, const ReadoutRow& row, int b)
{
    return twolines(db, d, row, b, [&](int period) { return lineatbar(db, row.source(db, period), b); });
}

namespace {

void settext(ReadoutPanels& p, int n, std::string t) { p.text[static_cast<std::size_t>(n - 1)] = std::move(t); }

void setvisible(ReadoutPanels& p, int n, bool v) { p.visible[static_cast<std::size_t>(n - 1)] = v; }

// Panel n left as it stands by a move and hidden by the press.
void hidepanel(ReadoutPanels& p, int n)
{
    p.text[static_cast<std::size_t>(n - 1)].reset();
    setvisible(p, n, false);
}

void twolinereadout(ReadoutPanels& p, const Context& c, const ReadoutRow& row, int b)
{
    LinePanels lines
        = row.kind == kind_dowkairi ? dowlines(c, row, b) : twolinepanels(c.db, c.settings.chartdisplay, row, b);
    settext(p, kValuePanel, std::move(lines.panel8));
    if (lines.panel9)
        settext(p, kSecondValuePanel, std::move(*lines.panel9));
    else
        hidepanel(p, kSecondValuePanel);
}

void stochasticsreadout(ReadoutPanels& p, const Context& c, const ReadoutRow& row, int b)
{
    const store::Database& db = c.db;
    const auto& d = c.settings.chartdisplay;
    if (d.*row.check1 != 1)
        return;
    const int k = d.*row.period1;
    const int m = d.*row.period2;
    indicators::State scratch;
    settext(p, kValuePanel, linetext(row.prefix, d.*row.label1, lineatbar(db, stochksource(db, k, scratch), b)));
    settext(
        p, kSecondValuePanel, linetext(row.prefix2, d.*row.label2, lineatbar(db, stochdsource(db, k, m, scratch), b)));
}

void kagireadout(ReadoutPanels& p, const Context& c, const ReadoutRow& row, int slot, int shown)
{
    const store::Database& db = c.db;
    const auto& d = c.settings.chartdisplay;
    if (d.*row.check1 != 1)
        return;
    const int percent = d.*row.period1;
    // The walk the pane drew: the shown slots ending at daily_pos, none before the series' first bar.
    const KagiLine line = kagiline(db, percent, db.daily_pos, shown, std::max(1, shown - db.daily_pos + 1));
    settext(
        p, kValuePanel, std::string(row.prefix) + std::to_string(percent) + "%  転換数 " + std::to_string(line.turns));
    const Currency level = slot >= 1 && slot < static_cast<int>(line.levels.size())
        ? line.levels[static_cast<std::size_t>(slot)]
        : store::kNoValueCurrency;
    settext(p, kSecondValuePanel, panelvalue(row.prefix2, level));
}

void sarreadout(ReadoutPanels& p, const Context& c, const ReadoutRow& row, int b)
{
    const auto& d = c.settings.chartdisplay;
    const indicators::SarSettings settings { d.sarafinitial, d.sarafupcount, d.sarafmax };
    indicators::State scratch;
    settext(p, kValuePanel, panelvalue(row.prefix, lineatbar(c.db, sarsource(c.db, settings, scratch), b)));
    hidepanel(p, kSecondValuePanel);
}

void regressionreadout(ReadoutPanels& p, const Context& c, const ReadoutRow& row)
{
    if (c.settings.chartdisplay.*row.check1 != 1)
        return;
    const WindowState& w = c.chart_window;
    settext(p, kValuePanel, panelvalue(row.prefix, platform::roundcy(w.correlation_value1, kReadoutDecimals)));
    settext(p, kSecondValuePanel, panelvalue(row.prefix2, platform::roundcy(w.correlation_value2, kReadoutDecimals)));
}

void bollingerreadout(ReadoutPanels& p, const Context& c, const ReadoutRow& row, int b)
{
    const store::Database& db = c.db;
    const auto& d = c.settings.chartdisplay;
    const int period = d.*row.period1;
    auto value
        = [&](std::size_t r) { return lineatbar(db, bollingersource(db, period, kBollingerRows[r].multiple), b); };
    // n lines written so far: the next goes to panel n + 4.
    int n = 0;
    if (d.*kBollingerRows[kBollingerAverage].check == 1) {
        settext(p, kFirstBollingerPanel, panelvalue(row.prefix, value(kBollingerAverage)));
        n = 1;
    }
    for (int m = 1; m <= 3; ++m) {
        if (d.*kBollingerRows[bollingerupper(m)].check != 1)
            continue;
        n += 2;
        settext(p, n + 2, panelvalue("+" + std::to_string(m) + " ", value(bollingerupper(m))));
        settext(p, n + 3, panelvalue("-" + std::to_string(m) + " ", value(bollingerlower(m))));
    }
    if (n == 0)
        return; // the price layout of panels 4 … 9 stands
    for (int k = n + kFirstBollingerPanel; k <= kSecondValuePanel; ++k)
        hidepanel(p, k);
    if (n == kBollingerLines)
        setvisible(p, kStatusPanels, true);
}

void equivolumereadout(ReadoutPanels& p, const Context& c, const ReadoutRow& row, int b, int shown)
{
    const store::Database& db = c.db;
    // The ratio's window is the screen's count of bars ending at the bar read, not the window shown.
    const LineSource ratio { {},
        [&db, shown](int k) { return indicators::volumeratiodaily(db, shown, k, store::kNoValue); } };
    settext(p, kValuePanel, panelvalue(row.prefix, lineatbar(db, ratio, b)));
    hidepanel(p, kSecondValuePanel);
}

void reversewatchreadout(ReadoutPanels& p, const Context& c, const ReadoutRow& row, int b)
{
    const auto& d = c.settings.chartdisplay;
    if (d.*row.check1 != 1)
        return;
    // The averages the pane drew at this bar: its one-day window ending there.
    const int period = d.*row.period1;
    const ReverseWatch w = reversewatch(c.db, true, period, b, 1);
    settext(p, kValuePanel, linetext(row.prefix, d.*row.label1, platform::roundcy(w.prices[1], kReadoutDecimals)));
    settext(
        p, kSecondValuePanel, linetext(row.prefix2, d.*row.label2, platform::roundcy(w.volumes[1], kReadoutDecimals)));
}

void ichimokureadout(ReadoutPanels& p, const Context& c, const ReadoutRow& row, int b)
{
    const auto& d = c.settings.chartdisplay;
    if (d.*row.check1 != 1)
        return;
    indicators::State scratch;
    const IchimokuSources lines = ichimokusources(c.db, d, scratch);
    const std::array<std::pair<std::string_view, const LineSource*>, kIchimokuLines> panels { {
        { "基準線 ", &lines.base },
        { "転換線 ", &lines.conversion },
        { "先行スパン１ ", &lines.span1 },
        { "先行スパン２ ", &lines.span2 },
        { "遅行スパン ", &lines.lagging },
    } };
    int n = kFirstIchimokuPanel;
    for (const auto& [label, source] : panels)
        settext(p, n++, panelvalue(label, lineatbar(c.db, *source, b)));
    hidepanel(p, kSecondValuePanel);
}

} // namespace

std::optional<ReadoutPanels> readoutpanels(const Context& c, const ReadoutRow* row, int b, int slot, int shown)
{
    std::optional<std::array<std::string, 9>> plain = dailybarpanels(c.db, b);
    if (!plain)
        return std::nullopt;
    ReadoutPanels p;
    for (int n = 1; n <= kSecondValuePanel; ++n)
        settext(p, n, (*plain)[static_cast<std::size_t>(n - 1)]);
    if (!row)
        return p;

    switch (row->rule) {
    case ReadoutRule::twolines:
        twolinereadout(p, c, *row, b);
        break;
    case ReadoutRule::stochastics:
        stochasticsreadout(p, c, *row, b);
        break;
    case ReadoutRule::kagi:
        kagireadout(p, c, *row, slot, shown);
        break;
    case ReadoutRule::sar:
        sarreadout(p, c, *row, b);
        break;
    case ReadoutRule::regression:
        regressionreadout(p, c, *row);
        break;
    case ReadoutRule::bollinger:
        bollingerreadout(p, c, *row, b);
        break;
    case ReadoutRule::equivolume:
        equivolumereadout(p, c, *row, b, shown);
        break;
    case ReadoutRule::reversewatch:
        reversewatchreadout(p, c, *row, b);
        break;
    case ReadoutRule::pointandfigure:
        return std::nullopt;
    case ReadoutRule::ichimoku:
        ichimokureadout(p, c, *row, b);
        break;
    }
    return p;
}

void writereadout(const Context& c, const ReadoutPanels& panels, double date, bool press)
{
    ChartSurface& surface = c.chart_window.surface();
    for (int n = 1; n <= kStatusPanels; ++n)
        if (const std::optional<std::string>& text = panels.text[static_cast<std::size_t>(n - 1)])
            surface.setstatuspanel(n, *text);
    if (press)
        for (int n = 1; n <= kStatusPanels; ++n)
            if (const std::optional<bool> visible = panels.visible[static_cast<std::size_t>(n - 1)])
                setgesturepanel(c.chart_window.pointer, surface, n, *visible);
    surface.setlabel(4, platform::formatdateshort(date));
}

bool dailyreadoutframe(const Context& c, double x, bool press, const ReadoutFill& fill)
{
    const std::optional<DailyHit> at = dailyhit(c, x);
    if (!at)
        return false;
    PointerState& ps = c.chart_window.pointer;
    ChartSurface& surface = c.chart_window.surface();
    if (!writepanels(c, fill, *at, press))
        return false;
    if (press) {
        movelinestart(ps, surface, kChart2, at->centre, c.settings.chartcommoncolor.chartmoveline_color);
        ps.readout_mode = true;
    } else {
        // Chart 2's first line is the lower one wherever its press put it (a box's middle, a column): it goes
        // from the x the record holds; a line of chart 1 stays for the release.
        movelinestep(ps, surface, kChart2, 0, at->centre);
    }
    ps.cursor_slot = at->slot;
    return true;
}

void dailyreadoutpress(const Context& c, const PointerEvent& e, Chart2Press action)
{
    const bool bar = action == Chart2Press::barmarker || action == Chart2Press::dailybarreadout;
    const ReadoutRow* row = bar ? nullptr : readoutrow(c.view.chart_kind);
    if (!bar && !row)
        return;
    if (dailyreadoutframe(
            c, e.x, true, [&](int b, int slot, int shown) { return readoutpanels(c, row, b, slot, shown); }))
        c.chart_window.pointer.press.bar_readout = bar;
}

void dailyreadoutmove(const Context& c, const PointerEvent& e, Chart2Move action)
{
    const bool bar = action == Chart2Move::barcursor || action == Chart2Move::dailybarreadout;
    const ReadoutRow* row = bar ? nullptr : readoutrow(c.view.chart_kind);
    if (!bar && !row)
        return;
    dailyreadoutframe(c, e.x, false, [&](int b, int slot, int shown) { return readoutpanels(c, row, b, slot, shown); });
}

void dailyreadoutrelease(const Context& c, const PointerEvent&, Chart2Release action)
{
    if (action == Chart2Release::readout && !readoutrow(c.view.chart_kind))
        return;
    ChartSurface& surface = c.chart_window.surface();
    if (hasdailydata(c.db, c.db.daily_pos))
        if (std::optional<std::array<std::string, 9>> panels = dailybarpanels(c.db, c.db.daily_pos))
            showpanels(surface, *panels);
    surface.setlabel(4, "");
}

void adddailyreadouts(Chart2PointerTable& t)
{
    t[Chart2Press::barmarker] = &dailyreadoutpress;
    t[Chart2Press::dailybarreadout] = &dailyreadoutpress;
    t[Chart2Move::barcursor] = &dailyreadoutmove;
    t[Chart2Move::dailybarreadout] = &dailyreadoutmove;
    for (const ReadoutRow& r : kReadoutRows)
        if (!twopanerule(r.rule)) {
            t[r.press] = &dailyreadoutpress;
            t[r.move] = &dailyreadoutmove;
        }
    t[Chart2Release::barreadout] = &dailyreadoutrelease;
    t[Chart2Release::readout] = &dailyreadoutrelease;
}

} // namespace chart
