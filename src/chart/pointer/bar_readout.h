// The daily bar readout's status-bar panels and the geometry of the slots of a daily-based pane.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/currency.h"
#include "store/database.h"

namespace chart {

class ChartSurface;

// Panels 1 … 9 (entries 0 … 8) for daily bar b: two of 21 blanks, then "日付 " with the date as yyyy/mm/dd and
// the open, high, low, close, the change against bar b − 1 (0 for the first bar or when that bar has no data)
// and the volume, each right-aligned in ten characters. Nothing for a bar outside 1 … daily_count.
std::optional<std::array<std::string, 9>> dailybarpanels(const store::Database& db, int b);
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

} // namespace chart
