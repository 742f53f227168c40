// Chart 1, the daily price chart: candles, price scale and grid, value lines, marks, trend lines and captions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/surface.h"
#include "chart/view.h"
#include "chart/window_state.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/database.h"

namespace chart {

// The marks that chart 1 looks up per shown bar, from the chart stock's signals and splits.
struct DailyMarks {
    // The simulator's signal on a date: 0 none, 1 a buy, anything else a sell.
    std::function<int(double date)> signalkind;
    // Whether a split of the chart stock has its last day with rights on the date; `up` is set to true when
    // that split's ratio is above 1.
    std::function<bool(double date, bool& up)> splitday;
    // The daily bar index of a date, or store::kNoValue, without any message.
    std::function<int(double date)> dayindex;
};

// What a drawing of chart 1 reads.
struct DailyChartInput {
    // daily_bars, daily_count and daily_pos (the newest shown bar), the chart and second stocks' slots, the
    // chart stock's master record and its trend lines 1 … trend_line_count.
    const store::Database& db;
    const config::Settings& settings;
    const config::RegistryValues& registry;
    const DailyMarks& marks;
    int chart_kind; // chart 2's kind: the two-stock kinds 910 … 940 name both stocks in the caption
};

// The price scale of chart 1 before it is stored: the walk's range, then the fixed scale, widening, margins.
struct DailyScale {
    PriceScale scale; // high = ceiling, low = floor
    bool fixed_scale_on = false;
};
// `visible_high` and `visible_low` are the range of the shown bars and lines as gathered (the low starting
// at 99,999,999, so it stays there when nothing above 0 was seen). Without any shown price the floor is 0
// and the ceiling 100 (or the highest high); a range that would be empty gets a ceiling 100 above the floor.
DailyScale dailyscale(platform::Currency visible_high, platform::Currency visible_low, const config::Settings& settings,
    const config::RegistryValues& registry);

// Draws chart 1 on the canvas at the database's daily_pos, with `shown` bars per screen (fittedbars of
// veawday to daily_count; at least 1). Clears the canvas, sets the window caption, Label0 to Label5 and the
// status panels, stores the scale pair in the view and the legend values in the window state. Upside down
// when the view's chart_flip is set. A slot before bar 1 or after the last bar shows nothing; the draw
// never divides by zero and never yields.
void drawdailychart(const DailyChartInput& in, View& view, WindowState& window, ChartSurface& surface, int shown);
void drawdailychartnormal(const DailyChartInput& in, View& view, WindowState& window, ChartSurface& surface, int shown);
void drawdailychartflip(const DailyChartInput& in, View& view, WindowState& window, ChartSurface& surface, int shown);

// Chart 1's price-band volume in Picture3: the volume of the shown bars by the band of their close, 30 bands
// over the chart's price range (the shown highs and lows and line values, with daymargin), each as a bar from the
// left as long as its total against the largest. Stores the lines' legend values at the newest shown bar, as
// chart 1 does, from whose slots chart 1's own draw hands the bands their range.
// Upside down the lowest band is at the top. Nothing is drawn without a shown price or volume; it never yields.
void drawdailypriceband(const DailyChartInput& in, WindowState& window, ChartSurface& surface, int shown, bool flip);

} // namespace chart
