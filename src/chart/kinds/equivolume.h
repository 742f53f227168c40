// Chart 2's equivolume chart (kind 130): the daily bars as boxes from low to high whose widths follow their
// volume, on screen and on paper, and the one layout of those boxes that the screen stores for the pointer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/currency.h"
#include "store/bar.h"

namespace chart {

class ChartSurface;
struct Context;
struct PrintJob;

// Where the boxes of one draw stand, in the pane's x units (twips on screen and on paper). Slot j (1 … shown)
// holds the j-th shown bar from the left. The boxes stand side by side in slot order from the gap on, a slot
// without a box taking no room, so that the boxes of a window with data end near the pane's right edge.
struct EquivolumeLayout {
    int shown = 0; // n
    int with_data = 0; // c: the shown bars with data, those of volume 0 included
    platform::Currency pitch; // P: the pane width / n to four decimals
    platform::Currency gap; // O = (n − c) × P, where the first box starts
    // [1 … n], element 0 unused: the box's width rounded to whole units (halves to even), store::kNoValue for a
    // slot without a box (its bar has no data, or the window's total volume is 0 or less).
    std::vector<std::int32_t> widths;
    // [1 … n]: the widths of the boxes in the slots before slot j, summed (the box's left end less the gap).
    std::vector<platform::Currency> lefts;

    bool hasbox(int j) const { return width(j) != store::kNoValue; }
    // store::kNoValue outside 1 … n.
    std::int32_t width(int j) const;
    // The ends of slot j's box: gap + lefts[j], and that plus its width (its left end for a slot without one).
    platform::Currency left(int j) const;
    platform::Currency right(int j) const;
};

// The layout of the shown bars across a pane `width` units wide: slots[j − 1] is slot j's bar, a slot that holds
// no bar being a bar without data (volume −1). A box is volume × (width / n) × c / V wide, V being the summed
// volume of the bars with data, computed in double precision from the width rather than the rounded pitch.
EquivolumeLayout equivolumelayout(std::span<const store::Bar> slots, double width);

// Draws the equivolume chart in Picture2 with `position` as its newest bar and `shown` bars per screen (the fitted
// count), sets the window caption and the captions Label6 to Label12, and stores the layout in
// equivolume_layout and the newest bar's volume ratio in volume_price_value (−999 when it has none). A slot
// whose bar lies outside the series holds none, so a short series or a position outside it shows the bars that
// exist; a window without any bar with data is an empty frame on the flat-range scale.
void drawequivolume(const Context& c, ChartSurface& surface, int position, int shown);

// Prints the same chart below chart 1 on the job's page, with the title, the volume ratio (current_check 1) and
// the date range on the title's line. Stores nothing that the screen reads.
void printequivolume(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
