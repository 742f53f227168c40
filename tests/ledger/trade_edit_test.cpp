// The ledger's edits: the checks of the edited boxes, a new trade, deleting a trade and confirming an open entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ledger/new_trade.h"
#include "ledger/rounding.h"
#include "ledger/trade_edit.h"
#include "ledger/trade_table.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/fee_file.h"
#include "store/trade_file.h"
#include "support/currency_values.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace trade_edit_test {

using namespace ledger;
using platform::Answer;
using platform::Currency;
using testing_support::cy;

namespace {

// Builds one trade-file record from plain values; the casts narrow number, local number, kind,
// mode and plan to 16 bits, so each must fit. Mode defaults to kDeclaredMode and plan to 1, the
// one plan the Ledger's fee table holds.
store::TradeRec entry(int number, int local, int kind, const char* code, double date, double price, double shares,
    int mode = kDeclaredMode, int plan = 1)
{
    store::TradeRec e;
    e.trade_number = static_cast<std::int16_t>(number);
    e.local_number = static_cast<std::int16_t>(local);
    e.kind = static_cast<std::int16_t>(kind);
    e.trade_date = date;
    e.code = code;
    e.price = cy(price);
    e.shares = cy(shares);
    e.tax_mode = static_cast<std::int16_t>(mode);
    e.fee_plan = static_cast<std::int16_t>(plan);
    return e;
}

// A master of IBM (every close 12) and KO (every close 21) over 40 weekdays from 2005/01/03, the template
// commission plan and the default [Tax] settings; the trade file is written and read back as the window does.
struct Ledger {
    // The data folder is built on disk and then loaded. The fee and trade tables are then
    // replaced, so their slot 0 is a blank record and real records start at 1, the numbering at(),
    // numbers() and codes() rely on.
    Ledger()
    {
        testing_support::DbBuilder data;
        data.days(40, platform::makedate(2005, 1, 3));
        data.stock("^DJI", "DOW").market(3);
        data.stock("IBM", "IBM Inc.").closes(1, std::vector<double>(40, 12));
        data.stock("KO", "COCA COLA").closes(1, std::vector<double>(40, 21));
        data.write(dir.path() / "data");
        options.system_dir = options.random_dir = dir.path() / "data";
        EXPECT_EQ(testing_support::loaddatafolder(db, options), store::LoadOutcome::Loaded);
        // Slot 0 of the fee table is empty so a plan number indexes it directly; plan 1 is both
        // the default and the only plan.
        db.fee_header.plan_count = 1;
        db.fee_header.fee_default_plan = 1;
        db.fee_table = { store::FeeRec {}, store::defaultfeeplan() };
        // Only the placeholder slot: no trades until trades() loads a file.
        db.trade_table = { store::TradeRec {} };
    }

    // Stores the entries with this cash as the trade file and loads it.
    void trades(std::vector<store::TradeRec> entries, std::int32_t cash = 500)
    {
        // A separate Database is filled and saved, and db gets its trades only through
        // loadtradefile, the same path a real file takes.
        store::Database file;
        file.trade_table = { store::TradeRec {} };
        for (store::TradeRec& e : entries) {
            // The header's last trade number becomes the highest number among the entries;
            // twotrades() gives 4, and an empty list leaves the default.
            file.trade_header.last_trade_number = std::max(file.trade_header.last_trade_number, e.trade_number);
            file.trade_table.push_back(std::move(e));
        }
        // Slot 0 is not counted, so four entries give a count of 4.
        file.trade_header.count = static_cast<std::int16_t>(file.trade_table.size() - 1);
        file.trade_header.cash = cash;
        store::savetradefile(file, tradefile());
        // Loading replaces db's trade header and table; the reload also fills each entry's name
        // and latest close from the master, as the new-trade test checks.
        store::loadtradefile(db, options, tradefile(), today(), prompter);
    }

    std::filesystem::path tradefile() const { return dir / "vemo.trn"; }
    // A fixed day keeps loading and saving independent of the clock.
    static double today() { return platform::makedate(2005, 6, 1); }
    // Edits that save get this bundle, so they write the same file and report through the same
    // prompter.
    LedgerFiles files() { return { options, tradefile(), today(), prompter }; }
    // The final 1 is passed as it stands to every edit under test.
    Terms terms() { return { db.fee_header, db.fee_table, tax, 1 }; }
    // A missing file reads as empty, so tests can compare the bytes before and after an edit that
    // must not write.
    std::string filebytes() const { return platform::read_file_bytes(tradefile()).value_or(""); }
    // at() is range-checked, so a test that reaches past the table throws rather than reading
    // stray memory.
    const store::TradeRec& at(int k) const { return db.trade_table.at(static_cast<std::size_t>(k)); }

    testing_support::TempDir dir;
    store::StoreOptions options;
    store::Database db;
    config::Settings::Tax tax;
    // Records each message shown; shown() and texts() let a test prove which messages appeared, or
    // that none did.
    testing_support::ScriptedPrompter prompter;
};

// Two fresh trades: 1000 IBM bought at 10 and 100 KO at 20, neither sold.
std::vector<store::TradeRec> twotrades()
{
    // Each trade is a buy entry and its open sale entry under the next number; the open sale has
    // date and price 0 and the same shares as the buy.
    return { entry(1, 1, kCashBuy, "IBM", platform::makedate(2005, 1, 10), 10, 1000),
        entry(2, 1, kCashSale, "IBM", 0, 0, 1000),
        entry(3, 1, kCashBuy, "KO", platform::makedate(2005, 1, 11), 20, 100),
        entry(4, 1, kCashSale, "KO", 0, 0, 100) };
}

// Only entries 1..count are read, so slot 0 and anything left past the count never appear in a
// check.
std::vector<int> numbers(const store::Database& db)
{
    std::vector<int> out;
    for (int k = 1; k <= db.trade_header.count; ++k)
        out.push_back(db.trade_table[static_cast<std::size_t>(k)].trade_number);
    return out;
}

// Same range as numbers(), reading codes instead.
std::vector<std::string> codes(const store::Database& db)
{
    std::vector<std::string> out;
    for (int k = 1; k <= db.trade_header.count; ++k)
        out.push_back(db.trade_table[static_cast<std::size_t>(k)].code);
    return out;
}

} // namespace

// ---- the checks of the edited boxes ----------------------------------------------------------------------------

TEST(BoxChecks, EachRuleKeepsWhatPassesAndEmptiesTheRest)
{
    // A Ledger is needed because the code rule looks codes up in the master: "ibm" is found, while
    // "ZZZZ" passes the format but sets not_found.
    Ledger l;
    // other is the companion box, the price when shares are checked; after is the text the box
    // keeps, empty when the input is refused.
    struct Case {
        BoxRule rule;
        const char* text;
        const char* other;
        const char* after;
        bool passed;
        const char* name;
        bool not_found;
    };
    // Worked cases: "2023/5/1" is padded to "2023/05/01", while "2023/2/30" names no date and is
    // refused. A price of 0 passes but 0 shares do not. "1e8" shares pass alone or beside an
    // unreadable price, yet fail beside a price of 1e8, so the product is checked. "7203" fails
    // without not_found, unlike "ZZZZ".
    const Case cases[] = {
        { BoxRule::Date, "2023/5/1", "", "2023/05/01", true, "", false },
        { BoxRule::Date, "2003/1/5", "", "2003/01/05", true, "", false },
        { BoxRule::Date, "abc", "", "", false, "", false }, { BoxRule::Date, "2023/2/30", "", "", false, "", false },
        { BoxRule::Code, "ibm", "", "IBM", true, "IBM", false },
        { BoxRule::Code, "k o", "", "K O", true, "COCA", false }, // typed blanks stay; the lookup ignores them
        { BoxRule::Code, "7203", "", "", false, "", false }, { BoxRule::Code, "", "", "", false, "", false },
        { BoxRule::Code, "ZZZZ", "", "", false, "", true }, { BoxRule::Price, "12.5", "", "12.5", true, "", false },
        { BoxRule::Price, "0", "", "0", true, "", false }, { BoxRule::Price, "-1", "", "", false, "", false },
        { BoxRule::Price, "abc", "", "", false, "", false }, { BoxRule::Price, "1e20", "", "", false, "", false },
        { BoxRule::Price, "1e8", "1e8", "", false, "", false },
        { BoxRule::Shares, "1000", "12.5", "1000", true, "", false },
        { BoxRule::Shares, "0", "", "", false, "", false }, { BoxRule::Shares, "-5", "", "", false, "", false },
        { BoxRule::Shares, "-100", "10", "", false, "", false }, { BoxRule::Shares, "1e20", "", "", false, "", false },
        { BoxRule::Shares, "1e8", "1e8", "", false, "", false },
        { BoxRule::Shares, "1e8", "abc", "1e8", true, "", false }, // no price yet: no product to check
    };
    // Each case runs alone; the failure label carries both the text and the companion text.
    for (const Case& c : cases) {
        const BoxCheck out = checkbox(l.db, c.rule, c.text, c.other);
        const std::string what = std::string(c.text) + " / " + c.other;
        EXPECT_EQ(out.text, c.after) << what;
        EXPECT_EQ(out.passed, c.passed) << what;
        EXPECT_EQ(out.name, c.name) << what;
        EXPECT_EQ(out.not_found, c.not_found) << what;
    }
    // checkbox only returns its verdict; any message is left to the caller.
    EXPECT_TRUE(l.prompter.shown().empty()) << "the checks themselves show nothing";
}

TEST(BoxChecks, TablesNameTheEditedBoxesOfEachFrame)
{
    // boxrule maps a frame's box table and a box index to its rule; a box that is not edited, such
    // as detail box 1 or new-trade box 4, gives no rule.
    EXPECT_EQ(boxrule(kNewTradeBoxes, 1), BoxRule::Code);
    EXPECT_EQ(boxrule(kNewTradeBoxes, 3), BoxRule::Shares);
    EXPECT_EQ(boxrule(kDetailBoxes, 0), BoxRule::Date);
    EXPECT_EQ(boxrule(kDetailBoxes, 3), BoxRule::Price);
    EXPECT_EQ(boxrule(kDetailBoxes, 4), BoxRule::Shares);
    EXPECT_FALSE(boxrule(kDetailBoxes, 1).has_value());
    EXPECT_FALSE(boxrule(kNewTradeBoxes, 4).has_value());
}

// ---- a new trade -------------------------------------------------------------------------------------------------

NewTrade ibmpurchase() { return { platform::makedate(2005, 2, 1), "IBM", cy(10), cy(1000), 0 }; }

// An empty ledger holding 20000 buys 1000 IBM at 10, so the trade takes numbers 1 and 2 and the
// cash falls by the settlement shown.
TEST(NewTradeAdd, FirstTradeTakesNumbersOneAndTwoAndLowersTheCashByTheSettlementShown)
{
    Ledger l;
    l.trades({}, 20000);
    const auto shown = torihikiadd(l.terms(), l.db, ibmpurchase(), kWithheldMode, l.files());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(l.db.trade_header.count, 2);
    EXPECT_EQ(l.db.trade_header.last_trade_number, 2);
    EXPECT_EQ(numbers(l.db), (std::vector<int> { 1, 2 }));
    // The position names the new buy entry; the views show it in the buy frame and then its open
    // sale in the sell frame.
    EXPECT_EQ(shown->torihiki_pos, 1);
    ASSERT_EQ(shown->views.size(), 2u);
    EXPECT_FALSE(shown->views[0].sell_frame);
    EXPECT_TRUE(shown->views[1].sell_frame);
    EXPECT_EQ(shown->torihiki_sub, 1);
    // Box 7 of the buy frame holds the settlement as text, the value the cash must match.
    const std::string settlement = shown->views[0].boxes.at(7).text;
    Currency shownvalue;
    ASSERT_TRUE(Currency::parse(settlement, shownvalue)) << settlement;
    EXPECT_GT(shownvalue, cy(10000)) << "price × shares plus the commission and its tax";
    // The cash falls by the shown settlement after roundtoeven, so the displayed and the booked
    // amounts cannot drift apart.
    EXPECT_EQ(l.db.trade_header.cash, 20000 - roundtoeven(shownvalue));
    EXPECT_EQ(shown->views[1].cash, std::to_string(l.db.trade_header.cash));

    const store::TradeRec& buy = l.at(1);
    const store::TradeRec& sale = l.at(2);
    EXPECT_EQ(buy.kind, kCashBuy);
    EXPECT_EQ(sale.kind, kCashSale);
    EXPECT_EQ(buy.trade_date, platform::makedate(2005, 2, 1));
    EXPECT_EQ(sale.trade_date, 0);
    EXPECT_EQ(buy.price, cy(10));
    EXPECT_EQ(sale.price, Currency {});
    EXPECT_EQ(sale.shares, cy(1000));
    EXPECT_EQ(buy.tax_mode, kWithheldMode);
    EXPECT_EQ(sale.fee_plan, 1);
    EXPECT_EQ(buy.name, "IBM") << "the reload fills the name";
    EXPECT_EQ(sale.close, cy(12)) << "and the latest close";

    // A copy with a cleared header is reloaded from disk, proving the save wrote the whole header,
    // the lowered cash included.
    store::Database file = l.db;
    file.trade_header = {};
    store::loadtradefile(file, l.options, l.tradefile(), Ledger::today(), l.prompter);
    EXPECT_EQ(file.trade_header, l.db.trade_header) << "the lowered cash is in the file";
    EXPECT_TRUE(l.prompter.shown().empty());
}

TEST(NewTradeAdd, SecondTradeTakesTheNextNumbersAndDropsStaleEntries)
{
    Ledger l;
    l.trades(twotrades());
    // An entry appended past count 4 is stale. After the add the table holds exactly count + 1 = 7
    // slots, so the stale entry is dropped, not kept.
    l.db.trade_table.push_back(entry(9, 1, kCashBuy, "KO", 1, 1, 1)); // past the count: stale
    NewTrade ko { platform::makedate(2005, 2, 2), "KO", cy(21), cy(10), 0 };
    const auto shown = torihikiadd(l.terms(), l.db, ko, kDeclaredMode, l.files());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(numbers(l.db), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(l.db.trade_table.size(), 7u);
    EXPECT_EQ(l.db.trade_header.last_trade_number, 6);
    // The new trade's buy entry follows the four existing entries, at place 5.
    EXPECT_EQ(shown->torihiki_pos, 5);
}

TEST(NewTradeAdd, RefusedAdditionsChangeNeitherMemoryNorFile)
{
    // count_or_last holds the count set before the add, or 4 to leave the loaded count alone.
    struct Case {
        const char* what;
        std::int16_t count_or_last; // the header's count and last trade number before
        std::int32_t cash;
        const char* message;
    };
    // The count case starts at 32766 entries. The cash case starts 648 above the lowest 32-bit
    // value, and the settlement of the IBM purchase exceeds 10000 (see the first-trade test), so
    // the new cash would fall below that bound.
    const Case cases[] = {
        { "count at the limit", 32766, 500, kTooManyEntriesText },
        { "cash past 32 bits", 4, -2147483000,
            "全現金が記録できる範囲（-2147483648～2147483647）を超えるため、記録できません。" },
    };
    for (const Case& c : cases) {
        Ledger l;
        l.trades(twotrades(), c.cash);
        l.db.trade_header.count = c.count_or_last == 4 ? 4 : c.count_or_last;
        if (c.count_or_last != 4) {
            // The table is padded with copies of entry 4 so its size agrees with the raised count;
            // the last trade number stays 4, so only the count can cause the refusal.
            l.db.trade_table.resize(static_cast<std::size_t>(c.count_or_last) + 1, l.at(4));
            l.db.trade_header.last_trade_number = 4;
        }
        // Bytes, header and table are captured before the attempt so a refused add can be shown to
        // change none of them.
        const std::string bytes = l.filebytes();
        const store::TradeHeader header = l.db.trade_header;
        const std::vector<store::TradeRec> table = l.db.trade_table;
        EXPECT_FALSE(torihikiadd(l.terms(), l.db, ibmpurchase(), kDeclaredMode, l.files()).has_value()) << c.what;
        EXPECT_EQ(l.db.trade_header, header) << c.what;
        EXPECT_TRUE(l.db.trade_table == table) << c.what;
        EXPECT_EQ(l.filebytes(), bytes) << c.what;
        // Exactly one message, with the text for that case.
        EXPECT_EQ(l.prompter.texts(), std::vector<std::string> { c.message }) << c.what;
    }
}

// With the last trade number at 32766 the new trade would need 32767 and 32768, and the second
// does not fit 16 bits; the count of only 4 shows this check stands on its own.
TEST(NewTradeAdd, LastTradeNumberAtTheLimitIsRefused)
{
    Ledger l;
    l.trades(twotrades());
    l.db.trade_header.last_trade_number = 32766;
    EXPECT_FALSE(torihikiadd(l.terms(), l.db, ibmpurchase(), kDeclaredMode, l.files()).has_value());
    EXPECT_EQ(l.db.trade_header.count, 4);
}

// ---- deleting a trade --------------------------------------------------------------------------------------------

TEST(DeleteTrade, LaterTradesMoveUpTwoNumbersLowerKeepingTheirOwnFields)
{
    // k is any entry of the trade to delete; removed is how many entries go.
    struct Case {
        const char* what;
        int k; // an entry of the trade deleted
        std::vector<int> numbers;
        std::vector<std::string> codes;
        int removed;
    };
    // Trade 1/2 IBM, trade 3/4 KO sold in two parts (3 entries), trade 5/6 IBM with plan 2 and mode 0.
    const auto table = [] {
        // Dates are given as raw day values; only their order matters here.
        return std::vector<store::TradeRec> { entry(1, 1, kCashBuy, "IBM", 38000, 10, 1000),
            entry(2, 1, kCashSale, "IBM", 0, 0, 1000), entry(3, 2, kCashBuy, "KO", 38001, 20, 100),
            entry(4, 1, kCashSale, "KO", 38002, 22, 40), entry(4, 2, kCashSale, "KO", 0, 0, 60),
            entry(5, 1, kCashBuy, "IBM", 38003, 11, 10, kWithheldMode, 2),
            entry(6, 1, kCashSale, "IBM", 0, 0, 10, kWithheldMode, 2) };
    };
    // Worked: deleting trade 1/2 removes two entries, and KO's 3,4,4 become 1,2,2 and IBM's 5,6
    // become 3,4. Deleting KO, from either its buy or its open sale, removes all three entries.
    // Each deletion takes away one trade, two numbers, so the last number falls from 6 to 4 in
    // every case.
    const Case cases[] = {
        { "the first", 2, { 1, 2, 2, 3, 4 }, { "KO", "KO", "KO", "IBM", "IBM" }, 2 },
        { "a partial sale's trade, from its buy", 3, { 1, 2, 3, 4 }, { "IBM", "IBM", "IBM", "IBM" }, 3 },
        { "a partial sale's trade, from its open sale", 5, { 1, 2, 3, 4 }, { "IBM", "IBM", "IBM", "IBM" }, 3 },
        { "the last", 7, { 1, 2, 3, 4, 4 }, { "IBM", "IBM", "KO", "KO", "KO" }, 2 },
    };
    for (const Case& c : cases) {
        Ledger l;
        // The table is set directly, without a file, so the delete is tested apart from loading
        // and saving.
        l.db.trade_table = { store::TradeRec {} };
        for (store::TradeRec& e : table())
            l.db.trade_table.push_back(e);
        l.db.trade_header.count = 7;
        l.db.trade_header.last_trade_number = 6;
        l.db.trade_header.cash = 777;
        EXPECT_EQ(torihikidelete(l.db, c.k), c.removed) << c.what;
        EXPECT_EQ(numbers(l.db), c.numbers) << c.what;
        EXPECT_EQ(codes(l.db), c.codes) << c.what;
        EXPECT_EQ(l.db.trade_header.count, 7 - c.removed) << c.what;
        EXPECT_EQ(l.db.trade_header.last_trade_number, 4) << c.what;
        EXPECT_EQ(l.db.trade_header.cash, 777) << c.what << ": the cash stays";
        // The entry at the new count is the last IBM trade, the one with plan 2 and the withheld
        // mode, unless that trade was the one deleted.
        if (c.k != 7) {
            const store::TradeRec& moved = l.db.trade_table.at(static_cast<std::size_t>(l.db.trade_header.count));
            EXPECT_EQ(moved.fee_plan, 2) << c.what << ": the moved trade keeps its plan";
            EXPECT_EQ(moved.tax_mode, kWithheldMode) << c.what << ": and its mode";
        }
    }
}

// Three trades; deleting the KO trade from its buy entry moves the IBM trade at 9 from numbers 5/6
// to 3/4.
TEST(DeleteTrade, SecondOfThreeTakesNumbersFiveAndSixToThreeAndFour)
{
    Ledger l;
    std::vector<store::TradeRec> three = twotrades();
    three.push_back(entry(5, 1, kCashBuy, "IBM", 38010, 9, 50));
    three.push_back(entry(6, 1, kCashSale, "IBM", 0, 0, 50));
    l.trades(three);
    EXPECT_EQ(torihikidelete(l.db, 3), 2);
    EXPECT_EQ(numbers(l.db), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(l.at(3).price, cy(9));
    // afterdelete resets the position to 1 and redisplays the first trade, whose code sits in box
    // 2.
    LedgerState state { 3, 1, 1 };
    const auto shown = afterdelete(l.terms(), l.db, state);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(state.torihiki_pos, 1);
    EXPECT_EQ(shown->views.front().boxes.at(2).text, "IBM") << "the first trade is shown";
}

// resize(2) keeps only the IBM buy and its open sale, so deleting that trade empties the ledger.
TEST(DeleteTrade, TheOnlyTradeGoneLeavesTheStateNamingNoEntry)
{
    Ledger l;
    std::vector<store::TradeRec> one = twotrades();
    one.resize(2);
    l.trades(one);
    LedgerState state { 1, 1, 1 };
    EXPECT_EQ(torihikidelete(l.db, 2), 2);
    EXPECT_EQ(l.db.trade_header.count, 0);
    EXPECT_EQ(l.db.trade_header.last_trade_number, 0);
    // With no entries left nothing is shown, and the position and sub-position both fall to 0.
    EXPECT_FALSE(afterdelete(l.terms(), l.db, state).has_value());
    EXPECT_EQ(state.torihiki_pos, 0);
    EXPECT_EQ(state.torihiki_sub, 0);
    EXPECT_FALSE(redisplay(l.terms(), l.db, state).has_value()) << "a later dialog redisplays nothing";
}

// Index 0 is the placeholder and 5 lies past count 4; both delete nothing and return 0.
TEST(DeleteTrade, NoEntryDeletesNothing)
{
    Ledger l;
    l.trades(twotrades());
    EXPECT_EQ(torihikidelete(l.db, 0), 0);
    EXPECT_EQ(torihikidelete(l.db, 5), 0);
    EXPECT_EQ(l.db.trade_header.count, 4);
}

// With its code in the master the entry gets the master's name; once the code is unknown it gets
// the name stored when the file was loaded, and found is false.
TEST(QuestionName, MasterNameOrTheEntrysStoredName)
{
    Ledger l;
    l.trades(twotrades());
    bool found = false;
    EXPECT_EQ(entryquestionname(l.db, 3, found), "COCA");
    EXPECT_TRUE(found);
    l.db.trade_table[3].code = "GONE";
    EXPECT_EQ(entryquestionname(l.db, 3, found), "COCA");
    EXPECT_FALSE(found);
}

// ---- confirming an open entry -----------------------------------------------------------------------------------

ConfirmValues sale(double shares, int mode = kDeclaredMode)
{
    // A confirmation on 2005/03/01 at price 12 for the given shares and mode.
    return { platform::makedate(2005, 3, 1), cy(12), cy(shares), mode };
}

TEST(Confirm, FullSaleBooksTheNetProceedsShown)
{
    Ledger l;
    l.trades(twotrades());
    // The state points at the IBM trade; the false flag here, against true in the buy-back test,
    // picks which side is confirmed.
    LedgerState state { 1, 1, 1 };
    Redisplay shown;
    // Selling all 1000 shares confirms the open entry in place, so no entry is added.
    ASSERT_EQ(
        confirmentry(l.terms(), l.db, state, false, sale(1000, kWithheldMode), l.files(), shown), ConfirmResult::Done);
    EXPECT_EQ(l.db.trade_header.count, 4) << "no entry added";
    EXPECT_EQ(l.at(2).trade_date, platform::makedate(2005, 3, 1));
    EXPECT_EQ(l.at(2).price, cy(12));
    EXPECT_EQ(l.at(2).tax_mode, kWithheldMode);
    EXPECT_EQ(l.at(1).tax_mode, kDeclaredMode) << "the sell frame leaves the opening entry's mode";
    ASSERT_EQ(shown.views.size(), 1u);
    Currency net;
    // Box 9 of the sell frame holds the net proceeds; below the gross 12000 because costs come
    // off, and the cash rises by that net after roundtoeven.
    ASSERT_TRUE(Currency::parse(shown.views[0].boxes.at(9).text, net));
    EXPECT_LT(net, cy(12000));
    EXPECT_EQ(l.db.trade_header.cash, 500 + roundtoeven(net));
    EXPECT_EQ(shown.views[0].cash, std::to_string(l.db.trade_header.cash));
    EXPECT_FALSE(shown.views[0].confirm) << "the confirmed entry is locked";
    // Reloading from disk shows the raised cash was saved.
    store::Database file = l.db;
    file.trade_header = {};
    store::loadtradefile(file, l.options, l.tradefile(), Ledger::today(), l.prompter);
    EXPECT_EQ(file.trade_header.cash, l.db.trade_header.cash);
}

TEST(Confirm, PartialSaleSplitsAndShowsTheNewOpenEntry)
{
    Ledger l;
    l.trades(twotrades());
    LedgerState state { 1, 1, 1 };
    Redisplay shown;
    // Selling 400 of 1000 splits the sale. Entry 2 keeps 400, a new open entry of 600 is inserted
    // at 3, and KO moves to 4 and 5. The count becomes 5, while the last number stays 4 because
    // the split reuses trade number 2.
    ASSERT_EQ(confirmentry(l.terms(), l.db, state, false, sale(400), l.files(), shown), ConfirmResult::Done);
    EXPECT_EQ(l.db.trade_header.count, 5);
    EXPECT_EQ(l.db.trade_header.last_trade_number, 4);
    EXPECT_EQ(numbers(l.db), (std::vector<int> { 1, 2, 2, 3, 4 }));
    EXPECT_EQ(l.at(1).local_number, 2) << "the opening entry counts two sales";
    EXPECT_EQ(l.at(2).shares, cy(400));
    const store::TradeRec& rest = l.at(3);
    EXPECT_EQ(rest.local_number, 2);
    EXPECT_EQ(rest.shares, cy(600));
    EXPECT_EQ(rest.price, Currency {});
    EXPECT_EQ(rest.trade_date, 0);
    EXPECT_EQ(rest.tax_mode, kDeclaredMode);
    EXPECT_EQ(l.at(4).code, "KO") << "the later trade lies one place on";
    // The state moves to the second sale, the new open entry.
    EXPECT_EQ(state.torihiki_sub, 2);
    EXPECT_EQ(shown.torihiki_sub, 2);
    ASSERT_FALSE(shown.views.empty());
    EXPECT_TRUE(shown.views.back().confirm) << "the new open entry is shown, its 確定 enabled";
    EXPECT_EQ(shown.views.back().boxes.at(4).text, "600");
}

TEST(Confirm, ModeOfTheQuestionGoesIntoBothEntriesOfASplit)
{
    // Both modes are run so the check cannot pass merely because the question's mode matches the
    // default.
    for (const int mode : { kWithheldMode, kDeclaredMode }) {
        Ledger l;
        l.trades(twotrades());
        LedgerState state { 1, 1, 1 };
        Redisplay shown;
        ASSERT_EQ(confirmentry(l.terms(), l.db, state, false, sale(400, mode), l.files(), shown), ConfirmResult::Done);
        EXPECT_EQ(l.at(2).tax_mode, mode);
        EXPECT_EQ(l.at(3).tax_mode, mode);
    }
}

// 1200 shares exceed the 1000 held, so nothing is confirmed, the cash and the file stay as they
// were, and one message is shown.
TEST(Confirm, TooManySharesStoresNothing)
{
    Ledger l;
    l.trades(twotrades());
    const std::string bytes = l.filebytes();
    LedgerState state { 1, 1, 1 };
    Redisplay shown;
    EXPECT_EQ(confirmentry(l.terms(), l.db, state, false, sale(1200), l.files(), shown), ConfirmResult::TooManyShares);
    EXPECT_EQ(l.prompter.texts(), std::vector<std::string> { kTooManySharesText });
    EXPECT_EQ(l.at(2).trade_date, 0);
    EXPECT_EQ(l.db.trade_header.cash, 500);
    EXPECT_EQ(l.filebytes(), bytes);
}

TEST(Confirm, BuyBackWritesTheModeIntoTheOpeningEntryAndShowsIt)
{
    Ledger l;
    // Trade 3/4 is a short sale of KO at 25 with its open buy-back, next to an ordinary IBM trade.
    l.trades({ entry(1, 1, kCashBuy, "IBM", 38000, 10, 10), entry(2, 1, kCashSale, "IBM", 0, 0, 10),
                 entry(3, 1, kShortSale, "KO", 38000, 25, 100), entry(4, 1, kBuyBack, "KO", 0, 0, 100) },
        100000);
    LedgerState state { 3, 1, 1 };
    Redisplay shown;
    ConfirmValues back { platform::makedate(2005, 3, 1), cy(21), cy(100), kWithheldMode };
    // true marks the buy-back side, and the withheld mode is written to both entries of trade 3/4.
    ASSERT_EQ(confirmentry(l.terms(), l.db, state, true, back, l.files(), shown), ConfirmResult::Done);
    EXPECT_EQ(l.at(3).tax_mode, kWithheldMode);
    EXPECT_EQ(l.at(4).tax_mode, kWithheldMode);
    ASSERT_EQ(shown.views.size(), 2u);
    // The buy-back is shown first in the buy frame, then the opening short sale in the sell frame.
    EXPECT_FALSE(shown.views[0].sell_frame) << "the buy-back in the buy frame";
    EXPECT_TRUE(shown.views[1].sell_frame) << "then the opening sale";
    Currency settlement;
    ASSERT_TRUE(Currency::parse(shown.views[0].boxes.at(7).text, settlement));
    // A buy-back lowers the cash by its rounded settlement, just as a purchase does.
    EXPECT_EQ(l.db.trade_header.cash, 100000 - roundtoeven(settlement)) << "a buy books its settlement out";
}

TEST(Confirm, BookingPastThirtyTwoBitsOrASplitPastTheCountIsRefused)
{
    struct Case {
        const char* what;
        std::int32_t cash;
        int count;
        double shares;
    };
    // The cash case starts 647 below the highest 32-bit value before booking the full sale's
    // proceeds; the count case starts at 32767, where a partial sale of 400 would need one more
    // entry for the split.
    const Case cases[] = {
        { "cash", 2147483000, 4, 1000 },
        { "split count", 500, 32767, 400 },
    };
    for (const Case& c : cases) {
        Ledger l;
        l.trades(twotrades(), c.cash);
        if (c.count != 4) {
            // The table is padded with copies of entry 4 to match the raised count.
            l.db.trade_table.resize(static_cast<std::size_t>(c.count) + 1, l.at(4));
            l.db.trade_header.count = static_cast<std::int16_t>(c.count);
        }
        const std::string bytes = l.filebytes();
        const store::TradeHeader header = l.db.trade_header;
        const std::vector<store::TradeRec> table = l.db.trade_table;
        LedgerState state { 1, 1, 1 };
        Redisplay shown;
        EXPECT_EQ(confirmentry(l.terms(), l.db, state, false, sale(c.shares), l.files(), shown), ConfirmResult::Refused)
            << c.what;
        EXPECT_EQ(l.db.trade_header, header) << c.what;
        EXPECT_TRUE(l.db.trade_table == table) << c.what;
        EXPECT_EQ(l.filebytes(), bytes) << c.what;
        // Each refusal shows one message, and no view is produced.
        EXPECT_EQ(l.prompter.texts().size(), 1u) << c.what;
        EXPECT_TRUE(shown.views.empty()) << c.what;
    }
}

} // namespace trade_edit_test
