// The expression evaluator: the language's examples from text to value, single operations, and formulas
// prepared once against the four steps run afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_market.h"
#include "formula/condition.h"
#include "formula/evaluator.h"
#include "formula/no_value.h"
#include "platform/file_error.h"

namespace evaluator_test {

using namespace formula;
using formula_test::cy;
using formula_test::FakeMarket;
using Texts = std::vector<std::string>;

TEST(Formula, ExamplesFromTextToValue)
{
    // prepared shows braces lowered into operators: inside braces each operation is written as a
    // letter for its depth. + is T at depth 1, * is L at depth 2, − is J at depth 3. So {2+3}*4
    // becomes 2T3*4 and gives 20, where 2+3*4 gives 14.
    struct Case {
        const char* text;
        const char* prepared;
        Texts operands;
        Texts operators;
        const char* value;
        bool status;
        int offset = 0;
    } cases[] = {
        { "2+3*4", "2+3*4", { "2", "3", "4" }, { "+", "*" }, "14", true },
        { "{2+3}*4", "2T3*4", { "2", "3", "4" }, { "T", "*" }, "20", true },
        { "2^3^2", "2^3^2", { "2", "3", "2" }, { "^", "^" }, "64", true },
        { "8/2/2", "8/2/2", { "8", "2", "2" }, { "/", "/" }, "2", true },
        { "10-2-3", "10-2-3", { "10", "2", "3" }, { "-", "-" }, "5", true },
        { "2*{3+{4*{5-1}}}", "2*3T4L5J1", { "2", "3", "4", "5", "1" }, { "*", "T", "L", "J" }, "38", true },
        { "{{{{1+2}}}}*3", "1+2*3", { "1", "2", "3" }, { "+", "*" }, "7", true },
        { "1 + 2　* 3", "1 + 2　* 3", { "1", "2", "3" }, { "+", "*" }, "7", true },
        { "1+\"注釈\"2", "1+2", { "1", "2" }, { "+" }, "3", true },
        { "7\\2", "7\\2", { "7", "2" }, { "\\" }, "3", true },
        { "-7\\2", "-7\\2", { "-7", "2" }, { "\\" }, "-3", true },
        { "2.5\\1", "2.5\\1", { "2.5", "1" }, { "\\" }, "2", true },
        { "3.5\\1", "3.5\\1", { "3.5", "1" }, { "\\" }, "4", true },
        { "7mod3", "7mod3", { "7", "3" }, { "mod" }, "1", true },
        { "-7 Mod 3", "-7 Mod 3", { "-7", "3" }, { "Mod" }, "-1", true },
        // The integer quotient binds tighter than the remainder: 3 mod 2, not 7 \ 0.
        { "7\\2mod2", "7\\2mod2", { "7", "2", "2" }, { "\\", "mod" }, "1", true },
        { "{9mod5}\\2", "9mOD5\\2", { "9", "5", "2" }, { "mOD", "\\" }, "2", true },
        { "{7 MOD 3}+1", "7 mOD 3+1", { "7", "3", "1" }, { "mOD", "+" }, "2", true },
        { "1/3", "1/3", { "1", "3" }, { "/" }, "0.3333", true },
        { "2/3", "2/3", { "2", "3" }, { "/" }, "0.6667", true },
        { "1/0", "1/0", { "1", "0" }, { "/" }, "-999", false },
        { "5\\0", "5\\0", { "5", "0" }, { "\\" }, "-999", false },
        { "5mod0.4", "5mod0.4", { "5", "0.4" }, { "mod" }, "-999", false },
        { "2*-3", "2*-3", { "2", "-3" }, { "*" }, "-6", true },
        { "2^0.5", "2^0.5", { "2", "0.5" }, { "^" }, "1.4142", true },
        { "-8^0.5", "-8^0.5", { "-8", "0.5" }, { "^" }, "-999", false },
        { "900000000000000*100", "900000000000000*100", { "900000000000000", "100" }, { "*" }, "-999", false },
        { "Ａｂｓ()?-3", "Ａｂｓ()?-3", { "Ａｂｓ()", "-3" }, { "?" }, "3", true },
        { "Ａｂｓ()?2-5", "Ａｂｓ()?2-5", { "Ａｂｓ()", "2", "5" }, { "?", "-" }, "-3", true },
        { "Ａｂｓ()?{2-5}", "Ａｂｓ()?2H5", { "Ａｂｓ()", "2", "5" }, { "?", "H" }, "3", true },
        { "Ｓｑｒ()?-4", "Ｓｑｒ()?-4", { "Ｓｑｒ()", "-4" }, { "?" }, "-999", false },
        { "Ｌｏｇ()?0", "Ｌｏｇ()?0", { "Ｌｏｇ()", "0" }, { "?" }, "-999", false },
        { "12?5", "12?5", { "12", "5" }, { "?" }, "-999", false },
        { "1.5?5", "1.5?5", { "1.5", "5" }, { "?" }, "-999", false },
        { "Ａｔｎ()?1*4", "Ａｔｎ()?1*4", { "Ａｔｎ()", "1", "4" }, { "?", "*" }, "3.1416", true },
        { "Ｅｘｐ()?1", "Ｅｘｐ()?1", { "Ｅｘｐ()", "1" }, { "?" }, "2.7183", true },
        { "Ｅｘｐ()?1000", "Ｅｘｐ()?1000", { "Ｅｘｐ()", "1000" }, { "?" }, "-999", false },
        { "Ｉｎｔ()?-2.5+Ｆｉｘ()?-2.5", "Ｉｎｔ()?-2.5+Ｆｉｘ()?-2.5", { "Ｉｎｔ()", "-2.5", "Ｆｉｘ()", "-2.5" },
            { "?", "+", "?" }, "-5", true },
        { "Ｓｇｎ()?-0.1", "Ｓｇｎ()?-0.1", { "Ｓｇｎ()", "-0.1" }, { "?" }, "-1", true },
        { "5", "5", { "5" }, {}, "5", true },
        { "1000-1999", "1000-1999", { "1000", "1999" }, { "-" }, "-999", true }, // a computed -999 is a value
        { "{-5+3}", "H5T3", { "" }, {}, "-999", false },
        { "5+", "5+", { "5", "" }, { "+" }, "-999", false },
        { "abc", "abc", { "abc" }, {}, "-999", false },
        { "終値(0)*100/終値(-1)-100", "終値(0)*100/終値(-1)-100", { "終値(0)", "100", "終値(-1)", "100" },
            { "*", "/", "-" }, "0.9174", true },
        { "終値(0) / { 終値(0) + 終値(-1) } * 100", "終値(0) /  終値(0) T 終値(-1)  * 100",
            { "終値(0)", "終値(0)", "終値(-1)", "100" }, { "/", "T", "*" }, "50.23", true },
        { "終値(-1)", "終値(-1)", { "終値(-1)" }, {}, "104", true, -5 },
        { "終値(99)", "終値(99)", { "終値(99)" }, {}, "-999", false },
        { "終値(32768)", "終値(32768)", { "終値(32768)" }, {}, "-999", false }, // beyond 16 bits
        { "1+未知(0)", "1+未知(0)", { "1", "未知(0)" }, { "+" }, "-999", false }, // a misspelt name has no value
        { "1+-終値(0)", "1+-終値(0)", { "1", "-終値(0)" }, { "+" }, "-999", false },
        { "1not2", "1not2", { "1not2" }, {}, "-999", false },
    };
    // Quotients keep four decimals: 1/3 = 0.3333, 2/3 = 0.6667. Atn()?1*4 = atan(1) × 4 = 3.1416.
    // Int()?−2.5 + Fix()?−2.5 = −3 + −2 = −5. −8^0.5 roots a negative because the minus belongs to
    // the 8.
    FakeMarket m;
    for (const auto& c : cases) {
        Formula f(c.text);
        EXPECT_EQ(f.prepared(), c.prepared) << c.text;
        EXPECT_EQ(f.tokens().operands, c.operands) << c.text;
        EXPECT_EQ(f.tokens().operators, c.operators) << c.text;
        // status starts at the opposite of the expected result, so each path must write it.
        bool fresh_status = !c.status;
        // formulavalue runs all the steps from the text on every call, while f.value reuses the
        // tokens parsed once. Both must agree in value and status.
        EXPECT_EQ(formulavalue(m.ctx, c.text, c.offset, fresh_status), cy(c.value)) << c.text;
        EXPECT_EQ(fresh_status, c.status) << c.text;
        bool status = !c.status;
        EXPECT_EQ(f.value(m.ctx, c.offset, status), cy(c.value)) << c.text;
        EXPECT_EQ(status, c.status) << c.text;
    }
}

TEST(ApplyOperator, EveryTextOfEachOperation)
{
    // texts holds an operation's symbol followed by each letter that stands for it at the brace
    // depths; mod has five spellings.
    struct Case {
        Texts texts;
        const char* a;
        const char* b;
        const char* value;
        bool status;
    } cases[] = {
        { { "?", "P", "Q", "R" }, "10", "-4", "-999", false }, // a negative root
        { { "?", "P", "Q", "R" }, "6", "-2.5", "-3", true },
        { { "^", "B", "C", "D" }, "2", "-2", "0.25", true },
        { { "^", "B", "C", "D" }, "0", "-1", "-999", false },
        { { "*", "K", "L", "N" }, "1.5", "0.3333", "0.5", true }, // 0.49995 to even
        { { "/", "W", "X", "Y" }, "1", "8", "0.125", true },
        { { "/", "W", "X", "Y" }, "5", "0", "-999", false },
        { { "\\", "E", "F", "G" }, "-7", "2", "-3", true },
        { { "\\", "E", "F", "G" }, "5", "0.5", "-999", false }, // 0.5 rounds to 0
        { { "\\", "E", "F", "G" }, "3000000000", "1", "-999", false }, // beyond 32 bits
        { { "mod", "MOD", "Mod", "mOD", "mOd", "moD" }, "-7", "3", "-1", true },
        { { "mod", "MOD", "Mod", "mOD", "mOd", "moD" }, "7.5", "-3", "2", true },
        { { "+", "T", "U", "V" }, "922337203685477", "1", "-999", false },
        { { "+", "T", "U", "V" }, "0.0001", "-1000", "-999.9999", true },
        { { "-", "H", "I", "J" }, "1", "3", "-2", true },
        { { "=", "x", "", "-=" }, "1", "1", "-999", false },
    };
    // Every text of an operation must give the same value and status. 10 ? −4 takes Ｓｑｒ of −4. 6 ?
    // −2.5 is Int: −3. 1.5 × 0.3333 = 0.49995 rounds to 0.5. In 7.5 mod −3, 7.5 rounds to 8, and 8
    // mod −3 = 2.
    for (const auto& c : cases) {
        for (const std::string& op : c.texts) {
            bool status = !c.status;
            // 922337203685477 + 1 passes the largest Currency, INT64_MAX raw units of 1/10000, so
            // it has no value. "=" and the other texts are no operation at all.
            EXPECT_EQ(applyoperator(cy(c.a), op, cy(c.b), status), cy(c.value)) << c.a << op << c.b;
            EXPECT_EQ(status, c.status) << c.a << op << c.b;
        }
    }
}

TEST(Formula, PreparedOnceMatchesTheStepsRunAfreshAtEveryBar)
{
    const char* formulas[] = {
        "終値(0)*100/終値(-1)-100",
        "{終値(0)-移動平均(3,0)}/移動平均(3,0)*100",
        "移動平均(5,-1)-終値(-2)+出来高(0)\\1000",
        "Ａｂｓ()?{終値(-1)-終値(-3)} mod 4",
        "終値(analysisdate1)+1",
        "{{終値(0)^2}-{終値(-1)*終値(-1)}}/2",
        "1/{終値(0)-105}",
    };
    const char* conditions[] = {
        "移動平均(3,-1) <= 移動平均(2,-1) And 移動平均(3,0) >= 移動平均(2,0) Or 買い値 * 0.9 > 終値(0)",
        "終値(0)>105 and 出来高(0)>0 or 終値(-1)<103",
        "買い値>売り値",
        "売り値<終値(0)<買い値 and 1/{終値(0)-106}>0",
    };
    FakeMarket m;
    m.buy_price = cy("108");
    m.sell_price = cy("104.5");
    // These context fields are set once and read by both paths alike, so any difference comes from
    // preparation alone.
    m.ctx.stored_days = 12;
    m.ctx.ana_day_positions1[1] = 8;
    m.ctx.analysis_daily_count = 10;
    for (const char* text : formulas) {
        const Formula prepared(text);
        // Each formula is compared at thirteen call offsets, −11 up to the bar beyond the current
        // one.
        for (int offset = -11; offset <= 1; ++offset) {
            bool fresh_status = false;
            bool status = false;
            Currency fresh = formulavalue(m.ctx, text, offset, fresh_status);
            EXPECT_EQ(prepared.value(m.ctx, offset, status), fresh) << text << " at " << offset;
            EXPECT_EQ(status, fresh_status) << text << " at " << offset;
        }
    }
    int held = 0;
    int priced = 0;
    for (const char* text : conditions) {
        const Condition prepared(text);
        for (int count = 1; count <= 10; ++count) {
            m.db.chart.daily_count = count; // the screening run moves the end of the series, not the offset
            bool fresh = conditionholds(m.ctx, text);
            Currency fresh_price = m.ctx.trade_price;
            // trade_price is reset so the prepared condition must record its own price rather than
            // show the fresh run's.
            m.ctx.trade_price = Currency(-1);
            EXPECT_EQ(prepared.holds(m.ctx), fresh) << text << " at bar " << count;
            EXPECT_EQ(m.ctx.trade_price, fresh_price) << text << " at bar " << count;
            held += fresh ? 1 : 0;
            priced += fresh_price != Currency(0) ? 1 : 0;
        }
        // Restores the full series before the next condition.
        m.db.chart.daily_count = 10;
    }
    // Four conditions at ten bars make 40 checks. Between 6 and 34 holds means both outcomes
    // occurred.
    EXPECT_GT(held, 5); // the table holds and fails, and records prices, at some bars
    EXPECT_LT(held, 35);
    EXPECT_GT(priced, 0);
}

// Folding at many bars at once against fold at each bar alone, with operand values drawn among the ones where an
// operation leaves its common path: sums and differences that overflow, a divisor of 0, quotients near a rounding
// tie or out of range, and bars that come in without a value. The operands' texts are only their places.
TEST(Formula, FoldAtManyBarsEqualsEachBarAlone)
{
    // Digits only mark operand places; foldbars and fold take the values from the columns instead.
    const char* const formulas[] = {
        "{1+2+3+4+5+6+7+8+9}/9",
        "1-2-3+4",
        "1/2",
        "{1+2}/{3-4}*5",
        "1\\2+3 mod 4",
        "1^2-3",
    };
    // These pool values sit at the edges: ±1 raw unit, the int64 limits and near them, thirds and
    // halves of the largest value.
    const Currency pool[] = {
        Currency(0),
        Currency(1),
        Currency(-1),
        Currency(9),
        Currency(3),
        Currency::from_raw(1),
        Currency::from_raw(-7),
        Currency::from_raw(100005), // 10.0005: halving it lands on a tie
        Currency::from_raw(INT64_MAX),
        Currency::from_raw(INT64_MAX - 3),
        Currency::from_raw(INT64_MIN),
        Currency::from_raw(INT64_MIN + 5),
        Currency::from_raw(INT64_MAX / 3),
        Currency::from_raw(-(INT64_MAX / 2)),
        Currency::from_raw(2),
        Currency::from_double(123.4567),
        Currency::from_double(-0.3333),
    };
    // Over 3000 bars, one value in three comes from the pool; the rest are raw ±1,000,000, that is
    // ±100.
    constexpr std::size_t kBars = 3000;
    std::mt19937 rng(20261216);
    for (const char* text : formulas) {
        SCOPED_TRACE(text);
        const Formula formula(text);
        const std::size_t n = formula.tokens().operands.size();
        std::vector<std::vector<Currency>> columns(n, std::vector<Currency>(kBars));
        std::vector<const Currency*> pointers;
        std::vector<std::uint8_t> ok(kBars);
        for (std::vector<Currency>& column : columns) {
            for (Currency& v : column)
                v = rng() % 3 == 0 ? pool[rng() % std::size(pool)]
                                   : Currency::from_raw(static_cast<std::int64_t>(rng() % 2000001) - 1000000);
            pointers.push_back(column.data());
        }
        // About one bar in ten comes in without a value.
        for (std::uint8_t& o : ok)
            o = rng() % 10 != 0;
        // folded_ok goes in as each bar's input flag and comes back as its status, so a copy keeps
        // ok for the check.
        std::vector<std::uint8_t> folded_ok = ok;
        std::vector<Currency> folded(kBars);
        formula.foldbars(pointers.data(), kBars, folded_ok.data(), folded.data());
        int with_value = 0;
        int without = 0;
        for (std::size_t i = 0; i < kBars; ++i) {
            std::vector<Currency> values(n);
            for (std::size_t j = 0; j < n; ++j)
                values[j] = columns[j][i];
            bool status = false;
            // fold runs on one bar's values. A bar that came in without a value is then expected
            // as kNoValueCurrency and false, whatever fold gave.
            Currency want = formula.fold(values.data(), status);
            if (!ok[i]) {
                want = store::kNoValueCurrency;
                status = false;
            }
            ASSERT_EQ(folded[i], want) << "bar " << i;
            ASSERT_EQ(folded_ok[i] != 0, status) << "bar " << i;
            (status ? with_value : without) += 1;
        }
        // Both outcomes come up often.
        EXPECT_GT(with_value, static_cast<int>(kBars / 20));
        // Each outcome must cover more than kBars / 20 = 150 bars.
        EXPECT_GT(without, static_cast<int>(kBars / 20));
    }
}

TEST(Formula, LongFormulasHaveNoFixedLimit)
{
    // Odd i adds +{2*1}, worth 2 with two operands; even i adds +1. From i = 1 to 1999 that is 1 +
    // 1000 × 2 + 999 = 3000 for both the value and the operand count.
    std::string text = "1";
    for (int i = 1; i < 2000; ++i)
        text += i % 2 ? "+{2*1}" : "+1";
    FakeMarket m;
    bool status = false;
    EXPECT_EQ(formulavalue(m.ctx, text, 0, status), Currency(3000));
    EXPECT_TRUE(status);
    const Formula f(text);
    EXPECT_EQ(f.tokens().operands.size(), 3000u);
    status = false;
    EXPECT_EQ(f.value(m.ctx, 0, status), Currency(3000));
    EXPECT_TRUE(status);
}

// The formula language's failures leave a term without a value; a file that cannot be read and a fault of the
// program (a logic error such as an index out of range) reach the caller's trap instead of screening as "no value".
TEST(Formula, OnlyTheContractsFailuresBecomeNoValue)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        bool no_value;
    };
    // Indicator argument, term, number text, overflowing Currency addition and ZeroDivision become
    // no value. Currency's own division by zero, file errors, runtime errors and logic errors all
    // escape.
    const Case cases[] = {
        { "indicator argument", [] { throw indicators::IndicatorError("period below 1"); }, true },
        { "term", [] { throw TermError("bar outside the loaded series"); }, true },
        { "number text", [] { throw NotANumber("not a number"); }, true },
        { "Currency overflow", [] { (void)(Currency::from_raw(INT64_MAX) + Currency(1)); }, true },
        { "zero division", [] { throw ZeroDivision("division by zero"); }, true },
        { "Currency's own division by zero", [] { (void)(Currency(1) / Currency(0)); }, false },
        { "an unreadable file", [] { throw platform::FileError("ファイルを読み込めません：vemo001.dat"); }, false },
        { "a data service", [] { throw std::runtime_error("no connection"); }, false },
        { "a fault", [] { throw std::logic_error("a fault"); }, false },
        { "an index fault", [] { throw std::out_of_range("vector::at"); }, false },
    };
    for (const Case& k : cases) {
        // A new market for each case gives 失敗 a fresh table to be added to.
        FakeMarket m;
        // 失敗 takes one offset argument, and its handler raises before the return can be reached.
        m.table.add("失敗", { ArgKind::Offset }, [&k](Context&, const Term&) -> Outcome {
            k.raise();
            return { Currency(1), true };
        });
        // Alone or inside a sum, one failing term decides the whole formula's outcome.
        for (const char* text : { "失敗(0)", "終値(0) + 失敗(0)" }) {
            bool status = true;
            if (k.no_value) {
                EXPECT_EQ(formulavalue(m.ctx, text, 0, status), Currency(-999)) << k.name << ": " << text;
                EXPECT_FALSE(status) << k.name << ": " << text;
                EXPECT_EQ(Formula(text).value(m.ctx, 0, status), Currency(-999)) << k.name << ": " << text;
            } else {
                // Both the fresh path and the prepared path must let the exception through.
                EXPECT_ANY_THROW(formulavalue(m.ctx, text, 0, status)) << k.name << ": " << text;
                EXPECT_ANY_THROW(Formula(text).value(m.ctx, 0, status)) << k.name << ": " << text;
            }
        }
    }
}

} // namespace evaluator_test
