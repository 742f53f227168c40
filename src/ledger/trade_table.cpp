// Lookups over the trade table and the checked store of the header's cash.
#include "ledger/trade_table.h"

#include <algorithm>
#include <limits>

#include "platform/prompter.h"

namespace ledger {

namespace {

// Finds entries of the 1-based trade table by trade number: the two entries of a trade hold the
// numbers 2n − 1 and 2n, and a step of one moves the number by a whole trade of two. torihikipair
// and torihikistep scan the table on every call, while TradeIndex maps numbers to the lowest-index
// entry once for repeated lookups over an unchanged table. tradecount bounds every index by both
// the header count and the entries held. setcash checks the 32-bit range before storing a new cash
// total. kUnsetDate is a second marker of an open entry besides 0.
constexpr int kUnsetDate = -1; // a file from elsewhere may mark an open entry so

// Pairs 1 with 2 and 3 with 4: an even number's partner is one below it, an odd number's one
// above.
int partnernumber(int trade_number) { return trade_number % 2 == 0 ? trade_number - 1 : trade_number + 1; }

// The result is clamped at 1, so stepping back past the first trade lands on number 1: number 3
// stepped by −2 gives max(−1, 1) = 1.
int steppednumber(int trade_number, int step) { return std::max(trade_number + 2 * step, 1); }

int search(const store::Database& db, int trade_number)
{
    const int count = tradecount(db);
    for (int i = 1; i <= count; ++i)
        if (db.trade_table[static_cast<std::size_t>(i)].trade_number == trade_number)
            return i;
    // 0 means no entry, a value no index takes since entries start at 1.
    return 0;
}

} // namespace

bool buyside(int kind) { return kind == kCashBuy || kind == kBuyItem2 || kind == kBuyBack; }

bool dateunset(double trade_date) { return trade_date == 0 || trade_date == kUnsetDate; }

int tradecount(const store::Database& db)
{
    const int held = db.trade_table.empty() ? 0 : static_cast<int>(db.trade_table.size()) - 1;
    // A header count above the entries held, or below 0, is clamped so that no caller indexes past
    // the table.
    return std::clamp<int>(db.trade_header.count, 0, held);
}

int torihikipair(const store::Database& db, int k)
{
    if (k < 1 || k > tradecount(db))
        return 0;
    return search(db, partnernumber(db.trade_table[static_cast<std::size_t>(k)].trade_number));
}

int torihikistep(const store::Database& db, int k, int step)
{
    if (k < 1 || k > tradecount(db))
        return 0;
    return search(db, steppednumber(db.trade_table[static_cast<std::size_t>(k)].trade_number, step));
}

TradeIndex::TradeIndex(const store::Database& db)
    : db_(db)
    , count_(tradecount(db))
{
    if (count_ == 0)
        return;
    int highest = std::numeric_limits<int>::min();
    lowest_ = std::numeric_limits<int>::max();
    for (int i = 1; i <= count_; ++i) {
        const int n = db.trade_table[static_cast<std::size_t>(i)].trade_number;
        lowest_ = std::min(lowest_, n);
        highest = std::max(highest, n);
    }
    // One slot for each number from lowest to highest; numbers with no entry keep 0, which reads
    // as not found.
    first_.assign(static_cast<std::size_t>(highest - lowest_ + 1), 0);
    // Filling from the last index down leaves each slot holding the smallest index with that
    // number, the same entry search finds first.
    for (int i = count_; i >= 1; --i)
        first_[static_cast<std::size_t>(db.trade_table[static_cast<std::size_t>(i)].trade_number - lowest_)] = i;
}

int TradeIndex::first(int trade_number) const
{
    // The subtraction is done in long so a number far from lowest_ cannot overflow int before the
    // range check.
    const long slot = static_cast<long>(trade_number) - lowest_;
    if (slot < 0 || slot >= static_cast<long>(first_.size()))
        return 0;
    return first_[static_cast<std::size_t>(slot)];
}

int TradeIndex::pair(int k) const
{
    if (k < 1 || k > count_)
        return 0;
    return first(partnernumber(db_.trade_table[static_cast<std::size_t>(k)].trade_number));
}

int TradeIndex::step(int k, int direction) const
{
    if (k < 1 || k > count_)
        return 0;
    return first(steppednumber(db_.trade_table[static_cast<std::size_t>(k)].trade_number, direction));
}

bool setcash(store::TradeHeader& header, std::int64_t cash, platform::Prompter& prompter)
{
    // The header stores cash in 32 bits, so a total outside that range is refused with a message
    // and the header is left as it was.
    if (cash < std::numeric_limits<std::int32_t>::min() || cash > std::numeric_limits<std::int32_t>::max()) {
        prompter.message("全現金が記録できる範囲（-2147483648～2147483647）を超えるため、記録できません。",
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return false;
    }
    header.cash = static_cast<std::int32_t>(cash);
    return true;
}

} // namespace ledger
