// The market statistics of a ranking run: each stock's latest bar of the run's period added into ana_state by
// listing market, industry and price band.
#pragma once

#include "platform/currency.h"
#include "store/database.h"

namespace update {

// The bands of the statistics: 1 to 21 by the close; 0 for a close below 0, which no band holds.
inline constexpr int kFirstPriceBand = 1;
inline constexpr int kLastPriceBand = 21;
int priceband(platform::Currency close);

// The ranges a run clears before it adds its stocks: listing codes 1–3, industry indexes 1–33 and bands 1–21,
// their rise and fall counts and volume and turnover sums. Element 0 and industries 34–50 keep what they held.
inline constexpr int kFirstClearedIndustry = 1;
inline constexpr int kLastClearedIndustry = 33;
void clearmarketstats(store::AnaRec& stats);

// The mark of a vemo.del entry whose stock is delisted (0: the entry only counts days without a price).
inline constexpr int kDelistedMark = -1;

// Whether a master record counts as a stock in the statistics: index symbols ("^…") and records whose `deleted`
// is set do not, since an index's volume would swamp the market's and a delisted stock trades no more.
bool countsinmarketstats(const store::StockRec& stock);

// The master record as the statistics take it: `deleted` set only when the stock's vemo.del entry (db's deleted
// list) is marked kDelistedMark. The master flags every entry, but most only count days without a price: such a
// stock is still traded.
store::StockRec marketstatstock(const store::Database& db, const store::StockRec& stock);

// Adds one stock's latest bar of a series (`before` the bar before it, nullptr when the series holds one bar):
// a rise or a fall where both bars have data and the closes differ, and the latest bar's volume and turnover
// ((high + low) / 2 × volume, rounded to four decimals with ties to even) where it has data. A stock that
// countsinmarketstats refuses, or whose listing code (outside 1–3), industry index (code / 10, outside 0–50) or
// close (negative) one of the breakdowns cannot place, adds nothing anywhere. Throws std::overflow_error when a
// sum leaves the Currency range (the record is then partly added).
void addmarketstat(
    store::AnaRec& stats, const store::StockRec& stock, const store::Bar& latest, const store::Bar* before);

// The latest bar of the loaded daily, weekly or monthly series of the stock at master position `stock` (2 to
// stock_count; std::out_of_range otherwise) added to db.ana_state, the stock taken through marketstatstock. A
// series without a bar adds nothing.
void marketstatdaily(store::Database& db, int stock);
void marketstatweekly(store::Database& db, int stock);
void marketstatmonthly(store::Database& db, int stock);

} // namespace update
