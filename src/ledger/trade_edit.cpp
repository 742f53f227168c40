// Changing trades already in the ledger: deleting the trade shown, and confirming an open entry in full or in part.
#include "ledger/trade_edit.h"

#include <stdexcept>

#include "ledger/ledger_totals.h"
#include "ledger/rounding.h"
#include "ledger/trade_table.h"
#include "platform/prompter.h"
#include "store/bar.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace ledger {

using platform::Currency;

// Edits the trade table in place for the ledger window: torihikidelete drops every entry of one
// trade pair and renumbers what follows, afterdelete resets the window state to the first trade or
// to no entry, entryquestionname picks the name a question shows, and confirmentry writes a
// frame's values, books the cash, may split the entry and saves. Slot 0 of the table holds no
// entry, so entries run from 1 to tradecount. confirmentry copies every field it changes before
// touching anything, so a refused booking or an overflow restores the database before the file is
// written.
int torihikidelete(store::Database& db, int k)
{
    const int count = tradecount(db);
    if (k < 1 || k > count)
        return 0;
    // torihikipair gives 0 when the entry has no partner; partner then equals mine, so only the
    // one trade number is matched.
    const int p = torihikipair(db, k);
    const std::int16_t mine = db.trade_table[static_cast<std::size_t>(k)].trade_number;
    const std::int16_t partner = p > 0 ? db.trade_table[static_cast<std::size_t>(p)].trade_number : mine;
    std::vector<store::TradeRec> kept;
    kept.reserve(static_cast<std::size_t>(count) + 1);
    // An empty record keeps slot 0 filled, so the rebuilt table stays 1-based.
    kept.emplace_back();
    int removed = 0;
    for (int i = 1; i <= count; ++i) {
        store::TradeRec e = db.trade_table[static_cast<std::size_t>(i)];
        if (e.trade_number == mine || e.trade_number == partner) {
            ++removed;
            continue;
        }
        // Once a removed entry has been passed, each later kept entry's number drops by 2 to close
        // the gap: deleting numbers 3 and 4 turns 5 and 6 into 3 and 4.
        if (removed > 0)
            e.trade_number = static_cast<std::int16_t>(e.trade_number - 2);
        kept.push_back(std::move(e));
    }
    db.trade_table = std::move(kept);
    // The count falls by the entries actually matched (one when there is no partner), while the
    // last trade number falls by 2 in every case.
    db.trade_header.count = static_cast<std::int16_t>(db.trade_header.count - removed);
    db.trade_header.last_trade_number = static_cast<std::int16_t>(db.trade_header.last_trade_number - 2);
    return removed;
}

std::optional<Redisplay> afterdelete(const Terms& terms, store::Database& db, LedgerState& state)
{
    if (tradecount(db) == 0) {
        // Nothing is left to name: a later redisplay would otherwise show a deleted entry or read past the table.
        state.torihiki_pos = 0;
        state.torihiki_sub = 0;
        return std::nullopt;
    }
    // torihiki_pos is set to 1 whatever firsttrade left in it; torihiki_sub is copied from the
    // display only when one was produced.
    std::optional<Redisplay> shown = firsttrade(terms, db, state);
    state.torihiki_pos = 1;
    if (shown)
        state.torihiki_sub = shown->torihiki_sub;
    return shown;
}

std::string entryquestionname(const store::Database& db, int k, bool& found)
{
    // at() throws std::out_of_range for a k past the table, unlike the unchecked indexing
    // elsewhere.
    const store::TradeRec& e = db.trade_table.at(static_cast<std::size_t>(k));
    const int i = store::findstockrecord(db, e.code);
    found = i != store::kNoValue;
    if (!found)
        return store::trimtrailblanks(e.name);
    const std::string& name = db.stock_table[static_cast<std::size_t>(i)].name;
    // With no blank, find gives npos and the whole master name is kept.
    return name.substr(0, name.find(' '));
}

ConfirmResult confirmentry(const Terms& terms, store::Database& db, LedgerState& state, bool buy_frame,
    const ConfirmValues& values, const LedgerFiles& files, Redisplay& shown)
{
    const platform::MessageStyle warning { platform::Buttons::Ok, platform::Icon::Exclamation, 1 };
    const int count = tradecount(db);
    // The current entry is the window position plus its offset; a result outside 1..count is
    // refused without any message.
    const int index = state.torihiki_pos + state.torihiki_sub;
    if (index < 1 || index > count)
        return ConfirmResult::Refused;
    const store::TradeRec before = db.trade_table[static_cast<std::size_t>(index)];
    if (values.shares > before.shares) {
        files.prompter.message(kTooManySharesText, platform::kProductTitle, warning);
        return ConfirmResult::TooManyShares;
    }
    // Equal shares confirm the whole entry; fewer split off the rest as a new open entry.
    const bool split = values.shares < before.shares;
    // A split adds one entry, so count + 1 must still fit under kMaxEntries.
    if (split && count + 1 > kMaxEntries) {
        files.prompter.message(kTooManyEntriesText, platform::kProductTitle, warning);
        return ConfirmResult::Refused;
    }
    const int opening = torihikipair(db, index);
    const LedgerBefore ledger_before = ledgerbefore(db);
    const store::TradeHeader header_before = db.trade_header;
    const std::int16_t default_plan_before = db.fee_header.fee_default_plan;
    std::optional<store::TradeRec> opening_before;
    if (opening > 0)
        opening_before = db.trade_table[static_cast<std::size_t>(opening)];
    // Restores the entry, the opening entry, the header (cash and count) and fee_default_plan,
    // which the amount computation may change when it writes a plan of 0 back as 1.
    const auto undo = [&] {
        db.trade_table[static_cast<std::size_t>(index)] = before;
        if (opening_before)
            db.trade_table[static_cast<std::size_t>(opening)] = *opening_before;
        db.trade_header = header_before;
        db.fee_header.fee_default_plan = default_plan_before;
    };

    // The buy frame copies the chosen mode into the opening entry as well, so both entries of the
    // trade agree.
    if (buy_frame && opening > 0)
        db.trade_table[static_cast<std::size_t>(opening)].tax_mode = static_cast<std::int16_t>(values.mode);
    store::TradeRec& e = db.trade_table[static_cast<std::size_t>(index)];
    e.trade_date = values.date;
    e.price = values.price;
    e.shares = values.shares;
    e.tax_mode = static_cast<std::int16_t>(values.mode);
    try {
        const EntryAmounts amounts = entryamounts(terms, db, index);
        // A buy books its settlement amount as cash out, a sale its valuation as cash in, each
        // rounded with halves to even.
        const std::int64_t booked = buyside(e.kind) ? -roundtoeven(amounts.settlement) : roundtoeven(amounts.valuation);
        // setcash refuses a total outside 32 bits after its own message; undo then puts back every
        // field written above.
        if (!setcash(db.trade_header, static_cast<std::int64_t>(db.trade_header.cash) + booked, files.prompter)) {
            undo();
            return ConfirmResult::Refused;
        }
    } catch (const std::overflow_error&) {
        undo();
        files.prompter.message(kAmountOverflowText, platform::kProductTitle, warning);
        return ConfirmResult::Refused;
    }

    if (split) {
        // The rest copies the edited entry, takes the next local number, and has date and price
        // cleared to mark it open; e.g. 1000 held and 600 confirmed leave a rest of 400.
        store::TradeRec rest = db.trade_table[static_cast<std::size_t>(index)];
        rest.local_number = static_cast<std::int16_t>(rest.local_number + 1);
        rest.trade_date = 0;
        rest.price = Currency {};
        rest.shares = before.shares - values.shares;
        // The opening entry's local number rises by one along with the split.
        if (opening > 0)
            db.trade_table[static_cast<std::size_t>(opening)].local_number += 1;
        // Resizing to count + 1 drops any slots past the last entry, so the insert after index
        // leaves exactly count + 1 entries.
        db.trade_table.resize(static_cast<std::size_t>(count) + 1);
        db.trade_table.insert(db.trade_table.begin() + index + 1, rest);
        db.trade_header.count = static_cast<std::int16_t>(count + 1);
    }
    if (!saveandreload(db, files, ledger_before))
        return ConfirmResult::Refused;

    shown = {};
    const auto show = [&](int k) {
        shown.views.push_back(showtorihiki(terms, db, state.torihiki_sub, k));
        // Each showtorihiki may move torihiki_sub, so the next display starts from the offset the
        // previous one left.
        state.torihiki_sub = shown.views.back().torihiki_sub;
    };
    show(index);
    if (split)
        show(index + 1);
    // The buy frame then redisplays the partner of the current entry; the sell frame redisplays
    // the current entry only after a split.
    if (buy_frame)
        show(torihikipair(db, state.torihiki_pos + state.torihiki_sub));
    else if (split)
        show(state.torihiki_pos + state.torihiki_sub);
    shown.torihiki_pos = state.torihiki_pos;
    shown.torihiki_sub = state.torihiki_sub;
    return ConfirmResult::Done;
}

} // namespace ledger
