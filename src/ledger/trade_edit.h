// Changing trades already in the ledger: deleting the trade shown, and confirming an open entry in full or in part.
#pragma once

#include <optional>
#include <string>

#include "ledger/ledger_state.h"
#include "ledger/ledger_view.h"
#include "ledger/new_trade.h"
#include "store/database.h"

namespace ledger {

// Removes every entry of entry k's trade (its trade number and its partner's), moves the later entries up with
// their trade numbers 2 lower, and lowers the count by the entries removed and the last trade number by 2. The
// cash stays. Returns the number of entries removed; 0, changing nothing, when k is not an entry.
int torihikidelete(store::Database& db, int k);

// The display after a deletion that left trades: the first trade, torihiki_pos 1. After the last trade went, the
// window state names no entry (torihiki_pos and torihiki_sub 0) and nothing is shown.
std::optional<Redisplay> afterdelete(const Terms& terms, store::Database& db, LedgerState& state);

// The name a question about entry k shows: the master's name up to its first blank, or, for a code the master
// lacks, the entry's stored name without its trailing blanks (`found` false: the caller names the code).
std::string entryquestionname(const store::Database& db, int k, bool& found);

// The values of a confirm, read from the frame's date, price and shares boxes.
struct ConfirmValues {
    double date = 0;
    platform::Currency price;
    platform::Currency shares;
    int mode = 0; // the capital-gain mode chosen: 0 源泉分離課税, 1 申告分離課税
};

enum class ConfirmResult {
    Done,
    TooManyShares, // "株数が多すぎます。" shown; nothing stored
    Refused, // the booking or the count cannot be stored, or the file cannot be written, said in a message; nothing
             // stored
};

// "確定" of either frame on the current entry torihiki_pos + torihiki_sub: more shares than the entry holds are
// refused; otherwise the values and mode are written (the buy frame also writes the mode into the opening entry),
// the entry's amount is booked into the cash (a buy's settlement amount out, a sale's valuation in, each rounded
// with halves to even), fewer shares than held insert a new open entry for the rest after it, and the file is
// written once and read back. The booking and a split's count are checked before anything is written.
// `shown` receives the displays to apply in order and the state after them.
ConfirmResult confirmentry(const Terms& terms, store::Database& db, LedgerState& state, bool buy_frame,
    const ConfirmValues& values, const LedgerFiles& files, Redisplay& shown);

inline constexpr const char* kTooManySharesText = "株数が多すぎます。";

} // namespace ledger
