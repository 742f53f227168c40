// The condition evaluator: chains, and/or, conditions without a value, and the trade price it records, checked
// afresh and prepared once.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fake_market.h"
#include "formula/condition.h"

namespace condition_test {

using namespace formula;
using formula_test::cy;
using formula_test::FakeMarket;

TEST(Condition, ChainsAndOrAndTradePrice)
{
    struct Case {
        const char* text;
        bool holds;
        const char* trade_price = "0";
    } cases[] = {
        { "", false },
        { "1<2<3", true },
        { "1<3<2", false },
        { "3>2>1", true },
        { "1=1and2=3or5>4", true },
        { "1=1and2=3", false },
        { "1 = 1 AND 2 = 2", true },
        { "1=2 OR 2=2", true },
        { "1=1 And 1=2 Or 3=3", true },
        { "1<>2 and 2<=2 and 2>=2", true },
        { "2>=3", false },
        { "5", false },
        { "1=1and5", false },
        { "x=>y", false },
        { "1=>1", false }, // the empty middle piece has no value
        { "終値(0)>未知(0)", false }, // a misspelt name has no value, it does not compare as 0
        { "終値(0)>0", true },
        { "終値(1)>0 or 1=1", true },
        { "1=1\"or 1=2\"", true },
        { "1=1\"and 1=2", true },
        { "{1+2}*2=6", true },
        { "1=1not2=2", false }, // outside the simulation a not-word is operand text
        { "1=2 or 買い値*0.9>終値(0)", true, "135" },
        { "1=1 or 買い値*0.9>終値(0)", true, "0" },
        { "買い値>売り値", true, "104.5" }, // the right 売り値 is the last that applies
        { "売り値<買い値", true, "104.5" },
        { "買い値<売り値", false, "0" },
        { "買い値>1 and 1=2", false, "150" }, // the part failed after its price was recorded
        { "買い値>1 and 1=2 or 2=3", false, "0" },
        { "移動平均(3,-1) <= 移動平均(2,-1) And  移動平均(3,0) >= 移動平均(2,0) Or 買い値 * 0.9 > 終値(0)", true,
            "135" },
        { "移動平均(3,-1) <= 移動平均(2,-1) Or 買い値 * 0.9 > 終値(0)", true, "0" },
    };
    FakeMarket m;
    m.buy_price = cy("150");
    m.sell_price = cy("104.5");
    for (const auto& c : cases) {
        m.ctx.trade_price = Currency(-1);
        EXPECT_EQ(conditionholds(m.ctx, c.text), c.holds) << c.text;
        EXPECT_EQ(m.ctx.trade_price, cy(c.trade_price)) << c.text;
        m.ctx.trade_price = Currency(-1);
        EXPECT_EQ(Condition(c.text).holds(m.ctx), c.holds) << c.text;
        EXPECT_EQ(m.ctx.trade_price, cy(c.trade_price)) << c.text;
    }
}

TEST(Condition, BuyPriceBeforeTheSimulatorBoughtHasNoValue)
{
    FakeMarket m;
    EXPECT_FALSE(conditionholds(m.ctx, "買い値 * 0.9 > 終値(0) or 買い値=0"));
    EXPECT_EQ(m.ctx.trade_price, Currency(0));
}

// A float kept about seven significant digits: a loss-cut exit at 買い値 × 0.9 of 12345.6789 was settled at
// 11111.1113 instead of 11111.111.
TEST(Condition, TradePriceKeepsTheSidesFullCurrencyValue)
{
    FakeMarket m;
    m.buy_price = cy("12345.6789");
    const char* const texts[] = { "買い値 * 0.9 > 終値(0)", "終値(0) < 買い値 * 0.9" };
    for (const char* text : texts) {
        EXPECT_TRUE(conditionholds(m.ctx, text)) << text;
        EXPECT_EQ(m.ctx.trade_price, cy("11111.111")) << text;
        m.ctx.trade_price = Currency(0);
        EXPECT_TRUE(Condition(text).holds(m.ctx)) << text;
        EXPECT_EQ(m.ctx.trade_price, cy("11111.111")) << text;
    }
}

TEST(CompareValues, SixOperatorsAndNothingElse)
{
    struct Case {
        const char* op;
        bool less, equal, greater; // the result for a < b, a = b, a > b
    } cases[] = {
        { "=", false, true, false },
        { "<>", true, false, true },
        { "<", true, false, false },
        { "<=", true, true, false },
        { ">", false, false, true },
        { ">=", false, true, true },
        { "=>", false, false, false },
        { "", false, false, false },
    };
    const Currency one = cy("1"), two = cy("1.0001");
    for (const auto& c : cases) {
        EXPECT_EQ(comparevalues(one, c.op, two), c.less) << c.op;
        EXPECT_EQ(comparevalues(one, c.op, one), c.equal) << c.op;
        EXPECT_EQ(comparevalues(two, c.op, one), c.greater) << c.op;
    }
}

// holdsbars against holds at each bar, with every side's value and status drawn at random: the result and the
// trade price holds leaves, through parts that hold, fail and lack values.
TEST(Condition, AtManyBarsEqualsEachBarAlone)
{
    const char* const conditions[] = {
        "終値(0)>買い値*1.05or終値(0)<買い値",
        "買い値<終値(0)<売り値and出来高(0)>出来高(-1)or売り値>=終値(-1)",
        "終値(0)>始値(0)and5or終値(0)=始値(0)",
        "終値(0)<>始値(0)",
        "",
    };
    constexpr std::size_t kBars = 400;
    std::mt19937 rng(9);
    for (const char* text : conditions) {
        const Condition condition(text);
        const std::size_t n = condition.sidecount();
        std::vector<std::vector<Currency>> values(n, std::vector<Currency>(kBars));
        std::vector<std::vector<std::uint8_t>> ok(n, std::vector<std::uint8_t>(kBars));
        std::vector<const Currency*> value_columns;
        std::vector<const std::uint8_t*> ok_columns;
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t i = 0; i < kBars; ++i) {
                values[j][i] = Currency(static_cast<int>(rng() % 5));
                ok[j][i] = rng() % 8 != 0;
            }
            value_columns.push_back(values[j].data());
            ok_columns.push_back(ok[j].data());
        }
        std::vector<std::uint8_t> held(kBars);
        std::vector<Currency> prices(kBars, Currency(-7));
        const bool sets
            = condition.holdsbars(value_columns.data(), ok_columns.data(), kBars, held.data(), prices.data());

        FakeMarket m;
        int holding = 0;
        for (std::size_t i = 0; i < kBars; ++i) {
            struct AtBar final : Condition::SideValues {
                const std::vector<std::vector<Currency>>& v;
                const std::vector<std::vector<std::uint8_t>>& s;
                std::size_t bar;
                AtBar(const std::vector<std::vector<Currency>>& v_, const std::vector<std::vector<std::uint8_t>>& s_,
                    std::size_t b)
                    : v(v_)
                    , s(s_)
                    , bar(b)
                {
                }
                Currency value(std::size_t side, const Formula&, bool& status) override
                {
                    status = s[side][bar] != 0;
                    return v[side][bar];
                }
            } at(values, ok, i);
            m.ctx.trade_price = Currency(-7);
            const bool want = condition.holds(m.ctx, at);
            holding += want ? 1 : 0;
            ASSERT_EQ(held[i] != 0, want) << text << " at bar " << i;
            ASSERT_EQ(sets ? prices[i] : Currency(-7), m.ctx.trade_price) << text << " at bar " << i;
        }
        if (n > 1) {
            EXPECT_GT(holding, 0) << text;
            EXPECT_LT(holding, static_cast<int>(kBars)) << text;
        }
    }
}

} // namespace condition_test
