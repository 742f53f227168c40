// Printed chart 1 after its scale and grid: the bar loop (month axis, lines, entry-day and split lines, candles,
// date range, signal marks), the trend lines and the page finish.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "chart/daily_chart.h"
#include "chart/view.h"
#include "chart/window_state.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/database.h"

namespace chart {

// The print window and page geometry of one printing of chart 1, as the page set-up and the scale step leave
// them. Every array is 1-based over the window (element 0 unused) and holds `shown` + 1 elements; a line
// array holds store::kNoValueCurrency where the line has no value at that bar.
struct DailyPrintPage {
    int shown = 0; // bars on the page (the fitted veawday)
    int position = 0; // daily_bars index of the rightmost bar of the page
    std::vector<store::Bar> bars; // print_bars: copies of the page's bars, also those without data
    std::array<std::vector<platform::Currency>, 3> ma; // print_ma1 … print_ma3 (read only while shown)
    std::vector<platform::Currency> envelope_upper, envelope_lower;
    std::vector<int> signals; // the simulator's signal kind per bar: 0 none, 1 buy, anything else a sell
    PriceScale scale; // print_scale_high (high) and print_scale_low (low)
    bool fixed_scale = false; // the fixed scale of FixKabukaYasune … FixKabukaTakane is in force
    double page_width = 0; // Wd, twips
    platform::Currency pane_height; // H, twips
    int gap = 0; // G, twips
    platform::Currency bar_width; // w
    platform::Currency body_gap; // g
    bool flip = false; // the upside-down form
};

// What the printed steps read besides the page.
struct DailyPrintInput {
    // daily_bars (for the trend lines' clipping) and the chart stock's trend lines 1 … trend_line_count.
    const store::Database& db;
    const config::Settings& settings;
    const config::RegistryValues& registry; // ShowTrendline and the fixed scale's bounds
    const DailyMarks& marks; // split days and the quiet day lookup (the signals are already in the page)
    const WindowState& window; // mark_date, signal_marks_shown, chart1_extra_view
    bool print_color = false; // the user chose to print the configured colours
};

// Page y of a price: the scale's low at 0 and its high at H, the other way round upside down; single
// precision as the printer takes it. The scale must not be empty.
double printpricetoy(const DailyPrintPage& page, platform::Currency price);

// Whether a printable price range exists: every later step places prices on it.
bool printrangeusable(const DailyPrintPage& page);

// The bar loop, left to right. Draws nothing without a usable range. Leaves the draw style solid.
void printdailybars(const DailyPrintInput& in, const DailyPrintPage& page, platform::Canvas& canvas);

// The chart stock's trend lines, placed and clipped with the page's own scale and window. A line whose date is
// not among the daily bars is left out without a word.
void printtrendlines(const DailyPrintInput& in, const DailyPrintPage& page, platform::Canvas& canvas);

// The two edge labels, the pane's bottom and left edges and, in the extended view, the last-close line (only
// when the close lies inside the printed range). The printed price-band volume follows it in the extended view.
void printdailychartfinish(const DailyPrintInput& in, const DailyPrintPage& page, platform::Canvas& canvas);

} // namespace chart
