// Chart 2's price-band volume panes in Picture4: over the second stock's daily chart, the weekly and the monthly
// chart, shown while Shift and the left button are held on chart 2's title.
#pragma once

#include "chart/surface.h"
#include "chart/window_state.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "store/database.h"

namespace chart {

// What a price-band pane of chart 2 reads.
struct PriceBandInput {
    const store::Database& db;
    const config::Settings& settings;
    const config::RegistryValues& registry; // Chart2SubchartDefault: 1 volume under the weekly and monthly charts
};

// The second stock's daily bars that chart 2 shows, ending at `position` (second_pos while chart 2 is unlinked,
// else daily_pos), fitted to daily_count. Draws the bands of the second stock's range, without daymargin and
// never upside down, and stores the envelope's legend values at the newest bar (−999 when off). A second stock
// not loaded leaves the pane shown and empty.
void drawsecondpriceband(const PriceBandInput& in, WindowState& window, ChartSurface& surface, int position);

// The weekly (at weekly_pos) and monthly (at monthly_pos) panes: their own series, lines and envelope, fitted as
// those charts are (at least 30 bars), without margin and never upside down. Picture4's laid-out height goes to
// priceband_saved_height; the pane is shortened to 0.7 of it while the sub-pane under the chart has data in the
// window (volume above 0, or a margin balance not 0), and the boxes fit the shortened pane.
void drawweeklypriceband(const PriceBandInput& in, WindowState& window, ChartSurface& surface, int position);
void drawmonthlypriceband(const PriceBandInput& in, WindowState& window, ChartSurface& surface, int position);

} // namespace chart
