// The daily bar readout's panels and the slot geometry of the daily-based panes.
#include "chart/pointer/bar_readout.h"

#include <algorithm>
#include <cmath>

#include "chart/daily_chart.h"
#include "chart/surface.h"
#include "platform/date.h"

namespace chart {

using platform::Currency;

namespace {

// Farther from the pane's origin than any pane reaches, in pane units; a pointer beyond is read as there.
constexpr double kBeyondAnyPane = 1e12;

} // namespace

std::string panelvalue(std::string_view label, Currency value)
{
    return std::string(label) + formatright(value.to_string(), 10);
}

std::string paneldate(std::string_view label, double date) { return std::string(label) + platform::formatdate(date); }

std::string blankpanel() { return std::string(21, ' '); }

std::optional<std::array<std::string, 9>> barpanels(
    const std::vector<store::Bar>& bars, int count, int b, std::string_view change_label)
{
    // Bar 0 is never read; the array bound is checked besides count so that a count larger than
    // the array cannot index past it.
    if (b < 1 || b > count || b >= static_cast<int>(bars.size()))
        return std::nullopt;
    const store::Bar& bar = bars[static_cast<std::size_t>(b)];
    // A day without data holds prices of 0 and a volume of −1, marks that are no price: its labels stand alone.
    if (!bar.hasdata())
        return std::array<std::string, 9> { blankpanel(), blankpanel(), paneldate("日付 ", bar.date), "始値 ", "高値 ",
            "安値 ", "終値 ", std::string(change_label), "出来高 " };
    // The change stays 0 for bar 1 (p is 0, no bar) and after a day without data, whose close of 0
    // would otherwise count in full; closes 1000 then 1050 give 50.
    Currency change(0);
    const int p = b - 1;
    if (p >= 1 && bars[static_cast<std::size_t>(p)].hasdata())
        change = bar.close - bars[static_cast<std::size_t>(p)].close;
    return std::array<std::string, 9> { blankpanel(), blankpanel(), paneldate("日付 ", bar.date),
        panelvalue("始値 ", bar.open), panelvalue("高値 ", bar.high), panelvalue("安値 ", bar.low),
        panelvalue("終値 ", bar.close), panelvalue(change_label, change), panelvalue("出来高 ", bar.volume) };
}

std::optional<std::array<std::string, 9>> dailybarpanels(const store::Database& db, int b)
{
    return barpanels(db.chart.daily_bars, db.chart.daily_count, b, "前日比 ");
}

std::optional<std::array<std::string, 9>> newestbarpanels(const store::Database& db)
{
    const int b = db.daily_pos;
    // The data test is made here because barpanels would return the labels-only panels for such a
    // bar; the count bound is left to barpanels.
    if (b < 1 || b >= static_cast<int>(db.chart.daily_bars.size())
        || !db.chart.daily_bars[static_cast<std::size_t>(b)].hasdata())
        return std::nullopt;
    return dailybarpanels(db, b);
}

bool hasdailydata(const store::Database& db, int b)
{
    return b >= 1 && b <= db.chart.daily_count && b < static_cast<int>(db.chart.daily_bars.size())
        && db.chart.daily_bars[static_cast<std::size_t>(b)].hasdata();
}

void showpanels(ChartSurface& surface, const std::array<std::string, 9>& panels)
{
    for (std::size_t n = 0; n < panels.size(); ++n)
        surface.setstatuspanel(static_cast<int>(n) + 1, panels[n]);
}

SlotGeometry slotgeometry(double width, int shown, int position)
{
    SlotGeometry g;
    // The negated comparison also turns away a NaN width; the default geometry, shown 0 and
    // bar_width 0, fails valid().
    if (shown < 1 || !(width > 0) || !std::isfinite(width))
        return g;
    // The quotient is taken in float before rounding: width 600 with 80 shown gives bar_width 7.5.
    g.bar_width = Currency::from_double(static_cast<float>(width) / static_cast<float>(shown));
    g.shown = shown;
    g.position = position;
    return g;
}

int SlotGeometry::slotat(double x) const
{
    // Slots count from 1: with bar_width 7.5, x 20 gives floor 2 and slot 3, x −5 slot 1, and x
    // 700 or a non-finite quotient the last slot.
    double q = std::floor(x / bar_width.to_double());
    if (!std::isfinite(q) || q >= shown)
        return shown;
    if (q < 0)
        return 1;
    return static_cast<int>(q) + 1;
}

double SlotGeometry::centre(int slot) const
{
    // Slot 3 at bar_width 7.5 is 15 + 3.75 = 18.75, narrowed to float.
    return static_cast<float>((bar_width * (slot - 1) + bar_width / 2).to_double());
}

std::optional<PointerBar> pointerbar(
    const SlotGeometry& slots, const std::vector<store::Bar>& bars, int count, double x)
{
    if (!slots.valid())
        return std::nullopt;
    const int s = slots.slotat(x);
    // With 80 shown and position 500, slot 1 holds bar 421 and slot 80 bar 500.
    const int b = slots.barof(s);
    if (b < 1 || b > count || b >= static_cast<int>(bars.size()) || !bars[static_cast<std::size_t>(b)].hasdata())
        return std::nullopt;
    return PointerBar { s, b };
}

std::optional<int> xtoequivolumebar(const EquivolumeLayout& layout, double x, PointerState& pointer)
{
    // Both fields are set before any test, so every failing path leaves the gap and a left end of
    // 0.
    pointer.equivolume_gap_width = layout.gap;
    pointer.equivolume_bar_left = Currency(0);
    if (layout.shown < 1 || !std::isfinite(x))
        return std::nullopt;
    // Clamping bounds x before it is converted to Currency.
    const double at = std::clamp(x, -kBeyondAnyPane, kBeyondAnyPane);
    const Currency from_gap = Currency::from_double(static_cast<float>(at)) - layout.gap;
    Currency sum(0);
    // sum is the right end of the boxes so far, measured from the first box's left end, and slots
    // without a box add nothing; with gap 10 and widths 20 and 30, x 35 gives 25, below 50 but not
    // 20, so slot 2, and x 30 gives 20, the boundary, also slot 2.
    for (int j = 1; j <= layout.shown; ++j) {
        if (layout.hasbox(j))
            sum += Currency::from_units(layout.width(j));
        if (from_gap < sum) {
            // Only a pointer left of every box reaches a slot without one here.
            if (!layout.hasbox(j))
                return std::nullopt;
            pointer.equivolume_bar_left = layout.lefts[static_cast<std::size_t>(j)];
            return j;
        }
    }
    if (!layout.hasbox(layout.shown))
        return std::nullopt;
    pointer.equivolume_bar_left = layout.lefts[static_cast<std::size_t>(layout.shown)];
    return layout.shown + 1;
}

} // namespace chart
