// store::Database: the in-memory state of the data store — the master tables, the bar arrays and their counts.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/bar.h"
#include "store/file_records.h"

namespace store {

// Arrays follow the files' 1-based numbering: element 0 is unused, so element i is bar or record i.
struct Database {
    // Bar arrays of the chart stock and of the second stock (on the same days as daily_bars).
    std::vector<Bar> daily_bars;
    std::vector<Bar> weekly_bars;
    std::vector<Bar> monthly_bars;
    std::vector<Bar> second_daily_bars;
    std::vector<Bar> second_weekly_bars;
    std::vector<Bar> second_monthly_bars;
    int daily_count = 0; // shared by both stocks' daily arrays
    int weekly_count = 0;
    int monthly_count = 0;

    // The right-most bars shown in the charts and the price tables.
    int daily_pos = 0;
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
};

} // namespace store
