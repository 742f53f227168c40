// Chart 2's daily readout frame, its two-line panels, the plain daily-bar readout and the shared release.
#include "chart/pointer/chart2_readouts.h"

#include <algorithm>

#include "chart/context.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/press_record.h"
#include "chart/surface.h"
#include "indicators/series.h"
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

bool bardata(const store::Database& db, int b)
{
    return b >= 1 && b <= db.chart.daily_count && b < static_cast<int>(db.chart.daily_bars.size())
        && db.chart.daily_bars[static_cast<std::size_t>(b)].hasdata();
}

std::string linetext(const store::Database& db, const TwoLineRow& row, int label, int period, int b)
{
    const Currency v = lineatbar(db, row.source(db, period), b);
    return panelvalue(std::string(row.prefix) + std::to_string(label) + " ", v);
}

// The bar under x on chart 2 with the daily bars fitted to the screen, and the middle of its slot.
struct DailyHit {
    int slot;
    int bar;
    double centre;
};
std::optional<DailyHit> dailyhit(const Context& c, double x)
{
    const SlotGeometry slots = chart2slots(c, c.db.chart.daily_count, c.db.daily_pos, kDailyPane);
    const std::optional<PointerBar> at = pointerbar(slots, c.db.chart.daily_bars, c.db.chart.daily_count, x);
    if (!at)
        return std::nullopt;
    return DailyHit { at->slot, at->bar, slots.centre(at->slot) };
}

// Panels 1 … 9 of the readout at bar b: the plain daily bar (row none), or the two-line panels of `row`, whose
// panel 9 may be left unwritten. Returns whether a single line is shown.
bool writepanels(const Context& c, ChartSurface& surface, const TwoLineRow* row, int b)
{
    std::optional<std::array<std::string, 9>> panels = dailybarpanels(c.db, b);
    if (!panels)
        return false;
    bool single = false;
    if (row) {
        LinePanels lines = twolinepanels(c.db, c.settings.chartdisplay, *row, b);
        (*panels)[kChangeEntry] = std::move(lines.panel8);
        single = !lines.panel9;
        if (lines.panel9)
            (*panels)[kVolumeEntry] = std::move(*lines.panel9);
    }
    const int last = single ? kValuePanel : kSecondValuePanel;
    for (int n = 1; n <= last; ++n)
        surface.setstatuspanel(n, (*panels)[static_cast<std::size_t>(n - 1)]);
    surface.setlabel(4, platform::formatdateshort(c.db.chart.daily_bars[static_cast<std::size_t>(b)].date));
    return single;
}

} // namespace

const TwoLineRow* twolinerow(int kind)
{
    for (const TwoLineRow& r : kTwoLineRows)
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
    const store::Database& db, const config::Settings::ChartDisplay& d, const TwoLineRow& row, int b)
{
    const int c1 = d.*row.check1;
    const int c2 = d.*row.check2;
    if (c1 == 1 && c2 == 1)
        return { linetext(db, row, d.*row.label1, d.*row.period1, b),
            linetext(db, row, d.*row.label2, d.*row.period2, b) };
    if (c1 == 1 && c2 == 0)
        return { linetext(db, row, d.*row.label1, d.*row.period1, b), std::nullopt };
    if (c1 == 0 && c2 == 1)
        return { linetext(db, row, d.*row.label2, d.*row.period2, b), std::nullopt };
    std::optional<std::array<std::string, 9>> plain = dailybarpanels(db, b);
    if (!plain)
        return {};
    return { (*plain)[kChangeEntry], (*plain)[kVolumeEntry] };
}

void dailyreadoutpress(const Context& c, const PointerEvent& e, Chart2Press action)
{
    const TwoLineRow* row = action == Chart2Press::barmarker ? nullptr : twolinerow(c.view.chart_kind);
    if (action != Chart2Press::barmarker && !row)
        return;
    const std::optional<DailyHit> at = dailyhit(c, e.x);
    if (!at)
        return;
    PointerState& ps = c.chart_window.pointer;
    ChartSurface& surface = c.chart_window.surface();
    if (writepanels(c, surface, row, at->bar))
        setgesturepanel(ps, surface, kSecondValuePanel, false);
    movelinestart(ps, surface, kChart2, at->centre, c.settings.chartcommoncolor.chartmoveline_color);
    ps.cursor_slot = at->slot;
    ps.press.bar_readout = action == Chart2Press::barmarker;
    ps.readout_mode = true;
}

void dailyreadoutmove(const Context& c, const PointerEvent& e, Chart2Move action)
{
    const TwoLineRow* row = action == Chart2Move::barcursor ? nullptr : twolinerow(c.view.chart_kind);
    if (action != Chart2Move::barcursor && !row)
        return;
    const std::optional<DailyHit> at = dailyhit(c, e.x);
    if (!at)
        return;
    PointerState& ps = c.chart_window.pointer;
    ChartSurface& surface = c.chart_window.surface();
    writepanels(c, surface, row, at->bar);
    // Chart 2's first line is the lower one wherever its press put it (a box's middle, a column): it goes from
    // the x the record holds; a line of chart 1 stays for the release.
    movelinestep(ps, surface, kChart2, 0, at->centre);
    ps.cursor_slot = at->slot;
}

void dailyreadoutrelease(const Context& c, const PointerEvent&, Chart2Release action)
{
    if (action == Chart2Release::readout
        && std::find(kSharedReleaseKinds.begin(), kSharedReleaseKinds.end(), c.view.chart_kind)
            == kSharedReleaseKinds.end())
        return;
    ChartSurface& surface = c.chart_window.surface();
    if (bardata(c.db, c.db.daily_pos))
        if (std::optional<std::array<std::string, 9>> panels = dailybarpanels(c.db, c.db.daily_pos))
            showpanels(surface, *panels);
    surface.setlabel(4, "");
}

void adddailyreadouts(Chart2PointerTable& t)
{
    t[Chart2Press::barmarker] = &dailyreadoutpress;
    t[Chart2Press::volumereadout] = &dailyreadoutpress;
    t[Chart2Press::rcireadout] = &dailyreadoutpress;
    t[Chart2Move::barcursor] = &dailyreadoutmove;
    t[Chart2Move::volumereadout] = &dailyreadoutmove;
    t[Chart2Move::rcireadout] = &dailyreadoutmove;
    t[Chart2Release::barreadout] = &dailyreadoutrelease;
    t[Chart2Release::readout] = &dailyreadoutrelease;
}

} // namespace chart
