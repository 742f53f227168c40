// Lookups by code: the stock master, the name index, the address, split, unit and company tables.
#pragma once

#include <string>
#include <string_view>

#include "store/database.h"
#include "store/store_options.h"

namespace store {

enum class CodeMatch {
    Normalised, // half- and full-width blanks removed on both sides
    Exact, // the probe as given against the 8-character field as stored, trailing blanks included
};

// The position in stock_table (2 to stock_count) of the stock with this code, or −999. Searches the stock
// records only, never element 1 (the header's bytes); an empty code is never found. Changes no slot and
// shows nothing.
int findstockrecord(const Database& db, std::string_view code, CodeMatch match = CodeMatch::Normalised);
// findstockrecord's exact match for many codes that mostly come in the master's order (a file of a line per stock):
// when the master's codes ascend strictly, the stock after the last one found is tried before the search, which
// can then find no other. The master must not change while it is used.
class StockRecordFinder {
public:
    explicit StockRecordFinder(const Database& db);
    int find(std::string_view code);

private:
    const Database& db_;
    int last_ = 1;
    int usable_ = 0;
    bool ascending_ = false;
};
// The date of the newest daily bar up to `end_date` (a date value) of the stock with this code, read into a
// series of its own (loadstockseries), so that no stock slot, series, count or position of the store changes;
// 0 when the master does not hold the code or the stock has no bar. Reads random_dir; throws as the loaders do.
double lastdailydate(const Database& db, const StoreOptions& options, std::string_view code, double end_date);

// index_table must be in code order: true when an entry's 8-character code equals the probe as given.
bool findindexcode(const Database& db, std::string_view code);
// index_table must be in reading order: the first position whose reading begins with the text, or else
// the first whose leading characters sort after it (1 when the text sorts before every entry,
// index_count + 1 after every entry, 1 for an empty index).
int findindexname(const Database& db, std::string_view text);
// The probes of these are replaced by their blank-free form in place, found or not.
std::string findcompanyurl(const Database& db, std::string& code); // the address, or "" when none
int findsplit(const Database& db, std::string& code); // position in split_table, or −999
int findtradeunit(const Database& db, std::string& code); // position in unit_table, or −999
int findfinrecord(const Database& db, std::string& code); // position in fin_table, or −999
int findaccrecord(const Database& db, std::string& code); // position in acc_table, or −999
// The registered name and the name reading (50 characters each, trailing blanks kept) of the first index
// entry with the code, or "未登録" twice. The plain form compares blank-free codes and leaves the caller's
// code blank-free; the exact form compares the probe with the 8-character field as stored.
void lookupstockname(const Database& db, std::string& code, std::string& name1, std::string& name2);
void lookupstocknameexact(const Database& db, std::string_view code, std::string& name1, std::string& name2);

} // namespace store
