// Next and previous stock in the six orders, on a builder-made master with equal name readings, an index
// entry without a stock and a stock without an index entry.
#include <gtest/gtest.h>

#include <string>

#include "lists/stepping.h"
#include "sample_market.h"
#include "store/bar.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "support/temp_dir.h"

namespace stepping_test {

using namespace lists;

namespace {

// Master (code order): AA, AAPL, ABT, ACN, AMZN, BA, CAT, DD, ZZ.
// Index (reading order): ALCOA AA, AMAZON AMZN, APPLE AAPL, BOEING BA, BZ GONE (no stock), CATERPILLAR CAT,
// SAME ABT, SAME ACN, ZED ZZ; DD has no entry.
class SteppingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::DbBuilder b;
        b.days(10);
        b.stock("AA", "ALCOA").market(1).industry(10).reading("ALCOA");
        b.stock("AAPL", "APPLE").market(2).industry(80).reading("APPLE");
        b.stock("ABT", "ABBOTT").market(1).industry(50).reading("SAME");
        b.stock("ACN", "ACCENTURE").market(1).industry(10).reading("SAME");
        b.stock("AMZN", "AMAZON").market(2).industry(10).reading("AMAZON");
        b.stock("BA", "BOEING").market(1).industry(60).reading("BOEING");
        b.stock("CAT", "CATERPILLAR").market(3).industry(10).reading("CATERPILLAR");
        b.stock("DD", "DUPONT").market(1).industry(10).reading("DUPONT");
        b.stock("ZZ", "ZED").market(2).industry(80).reading("ZED").deleted();
        b.index_entry({ "GONE", "BZ", "GONE    ", 30 });
        b.write(dir.path());
        lists_testing::loadmarket(db, dir.path());
        for (int i = 1; i <= db.index_count; ++i)
            if (db.index_table[static_cast<std::size_t>(i)].code == "DD      ") {
                db.index_table.erase(db.index_table.begin() + i);
                --db.index_count;
                break;
            }
    }

    int position(const std::string& code) { return store::findstockrecord(db, code); }

    testing_support::TempDir dir;
    store::Database db;
};

TEST_F(SteppingTest, EachOrderStepsToItsNextStock)
{
    struct Case {
        StepOrder order;
        const char* from;
        int direction;
        const char* to; // "" when the step goes nowhere
        bool unindexed;
    } cases[] = {
        { StepOrder::Code, "AA", 1, "AAPL", false },
        { StepOrder::Code, "AA", -1, "", false }, // the first stock record
        { StepOrder::Code, "ZZ", 1, "", false }, // the last, a deleted stock all the same
        { StepOrder::Code, "ZZ", -1, "DD", false },
        { StepOrder::CodeMarket, "AA", 1, "ABT", false },
        { StepOrder::CodeMarket, "BA", 1, "DD", false },
        { StepOrder::CodeMarket, "DD", 1, "", false }, // only other markets after it
        { StepOrder::CodeMarket, "AMZN", -1, "AAPL", false },
        { StepOrder::Name, "AA", 1, "AMZN", false },
        { StepOrder::Name, "BA", 1, "CAT", false }, // over the entry whose stock left the master
        { StepOrder::Name, "ABT", 1, "ACN", false }, // equal readings: on to the second
        { StepOrder::Name, "ACN", 1, "ZZ", false }, // and past it
        { StepOrder::Name, "ACN", -1, "ABT", false },
        { StepOrder::Name, "ABT", -1, "CAT", false },
        { StepOrder::Name, "ZZ", 1, "", false },
        { StepOrder::Name, "AA", -1, "", false },
        { StepOrder::Name, "DD", 1, "", true }, // no entry of its own: no place in name order
        { StepOrder::NameMarket, "DD", -1, "", true },
        { StepOrder::NameMarket, "AA", 1, "BA", false },
        { StepOrder::NameMarket, "BA", 1, "ABT", false },
        { StepOrder::NameMarket, "CAT", 1, "", false },
        { StepOrder::NameMarket, "ZZ", -1, "AAPL", false },
        { StepOrder::CodeIndustry, "AA", 1, "ACN", false },
        { StepOrder::CodeIndustry, "ACN", 1, "AMZN", false },
        { StepOrder::CodeIndustry, "CAT", 1, "DD", false },
        { StepOrder::CodeIndustry, "DD", 1, "", false },
        { StepOrder::CodeIndustry, "CAT", -1, "AMZN", false },
        { StepOrder::CodeMarketIndustry, "AA", 1, "ACN", false },
        { StepOrder::CodeMarketIndustry, "ACN", 1, "DD", false },
        { StepOrder::CodeMarketIndustry, "DD", -1, "ACN", false },
        { StepOrder::CodeMarketIndustry, "AMZN", 1, "", false },
        { StepOrder::None, "AA", 1, "", false },
    };
    for (const auto& c : cases) {
        Step step = stepstock(db, position(c.from), c.order, c.direction);
        std::string to = step.position == 0
            ? ""
            : store::removeblanks(db.stock_table.at(static_cast<std::size_t>(step.position)).code);
        EXPECT_EQ(to, c.to) << "order " << static_cast<int>(c.order) << " from " << c.from << " by " << c.direction;
        EXPECT_EQ(step.unindexed, c.unindexed) << "order " << static_cast<int>(c.order) << " from " << c.from;
    }
}

TEST_F(SteppingTest, NoChartStockStepsNowhere)
{
    for (int current : { 0, 1, store::kNoValue, 99 })
        EXPECT_EQ(stepstock(db, current, StepOrder::Code, 1).position, 0) << current;
}

TEST(StepOrders, SettingAndListKindChooseTheOrder)
{
    struct Case {
        int movetype, stocklist_kind;
        StepOrder order;
    } cases[] = {
        { 0, 5, StepOrder::Code },
        { 1, 0, StepOrder::CodeMarket },
        { 2, 1, StepOrder::Name },
        { 3, 0, StepOrder::Code },
        { 3, 1, StepOrder::CodeMarket },
        { 3, 2, StepOrder::Name },
        { 3, 3, StepOrder::NameMarket },
        { 3, 4, StepOrder::CodeIndustry },
        { 3, 5, StepOrder::CodeMarketIndustry },
        { 3, 6, StepOrder::None },
        { 3, -1, StepOrder::None },
        { 4, 0, StepOrder::None },
    };
    for (const auto& c : cases)
        EXPECT_EQ(steporder(c.movetype, c.stocklist_kind), c.order) << c.movetype << "/" << c.stocklist_kind;
}

} // namespace

namespace {

// The chart window's next stock under the settings: the automatic order follows the list shown last, and a
// chart stock without an index entry is reported once, however often the user steps.
TEST_F(SteppingTest, NextStockFollowsTheSettingAndReportsAnUnindexedStockOnce)
{
    config::Settings settings;
    lists::ListsState state;
    testing_support::ScriptedPrompter prompter;
    struct Case {
        int movetype, stocklist_kind;
        const char* from;
        int direction;
        const char* to;
    } cases[] = {
        { 3, 5, "AA", 1, "ACN     " },
        { 3, 2, "AA", 1, "AMZN    " },
        { 0, 2, "AA", 1, "AAPL    " },
        { 3, 9, "AA", 1, "" },
        { 2, 0, "DD", 1, "" },
        { 2, 0, "DD", -1, "" },
        { 3, 3, "DD", 1, "" },
    };
    for (const auto& c : cases) {
        settings.chartaction.movetype_defalt = c.movetype;
        state.stocklist_kind = c.stocklist_kind;
        db.cur_slot.index = position(c.from);
        EXPECT_EQ(nextstockcode(db, settings, state, prompter, c.direction), c.to)
            << c.movetype << "/" << c.stocklist_kind << " from " << c.from;
    }
    EXPECT_EQ(prompter.texts(), std::vector<std::string> { "銘柄コード：DDが社名の索引に見つかりません。" });
}

} // namespace

} // namespace stepping_test
