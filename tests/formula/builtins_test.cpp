// The built-in table as a whole, and the trade, date, spread and mathematical names.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "builtin_market.h"
#include "formula/condition.h"
#include "formula/evaluator.h"
#include "platform/date.h"

namespace builtins_test {

using formula_test::BuiltinMarket;
using formula_test::number;
using formula_test::Result;
using platform::Currency;
using testing_support::bar_rows;
using testing_support::put_bars;

namespace {

// The names of the formula language, by family.
const std::vector<std::string> kDailyNames = {
    "始値",
    "高値",
    "安値",
    "終値",
    "前日比",
    "出来高",
    "始値合計",
    "高値合計",
    "安値合計",
    "終値合計",
    "出来高合計",
    "移動平均",
    "移動平均乖離率",
    "最高値",
    "最高値出来高",
    "最安値",
    "最安値出来高",
    "終値最高値",
    "終値最安値",
    "出来高最大値",
    "出来高最小値",
    "出来高合計最大値",
    "出来高合計最小値",
    "ＲＣＩ",
    "ＲＳＩ",
    "ＶＲ",
    "％Ｋ",
    "％Ｄ",
    "かぎ足値",
    "かぎ足転換数",
    "基準値",
    "転換値",
    "先行スパン１",
    "先行スパン２",
    "遅行スパン",
    "出来高比率",
    "出来高比率合計",
    "株価上昇日出来高合計",
    "株価下降日出来高合計",
    "株価上昇日上昇幅合計",
    "株価下降日下降幅合計",
    "株価上昇日数",
    "株価下降日数",
    "ボリンジャーバンド",
    "最高値経過日数",
    "最安値経過日数",
    "ＭＡＣＤ",
    "ＰＤＩ",
    "ＭＤＩ",
    "ＡＤＸ",
    "ＳＡＲ",
    "α値",
    "β値",
    "γ値",
    "強エネルギー",
    "弱エネルギー",
    "強人気",
    "弱人気",
    "プラスエネルギー",
    "マイナスエネルギー",
};
// Weekly list: the daily families under 週間, with day words turned into week words, plus 売り残, 買い残
// and 週中平均株価. That makes 63 names against the daily 60.
const std::vector<std::string> kWeeklyNames = {
    "週間始値",
    "週間高値",
    "週間安値",
    "週間終値",
    "前週比",
    "週間出来高",
    "週間始値合計",
    "週間高値合計",
    "週間安値合計",
    "週間終値合計",
    "週間出来高合計",
    "週間移動平均",
    "週間移動平均乖離率",
    "週間最高値",
    "週間最高値出来高",
    "週間最安値",
    "週間終値最高値",
    "週間最安値出来高",
    "週間終値最安値",
    "週間出来高最大値",
    "週間出来高最小値",
    "週間出来高合計最大値",
    "週間出来高合計最小値",
    "週間ＲＣＩ",
    "週間ＲＳＩ",
    "週間ＶＲ",
    "週間％Ｋ",
    "週間％Ｄ",
    "週間かぎ足値",
    "週間かぎ足転換数",
    "週間基準値",
    "週間転換値",
    "週間先行スパン１",
    "週間先行スパン２",
    "週間遅行スパン",
    "週間売り残",
    "週間買い残",
    "週間出来高比率",
    "週間出来高比率合計",
    "週間株価上昇週出来高合計",
    "週間株価下降週出来高合計",
    "週間株価上昇週上昇幅合計",
    "週間株価下降週下降幅合計",
    "週間株価上昇週数",
    "週間株価下降週数",
    "週間ボリンジャーバンド",
    "週間最高値経過週数",
    "週間最安値経過週数",
    "週間ＭＡＣＤ",
    "週間ＰＤＩ",
    "週間ＭＤＩ",
    "週間ＡＤＸ",
    "週間ＳＡＲ",
    "週中平均株価",
    "週間α値",
    "週間β値",
    "週間γ値",
    "週間強エネルギー",
    "週間弱エネルギー",
    "週間強人気",
    "週間弱人気",
    "週間プラスエネルギー",
    "週間マイナスエネルギー",
};
// Monthly list: the weekly one under 月間, with week words turned into month words, again 63 names.
const std::vector<std::string> kMonthlyNames = {
    "月間始値",
    "月間高値",
    "月間安値",
    "月間終値",
    "前月比",
    "月間出来高",
    "月間始値合計",
    "月間高値合計",
    "月間安値合計",
    "月間終値合計",
    "月間出来高合計",
    "月間移動平均",
    "月間移動平均乖離率",
    "月間最高値",
    "月間最高値出来高",
    "月間最安値",
    "月間最安値出来高",
    "月間終値最高値",
    "月間終値最安値",
    "月間出来高最大値",
    "月間出来高最小値",
    "月間出来高合計最大値",
    "月間出来高合計最小値",
    "月間ＲＣＩ",
    "月間ＲＳＩ",
    "月間ＶＲ",
    "月間％Ｋ",
    "月間％Ｄ",
    "月間かぎ足値",
    "月間かぎ足転換数",
    "月間基準値",
    "月間転換値",
    "月間先行スパン１",
    "月間先行スパン２",
    "月間遅行スパン",
    "月間売り残",
    "月間買い残",
    "月間出来高比率",
    "月間出来高比率合計",
    "月間株価上昇月出来高合計",
    "月間株価下降月出来高合計",
    "月間株価上昇月上昇幅合計",
    "月間株価下降月下降幅合計",
    "月間株価上昇月数",
    "月間株価下降月数",
    "月間ボリンジャーバンド",
    "月間最高値経過月数",
    "月間最安値経過月数",
    "月間ＭＡＣＤ",
    "月間ＰＤＩ",
    "月間ＭＤＩ",
    "月間ＡＤＸ",
    "月間ＳＡＲ",
    "月中平均株価",
    "月間α値",
    "月間β値",
    "月間γ値",
    "月間強エネルギー",
    "月間弱エネルギー",
    "月間強人気",
    "月間弱人気",
    "月間プラスエネルギー",
    "月間マイナスエネルギー",
};
// Second-stock list: the daily families under 第二銘柄 without α値, β値 and γ値, which leaves 57 names.
const std::vector<std::string> kSecondNames = {
    "第二銘柄始値",
    "第二銘柄高値",
    "第二銘柄安値",
    "第二銘柄終値",
    "第二銘柄前日比",
    "第二銘柄出来高",
    "第二銘柄始値合計",
    "第二銘柄高値合計",
    "第二銘柄安値合計",
    "第二銘柄終値合計",
    "第二銘柄出来高合計",
    "第二銘柄移動平均",
    "第二銘柄移動平均乖離率",
    "第二銘柄最高値",
    "第二銘柄最高値出来高",
    "第二銘柄最安値",
    "第二銘柄最安値出来高",
    "第二銘柄終値最高値",
    "第二銘柄終値最安値",
    "第二銘柄出来高最大値",
    "第二銘柄出来高最小値",
    "第二銘柄出来高合計最大値",
    "第二銘柄出来高合計最小値",
    "第二銘柄ＲＣＩ",
    "第二銘柄ＲＳＩ",
    "第二銘柄ＶＲ",
    "第二銘柄％Ｋ",
    "第二銘柄％Ｄ",
    "第二銘柄かぎ足値",
    "第二銘柄かぎ足転換数",
    "第二銘柄基準値",
    "第二銘柄転換値",
    "第二銘柄先行スパン１",
    "第二銘柄先行スパン２",
    "第二銘柄遅行スパン",
    "第二銘柄出来高比率",
    "第二銘柄出来高比率合計",
    "第二銘柄株価上昇日出来高合計",
    "第二銘柄株価下降日出来高合計",
    "第二銘柄株価上昇日上昇幅合計",
    "第二銘柄株価下降日下降幅合計",
    "第二銘柄株価上昇日数",
    "第二銘柄株価下降日数",
    "第二銘柄ボリンジャーバンド",
    "第二銘柄最高値経過日数",
    "第二銘柄最安値経過日数",
    "第二銘柄ＭＡＣＤ",
    "第二銘柄ＰＤＩ",
    "第二銘柄ＭＤＩ",
    "第二銘柄ＡＤＸ",
    "第二銘柄ＳＡＲ",
    "第二銘柄強エネルギー",
    "第二銘柄弱エネルギー",
    "第二銘柄強人気",
    "第二銘柄弱人気",
    "第二銘柄プラスエネルギー",
    "第二銘柄マイナスエネルギー",
};
// Each also stands with 週間 and 月間 in front.
const std::vector<std::string> kCompanyNames
    = { "銘柄ランク", "時価総額", "発行済株式数", "配当利回り", "一株配当", "株価収益率", "一株利益", "純資産倍率",
          "一株株主資本", "株主資本比率", "株主資本利益率", "総資産利益率", "決算月", "売買単位" };
// These are the company names for the second stock, 13 of them, because 銘柄ランク has no 第二銘柄 form.
const std::vector<std::string> kSecondCompanyNames = { "第二銘柄時価総額", "第二銘柄発行済株式数", "第二銘柄配当利回り",
    "第二銘柄一株配当", "第二銘柄株価収益率", "第二銘柄一株利益", "第二銘柄純資産倍率", "第二銘柄一株株主資本",
    "第二銘柄株主資本比率", "第二銘柄株主資本利益率", "第二銘柄総資産利益率", "第二銘柄決算月", "第二銘柄売買単位" };
// Each also stands with 週間, 月間 and 第二銘柄 in front.
const std::vector<std::string> kStatementNames = { "単独売上高", "単独営業利益", "単独経常利益", "単独当期利益",
    "単独1株当たり利益", "単独1株当たり株主資本", "単独発行済み株式数", "単独総資産", "単独株主資本", "単独資本金",
    "単独有利子負債", "単独繰越損益", "単独株主資本比率", "単独含み損益", "単独総資産経常利益率", "連結売上高",
    "連結営業利益", "連結経常利益", "連結当期利益", "連結1株当たり利益", "連結1株当たり株主資本", "連結総資産",
    "連結株主資本", "連結資本金", "連結有利子負債", "連結株主資本比率", "連結含み損益", "連結総資産経常利益率" };
// Trade prices and dates, spreads, the three ranking orders and the eleven mathematical names: 22
// in all.
const std::vector<std::string> kTradeNames = { "買い値", "売り値", "買い日付", "売り日付", "日付", "さや", "さや最大値",
    "さや最小値", "ランキング順位", "週間ランキング順位", "月間ランキング順位", "Ａｂｓ", "Ａｔｎ", "Ｃｏｓ", "Ｅｘｐ",
    "Ｆｉｘ", "Ｉｎｔ", "Ｌｏｇ", "Ｓｇｎ", "Ｓｉｎ", "Ｓｑｒ", "Ｔａｎ" };

// Gathers every name of the language into one set. The lists are added as they stand, company
// names under three prefixes and statement names under four. Because it is a std::set, a name
// listed twice would count once and shrink the total.
std::set<std::string> languagenames()
{
    std::set<std::string> names;
    for (const auto* list :
        { &kDailyNames, &kWeeklyNames, &kMonthlyNames, &kSecondNames, &kSecondCompanyNames, &kTradeNames })
        names.insert(list->begin(), list->end());
    // The empty prefix comes first and yields the plain names; 第二銘柄 is left out here because
    // kSecondCompanyNames lists those forms itself.
    for (const char* prefix : { "", "週間", "月間" })
        for (const std::string& name : kCompanyNames)
            names.insert(std::string(prefix) + name);
    for (const char* prefix : { "", "週間", "月間", "第二銘柄" })
        for (const std::string& name : kStatementNames)
            names.insert(std::string(prefix) + name);
    return names;
}

} // namespace

TEST(Builtins, TheTableHoldsEveryNameOfTheLanguageAndNoOther)
{
    const std::set<std::string> names = languagenames();
    // 432 is 60 + 63 + 63 + 57 family names, 42 company names (14 × 3), 13 second-stock company
    // names, 112 statement names (28 × 4) and 22 trade names.
    ASSERT_EQ(names.size(), 432u);
    BuiltinMarket m;
    // Every name must be found, and the table must be no larger than the set, so the table holds
    // nothing beyond these names.
    for (const std::string& name : names)
        EXPECT_NE(m.table.find(name), nullptr) << name;
    EXPECT_EQ(m.table.size(), names.size());
}

namespace {

// The chart stock lacks data on 1999/12/31, the second stock on 1999/12/29; they both trade on three days,
// with spreads 6, -5 and 17.5.
struct SpreadMarket : BuiltinMarket {
    // The rows whose volume reads - are the days without data, and their closes read 0. Spread is
    // chart close minus second close: 12/28 gives 10 − 4 = 6, 12/30 gives 25 − 30 = −5, 2000/01/01
    // gives 30 − 12.5 = 17.5.
    SpreadMarket()
    {
        put_bars(db.chart.daily_bars, db.chart.daily_count, bar_rows(R"(
            1999/12/28 10 11  9 10   100
            1999/12/29 20 21 19 20   200
            1999/12/30 25 26 24 25   250
            1999/12/31  0  0  0  0   -
            2000/01/01 29 31 28 30   300)"));
        put_bars(db.second.daily_bars, db.second.daily_count, bar_rows(R"(
            1999/12/28 4    4    4    4    50
            1999/12/29 0    0    0    0    -
            1999/12/30 30   30   30   30   50
            1999/12/31 7    7    7    7    50
            2000/01/01 12.5 12.5 12.5 12.5 50)"));
    }
};

// One expectation: the term text, the value as decimal text for number(), its status, and the call
// offset handed to eval.
struct Case {
    const char* term;
    const char* value;
    bool status;
    int offset = 0;
};

// Value and status are compared together, so a right number with a wrong status still fails.
void check(BuiltinMarket& m, const Case& c)
{
    EXPECT_EQ(m.eval(c.term, c.offset), (Result { number(c.value), c.status })) << c.term << " at " << c.offset;
}

} // namespace

TEST(Builtins, BarDatesAndSpreads)
{
    // 日付 gives day serials, 2000/01/01 being 36526. Its argument counts bars back from the call
    // offset, so (0) at −2 is 12/30 = 36524, while (−5) lies before the first bar. 0 with no value
    // means eval's starting 0 was left alone; −999 means the name wrote it. さや(−3) on 12/29 is 20
    // − 0 = 20. さや最大値(5,0) at offset −1 ends on 12/31 and sees only 6 and −5.
    const Case cases[] = {
        { "日付(0)", "36526", true }, { "日付(-1)", "36525", true }, { "日付(0)", "36524", true, -2 },
        { "日付(-4)", "36522", true }, { "日付(-5)", "-999", false }, { "日付(1)", "-999", false },
        { "日付", "-999", false }, // read as a number
        { "さや(0)", "17.5", true }, { "さや(-1)", "-7", true }, // a day without data is used with the close it holds
        { "さや(-3)", "20", true }, { "さや(1)", "-999", false }, { "さや", "-999", false },
        { "さや最大値(5,0)", "17.5", true }, { "さや最小値(5,0)", "-5", true },
        { "さや最大値(20,0)", "17.5", true }, // the window is shortened to the days there are
        { "さや最大値(5,0)", "6", true, -1 }, { "さや最大値(2,-2)", "-5", true },
        // Every day with data on both sides counts, wherever the days without data lie.
        { "さや最小値(3,0)", "-5", true }, { "さや最大値(2,-3)", "6", true },
        { "さや最大値(1,-1)", "0", false }, // no day with data on both sides
        { "さや最小値(1,-3)", "0", false },
        { "さや最大値(5)", "0", false }, // an argument count the name does not take leaves the value alone
    };
    SpreadMarket m;
    for (const Case& c : cases)
        check(m, c);
}

TEST(Builtins, SpreadOfNoDayOnBothSidesIsNoValue)
{
    SpreadMarket m;
    // Volume −1 on the second stock's bars from index 1 on leaves, as the expectations show, no
    // day with data on both sides. The extremes lose their value, but さや(0) still subtracts the
    // stored close 12.5 from 30.
    for (std::size_t i = 1; i < m.db.second.daily_bars.size(); ++i)
        m.db.second.daily_bars[i].volume = Currency(-1);
    check(m, { "さや最大値(20,0)", "0", false });
    check(m, { "さや最小値(20,0)", "0", false });
    check(m, { "さや(0)", "17.5", true });
}

TEST(Builtins, TradeValuesHoldOnceTheSimulatorHasSetThem)
{
    SpreadMarket m;
    // Before the trade values are written, each of the four names gives 0 without a value, with or
    // without an argument.
    const Case before[] = {
        { "買い値", "0", false },
        { "売り値(0)", "0", false },
        { "買い日付", "0", false },
        { "売り日付(3)", "0", false },
    };
    for (const Case& c : before)
        check(m, c);
    // 買い値 has no value yet, so its side lacks a value and the condition fails.
    EXPECT_FALSE(formula::conditionholds(m.ctx, "買い値*0.9>終値(0)"));

    // The trade fields are written directly on the context, the same fields the names read.
    m.ctx.trade.buy_price = number("40");
    m.ctx.trade.sell_price = number("38.125");
    // makedate yields the serials 日付 uses: 1999/12/28 is 36522 and 2000/01/01 is 36526.
    m.ctx.trade.buy_date = platform::makedate(1999, 12, 28);
    m.ctx.trade.sell_date = platform::makedate(2000, 1, 1);
    const Case after[] = {
        { "買い値", "40", true },
        { "買い値(abc)", "40", true }, // the argument is counted, never read
        { "売り値", "38.125", true },
        { "買い日付", "36522", true },
        { "売り日付", "36526", true },
        { "買い値(0,1)", "0", false },
    };
    for (const Case& c : after)
        check(m, c);
    // With 40 bought, 40 × 0.9 = 36 exceeds the close of 30, so the same condition now holds.
    EXPECT_TRUE(formula::conditionholds(m.ctx, "買い値*0.9>終値(0)"));
}

TEST(Builtins, MathematicalNamesGiveTheNumbersThatQuestionMarkApplies)
{
    SpreadMarket m;
    const char* names[] = { "Ａｂｓ", "Ａｔｎ", "Ｃｏｓ", "Ｅｘｐ", "Ｆｉｘ", "Ｉｎｔ", "Ｌｏｇ", "Ｓｇｎ", "Ｓｉｎ",
        "Ｓｑｒ", "Ｔａｎ" };
    // n follows each name's place in the list. Alone, with no argument or with one unread
    // argument, each name gives its place from 1 to 11. That place is the number ? reads to pick
    // the function; in ApplyOperator, 10 takes a root and 6 floors.
    int n = 0;
    for (const char* name : names) {
        ++n;
        EXPECT_EQ(m.eval(std::string(name) + "()"), (Result { Currency(n), true })) << name;
        EXPECT_EQ(m.eval(std::string(name) + "(5)"), (Result { Currency(n), true })) << name;
    }
    // Two arguments are more than these names take, so the starting 0 stays and the status falls.
    EXPECT_EQ(m.eval("Ａｂｓ(1,2)"), (Result { Currency(0), false }));
    bool status = true;
    // ? applies Ａｂｓ to さや(−1): |−7| = 7.
    EXPECT_EQ(formula::formulavalue(m.ctx, "Ａｂｓ()?さや(-1)", 0, status), Currency(7));
    EXPECT_TRUE(status);
    // ? binds tighter than * and +: Sgn(−7) × 10 + Int(17.5) = −10 + 17 = 7.
    EXPECT_EQ(formula::formulavalue(m.ctx, "Ｓｇｎ()?さや(-1)*10+Ｉｎｔ()?さや(0)", 0, status), Currency(7));
    EXPECT_TRUE(status);
}

} // namespace builtins_test
