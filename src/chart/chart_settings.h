// chart::ChartSettings: the settings-file keys and registry values that the chart window and chart 1 read.
#pragma once

#include <string>

#include "platform/canvas.h"
#include "platform/currency.h"

namespace chart {

using platform::Color;
using platform::rgb;

// Each member is named after its key or registry value and starts at its default. Colours are red, green, blue.
struct ChartSettings {
    // Bars per screen (60 … 300 in steps of 60) and per page (1 … veawday).
    int veawday = 240;
    int moveday = 120;
    int chart2_defalt = 40; // chart-2 kind of a first display at a date
    int chartsub_select = 1; // sub-chart of the weekly and monthly panes: 1 volume, 2 margin balance
    int toolbar_check = 1;
    int meigaralistshow_number = 32;
    int daymovetimer = 0; // seconds between the pages of the held paging buttons

    // Chart 1.
    int chartgappercent = 0; // candle inset in percent of a slot; used only from 1 to 30
    int dayidou1_check = 1, dayidou2_check = 1, dayidou3_check = 0;
    int dayidou1_number = 25, dayidou2_number = 75, dayidou3_number = 200; // periods in bars
    Color dayidou1_color = rgb(0, 255, 0), dayidou2_color = rgb(255, 255, 0), dayidou3_color = rgb(255, 0, 255);
    int daykairi_check = 0;
    int daykairi_ritu = 10; // envelope width in percent
    Color daykairi_color = rgb(0, 0, 255);
    int daymargin = 0; // percent of the price itself added above the ceiling and below the floor
    int entryday_check = 1;
    int bunkatsu_auto_check = 1;
    int bunkatsu_line_chart = 0;

    // Colours of every chart pane and of the captions.
    Color chartbase_color = rgb(0, 0, 0);
    Color chartchar_color = rgb(255, 255, 255);
    Color chartline_color = rgb(128, 128, 128);
    Color chartfixbase_color = rgb(240, 240, 240);
    Color chartfixchar_color = rgb(0, 0, 0);
    Color chartup_color = rgb(255, 0, 0);
    Color chartdown_color = rgb(0, 255, 255);
    Color chartmoveline_color = rgb(64, 255, 255);
    Color charttrendline_color = rgb(64, 255, 255);
    // Market caption by listing code 1 NY, 2 NA, other.
    Color mnunyse_color = rgb(255, 0, 0), mnunasdaq_color = rgb(0, 255, 255), mnunasdaq_nm_color = rgb(255, 255, 255);
    // Stock caption by kind code 1 … 4, other.
    Color mnunyse_other_color = rgb(0, 255, 0), mnunew_york_color = rgb(255, 255, 0);
    Color mnu_nasdaq_sc_color = rgb(255, 0, 0), mnunew_york_other_color = rgb(64, 255, 255);
    Color mnuchar_color = rgb(255, 255, 255);

    // Registry values: the pane split and the list pane, chart 2's remembered choices, the second stock, the
    // fixed price scale, the intraday days kept and the trend lines.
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
