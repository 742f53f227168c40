// chart::ChartSettings: the registry values and start-up state that the chart window and chart 1 read.
#pragma once

#include <string>

#include "platform/currency.h"

namespace chart {

// The registry values and start-up state that the chart window reads, each named as the registry names it and
// starting at its default.
struct ChartSettings {
    // The pane split and the list pane, chart 2's remembered choices, the second stock, the fixed price scale,
    // the intraday days kept and the trend lines.
    platform::Currency Chart1Hiritu = platform::Currency::from_raw(5000);
    bool ChartList = true;
    int Chart2Default = 40;
    int Chart2SubchartDefault = 1; // 1 volume, 2 margin balance, 3 composite
    int Chart2DataDefault = 1; // 1 daily, 2 weekly, 3 monthly table
    std::string SearchMeigaraCode2Default = "^DJI";
    bool FixKabukaScale = false;
    platform::Currency FixKabukaTakane = platform::Currency(1000);
    platform::Currency FixKabukaYasune = platform::Currency(500);
    int FixKabukaChart = 1;
    int DaytimeFilecount = 3;
    bool ShowTrendline = false;

    // Set by the start-up: the caption rows' share of the height, and chart 2 following chart 1's date.
    platform::Currency chart_gap_ratio = platform::Currency::from_raw(500);
    bool chart2_sync = true;
};

} // namespace chart
