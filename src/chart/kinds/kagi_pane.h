// Chart 2's Kagi chart (kind 100): the kagi line of the shown closes over a price grid, on screen and on paper.
#pragma once

#include <vector>

#include "chart/kinds/kit/print_page.h"
#include "platform/currency.h"
#include "store/database.h"

namespace chart {

class ChartSurface;
struct Context;

// The kagi levels of one window: levels[j] for slot j (1 … shown, element 0 unused), −999 where the slot has
// none; turns the reversals of the walk.
struct KagiLine {
    std::vector<platform::Currency> levels;
    int turns = 0;
    bool walked = false; // the walk ran over the window
};

// The walk over the bars of slots `first` … `shown`, the newest being the bar at `position`, at the reversal
// percentage `percent`: slots before the first bar of the series get no level. The chart draws this walk and the
// pointer readout reads it, so both show the same count and levels.
KagiLine kagiline(const store::Database& db, int percent, int position, int shown, int first);

// Draws the kagi line of the `shown` bars ending at `position` (the reversal percentage key_teiritu, the line
// only when key_check is 1) over the dotted price grid of their highest high and lowest positive low, with the
// month grid, and stores the number of reversals in kagi_value. The line runs from slot centre to slot centre
// and steps at the bar where its level changes; a bar without a level (no data) breaks it. A window without a
// price draws the empty frame and stores nothing; a flat window draws neither grid nor line.
void drawkagi(const Context& c, ChartSurface& surface, int position, int shown);

// The same chart below chart 1 on the print's page. It builds its own line and writes nothing that the screen
// reads (kagi_value stays the screen's).
void printkagi(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
