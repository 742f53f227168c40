// The amounts the ledger shows for one entry, and the totals and valuation over the whole ledger.
#pragma once

#include <cstdint>
#include <optional>

#include "ledger/trade_math.h"
#include "store/database.h"

namespace ledger {

// The computed boxes of one entry's frame. Decimal amounts are kept as the boxes show them (a consumption tax of
// 2.6 is not rounded); sums over them are taken in fixed point on the values the boxes read back as.
struct EntryAmounts {
    bool sell_frame = false; // kinds other than 1, 2 and 103
    bool open = false; // a closing entry not yet done: valued at the latest close
    Currency price; // the latest close of an open entry, else the entry's price
    Currency shares;
    Currency amount; // price × shares
    std::int64_t fee = 0; // 手数料
    double consumption = 0; // 消費税, the commission × syouhi_zeiritu ÷ 100
    Currency settlement; // buy frame: 精算額, amount + fee + consumption
    double transaction = 0; // sell frame: 取引税
    double transfer = 0; // sell frame: 譲渡税, the gain tax of the sale or the withheld transfer tax
    Currency valuation; // sell frame: 評価額, amount less the commission and the four taxes
};

// Entry k's amounts, plan and mode taken as Terms says. A plan of 0 used becomes 1 in the entry or in
// fee_default_plan. A sale whose buy is missing from the table (only a damaged file lacks it) has no known gain,
// so its gain tax is 0. Throws std::out_of_range when k is not an entry; std::overflow_error as the routines of
// trade_math.h do.
EntryAmounts entryamounts(const Terms& terms, store::Database& db, int k);

// The seven values of the ledger's totals pass, whole numbers computed in 64 bits.
struct LedgerTotals {
    std::int64_t valuation_profit = 0; // 評価損益 of the sell part on screen
    // 銘柄損益 and 損益率 of the trade on screen; none when its buy cost is 0 (the boxes keep their text).
    std::optional<std::int64_t> trade_profit;
    std::optional<double> return_rate; // percent, already through roundrate (show it with numbertext)
    std::int64_t holdings = 0; // 全評価額: the shares still held, net of selling costs and of their profit tax
    std::int64_t holdings_profit = 0; // 全評価損益
    std::int64_t fees = 0; // 全手数料, including what selling the held shares would cost
    std::int64_t taxes = 0; // 全税金
};

// One pass over entries 1..count for the entry s on screen and v, the valuation its frame shows (the
// `valuation` of entryamounts for s, taken as a whole number with halves to even). Unsold entries are valued at
// their latest close. Entries' costs and nets are rounded here where buycost and sellproceeds floor them, and a
// sale's net deducts its gain tax under separate declaration; the gain is taxed once on the summed profit.
// Nothing when s is a buy (an odd trade number) or not an entry: no box changes. A plan of 0 used becomes 1 as
// in entryamounts. A sale without its buy in the table adds no profit and no gain tax. Partners are found
// through an index built once per pass. Throws std::overflow_error as the routines of trade_math.h do.
std::optional<LedgerTotals> torihikitotal(const Terms& terms, store::Database& db, int s, Currency v);

} // namespace ledger
