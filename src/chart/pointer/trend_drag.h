// The trend line that a Ctrl+Alt drag draws on a price pane: its start point, the rubber band that follows the
// pointer, and the line the drag gives at its release.
#pragma once

#include <optional>

#include "chart/conversions.h"
#include "chart/pointer/pointer_state.h"
#include "chart/view.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/database.h"
#include "store/records.h"

namespace chart {

// A point of the drag: the date of the bar under the pointer and the price at its height.
struct TrendPoint {
    double date = 0;
    platform::Currency price;
};

// The drag starts at `at`, the pointer standing at (x, y) in pane units: entry 1 of the trend points takes them
// (x and y rounded, halves to even), and entry 2's x and y are -999, no band standing yet.
void starttrenddrag(PointerState& ps, const TrendPoint& at, double x, double y);

// One move of the drag on `canvas`, whose exclusive-or pen the drag holds: the band that stands is drawn once more,
// which erases it, and entry 2's x and y become -999; when the pointer at (x, y) gives a point, it becomes entry 2
// (x and y rounded) and the band from entry 1 to it is drawn, solid, in `color`.
void steptrenddrag(PointerState& ps, platform::Canvas& canvas, platform::Color color,
    const std::optional<TrendPoint>& at, double x, double y);

// The line the drag gives, from entry 1 to entry 2: nothing while no band stands, or when an end's price has no y
// on the pane `height` units high or its date is no shown bar with data of pane code `pane`, `width` units wide
// (whole numbers both) with `shown` bars per screen.
std::optional<store::TrendLine> draggedtrendline(
    const store::Database& db, const View& view, const PointerState& ps, int pane, int width, int height, int shown);
// The same over the window that `series` ends at (its position), for a chart shown at its own position.
std::optional<store::TrendLine> draggedtrendline(
    const PaneSeries& series, const View& view, const PointerState& ps, int pane, int width, int height, int shown);

} // namespace chart
