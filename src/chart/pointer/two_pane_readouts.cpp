// Chart 2's two-pane readouts: the equivolume box, the reverse-watch slot and the point-and-figure column, each
// marked on both panes.
#include "chart/pointer/two_pane_readouts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/context.h"
#include "chart/conversions.h"
#include "chart/kinds/point_figure_pane.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/press_record.h"
#include "chart/surface.h"

namespace chart {

using platform::Currency;

namespace {

constexpr int kChart1 = 1;
constexpr int kChart2 = 2;
// Each pane holds one line of the readout, the first its press recorded there.
constexpr std::size_t kReadoutLine = 0;
// Panels 8 and 9 (entries 7 and 8), which the point-and-figure readout hides.
constexpr std::size_t kValueEntry = 7;
constexpr std::size_t kSecondValueEntry = 8;

int fitted(const Context& c) { return fittedbars(c.settings.chartaction.veawday, c.db.chart.daily_count, kDailyPane); }

// The box under x as the chart's last screen draw laid the boxes out: its slot held to the fitted count, chart
// 1's line at that slot's centre on chart 1 and chart 2's at the box's middle.
std::optional<TwoPaneReadout> equivolumereadout(const Context& c, const ReadoutRow& row, double x)
{
    const store::Database& db = c.db;
    WindowState& w = c.chart_window;
    const int shown = fitted(c);
    const EquivolumeLayout& layout = w.equivolume_layout;
    const std::optional<int> found = xtoequivolumebar(layout, x, w.pointer);
    if (!found || shown < 1)
        return std::nullopt;
    const int s = std::clamp(*found, 1, shown);
    const int b = s - shown + db.daily_pos;
    if (!layout.hasbox(s) || !hasdailydata(db, b))
        return std::nullopt;
    const SlotGeometry slots1 = slotgeometry(w.surface().picture(kChart1).width_twips(), shown, db.daily_pos);
    std::optional<ReadoutPanels> panels = readoutpanels(c, &row, b, s, shown);
    if (!slots1.valid() || !panels)
        return std::nullopt;
    const double x2 = static_cast<float>(layout.left(s).to_double() + layout.width(s) / 2.0);
    return TwoPaneReadout { std::move(*panels), db.chart.daily_bars[static_cast<std::size_t>(b)].date, s,
        slots1.centre(s), x2 };
}

// The slot under x as on every time-axis pane: both lines at its centre on chart 2's slots.
std::optional<TwoPaneReadout> reversewatchreadout(const Context& c, const ReadoutRow& row, double x)
{
    const store::Database& db = c.db;
    const SlotGeometry slots = chart2slots(c, db.chart.daily_count, db.daily_pos, kDailyPane);
    const std::optional<PointerBar> at = pointerbar(slots, db.chart.daily_bars, db.chart.daily_count, x);
    if (!at)
        return std::nullopt;
    std::optional<ReadoutPanels> panels = readoutpanels(c, &row, at->bar, at->slot, slots.shown);
    if (!panels)
        return std::nullopt;
    const double centre = slots.centre(at->slot);
    return TwoPaneReadout { std::move(*panels), db.chart.daily_bars[static_cast<std::size_t>(at->bar)].date, at->slot,
        centre, centre };
}

// The column under x of a build of the shown bars as the pane builds them (its own state, so the screen's build
// values stay as drawn), with the pane's column width; chart 1's line at the slot of the day the column last
// grew. A window whose build places no mark reads nothing.
std::optional<TwoPaneReadout> pointfigurereadout(const Context& c, const ReadoutRow& row, double x)
{
    const store::Database& db = c.db;
    const auto& d = c.settings.chartdisplay;
    if (d.*row.check1 != 1)
        return std::nullopt;
    const SlotGeometry slots = chart2slots(c, db.chart.daily_count, db.daily_pos, kDailyPane);
    if (!slots.valid())
        return std::nullopt;
    // The pane builds over the shown slots that hold a bar: none before bar 1, none past the series.
    const int last = std::min(db.chart.daily_count, static_cast<int>(db.chart.daily_bars.size()) - 1);
    const int n = db.daily_pos >= 1 && db.daily_pos <= last ? std::min(slots.shown, db.daily_pos) : 0;
    const PointFigureBuild b = build(c, db.daily_pos, n);
    const int columns = b.state.pointandfigure_columns;
    if (!b.built || b.marks.size() <= 1 || columns < 1 || columns >= static_cast<int>(b.columns.size()))
        return std::nullopt;
    const double width = c.chart_window.surface().picture(kChart2).width_twips();
    const double cw = cellsize(width, columns);
    if (!(cw > 0) || !std::isfinite(cw))
        return std::nullopt;
    const double q = std::floor(x / cw);
    const int column = !std::isfinite(q) || q >= columns ? columns : q < 0 ? 1 : static_cast<int>(q) + 1;
    const indicators::PointAndFigureMark& entry = b.columns[static_cast<std::size_t>(column)];

    const Currency day
        = bardatetox(db, entry.date, kDailyPane, static_cast<int>(std::nearbyint(width)), slots.shown, store::kNoValue);
    const int s = slots.slotat(day.to_double());

    TwoPaneReadout r;
    auto text = [&r](int panel, std::string t) { r.panels.text[static_cast<std::size_t>(panel - 1)] = std::move(t); };
    text(1, blankpanel());
    text(2, blankpanel());
    text(3, paneldate("日付 ", entry.date));
    text(4, panelvalue("値幅率 ", Currency(d.*row.period1)));
    // The box size and the close keep their decimals: a box of 0.35 is no box of 0.
    text(5, panelvalue("値幅値 ", b.state.pointandfigure_boxsize));
    text(6, panelvalue("ポイント数 ", Currency(entry.kind)));
    text(7, panelvalue("終値 ", entry.price));
    r.panels.visible[kValueEntry] = false;
    r.panels.visible[kSecondValueEntry] = false;
    r.date = entry.date;
    r.slot = column;
    r.x1 = slots.centre(s);
    r.x2 = columncentre(cw, column);
    return r;
}

// Writes the readout and places its lines, chart 1's first: the press starts them, a move steps each from the x
// the record holds (a right-button move may have put chart 2's at a slot centre).
void showreadout(const Context& c, const TwoPaneReadout& r, bool press)
{
    PointerState& ps = c.chart_window.pointer;
    ChartSurface& surface = c.chart_window.surface();
    writereadout(c, r.panels, r.date, press);
    const platform::Color color = c.settings.chartcommoncolor.chartmoveline_color;
    for (auto [pane, x] : { std::pair { kChart1, r.x1 }, std::pair { kChart2, r.x2 } }) {
        if (press)
            movelinestart(ps, surface, pane, x, color);
        else
            movelinestep(ps, surface, pane, kReadoutLine, x);
    }
    ps.cursor_slot = r.slot;
    if (c.view.chart_kind == kind_equivolume) {
        ps.equivolume_line_left = ps.equivolume_bar_left;
        ps.equivolume_line_gap = ps.equivolume_gap_width;
    }
}

} // namespace

std::optional<TwoPaneReadout> twopanereadout(const Context& c, double x)
{
    const ReadoutRow* row = readoutrow(c.view.chart_kind);
    if (!row)
        return std::nullopt;
    switch (row->rule) {
    case ReadoutRule::equivolume:
        return equivolumereadout(c, *row, x);
    case ReadoutRule::reversewatch:
        return reversewatchreadout(c, *row, x);
    case ReadoutRule::pointandfigure:
        return pointfigurereadout(c, *row, x);
    default:
        return std::nullopt;
    }
}

void twopanereadoutpress(const Context& c, const PointerEvent& e, Chart2Press)
{
    if (const std::optional<TwoPaneReadout> r = twopanereadout(c, e.x)) {
        showreadout(c, *r, true);
        c.chart_window.pointer.readout_mode = true;
    }
}

void twopanereadoutmove(const Context& c, const PointerEvent& e, Chart2Move)
{
    if (const std::optional<TwoPaneReadout> r = twopanereadout(c, e.x))
        showreadout(c, *r, false);
}

void addtwopanereadouts(Chart2PointerTable& t)
{
    for (const ReadoutRow& r : kReadoutRows)
        if (twopanerule(r.rule)) {
            t[r.press] = &twopanereadoutpress;
            t[r.move] = &twopanereadoutmove;
        }
}

} // namespace chart
