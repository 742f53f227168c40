// Entering trades in the ledger window: the checks of its edited boxes and the addition of a new trade.
#include "ledger/new_trade.h"

#include <span>
#include <stdexcept>

#include "ledger/ledger_totals.h"
#include "ledger/rounding.h"
#include "ledger/trade_table.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/prompter.h"
#include "store/bar.h"
#include "store/file_support.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "store/trade_file.h"

namespace ledger {

using platform::Currency;

namespace {

// True when the fixed-point product a × b can be formed. A multiplication that throws
// std::overflow_error counts as not fitting, and the product itself is discarded.
bool productfits(Currency a, Currency b)
{
    try {
        (void)(a * b);
        return true;
    } catch (const std::overflow_error&) {
        return false;
    }
}

// Every refusal returns a default BoxCheck (empty text, not passed). A price may be 0 but shares
// must be above 0. The product test runs only when `other` parses, so an empty partner box never
// refuses: shares "100" beside a price box holding "" passes.
BoxCheck checkamount(BoxRule rule, std::string_view text, std::string_view other)
{
    BoxCheck out;
    Currency value;
    if (!Currency::parse(text, value))
        return out;
    if (rule == BoxRule::Price ? value < Currency {} : value <= Currency {})
        return out;
    Currency partner;
    if (Currency::parse(other, partner) && !productfits(value, partner))
        return out;
    out.text = std::string(text);
    out.passed = true;
    return out;
}

BoxCheck checkcode(const store::Database& db, std::string_view text)
{
    BoxCheck out;
    std::string probe(text);
    if (!store::istickercode(probe))
        return out;
    // Only ASCII a–z are upper-cased; every other byte, blanks included, stays as typed, so "ab.c"
    // is looked up as "AB.C".
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const int found = store::findstockrecord(db, upper);
    if (found == store::kNoValue) {
        out.not_found = true;
        return out;
    }
    const std::string& name = db.stock_table[static_cast<std::size_t>(found)].name;
    // find returns npos when the name has no blank, and substr then keeps the whole name.
    out.name = name.substr(0, name.find(' '));
    out.text = upper;
    out.passed = true;
    return out;
}

} // namespace

BoxCheck checkbox(const store::Database& db, BoxRule rule, std::string_view text, std::string_view other)
{
    switch (rule) {
    case BoxRule::Date: {
        BoxCheck out;
        if (const std::optional<double> date = platform::parsedate(text)) {
            out.text = platform::formatdate(*date);
            out.passed = true;
        }
        return out;
    }
    case BoxRule::Code:
        return checkcode(db, text);
    case BoxRule::Price:
    case BoxRule::Shares:
        return checkamount(rule, text, other);
    }
    // Reached only for a value outside the enum, which gets a refused, empty result.
    return {};
}

std::optional<double> boxdate(std::string_view text) { return platform::parsedate(text); }

std::optional<Currency> boxamount(std::string_view text)
{
    Currency value;
    if (!Currency::parse(text, value))
        return std::nullopt;
    return value;
}

LedgerBefore ledgerbefore(const store::Database& db)
{
    return { db.trade_header, db.trade_table, db.fee_header.fee_default_plan };
}

bool saveandreload(store::Database& db, const LedgerFiles& files, const LedgerBefore& before)
{
    try {
        store::savetradefile(db, files.meisai_file);
    } catch (const platform::FileError&) {
        // All three parts that torihikiadd may change are put back, including the default plan
        // that entryamounts can lift from 0 to 1.
        db.trade_header = before.header;
        db.trade_table = before.table;
        db.fee_header.fee_default_plan = before.fee_default_plan;
        files.prompter.message(std::string(kUnwritableTradeFileText) + "\r\n" + files.meisai_file.string(),
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return false;
    }
    // The file is read back only after a good write, so the names and latest closes in memory are
    // those the file now holds.
    store::loadtradefile(db, files.options, files.meisai_file, files.today, files.prompter);
    return true;
}

bool loadledger(store::Database& db, const LedgerFiles& files)
{
    std::string failure;
    try {
        store::loadtradefile(db, files.options, files.meisai_file, files.today, files.prompter);
        return true;
    } catch (const store::DamagedFile& e) {
        failure = platform::failuretext(e);
    } catch (const platform::FileError& e) {
        failure = platform::failuretext(e);
    } catch (const std::filesystem::filesystem_error& e) {
        failure = platform::failuretext(e);
    }
    // Only the header is reset to its defaults; the table keeps whatever the failed load left in
    // it.
    db.trade_header = store::TradeHeader {};
    files.prompter.message(std::string(kUnusableTradeFileText) + "\r\n" + files.meisai_file.string() + "\r\n" + failure,
        platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
    return false;
}

std::array<store::TradeRec, 2> newtradeentries(const store::Database& db, const NewTrade& trade, int capitalgain_tax)
{
    std::array<store::TradeRec, 2> entries;
    // n is the header's last trade number, not the count: with a last number of 10 the new entries
    // are numbered 11 and 12, whatever the count.
    const int n = db.trade_header.last_trade_number;
    for (int side = 0; side < 2; ++side) {
        store::TradeRec& e = entries[static_cast<std::size_t>(side)];
        e.trade_number = static_cast<std::int16_t>(n + 1 + side);
        e.local_number = 1;
        // The code is cut to its first 8 characters. The closing entry gets no date or price of
        // its own and keeps TradeRec's defaults.
        e.code = trade.code.substr(0, 8);
        e.shares = trade.shares;
        e.tax_mode = static_cast<std::int16_t>(capitalgain_tax);
        e.fee_plan = db.fee_header.fee_default_plan;
    }
    entries[0].trade_date = trade.date;
    entries[0].price = trade.price;
    // The position in the kind list shifts both base kinds, so item 0 gives kCashBuy for the
    // opening entry and kCashSale for the closing one.
    entries[0].kind = static_cast<std::int16_t>(trade.kind_item + kCashBuy);
    entries[1].kind = static_cast<std::int16_t>(trade.kind_item + kCashSale);
    return entries;
}

std::optional<Redisplay> torihikiadd(
    const Terms& terms, store::Database& db, const NewTrade& trade, int capitalgain_tax, const LedgerFiles& files)
{
    const int count = tradecount(db);
    // After two more entries, both the count and the trade numbers must still fit the file's
    // 16-bit fields.
    if (db.trade_header.count + 2 > kMaxEntries || db.trade_header.last_trade_number + 2 > kMaxEntries) {
        files.prompter.message(
            kTooManyEntriesText, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return std::nullopt;
    }
    const LedgerBefore before = ledgerbefore(db);
    const store::TradeHeader header_before = db.trade_header;
    const std::int16_t default_plan_before = db.fee_header.fee_default_plan;
    std::vector<store::TradeRec> table_before;
    // Index 0 is unused, so a table of size count + 1 holds exactly entries 1..count. A longer
    // table has stale entries past the count; it is copied whole so that undo can restore it,
    // while otherwise truncating back is enough.
    const bool stale = db.trade_table.size() > static_cast<std::size_t>(count) + 1;
    if (stale)
        table_before = db.trade_table;
    const auto undo = [&] {
        if (stale)
            db.trade_table = table_before;
        else
            db.trade_table.resize(static_cast<std::size_t>(count) + 1);
        db.trade_header = header_before;
        db.fee_header.fee_default_plan = default_plan_before;
    };

    const std::array<store::TradeRec, 2> entries = newtradeentries(db, trade, capitalgain_tax);
    db.trade_table.resize(static_cast<std::size_t>(count) + 1);
    db.trade_table.push_back(entries[0]);
    db.trade_table.push_back(entries[1]);
    db.trade_header.count = static_cast<std::int16_t>(count + 2);
    db.trade_header.last_trade_number = entries[1].trade_number;
    try {
        // The new buy is entry count + 1, and its settlement is rounded halves to even. For
        // example, 525,000.5 becomes 525,000, so a cash of 1,000,000 becomes 475,000.
        const std::int64_t settlement = roundtoeven(entryamounts(terms, db, count + 1).settlement);
        // setcash is handed the prompter for its own refusal, so only the undo follows here.
        if (!setcash(db.trade_header, static_cast<std::int64_t>(db.trade_header.cash) - settlement, files.prompter)) {
            undo();
            return std::nullopt;
        }
    } catch (const std::overflow_error&) {
        undo();
        files.prompter.message(
            kAmountOverflowText, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return std::nullopt;
    }
    // Written whole: the new entries carry their name and latest close from the first write on.
    store::refreshtradeentries(db, files.options, std::span(db.trade_table).last(2), files.today);
    // before was taken ahead of the append, so a failed write drops the two new entries and
    // restores the cash and the default plan.
    if (!saveandreload(db, files, before))
        return std::nullopt;

    LedgerState state;
    // After the reload, the closing entry is the last one. Its pair, the new buy, becomes the
    // trade on screen.
    state.torihiki_pos = torihikipair(db, db.trade_header.count);
    Redisplay shown;
    // The buy is shown first and the closing entry last, so torihiki_sub ends as the closing
    // entry's local number, 1.
    shown.views.push_back(showtorihiki(terms, db, 0, db.trade_header.count - 1));
    shown.views.push_back(showtorihiki(terms, db, 0, db.trade_header.count));
    shown.torihiki_pos = state.torihiki_pos;
    shown.torihiki_sub = shown.views.back().torihiki_sub;
    return shown;
}

} // namespace ledger
