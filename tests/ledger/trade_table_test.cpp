// The trade table's walks (partner and neighbouring trade, by search and by index), a trade-file round trip,
// and the 32-bit cash of the header.
#include <gtest/gtest.h>

#include <limits>

#include "ledger/trade_table.h"
#include "ledger_fixture.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/trade_file.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace trade_table_test {

using namespace ledger;
using namespace ledger_testing;
using testing_support::read_bytes;

namespace {

// Three trades: the second sold in three parts.
void threetrades(LedgerFixture& f)
{
    f.add(1, 1, kCashBuy, 45000, 10, 1000, 12); // 1
    f.add(2, 1, kCashSale, 0, 0, 1000, 12); // 2
    f.add(3, 3, kCashBuy, 45001, 20, 300, 21); // 3
    f.add(4, 1, kCashSale, 45002, 21, 100, 21); // 4
    f.add(4, 2, kCashSale, 45003, 22, 100, 21); // 5
    f.add(4, 3, kCashSale, 0, 0, 100, 21); // 6
    f.add(5, 1, kCashBuy, 45004, 30, 50, 31); // 7
    f.add(6, 1, kCashSale, 0, 0, 50, 31); // 8
}

struct Walk {
    int k, pair, next, previous;
};

// Indexes 0 and 9 are not entries.
const Walk kWalks[] = {
    { 1, 2, 3, 1 }, // the first trade has no previous one: its number 1 − 2 is raised to 1
    { 2, 1, 4, 1 },
    { 3, 4, 7, 1 },
    { 4, 3, 8, 2 },
    { 5, 3, 8, 2 },
    { 6, 3, 8, 2 },
    { 7, 8, 0, 3 }, // the last trade: nothing after it
    { 8, 7, 0, 4 },
    { 0, 0, 0, 0 },
    { 9, 0, 0, 0 },
};

void expectwalks(const store::Database& db, const char* what)
{
    const TradeIndex index(db);
    for (const Walk& w : kWalks) {
        EXPECT_EQ(torihikipair(db, w.k), w.pair) << what << " " << w.k;
        EXPECT_EQ(torihikistep(db, w.k, 1), w.next) << what << " " << w.k;
        EXPECT_EQ(torihikistep(db, w.k, -1), w.previous) << what << " " << w.k;
        EXPECT_EQ(index.pair(w.k), w.pair) << what << " " << w.k;
        EXPECT_EQ(index.step(w.k, 1), w.next) << what << " " << w.k;
        EXPECT_EQ(index.step(w.k, -1), w.previous) << what << " " << w.k;
    }
}

} // namespace

TEST(TradeTable, PartnersAndNeighbouringTrades)
{
    LedgerFixture f;
    threetrades(f);
    expectwalks(f.db, "table");
}

TEST(TradeTable, MissingNumbersGiveZero)
{
    LedgerFixture f;
    threetrades(f);
    // A damaged file: the buy of the last trade is gone and an entry carries a negative number.
    f.db.trade_table[7].trade_number = -7;
    const TradeIndex index(f.db);
    EXPECT_EQ(torihikipair(f.db, 8), 0);
    EXPECT_EQ(index.pair(8), 0);
    EXPECT_EQ(torihikipair(f.db, 7), 0); // −6 is carried by none
    EXPECT_EQ(index.pair(7), 0);
    EXPECT_EQ(torihikistep(f.db, 7, 1), 1); // −5 is raised to 1
    EXPECT_EQ(index.step(7, 1), 1);
    EXPECT_EQ(index.first(-7), 7);

    // Entries past the header's count are never read, whatever the table still holds.
    f.db.trade_header.count = 2;
    EXPECT_EQ(torihikipair(f.db, 3), 0);
    EXPECT_EQ(torihikistep(f.db, 1, 1), 0);
    EXPECT_EQ(TradeIndex(f.db).step(1, 1), 0);
    f.db.trade_header.count = 20; // more than the table holds
    EXPECT_EQ(tradecount(f.db), 8);
    f.db.trade_header.count = -1;
    EXPECT_EQ(tradecount(f.db), 0);
    EXPECT_EQ(TradeIndex(f.db).first(1), 0);
}

TEST(TradeTable, TradeFileRoundTripKeepsTheWalks)
{
    testing_support::TempDir dir;
    testing_support::DbBuilder b;
    b.days(5);
    b.stock("AAA", "ALPHA").market(1);
    b.stock("BBB", "BETA").market(2);
    b.write(dir.path());
    store::StoreOptions options;
    options.system_dir = dir.path();
    options.random_dir = dir.path();
    testing_support::ScriptedPrompter prompter;
    testing_support::ScriptedWindows windows;
    LedgerFixture f;
    store::loaddelfile(f.db, dir.path());
    ASSERT_EQ(store::loadsysfile(
                  f.db, [options] { return options; }, prompter, windows),
        store::LoadOutcome::Loaded);

    LedgerFixture saved;
    threetrades(saved);
    for (std::size_t k = 3; k <= 6; ++k)
        saved.db.trade_table[k].code = "BBB";
    saved.db.trade_header.cash = -1234567;
    store::savetradefile(saved.db, dir / "vemo.trn");
    EXPECT_EQ(read_bytes(dir / "vemo.trn").size(), 9u * 84);

    store::loadtradefile(f.db, options, dir / "vemo.trn", b.date(5) + 1, prompter);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(f.db.trade_header, saved.db.trade_header);
    ASSERT_EQ(f.db.trade_table.size(), saved.db.trade_table.size());
    for (std::size_t k = 1; k < saved.db.trade_table.size(); ++k) {
        store::TradeRec expected = saved.db.trade_table[k];
        // Reading refreshes the name and the latest close from the master and the price files.
        const std::string code = expected.code;
        expected.name = code == "AAA" ? "ALPHA" : "BETA";
        expected.close = b.bars(code)[5].close;
        expected.close_date = b.date(5);
        EXPECT_EQ(f.db.trade_table[k], expected) << k;
    }
    expectwalks(f.db, "read back");
}

TEST(TradeTable, CashBeyondThirtyTwoBitsIsRefused)
{
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kLeast = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int64_t cash;
        bool stored;
    } cases[] = {
        { 0, true },
        { kMost, true },
        { kLeast, true },
        { kMost + 1, false },
        { kLeast - 1, false },
        { 5'000'000'000, false },
    };
    for (const auto& c : cases) {
        store::TradeHeader header;
        header.cash = 777;
        testing_support::ScriptedPrompter prompter;
        EXPECT_EQ(setcash(header, c.cash, prompter), c.stored) << c.cash;
        EXPECT_EQ(header.cash, c.stored ? c.cash : 777) << c.cash;
        if (c.stored) {
            EXPECT_TRUE(prompter.shown().empty()) << c.cash;
        } else {
            ASSERT_EQ(prompter.shown().size(), 1u) << c.cash;
            EXPECT_EQ(prompter.shown()[0].text,
                "全現金が記録できる範囲（-2147483648～2147483647）を超えるため、記録できません。");
            EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
        }
    }
}

} // namespace trade_table_test
