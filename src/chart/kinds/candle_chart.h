// Chart 2's candle charts on screen: the weekly (kind 20) and monthly (kind 30) candles under three moving averages
// and an envelope, with split marks, the user's trend lines and a volume or margin-balance sub-pane beneath.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "chart/window_state.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "indicators/series.h"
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
    const std::vector<store::MarginBar> store::Database::*margin = nullptr; // same index as the bars; none: no balances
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

// Draws `chart` with its newest bar at `position`, `shown` (the fitted count) bars per screen, right-aligned: a
// slot whose bar lies outside the series stays empty, a position beyond the series shows its newest bar, one
// below 1 an empty frame. Stores the price scale under the chart's pane code, lower_price_height and
// lower_price_top, margin_pane_shown and the legend values at the newest bar.
void drawcandlechart(const Context& c, ChartSurface& surface, int position, int shown, const CandleChart& chart);

void drawweeklychart(const Context& c, ChartSurface& surface, int position, int shown);
void drawmonthlychart(const Context& c, ChartSurface& surface, int position, int shown);

} // namespace chart
