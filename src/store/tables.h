// store::Tables: what the data files hold, as their loaders fill it — the master and the tables a long run reads
// beside it (store::MasterTables), the name index, the lists and the ranking, commission, trade, list and key
// tables.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "store/bar.h"
#include "store/file_records.h"
#include "store/records.h"

namespace store {

// Arrays follow the files' 1-based numbering: element 0 is unused, so element i is entry or record i.
// Counts are what the loaders set; readers never go past them.

// The master and the tables that a stock's load and its terms read beside it, by code: what a long run's store
// takes of the tables (store::runstore), one copy per worker thread, so it holds nothing a run does not read.
struct MasterTables {
    // The master vemo.sys and its counters: the loader counts the counters from the master's records.
    // stock_table[1] is the header's bytes taken as a stock and is never a stock; stocks are elements 2 to
    // stock_count, in code order.
    std::vector<StockRec> stock_table;
    int stock_count = 0; // records of vemo.sys, header included
    SysHeader sys_header;
    // Counters by market and code initial (m × 100 + L; m 1 NY, 2 NA, 3 other, 9 all; L 0–25 A–Z, 26 other).
    std::vector<int> initial_counts = std::vector<int>(928);
    // Counters by market block and industry (b + c / 10, b + 50 for no industry; b 0, 50, 100, 400).
    std::vector<int> industry_counts = std::vector<int>(451);
    std::vector<int> search_counts = std::vector<int>(451); // the same, deleted stocks included

    // Trading units and company values by code, as their files hold them: a slot's company values.
    std::vector<UnitRec> unit_table; // sorted by code; nothing fills it: every stock gets the default unit
    int unit_count = 0;
    FinHeader fin_header;
    std::vector<FinRec> fin_table; // entries 1..count, then one blank entry
    AccHeader acc_header;
    std::vector<AccRec> acc_table; // entries 1..count, then one blank entry

    // The split file by code: a load's split adjustment.
    std::vector<SplitRec> split_table;
    int split_count = 0;

    // Whether the margin files hold data at all: a fact about the data folder, found at start-up.
    int margin_data_present = -1;

    // The ranking file last loaded, by code, and the dates of the ranking history copies (entry k + 1 is the date
    // of copy k, for k = 0 to date_count): the ranking position terms.
    RankHeader rank_header;
    std::array<int, 4> rank_market_counts {}; // NY, NA, other, all records read
    std::map<std::string, RankRec> rank_index; // the loaded records by code, built once per load
    std::vector<double> date_table;
    int date_count = -1;
};

// Every table the data files hold, as their loaders fill them. A rollback of a file transaction puts these back
// with the files.
struct Tables : MasterTables {
    // The name index vemo.ind and its counters, counted by its loader.
    std::vector<IndexRec> index_table;
    int index_count = 0;
    std::vector<int> name_initial_counts = std::vector<int>(1000); // m × 100 + L of the name reading

    // The deleted and added lists, as their files hold them.
    DelAddHeader deleted_header;
    std::vector<DelAddRec> deleted_table;
    DelAddHeader added_header;
    std::vector<DelAddRec> added_table;

    // Company web addresses, sorted by code, as their file holds them.
    std::vector<UrlRec> url_table;
    int url_count = 0;

    // The split lines that the split list's loader lists from the split file.
    std::vector<SplitLineRec> split_list;
    int split_list_count = 0;

    // The ranking file last loaded, whole and by market, for the ranking viewer and its exports.
    std::vector<RankRec> rank_table; // every record read, in the order the last sort left
    std::vector<RankRec> rank_ny;
    std::vector<RankRec> rank_na;
    std::vector<RankRec> rank_other;

    // Market statistics, commission, trade, watch and serial list and key files, each as its file holds it
    // (1-based like the others; element 0 is unused).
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
};

} // namespace store
