// The function-term frame: numbers, argument counts, short-cut names, offset keywords, ranking prefixes and the
// conversions of arguments, through a table of fake functions.
#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>

#include "fake_market.h"
#include "formula/function_terms.h"

namespace function_terms_test {

using namespace formula;
using formula_test::cy;
using formula_test::FakeMarket;

namespace {

// Rows expecting this with a false status are the argument-count faults, where evalfunction leaves
// the value as it was; other failures write -999.
constexpr const char* kUnchanged = "0.0042"; // what the value held before the call

// offset is the bar offset given to evalfunction and added to the term's own: 終値(-1) at -5 reads
// bar 10 - 6 = 4, close 104. ranking_period 1 reads weekly bars and 2 monthly ones, as the ranking
// test shows.
struct Case {
    const char* term;
    const char* value;
    bool status;
    int offset = 0;
    int ranking_period = 0;
};

// Seeds value and status before each call so a row can tell whether evalfunction wrote them.
void check(FakeMarket& m, const Case& c)
{
    // Set on every row, so one row's period cannot leak into the next on the shared FakeMarket.
    m.ctx.ranking_period = c.ranking_period;
    Currency value = cy(kUnchanged);
    bool status = true;
    evalfunction(m.ctx, c.term, value, c.offset, status);
    EXPECT_EQ(value, cy(c.value)) << c.term << " at " << c.offset << ", period " << c.ranking_period;
    EXPECT_EQ(status, c.status) << c.term << " at " << c.offset << ", period " << c.ranking_period;
}

} // namespace

TEST(EvalFunction, NumbersTermsAndArgumentCounts)
{
    const Case cases[] = {
        { "12.5", "12.5", true },
        { "-3", "-3", true },
        { "1e3", "1000", true },
        { "abc", "-999", false },
        { "", "-999", false },
        { "1,5", "-999", false },
        { "終値(0)", "110", true },
        { "終値(-1)", "109", true },
        { "終値(-1)", "104", true, -5 },
        { "終値()", "110", true },
        { "終値(abc)", "110", true },
        { "終値(", "110", true },
        { "終値(-1終", "109", true }, // the last character goes, whatever it is
        { "終値(1)", "-999", false },
        { "終値(-10)", "-999", false },
        { "移動平均(3,0)", "109", true },
        { "移動平均(3,0", "109", true }, // reads 移動平均(3,), whose empty offset counts 0
        { "移動平均(3)", kUnchanged, false },
        { "移動平均(3,0,1)", kUnchanged, false },
        { "移動平均(1,2,3,4,5,6,7,8,9,0)", kUnchanged, false },
        { "移動平均(1,2,3,4,5,6,7,8,9,10,0)", "-999", false },
        { "移動平均(,0)", "-999", false },
        { "移動平均(x,0)", "-999", false },
        { "移動平均(40000,0)", "-999", false },
        { "時価総額", "220", true },
        { "時価総額(0)", "220", true },
        { "買い値", "108", true },
        { "ＲＣＩ(9,0)", "9", true },
        { "RCI(9,0)", "-999", false }, // half-width letters name nothing
        { "未知(0)", "-999", false },
        { "(", "-999", false },
        { "倍(-999,0)", "-999", false }, // a function result of exactly -999 is no value
        { "倍(2.25,0)", "2.25", true },
        { "倍(1e-5,0)", "0", true },
        { "長(40000,0)", "40000", true },
        { "長(3000000000,0)", "-999", false },
        { "順位(3,0,1)", "300", true },
        { "順位(3,0,1,-2)", "398", true },
        { "順位(3,0,abc)", "300", true },
        { "順位(3,0)", kUnchanged, false },
        { "順位(3,0,1,0,0)", kUnchanged, false },
        { "順位(03,0,1)", "-999", false }, // the item is compared as text
        { "順位(3,x,1)", "-999", false },
    };
    FakeMarket m;
    // With a nonzero buy price 買い値 yields 108 with a true status.
    m.buy_price = cy("108");
    for (const Case& c : cases)
        check(m, c);
    // A function whose service fails is no failure of the formula language: the caller is told.
    Currency value = cy(kUnchanged);
    bool status = true;
    // The runtime_error thrown by the 壊れ handler comes out of evalfunction with its type intact.
    EXPECT_THROW(evalfunction(m.ctx, "壊れ(0)", value, 0, status), std::runtime_error);
}

// The row's offset plus the argument must fit a signed 16-bit value: 32767 passes but 32767 + 1
// fails, and -1 at -32767 gives -32768. Decimal arguments round half to even: 2.5 to 2, 3.5 to 4,
// -2.5 to -2.
TEST(EvalFunction, BarOffsetsStayWithinSixteenBits)
{
    const Case cases[] = {
        { "オフセット(32767)", "32767", true },
        { "オフセット(32767)", "-999", false, 1 },
        { "オフセット(-32768)", "-32768", true },
        { "オフセット(-32769)", "-999", false },
        { "オフセット(-1)", "-32768", true, -32767 },
        { "オフセット(2.5)", "2", true },
        { "オフセット(3.5)", "4", true },
        { "オフセット(-2.5)", "-2", true },
        { "オフセット(1e2)", "100", true },
        { "オフセット(+7)", "7", true },
        { "オフセット(0x10)", "0", true }, // not a decimal number: an unknown keyword, offset 0
        { "オフセット(1,5)", kUnchanged, false },
    };
    FakeMarket m;
    for (const Case& c : cases)
        check(m, c);
}

TEST(EvalFunction, OffsetKeywordsPointAtTheirBars)
{
    FakeMarket m;
    // simulationbuy1 reads element 0, bar 3, close 103 (102 one bar earlier), and simulationsale3
    // reads element 5, bar 6, close 106.
    m.ctx.simulation_bars = { 3, 0, 0, 0, 0, 6 };
    // wsimulationbuy3 reads element 2, weekly bar 1, close 200; msimulationsale2 reads element 4
    // of the monthly array, monthly bar 1, close 300.
    m.ctx.wsimulation_bars = { 0, 0, 1, 0, 0, 0 };
    m.ctx.msimulation_bars = { 0, 0, 0, 0, 1, 0 };
    m.ctx.stored_days = 12; // the loaded series ends 2 days before the store
    // analysisdate2 looks up element 2, so its offset is -2 and 終値(analysisdate2) reads bar 8,
    // close 108; a -1 suffix moves one more bar back, to 107.
    m.ctx.ana_day_positions1[2] = 5;
    m.ctx.analysis_daily_count = 9;
    m.ctx.ana_day_positions2[3] = 2;
    m.ctx.analysis_weekly_count = 3;
    m.ctx.ana_day_positions3[1] = 1;
    m.ctx.analysis_monthly_count = 2;
    const Case cases[] = {
        { "終値(simulationbuy1)", "103", true },
        { "終値(simulationbuy1)", "102", true, -1 },
        { "終値(simulationsale3)", "106", true },
        { "週間終値(wsimulationbuy3)", "200", true },
        { "月間終値(msimulationsale2)", "300", true },
        { "オフセット(simulationbuy4)", "0", true },
        { "オフセット(analysisdate2)", "-2", true }, // 2 + (5 - 9)
        { "終値(analysisdate2)", "108", true },
        { "終値(analysisdate2-1)", "107", true },
        { "終値(analysisdate20)", "108", true },
        { "終値(analysisdate2x)", "-999", false },
        { "オフセット(analysisdate8)", "0", true },
        { "オフセット(wanalysisdate3)", "-1", true }, // 2 / 5 - 1 = -0.6
        { "オフセット(manalysisdate1)", "-1", true }, // 2 / 22 - 1
        { "オフセット(wanalysisdate3-1)", "0", true }, // only the daily keyword takes a suffix
        { "オフセット(buyselltime)", "0", true },
    };
    for (const Case& c : cases)
        check(m, c);

    m.ctx.stored_days = 21; // 11 days behind: 0.5 of a month, a tie that goes to the even neighbour
    m.ctx.ana_day_positions3[1] = 2;
    // Position 2 gives 0.5 + (2 - 2) = 0.5, which rounds to the even 0.
    check(m, { "オフセット(manalysisdate1)", "0", true });
    m.ctx.ana_day_positions3[1] = 3;
    // Position 3 gives 0.5 + (3 - 2) = 1.5, which rounds to the even 2.
    check(m, { "オフセット(manalysisdate1)", "2", true });
}

// With period 1, 終値 reads the weekly closes 230 and 210, 時価総額 the weekly form's constant 7 and
// 前日比(0) the weekly difference 20; period 2 reads the monthly close 330 and period 0 the daily
// 110, while plain numbers pass through unchanged.
TEST(EvalFunction, RankingRunsReadTheWeeklyAndMonthlyForms)
{
    const Case cases[] = {
        { "前日比(0)", "20", true, 0, 1 },
        { "終値(0)", "230", true, 0, 1 },
        { "終値(-1)", "210", true, 0, 1 },
        { "時価総額", "7", true, 0, 1 },
        { "12", "12", true, 0, 1 },
        { "第二銘柄終値(0)", "-999", false, 0, 1 },
        { "Ａｂｓ()", "-999", false, 0, 1 },
        { "終値(0)", "330", true, 0, 2 },
        { "前日比(0)", "-999", false, 0, 2 }, // 前月比 is not in this table
        { "終値(0)", "110", true, 0, 0 },
    };
    FakeMarket m;
    for (const Case& c : cases)
        check(m, c);
}

// Accepted texts have an optional sign, digits with an optional point and an optional exponent;
// spaces, commas, hex forms and full-width digits are refused.
TEST(NumericText, DecimalFormsInTheCLocale)
{
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {
        { "0", true },
        { "-12.5", true },
        { "+.5", true },
        { "5.", true },
        { "1e-3", true },
        { "2E+10", true },
        { "", false },
        { ".", false },
        { "-", false },
        { "1e", false },
        { "1,5", false },
        { " 1", false },
        { "1 ", false },
        { "0x1A", false },
        { "１２", false },
        { "1.2.3", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isnumerictext(c.text), c.numeric) << c.text;
    // A program-wide locale with a decimal comma changes nothing.
    struct DecimalComma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // std::locale::global returns the locale it replaces, which is put back after the checks;
    // EXPECT failures do not return, so the restore is always reached and later tests run under
    // the old locale.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    EXPECT_DOUBLE_EQ(todouble("12.5"), 12.5);
    EXPECT_FALSE(isnumerictext("12,5"));
    std::locale::global(before);

    // tointeger rounds half to even: 2.5 to 2 and -3.5 to -4.
    EXPECT_EQ(tointeger("2.5"), 2);
    EXPECT_EQ(tointeger("-3.5"), -4);
    // 32767.5 rounds to 32768, past the 16-bit range, so it throws overflow_error; a comma is no
    // decimal point and gives invalid_argument.
    EXPECT_THROW(tointeger("32767.5"), std::overflow_error);
    EXPECT_THROW(tointeger("1,5"), std::invalid_argument);
    // Written as -2147483647 - 1 because the literal 2147483648 has no int type; tolong accepts
    // the lowest 32-bit value.
    EXPECT_EQ(tolong("-2147483648"), -2147483647 - 1);
    // 1e300 reads as a number but lies beyond the long range, so it throws overflow_error.
    EXPECT_THROW(tolong("1e300"), std::overflow_error);
}

} // namespace function_terms_test
