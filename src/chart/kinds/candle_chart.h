// Chart 2's candle charts on screen: the weekly (kind 20) and monthly (kind 30) candles under three moving averages
// and an envelope, with split marks, the user's trend lines and a volume or margin-balance sub-pane beneath.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/conversions.h"
#include "chart/window_state.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "indicators/series.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/bar.h"
#include "store/database.h"
#include "store/records.h"

namespace chart {

class ChartSurface;
struct Context;

// Where a candle chart starts a period line: at the first month change in the window and then every third month
// after it ("yymm"), at every change of year ("yyyy"), or at every change of month ("yymm").
enum class Separator { quarterly, yearly, monthly };

// One average line's settings and the legend value it keeps.
struct CandleAverage {
    int config::Settings::ChartDisplay::*check;
    int config::Settings::ChartDisplay::*number;
    int config::Settings::ChartDisplay::*color;
    platform::Currency WindowState::*legend;
};

// What tells one candle chart from another: its series and their store fields, its settings names, the pane code
// its scale is stored under (and the conversions read) and its period separators.
struct CandleChart {
    int pane = 0; // PaneCode
    int kind = 0; // chart_kind while it is shown
    std::string_view title; // Label7
    indicators::Series series = indicators::Series::weekly;
    const std::vector<store::MarginBar> store::StockSeries::*margin
        = nullptr; // same index as the bars; none: no balances
    const std::vector<store::TrendLine> store::Database::*trend_lines = nullptr;
    const int store::Database::*trend_line_count = nullptr;
    int (*bar_of_date)(const store::Database& db, double date) = nullptr; // the trend lines' index lookup
    bool (*issplit)(store::Database& db, double date, int index) = nullptr; // a split in that bar's period
    const int store::Database::*split_flag = nullptr; // 1 when that split's ratio is above 1
    Separator separator = Separator::quarterly;
    std::array<CandleAverage, 3> averages {};
    int config::Settings::ChartDisplay::*envelope_check = nullptr;
    int config::Settings::ChartDisplay::*envelope_rate = nullptr; // percent; always on the first average's period
    int config::Settings::ChartDisplay::*envelope_color = nullptr;
    platform::Currency WindowState::*envelope_up = nullptr;
    platform::Currency WindowState::*envelope_down = nullptr;
    platform::Currency WindowState::*margin_sell = nullptr;
    platform::Currency WindowState::*margin_buy = nullptr;
    int config::RegistryValues::*fixed_scale_chart = nullptr; // 1: the fixed price scale applies to this chart
    const int store::Database::*split_index = &store::Database::cur_split; // the stock's split-table entry
    bool subpane = true; // a volume or margin-balance sub-pane beneath the candles
    // The registration date marked on the chart (a dash-dot line at its bar when entryday_check is 1); none: no line.
    const double WindowState::*mark_date = nullptr;
    // Writes the captions of the stock shown after the chart's own; none: the chart stock's caption alone.
    void (*captions)(const Context& c, ChartSurface& surface) = nullptr;
    // A window without any bar with data is an empty frame: the axes alone, no price grid and no range labels.
    bool blank_without_data = false;
};

// The weekly and monthly charts of the chart stock.
const CandleChart& weeklycandles();
const CandleChart& monthlycandles();

// The slots of one drawing of a candle chart, on screen or on paper: `shown` slots (the fitted count, at least 1)
// right-aligned on the bar at `position`, which moves back to the newest bar when it lies past the series. Slot j
// (1 = leftmost) holds bar position − shown + j; a slot before bar 1 holds none.
class CandleWindow {
public:
    CandleWindow(const store::Database& db, int position, int shown, const CandleChart& chart);
    int shown() const { return shown_; }
    int position() const { return position_; }
    int count() const { return count_; }
    // The series index of slot j, and whether that bar exists.
    int index(int j) const { return position_ - shown_ + j; }
    bool exists(int j) const { return j >= 1 && j <= shown_ && index(j) >= 1 && index(j) <= position_; }
    // Only for a slot that exists.
    const store::Bar& bar(int j) const { return bars_[static_cast<std::size_t>(index(j))]; }
    // The margin balances of slot j's bar: zeros for a chart without balances or a bar beyond them.
    store::MarginBar margin(int j) const;
    // The bars ending at the window's newest one, as the trend lines are clipped and placed.
    PaneSeries series() const { return { &bars_, count_, position_ }; }

private:
    const store::Database& db_;
    const CandleChart& chart_;
    const std::vector<store::Bar>& bars_;
    int count_;
    int shown_;
    int position_;
};

// The price area's share of a candle chart while a sub-pane is shown, on screen and on paper.
inline constexpr double kCandlePriceShare = 0.7;
// The volume bars fill the middle half of their slot.
inline constexpr int kVolumeBarQuarters = 4;

// Where the low of a sub-pane range starts: above any volume or balance, so a window without one keeps it.
inline constexpr platform::Currency kSubLowStart { 99999999 };

// A sub-pane's range, gathered value by value with strict comparisons: the top starts at 0, the bottom at
// 99,999,999.
struct SubRange {
    platform::Currency high { 0 };
    platform::Currency low = kSubLowStart;
    void add(platform::Currency v)
    {
        if (v > high)
            high = v;
        if (v < low)
            low = v;
    }
    // Equal ends are moved apart by a tenth each.
    void widen()
    {
        if (high == low) {
            high = high + high / 10;
            low = low - low / 10;
        }
    }
    bool plottable() const { return high > low; }
};

// One average or envelope line of a candle chart at the window's slots.
struct CandleLine {
    bool shown = false;
    platform::Color color = 0;
    std::vector<platform::Currency> values; // slot 1 … shown; element 0 unused; −999 where there is none
    platform::Currency at(int j) const;
};

// What one drawing of a candle chart shows, the same on screen and on paper: the lines at the slots, the price
// scale, and the sub-pane's ranges and choice. Computed afresh for each drawing from the window's bars and the
// settings; nothing of it is stored.
struct CandleValues {
    std::array<CandleLine, 3> averages;
    CandleLine upper; // the envelope, on the first average's period
    CandleLine lower;
    // The shown highs, positive lows and line values, or the fixed scale when it is in force for this chart,
    // fitted by the kit's flat-range rule (PriceRange::fitted).
    PriceScale scale;
    bool fixed = false; // the fixed price scale is in force: candles and segments outside it are left out
    platform::Currency fixed_low;
    platform::Currency fixed_high;
    SubRange volume; // volumes of 0 and more; equal ends widened, the floor 0 with dekidaka_zero_base_check
    SubRange balances; // both balances of every shown bar; 0 to 0 when the window has none
    bool volume_mode = true; // Chart2SubchartDefault 1: volume under the candles; else the margin balances
    bool margin_shown = false; // margin mode and a balance other than 0
    bool dropped = false; // no sub-pane: the prices take the whole pane

    std::array<const CandleLine*, 5> lines() const
    {
        return { &averages[0], &averages[1], &averages[2], &upper, &lower };
    }
    bool priceplottable() const { return scale.high > scale.low; }
    bool withinfixed(platform::Currency v) const { return !fixed || (v >= fixed_low && v <= fixed_high); }
};

// The value pass of a candle chart over `window`: each line switched on, from its whole-series path (or bar by
// bar, −999 where the indicator refuses), the ranges and the scale adjustments. Writes nothing.
CandleValues candlevalues(const store::Database& db, const config::Settings& settings,
    const config::RegistryValues& registry, const CandleWindow& window, const CandleChart& chart);

// The label of the period line between neighbouring bars a and b, or nothing where none stands: a yearly chart
// marks every change of year ("yyyy"); a quarterly one the first change of month in the window and then the
// change into the third month after the last marked one ("yymm"). `last_month` is that month (0 before the
// first mark) and moves on with each mark. The year counts too, so bars a whole year apart still change month.
std::optional<std::string> separatorlabel(
    Separator separator, const store::Bar& a, const store::Bar& b, int& last_month);

// The stacked margin bar of one slot: the stretch between the two balances takes the larger side's colour (the
// sell side's when they are equal), the column from the base up to the smaller balance the other side's colour.
struct MarginColumn {
    platform::Currency smaller;
    platform::Color span_color = 0;
    platform::Color base_color = 0;
};
MarginColumn margincolumn(const store::MarginBar& m, platform::Color sell_color, platform::Color buy_color);

// Draws `chart` with its newest bar at `position`, `shown` (the fitted count) bars per screen, right-aligned: a
// slot whose bar lies outside the series stays empty, a position beyond the series shows its newest bar, one
// below 1 an empty frame. Stores the price scale under the chart's pane code, lower_price_height and
// lower_price_top, margin_pane_shown and the legend values at the newest bar.
void drawcandlechart(const Context& c, ChartSurface& surface, int position, int shown, const CandleChart& chart);

void drawweeklychart(const Context& c, ChartSurface& surface, int position, int shown);
void drawmonthlychart(const Context& c, ChartSurface& surface, int position, int shown);

} // namespace chart
