// store::Database: the in-memory state of the data store — the master tables, the lists, the chart stock's and
// the second stock's series, the display positions, and the three stock slots.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/bar.h"
#include "store/file_records.h"
#include "store/records.h"
#include "store/stock_series.h"

namespace store {

// Arrays follow the files' 1-based numbering: element 0 is unused, so element i is bar, entry or record i.
// Counts are what the loaders set; readers never go past them.
struct Database {
    // The stock master vemo.sys: stock_table[1] is the header's bytes taken as a stock and is never a stock;
    // stocks are elements 2 to stock_count, in code order.
    std::vector<StockRec> stock_table;
    int stock_count = 0; // records of vemo.sys, header included
    SysHeader sys_header;
    // Counters by market and code initial (m × 100 + L; m 1 NY, 2 NA, 3 other, 9 all; L 0–25 A–Z, 26 other).
    std::vector<int> initial_counts = std::vector<int>(928);
    // Counters by market block and industry (b + c / 10, b + 50 for no industry; b 0, 50, 100, 400).
    std::vector<int> industry_counts = std::vector<int>(451);
    std::vector<int> search_counts = std::vector<int>(451); // the same, deleted stocks included
    int menu_list_index = 0; // the sub-list last chosen in the stock list window

    // The name index vemo.ind.
    std::vector<IndexRec> index_table;
    int index_count = 0;
    std::vector<int> name_initial_counts = std::vector<int>(1000); // m × 100 + L of the name reading

    // The deleted and added lists.
    DelAddHeader deleted_header;
    std::vector<DelAddRec> deleted_table;
    DelAddHeader added_header;
    std::vector<DelAddRec> added_table;

    // Company web addresses and trading units, each sorted by code.
    std::vector<UrlRec> url_table;
    int url_count = 0;
    std::vector<UnitRec> unit_table; // nothing fills it: every stock gets the default unit
    int unit_count = 0;

    // Dates of the ranking history copies: entry k + 1 is the date of copy k, for k = 0 to date_count.
    std::vector<double> date_table;
    int date_count = -1;

    // Stock splits: split_table[1..split_count] by code; the chart and second stocks' entries (or −999).
    std::vector<SplitRec> split_table;
    int split_count = 0;
    std::vector<SplitLineRec> split_list;
    int split_list_count = 0;
    int split_day_flag = 0; // 1 when the split found has a ratio above 1, else 0
    int split_week_flag = 0;
    int split_month_flag = 0;
    int cur_split = kNoValue;
    int second_split = kNoValue;
    // The chart window's one-load manual split ratio (1 = none) and its direction (1 post-split, 2 pre-split).
    Currency split_ratio = Currency(1);
    int split_adjust_mode = 1;

    // Simulated trade dates of the chart stock.
    std::vector<SignalRec> signal_table;
    int signal_count = 0;
    int signal_next = 0;

    // Trend lines of the chart stock and of the second stock (entries 1 to 10).
    std::vector<TrendLine> trend_lines;
    int trend_line_count = 0;
    std::vector<TrendLine> second_trend_lines;
    int second_trend_line_count = 0;

    // Price files that a load found missing, damaged or holding values too large, already named to the
    // user in this run (each kind of fault and path once).
    std::set<std::string> reported_price_files;

    // Day adding in this run (true −1, false 0).
    int day_added = 0;
    int today_exists = 0;

    // Margin files: the file of the last successful slot search; whether margin data is usable at all.
    int margin_file_found = 0;
    int margin_data_present = -1;

    // The chart stock's series and the second stock's (on the same days as the chart stock's).
    StockSeries chart;
    StockSeries second;

    // The right-most bars shown in the charts and the price tables.
    int daily_pos = 0;
    int daily_pos_prev = 0; // daily_pos before the latest load or jump; 0 when no stock has been shown
    int weekly_pos = 0;
    int monthly_pos = 0;
    int daily_table_pos = 0;
    int weekly_table_pos = 0;
    int monthly_table_pos = 0;

    // ---- Ranking, company, market statistics, commission, trade, list, key and intraday files ----
    // Lists and tables are 1-based like the others; element 0 is unused.
    RankHeader rank_header;
    std::vector<RankRec> rank_table; // every record read, in the order the last sort left
    std::vector<RankRec> rank_ny;
    std::vector<RankRec> rank_na;
    std::vector<RankRec> rank_other;
    std::array<int, 4> rank_market_counts {}; // NY, NA, other, all records read
    int rank_market = 0; // the market the ranking viewer works on: 0 all, 1 NY, 2 NA, 3 other
    std::map<std::string, RankRec> rank_index; // the loaded records by code, built once per load
    std::set<std::string> rank_reported; // codes missing from the master, already reported
    FinHeader fin_header;
    std::vector<FinRec> fin_table; // entries 1..count, then one blank entry
    AccHeader acc_header;
    std::vector<AccRec> acc_table; // entries 1..count, then one blank entry
    AnaRec ana_state;
    FeeHeader fee_header;
    std::vector<FeeRec> fee_table;
    TradeHeader trade_header;
    std::vector<TradeRec> trade_table;
    WatchHeader swk_header, cwk_header, per_header;
    std::vector<WatchRec> swk_list, cwk_list, per_list;
    SerialHeader ser_header, com_header;
    std::vector<SerialRec> ser_list, com_list;
    KeyHeader key_header;
    std::vector<KeyRec> key_table = std::vector<KeyRec>(kKeyTableSize + 1);
    std::vector<Bar> intraday_bars; // 80 five-minute bars per intraday day, day 1 the oldest
    int intraday_pos = 0; // the intraday day shown
    std::vector<double> realtime_file_dates; // per intraday day: the .dat file's time when last found
    std::vector<double> realtime_file_dates2; // the same for the .adm file

    // The stock slots: cur_slot.index is cur_stock, second_slot.index second_stock, work_slot.index work_stock.
    StockSlot cur_slot;
    StockSlot second_slot;
    StockSlot work_slot;
};

} // namespace store
