// store::WindowState: what the windows show and what this session has done — the stock slots, the chart and second
// stocks' series and what goes with them, the display positions, and the session's reports and flags.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "store/bar.h"
#include "store/records.h"
#include "store/stock_series.h"

namespace store {

// Arrays are 1-based like the tables': element 0 is unused. No file holds these as they are; a long run's store
// takes only the part of them that its loads read.
struct WindowState {
    // The stock slots: cur_slot.index is cur_stock, second_slot.index second_stock, work_slot.index work_stock.
    // The user (or a routine that moves a slot on purpose) chooses them.
    StockSlot cur_slot;
    StockSlot second_slot;
    StockSlot work_slot;

    // The chart stock's series and the second stock's (on the same days as the chart stock's): loaded for the
    // stocks in the slots.
    StockSeries chart;
    StockSeries second;

    // The right-most bars shown in the charts and the price tables: where the user has scrolled to.
    int daily_pos = 0;
    int daily_pos_prev = 0; // daily_pos before the latest load or jump; 0 when no stock has been shown
    int weekly_pos = 0;
    int monthly_pos = 0;
    int daily_table_pos = 0;
    int weekly_table_pos = 0;
    int monthly_table_pos = 0;

    // The split found for the chart and second stocks (or −999) by their latest load, and its flags.
    int split_day_flag = 0; // 1 when the split found has a ratio above 1, else 0
    int split_week_flag = 0;
    int split_month_flag = 0;
    int cur_split = kNoValue;
    int second_split = kNoValue;
    // The chart window's one-load manual split ratio (1 = none) and its direction (1 post-split, 2 pre-split): the
    // user sets them for a load.
    Currency split_ratio = Currency(1);
    int split_adjust_mode = 1;

    // Simulated trade dates of the chart stock: read for the stock shown.
    std::vector<SignalRec> signal_table;
    int signal_count = 0;
    int signal_next = 0;

    // Trend lines of the chart stock and of the second stock (entries 1 to 10): read for the stocks shown.
    std::vector<TrendLine> trend_lines;
    int trend_line_count = 0;
    std::vector<TrendLine> second_trend_lines;
    int second_trend_line_count = 0;

    // The intraday days of the stock shown (80 five-minute bars per day, day 1 the oldest) and the day shown.
    std::vector<Bar> intraday_bars;
    int intraday_pos = 0;

    // The sub-list last chosen in the stock list window, and the market the ranking viewer works on (0 all, 1 NY,
    // 2 NA, 3 other): the user's choices.
    int menu_list_index = 0;
    int rank_market = 0;

    // Faults already named to the user in this session, each once: price files that a load found missing, damaged
    // or holding values too large (each kind of fault and path once), and ranking codes missing from the master.
    std::set<std::string> reported_price_files;
    std::set<std::string> rank_reported;

    // What this session has found or done: day adding (true −1, false 0), the margin file of the last successful
    // slot search, and per intraday day the .dat and .adm files' times when last found.
    int day_added = 0;
    int today_exists = 0;
    int margin_file_found = 0;
    std::vector<double> realtime_file_dates;
    std::vector<double> realtime_file_dates2;
};

} // namespace store
