// The daily bar readout's status-bar panels and the geometry of the slots of a daily-based pane.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/kinds/equivolume.h"
#include "chart/pointer/pointer_state.h"
#include "platform/currency.h"
#include "store/database.h"

namespace chart {

class ChartSurface;

// A status panel's text: the label (which ends in its blank) and a value right-aligned in ten characters (a longer
// text whole), or a date as yyyy/mm/dd; a cleared panel holds 21 blanks.
std::string panelvalue(std::string_view label, platform::Currency value);
std::string paneldate(std::string_view label, double date);
std::string blankpanel();

// Panels 1 … 9 (entries 0 … 8) for bar b of `bars` (1 … count): two of 21 blanks, then "日付 " with the date as
// yyyy/mm/dd and the open, high, low, close, the change against bar b − 1 after `change_label` (0 for the first
// bar or when that bar has no data) and the volume, each right-aligned in ten characters; for a bar without data
// the date and the labels alone. Nothing for a bar outside 1 … count or the array.
std::optional<std::array<std::string, 9>> barpanels(
    const std::vector<store::Bar>& bars, int count, int b, std::string_view change_label);
// The same for daily bar b, its change labelled "前日比 ".
std::optional<std::array<std::string, 9>> dailybarpanels(const store::Database& db, int b);
// Whether daily bar b lies in 1 … daily_count (and the array) and has data.
bool hasdailydata(const store::Database& db, int b);
// The panels of the newest shown daily bar (daily_pos) when it has data, which a readout's release writes back;
// nothing for a bar without data or outside the series.
std::optional<std::array<std::string, 9>> newestbarpanels(const store::Database& db);
// Writes panels 1 … 9 in order.
void showpanels(ChartSurface& surface, const std::array<std::string, 9>& panels);

// The slots of a daily-based pane `width` units wide with `shown` bars per screen, the newest shown bar being
// `position`. Without a slot (no width, no bar) it holds no slot at all.
struct SlotGeometry {
    platform::Currency bar_width; // width / shown in single precision, to four decimals
    int shown = 0;
    int position = 0;

    bool valid() const { return shown >= 1 && bar_width > platform::Currency(0); }
    // The slot under x, held to 1 … shown.
    int slotat(double x) const;
    // The bar shown in slot s (it may lie outside the series).
    int barof(int slot) const { return slot - shown + position; }
    // The middle of slot s, in single precision as the pane takes it.
    double centre(int slot) const;
};
SlotGeometry slotgeometry(double width, int shown, int position);

// The slot under the pointer and the bar of `bars` (1 … count) shown there; nothing when the slots are not
// valid, the bar lies outside 1 … count (or the array) or has no data: the event then changes nothing.
struct PointerBar {
    int slot;
    int bar;
};
std::optional<PointerBar> pointerbar(
    const SlotGeometry& slots, const std::vector<store::Bar>& bars, int count, double x);

// The bar under x (pane units) on the equivolume chart as `layout` stands, the layout that the chart's last
// screen draw stored: the slot of the box under x, 1 … n, with a pointer left of the first box falling to slot 1
// and one on the boundary of two boxes to the right-hand one; n + 1 at or beyond the right end of the last box,
// which stands in slot n. Sets equivolume_gap_width to the layout's gap and equivolume_bar_left to the found
// box's left end less the gap (0 when none is found). A slot without a box is never returned: nothing when the
// slot there holds none (a pointer left of the boxes where slot 1 has none, right of them where slot n has
// none, or a window that traded nothing).
std::optional<int> xtoequivolumebar(const EquivolumeLayout& layout, double x, PointerState& pointer);

} // namespace chart
