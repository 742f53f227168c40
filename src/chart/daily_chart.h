// Chart 1, the daily price chart: candles, price scale and grid, value lines, marks, trend lines and captions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "chart/chart_settings.h"
#include "chart/surface.h"
#include "chart/view.h"
#include "chart/window_state.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/database.h"

namespace chart {

// The chart stock and the second stock as the captions name them.
struct CaptionStocks {
    std::string cur_stock_name;
    std::string cur_stock_code;
    int cur_stock_market = 0; // listing code 1 NY, 2 NA, 3 other
    int cur_stock_kind = 0; // kind code of its master record, 1 … 4
    std::string second_stock_name;
};

// One trend line: two dated prices, in either order of date; a start date of 0 is an empty entry.
struct TrendLineEnds {
    double start_date = 0;
    platform::Currency start_price;
    double end_date = 0;
    platform::Currency end_price;
};

// The marks that chart 1 looks up per shown bar, from the chart stock's signals, splits and trend lines.
struct DailyMarks {
    // The simulator's signal on a date: 0 none, 1 a buy, anything else a sell.
    std::function<int(double date)> signalkind;
    // Whether a split of the chart stock has its last day with rights on the date; `up` is set to true when
    // that split's ratio is above 1.
    std::function<bool(double date, bool& up)> splitday;
    // The daily bar index of a date, or store::kNoValue, without any message.
    std::function<int(double date)> dayindex;
    std::vector<TrendLineEnds> trend_lines; // entries 1 … trend_line_count at [0 … count − 1]
};

// What a drawing of chart 1 reads.
struct DailyChartInput {
    const store::Database& db; // daily_bars, daily_count and daily_pos, the newest shown bar
    const ChartSettings& settings;
    const CaptionStocks& stocks;
    const DailyMarks& marks;
};

// The price scale of chart 1 before it is stored: the walk's range, then the fixed scale, widening, margins.
struct DailyScale {
    PriceScale scale; // high = ceiling, low = floor
    bool fixed_scale_on = false;
};
// `visible_high` and `visible_low` are the range of the shown bars and lines as gathered (the low starting
// at 99,999,999, so it stays there when nothing above 0 was seen). Without any shown price the floor is 0
// and the ceiling 100 (or the highest high); a range that would be empty gets a ceiling 100 above the floor.
DailyScale dailyscale(platform::Currency visible_high, platform::Currency visible_low, const ChartSettings& s);

// The grid of a scale: the step (a power of ten times 1, 2 or 5, the range spanning 2 to 5 steps) and the
// first multiple of the step strictly above the floor.
struct GridStep {
    platform::Currency grid_step;
    platform::Currency first_grid_price;
};
GridStep gridstep(const PriceScale& scale);

// A value right-aligned in `width` characters, blanks on the left; a longer text is kept whole.
std::string formatright(const std::string& text, int width);

// Draws chart 1 on the canvas at the database's daily_pos, with `shown` bars per screen (fittedbars of
// veawday to daily_count; at least 1). Clears the canvas, sets the window caption, Label0 to Label5 and the
// status panels, stores the scale pair in the view and the legend values in the window state. Upside down
// when the view's chart_flip is set. A slot before bar 1 or after the last bar shows nothing; the draw
// never divides by zero and never yields.
void drawdailychart(const DailyChartInput& in, View& view, WindowState& window, ChartSurface& surface, int shown);
void drawdailychartnormal(const DailyChartInput& in, View& view, WindowState& window, ChartSurface& surface, int shown);
void drawdailychartflip(const DailyChartInput& in, View& view, WindowState& window, ChartSurface& surface, int shown);

} // namespace chart
