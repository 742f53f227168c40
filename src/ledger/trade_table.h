// Walking the trade table: partners, neighbouring trades, sides and kinds, and the cash of the header.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/prompter.h"
#include "store/database.h"

namespace ledger {

// Trade kinds: the opening entry of new-trade item i (from 0) has kind i + 1, its closing entries i + 101.
inline constexpr int kCashBuy = 1; // 買い（現物）, the only kind the ledger creates
inline constexpr int kCashSale = 101;
inline constexpr int kBuyItem2 = 2;
inline constexpr int kSaleItem2 = 102;
inline constexpr int kShortSale = 3; // sold first, bought back by its closing entry
inline constexpr int kBuyBack = 103;

// Kinds 1, 2 and 103 are buys; every other kind is shown and counted as a sale.
bool buyside(int kind);
// A trade date of 0 or −1 is not set: the entry has not happened yet.
bool dateunset(double trade_date);

// The entries that can be read: 1 .. the header's count, at most what the table holds; 0 for none.
int tradecount(const store::Database& db);

// The index of the first entry, from 1, whose trade number is that of the other side of entry k's trade (the
// opening entry from a closing one, the first closing entry from the opening one); 0 when k is not an entry or
// no entry carries that number.
int torihikipair(const store::Database& db, int k);
// The index of the first entry whose trade number is entry k's plus 2 × step (step +1 or −1), raised to 1
// when below it: the same side of the next or previous trade; 0 when k is not an entry or none carries it.
int torihikistep(const store::Database& db, int k, int step);

// The first entry of every trade number, built once for a pass over the whole table (a ledger of m entries
// would otherwise cost m² comparisons). Valid while the table's entries and count stay as they were.
class TradeIndex {
public:
    explicit TradeIndex(const store::Database& db);
    // The first entry with the trade number, or 0.
    int first(int trade_number) const;
    // torihikipair and torihikistep, answered from the index.
    int pair(int k) const;
    int step(int k, int direction) const;

private:
    const store::Database& db_;
    int count_ = 0;
    int lowest_ = 0; // trade number of first_[0]
    std::vector<int> first_;
};

// The cash 全現金 is a 32-bit whole amount in the file: stores `cash` in the header when it fits, else refuses
// with a message (title platform::kProductTitle) and leaves the header as it was. True when stored.
bool setcash(store::TradeHeader& header, std::int64_t cash, platform::Prompter& prompter);

} // namespace ledger
