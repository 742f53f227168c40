// The entries of the store's files and tables as the program holds them in memory.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/currency.h"
#include "platform/recordfile.h"

namespace store {

using platform::Currency;

// Texts of fixed-width fields are held as UTF-8 of the whole field, trailing blanks included, so that the
// exact 8-character code comparisons and the full-width sorts see what the file holds.

// Record 1 of vemo.sys. `raw` keeps the record as read, so a writer changes only its own fields and the
// reserved bytes go back as they were.
struct SysHeader {
    platform::Record raw { 52 };
    int first_price_file = 0;
    int last_price_file = 0;
    int last_file_days = 0; // 1 to 100: trading days used in the newest price file
    int first_margin_file = 0;
    int last_margin_file = 0;
};

// A stock record of vemo.sys (records 2 onward).
struct StockRec {
    std::string code; // 8 characters, left-aligned, blank-padded
    int data_record = 0; // the stock's record in every price, margin, ranking and trend-line file
    int market = 0; // listing code: 1 NY, 2 NA, 3 other markets
    int kind = 0; // finer listing kind, 1 to 4
    int industry = 0; // 10, 20, … 330; 500 (listing codes 1–3) or 0 (others) without an industry after a load
    int rank = 0;
    std::string name; // registered name, 16-byte field
    int deleted = 0; // −1 when the code is in the deleted list, else 0
    std::string reading; // name reading, 16-byte field
};

// An entry of vemo.ind.
struct IndexRec {
    std::string name; // registered company name, 50-byte field
    std::string reading; // name reading, 50-byte field: the key of the company-name order
    std::string code; // 8 characters
    int stock_index = 0; // element number in stock_table when the entry was last written
    std::string raw {}; // the entry's bytes as read (empty for one made in memory), kept for its rewrite
};

// Record 1 of vemo.del and vemo.add.
struct DelAddHeader {
    platform::Record raw { 28 };
    int count = 0;
};

// An entry of vemo.del or vemo.add.
struct DelAddRec {
    std::string code; // 8 characters
    std::string name; // 16-byte field
    int counter = 0; // vemo.del: updates in which the stock had no price
    int mark = 0; // vemo.del: −1 or 0
    std::string raw {}; // the entry's bytes as read (empty for one made in memory), kept for its rewrite
};

struct UrlRec {
    std::string code; // as in the file
    std::string address; // 80 characters, blank-padded
};

struct Split {
    Currency ratio; // above 1 a split, below 1 a consolidation
    double date = 0; // last day with rights
};

// One stock's splits; splits[1..count] (element 0 unused), newest first after loading.
struct SplitRec {
    std::string code;
    int count = 0;
    std::vector<Split> splits { Split {} };
};

// A line of the split file as the saver writes it.
struct SplitLineRec {
    std::string code;
    std::string name; // 16 characters
    Currency ratio;
    double date = 0;
};

struct SignalRec {
    double date = 0;
    int kind = 0; // 1 a buy, 2 a sell
};

struct TrendLine {
    double start_date = 0; // 0 marks an empty entry
    Currency start_price;
    double end_date = 0;
    Currency end_price;
};

// The margin balances that belong to one weekly or monthly bar.
struct MarginBar {
    double date = 0; // the reporting date of the margin week
    Currency sell; // 売り残
    Currency buy; // 買い残
};

struct UnitRec {
    std::string code; // 8 characters
    int unit = 0;
};

// A stock slot: the chart stock, the second stock or the working stock.
struct StockSlot {
    int index = 0; // position in stock_table (cur_stock, second_stock, work_stock)
    int record = 0; // data record number
    std::string name;
    int market = 0;
    std::string code;
    int rank = 0;
    int unit = 0;
    std::array<Currency, 9> fin {}; // the nine company values in FinRec order
    int acc = 0; // entry in acc_table, or −999
};

} // namespace store
