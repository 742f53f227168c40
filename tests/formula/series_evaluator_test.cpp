// Formulas and conditions at every bar of a stock against the same evaluated bar by bar on the series cut there.
#include "formula/series_evaluator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "family_forms.h"
#include "formula/builtins.h"
#include "generated_stock.h"

namespace series_evaluator_test {

namespace {

using formula::Condition;
using formula::Context;
using formula::Formula;
using formula::Outcome;
using platform::Currency;
using store::Database;

constexpr int kBars = 320;

using formula_test::GeneratedStock;

// The settings a run copies into its context, the same for the evaluation at every bar and the reference.
void setupcontext(Context& ctx)
{
    ctx.simulation_bars[0] = 180;
    ctx.trade.buy_price = Currency(52);
    ctx.trade.buy_date = 43900;
}

std::string describe(const Outcome& o) { return o.value.to_string() + (o.status ? " (holds)" : " (no value)"); }

const char* const kFormulas[] = {
    // Bars, changes and volumes, at offsets inside, before and past the bars.
    "終値(0)",
    "終値(-3)",
    "終値(2)",
    "高値(-1)-安値(-1)",
    "前日比(0)",
    "出来高(-2)",
    "日付(-1)",
    "終値(-99999)",
    // Indicators of the daily and second-stock series, two periods of one family, a signal line.
    "移動平均(25,0)",
    "移動平均(25,-1)-移動平均(75,-1)",
    "ＲＳＩ(14,0)",
    "ＭＡＣＤ(12,26,0)",
    "{ＭＡＣＤ(12,26,0)+ＭＡＣＤ(12,26,-1)+ＭＡＣＤ(12,26,-2)}/3",
    "ボリンジャーバンド(20,2,0)",
    "ＲＣＩ(9,-1)",
    "ＶＲ(25,0)",
    "％Ｋ(9,0)",
    "％Ｄ(5,3,-1)",
    // Both stochastics lines of one period formed together: in either order, at offsets that differ, of the
    // second stock; and the pairs that are not formed together: weekly lines, periods that differ, and a %D
    // period that the pair refuses.
    "％Ｋ(9,0)-％Ｄ(9,3,0)",
    "％Ｄ(5,3,-1)+％Ｋ(5,-2)",
    "第二銘柄％Ｋ(9,0)-第二銘柄％Ｄ(9,3,-1)",
    "週間％Ｋ(3,0)-週間％Ｄ(3,2,0)",
    "％Ｋ(9,0)-％Ｄ(5,3,0)",
    "％Ｋ(9,0)+％Ｄ(9,0,0)",
    "ＡＤＸ(14,14,0)",
    "ＳＡＲ(0)",
    "強エネルギー(10,0)",
    "移動平均乖離率(10,0)",
    "出来高合計最大値(5,10,0)",
    "株価上昇日数(12,0)/{株価上昇日数(12,0)+株価下降日数(12,0)}*100",
    "最高値経過日数(30,0)",
    // Side outputs of the extremes.
    "最高値出来高(20,-2)",
    "最安値出来高(10,0)",
    "最高値(20,0)+最安値(20,0)",
    // The display position and bars after the offset.
    "かぎ足値(60,1,0,0)",
    "かぎ足値(40,2,-1,-3)",
    "かぎ足転換数(20,3,0)",
    "遅行スパン(26,-30)",
    "遅行スパン(26,-10)",
    "先行スパン１(9,26,26,0)",
    "先行スパン２(52,-3,-5)",
    "先行スパン２(9,-8,-2)",
    "基準値(26,0)",
    // Weekly and monthly terms, with their margins.
    "週間終値(0)",
    "週間移動平均(13,-1)",
    "前週比(0)",
    "週間最高値出来高(4,0)",
    "週間売り残(0)",
    "週間買い残(-1)",
    "月間終値(0)",
    "月間移動平均(3,0)",
    "月間買い残(0)",
    "週中平均株価(0)",
    "月中平均株価(-1)",
    "週間ＭＡＣＤ(3,6,0)",
    // The second stock and the two stocks together.
    "第二銘柄終値(0)",
    "第二銘柄移動平均(10,-2)",
    "第二銘柄ＲＳＩ(9,0)",
    "α値(10,20,0)",
    "さや(0)",
    "さや最大値(10,0)",
    // Terms that fail and operations without a value.
    "未知の名前(0)",
    "移動平均(0,0)",
    "移動平均(abc,0)",
    "移動平均(25)",
    "1/0",
    "移動平均(25,0)/{終値(0)-終値(0)}",
    "3.5*2",
    "",
    // Every operator, braces of every depth, and operations that fail at some bars only.
    "終値(0)^2/終値(-1)",
    "出来高(0)\\7+出来高(-1)mod7",
    "{終値(0)-終値(-1)}?1+{終値(0)-終値(-1)}?8",
    "{{{終値(0)+1}*2-安値(0)}/3+高値(0)}*{出来高(0)-出来高(-1)}",
    "出来高(0)*出来高(0)*出来高(0)*出来高(0)*出来高(0)",
    "100/{出来高(0)-出来高(-1)}",
    "{終値(0)-始値(0)}?7",
    // Runs of sums and differences into one place, one of them leaving the range at some bars on its first sum only.
    "終値(0)+終値(-1)-終値(-2)+高値(0)-安値(-1)+始値(0)",
    "出来高(0)*出来高(0)*出来高(0)+出来高(-1)*出来高(-1)*出来高(-1)-出来高(-2)*出来高(-2)*出来高(-2)",
    // Keyword offsets and the simulated trade.
    "終値(simulationbuy1)",
    "買い値*2",
    "買い日付",
    "買い値*0.9-終値(0)",
    "{買い値-安値(-1)}/買い値*100+移動平均(5,0)",
    "日付(0)-買い日付",
    "売り値+終値(0)",
    "売り日付",
};

class SeriesEvaluatorTest : public ::testing::Test {
protected:
    GeneratedStock stock;
    Context ctx { stock.db, stock.table };

    void SetUp() override { setupcontext(ctx); }

    Outcome reference(const Formula& f, int offset, int d) const
    {
        Database cut = stock.cutat(d);
        Context c(cut, stock.table);
        setupcontext(c);
        bool status = true;
        Currency v = f.value(c, offset, status);
        return { v, status };
    }
};

TEST_F(SeriesEvaluatorTest, EveryBarEqualsTheFormulaOnTheSeriesCutAtEachBar)
{
    // Formulas that have a value at no bar of this stock: the failing terms and operations.
    const std::set<std::string> never = { "終値(2)", "遅行スパン(26,-10)", "先行スパン２(9,-8,-2)", "終値(-99999)",
        "未知の名前(0)", "移動平均(0,0)", "移動平均(abc,0)", "移動平均(25)", "1/0", "移動平均(25,0)/{終値(0)-終値(0)}",
        "", "売り値+終値(0)", "売り日付", "％Ｋ(9,0)+％Ｄ(9,0,0)" };
    for (const int offset : { 0, -2 }) {
        for (const char* text : kFormulas) {
            const Formula f(text);
            int with_value = 0;
            for (const auto& [first, last] : { std::pair { 1, kBars }, std::pair { 150, 260 } }) {
                const std::vector<Outcome> every = formula::valuesateverybar(ctx, f, offset, first, last);
                ASSERT_EQ(every.size(), static_cast<std::size_t>(last - first + 1));
                for (int d = first; d <= last; ++d) {
                    const Outcome& got = every[static_cast<std::size_t>(d - first)];
                    const Outcome want = reference(f, offset, d);
                    with_value += want.status ? 1 : 0;
                    if (got.value != want.value || got.status != want.status) {
                        ADD_FAILURE() << text << " at offset " << offset << ", bar " << d << " of " << first << ".."
                                      << last << ": " << describe(got) << ", bar by bar " << describe(want);
                        break;
                    }
                }
            }
            if (offset == 0) {
                EXPECT_EQ(with_value != 0, never.count(text) == 0)
                    << text << ": " << with_value << " bars with a value";
            }
        }
    }
}

// Every form of every family with a fill, at offsets 0 and -1, over random stocks: daily and second-stock terms
// read from their fills, weekly and monthly terms from the whole periods and, inside a period, from the series
// cut at that day; over the whole series and over a range that ends inside a week.
TEST(SeriesEvaluatorFamilies, EveryFormOfEveryFamilyEqualsItsValueOnTheSeriesCutAtEachBar)
{
    for (const unsigned seed : { 23u, 61u }) {
        GeneratedStock stock(seed);
        Context ctx(stock.db, stock.table);
        setupcontext(ctx);
        std::vector<std::string> texts;
        for (const formula_test::FamilyForms& family : formula_test::kFamilyForms) {
            for (std::size_t form = 0; form < family.names.size(); ++form) {
                const char* name = family.names[form];
                if (name == nullptr)
                    continue;
                std::vector<std::string> arg_sets { family.short_args };
                if ((form == 0 || form == 3) && arg_sets[0] != family.long_args)
                    arg_sets.emplace_back(family.long_args);
                for (const std::string& args : arg_sets)
                    for (const int k : { 0, -1 })
                        texts.push_back(formula_test::termtext(name, args, k));
            }
        }
        const std::vector<Formula> terms(texts.begin(), texts.end());
        const int bars = stock.bars;
        std::vector<std::vector<Outcome>> want(terms.size());
        for (int d = 1; d <= bars; ++d) {
            Database cut = stock.cutat(d);
            Context c(cut, stock.table);
            setupcontext(c);
            for (std::size_t t = 0; t < terms.size(); ++t) {
                bool status = true;
                const Currency v = terms[t].value(c, 0, status);
                want[t].emplace_back(v, status);
            }
        }
        for (const auto& [first, last] : { std::pair { 1, bars }, std::pair { 150, 262 } }) {
            formula::TermCache cache(ctx, first, last);
            for (std::size_t t = 0; t < terms.size(); ++t) {
                const formula::FormulaSeries every(cache, terms[t]);
                int with_value = 0;
                for (int d = first; d <= last; ++d) {
                    bool status = true;
                    const Currency v = every.value(d, status);
                    const Outcome got(v, status);
                    const Outcome& expected = want[t][static_cast<std::size_t>(d - 1)];
                    with_value += expected.status ? 1 : 0;
                    if (got.value != expected.value || got.status != expected.status) {
                        ADD_FAILURE() << "seed " << seed << ", " << texts[t] << " at bar " << d << " of " << first
                                      << ".." << last << ": " << describe(got) << ", bar by bar " << describe(expected);
                        break;
                    }
                }
                if (first == 1) {
                    EXPECT_GT(with_value, 0) << "seed " << seed << ", " << texts[t] << " has no value";
                }
            }
        }
    }
}

TEST_F(SeriesEvaluatorTest, EveryBarLeavesTheLoadedSeriesAsTheyWere)
{
    const Database before = stock.db;
    formula::TermCache cache(ctx, 1, kBars);
    formula::FormulaSeries weekly(cache, Formula("週間移動平均(4,0)+終値(simulationbuy1)"));
    bool status = true;
    for (int d = kBars; d >= 1; d -= 7)
        weekly.value(d, status);
    EXPECT_EQ(stock.db.chart.daily_bars.size(), before.chart.daily_bars.size());
    EXPECT_EQ(stock.db.chart.daily_count, before.chart.daily_count);
    EXPECT_EQ(stock.db.chart.weekly_count, before.chart.weekly_count);
    EXPECT_EQ(stock.db.chart.monthly_count, before.chart.monthly_count);
    EXPECT_EQ(stock.db.daily_pos, before.daily_pos);
    ASSERT_EQ(stock.db.chart.weekly_bars.size(), before.chart.weekly_bars.size());
    for (std::size_t w = 1; w < before.chart.weekly_bars.size(); ++w)
        EXPECT_EQ(stock.db.chart.weekly_bars[w].close, before.chart.weekly_bars[w].close) << "week " << w;
    ASSERT_EQ(stock.db.chart.monthly_margin.size(), before.chart.monthly_margin.size());
}

TEST_F(SeriesEvaluatorTest, ConditionsHoldWhereTheyHoldBarByBarWithTheSameTradePrice)
{
    const char* const conditions[] = {
        "移動平均(5,-1)<=移動平均(20,-1)and移動平均(5,0)>移動平均(20,0)",
        "ＲＳＩ(14,0)<45or週間終値(0)>月間終値(-1)and出来高(0)>0",
        "終値(0)>買い値*1.05or終値(0)<買い値",
        "40<ＲＳＩ(9,0)<60",
        "移動平均(25,0)",
        "週間売り残(0)>週間買い残(0)or第二銘柄終値(0)>=終値(simulationbuy1)/2",
        "買い値*0.9>終値(0)/100or移動平均(5,0)<移動平均(20,0)",
        "買い日付<日付(-1)and終値(0)>=買い値*0.9or売り値>0",
        "％Ｋ(14,-1)<％Ｄ(14,3,-1)and％Ｋ(14,0)>=％Ｄ(14,3,0)",
        "％Ｄ(9,3,0)>50or第二銘柄％Ｋ(9,0)<第二銘柄％Ｄ(9,2,0)",
    };
    for (const char* text : conditions) {
        const Condition condition(text);
        formula::TermCache cache(ctx, 1, kBars);
        formula::ConditionSeries every(cache, condition);
        int held = 0;
        // Backwards, so that terms evaluated at each read meet bars before the last one read.
        for (int d = kBars; d >= 1; --d) {
            ctx.trade_price = Currency(-1);
            const bool got = every.holds(d);
            const Currency got_price = ctx.trade_price;
            Database cut = stock.cutat(d);
            Context c(cut, stock.table);
            setupcontext(c);
            const bool want = condition.holds(c);
            held += want ? 1 : 0;
            if (got != want || got_price != c.trade_price) {
                ADD_FAILURE() << text << " at bar " << d << ": " << got << " (" << got_price.to_string()
                              << "), bar by bar " << want << " (" << c.trade_price.to_string() << ")";
                break;
            }
        }
        if (std::string(text) != "移動平均(25,0)") {
            EXPECT_GT(held, 0) << text << " never holds: the comparison shows nothing";
        }
    }
    const std::vector<std::uint8_t> all = formula::holdsateverybar(ctx, Condition(conditions[0]), 30, kBars);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kBars - 29));
}

TEST_F(SeriesEvaluatorTest, TheTradeAndKeywordBarsAreReadAsTheRunChangesThem)
{
    formula::TermCache cache(ctx, 1, kBars);
    formula::FormulaSeries trade(cache, Formula("買い値+終値(simulationbuy1)"));
    bool status = false;
    const Currency before = trade.value(250, status);
    ASSERT_TRUE(status);
    ctx.trade.buy_price = Currency(60);
    ctx.simulation_bars[0] = 181;
    const Currency after = trade.value(250, status);
    ASSERT_TRUE(status);
    EXPECT_EQ(
        after - before, Currency(8) + stock.db.chart.daily_bars[181].close - stock.db.chart.daily_bars[180].close);
}

// A run's reads: bars forward, the trade changed between them (positions opened and closed, an entry tested
// again on its own bar, the trade back to none), a read back after a change, over days without data. Each read
// gives what the formula and the condition give on the series cut at that bar with the trade as it is then: also
// a condition worked out over stretches of bars while its trade stays.
TEST_F(SeriesEvaluatorTest, TradeValuesAreReadWithTheTradeAsTheRunLeavesItAtEachRead)
{
    const char* const formulas[] = {
        "買い値*0.9-終値(0)",
        "売り値-買い値+移動平均(5,-1)",
        "日付(0)-買い日付",
        "売り日付*2-買い日付",
        "買い値",
    };
    const char* const conditions[] = {
        "買い値*0.9>終値(0)or終値(0)>買い値*1.1",
        "移動平均(5,-1)<=移動平均(20,-1)and移動平均(5,0)>移動平均(20,0)or売り値*0.95>終値(0)",
        "日付(0)-買い日付>=20or売り日付<日付(-1)and売り値<終値(0)",
        // One trade formula on two sides, a chain, and a trade value beside a term read afresh at each read.
        "終値(0)<買い値*0.9or買い値*0.9<安値(0)-1",
        "買い値*0.8<終値(0)<買い値*0.95or移動平均(5,0)>買い値",
        "終値(0)<終値(simulationbuy1)or買い値*0.9>終値(0)",
        // Parts whose sides are the same at every bar for a trade, beside a part that mixes a trade value with a
        // term in one side, a quotient without a value while no trade is held, and sides of the trade alone.
        "100/買い値<0.05or日付(0)-買い日付>=20and終値(0)>買い値or買い値*1.1>売り値",
        "終値(0)/買い値<0.97or買い値<=終値(0)*0.95",
    };
    std::vector<formula::Formula> prepared;
    std::vector<Condition> prepared_conditions;
    for (const char* text : formulas)
        prepared.emplace_back(text);
    for (const char* text : conditions)
        prepared_conditions.emplace_back(text);
    formula::TermCache cache(ctx, 20, kBars);
    std::vector<formula::FormulaSeries> series;
    std::vector<formula::ConditionSeries> condition_series;
    for (const formula::Formula& f : prepared)
        series.emplace_back(cache, f);
    for (const Condition& c : prepared_conditions)
        condition_series.emplace_back(cache, c);
    const std::vector<store::Bar>& days = stock.db.chart.daily_bars;
    int checked = 0;
    int valued = 0;
    int held = 0;
    const auto check = [&](int d, const char* when) {
        Database cut = stock.cutat(d);
        Context c(cut, stock.table);
        setupcontext(c);
        c.trade = ctx.trade;
        for (std::size_t i = 0; i < series.size(); ++i) {
            bool status = true;
            const Currency got = series[i].value(d, status);
            bool want_status = true;
            const Currency want = prepared[i].value(c, 0, want_status);
            valued += want_status ? 1 : 0;
            EXPECT_TRUE(got == want && status == want_status)
                << formulas[i] << " at bar " << d << " (" << when << "): " << describe({ got, status })
                << ", bar by bar " << describe({ want, want_status });
        }
        for (std::size_t i = 0; i < condition_series.size(); ++i) {
            ctx.trade_price = Currency(-1);
            const bool got = condition_series[i].holds(d);
            const bool want = prepared_conditions[i].holds(c);
            held += want ? 1 : 0;
            EXPECT_TRUE(got == want && ctx.trade_price == c.trade_price)
                << conditions[i] << " at bar " << d << " (" << when << "): " << got << " ("
                << ctx.trade_price.to_string() << "), bar by bar " << want << " (" << c.trade_price.to_string() << ")";
        }
        ++checked;
    };
    // Positions of 1 to 70 bars, so that some end inside a stretch and some read through several.
    const int lengths[] = { 1, 3, 70, 17, 2, 33, 5, 40 };
    std::size_t next = 0;
    bool holding = false;
    int change = 25;
    for (int d = 20; d <= kBars; ++d) {
        check(d, holding ? "holding" : "flat");
        if (d == 150) {
            ctx.trade = formula::SimulatedTrade {};
            check(d, "no trade");
        }
        if (d != change)
            continue;
        const store::Bar& bar = days[static_cast<std::size_t>(d)];
        if (holding) {
            ctx.trade.sell_price = bar.close;
            ctx.trade.sell_date = bar.date;
        } else {
            ctx.trade.buy_price = bar.open;
            ctx.trade.buy_date = bar.date;
            check(d, "entry tested again on its own bar");
        }
        holding = !holding;
        change = d + lengths[next++ % std::size(lengths)];
    }
    // Back to bars read before, with the trade the run ended with.
    for (int d : { 30, 31, 200, 20 })
        check(d, "read back");
    ctx.trade = formula::SimulatedTrade {};
    check(kBars, "no trade at the end");
    EXPECT_GT(checked, kBars - 19);
    EXPECT_GT(valued, checked);
    EXPECT_GT(held, 50);
}

// A term shifted back further than the range reaches: the bars before the series get no value, the others the
// term's value at the shifted bar, on ranges that end at bar 1, 2 and 11 as a short stock or a table at the top.
TEST_F(SeriesEvaluatorTest, ATermShiftedBeforeTheSeriesHasNoValueThereAndGoesOn)
{
    struct Case {
        const char* text;
        int offset;
        int shift; // the bars the term reads back from the bar evaluated
    };
    const Case cases[] = {
        { "終値(0)", -10, 10 },
        { "終値(-3)", -5, 8 },
        { "ＭＡＣＤ(5,20,-8)", 0, 8 },
        { "ＭＡＣＤ(5,20,-1)-ＭＡＣＤ(5,20,-8)", 0, 8 },
        { "移動平均(3,-10)", 0, 10 },
        { "遅行スパン(26,-10)+終値(-2)", 0, 10 },
    };
    for (const Case& c : cases) {
        const Formula f(c.text);
        for (const int last : { 1, 2, 11 }) {
            std::vector<Outcome> every;
            ASSERT_NO_THROW(every = formula::valuesateverybar(ctx, f, c.offset, 1, last)) << c.text << " to " << last;
            ASSERT_EQ(every.size(), static_cast<std::size_t>(last));
            for (int d = 1; d <= last; ++d) {
                const Outcome& got = every[static_cast<std::size_t>(d - 1)];
                const Outcome want = reference(f, c.offset, d);
                EXPECT_TRUE(got.value == want.value && got.status == want.status)
                    << c.text << " at offset " << c.offset << ", bar " << d << " of 1.." << last << ": "
                    << describe(got) << ", bar by bar " << describe(want);
                if (d - c.shift < 1) {
                    EXPECT_FALSE(got.status) << c.text << " at bar " << d << " reads before the series";
                }
            }
        }
    }
    // Where the shift lands on a bar with prices, the value is that bar's.
    const double date = stock.db.chart.daily_bars[1].date;
    stock.db.chart.daily_bars[1] = stock.db.chart.daily_bars[9];
    stock.db.chart.daily_bars[1].date = date;
    const std::vector<Outcome> close = formula::valuesateverybar(ctx, Formula("終値(0)"), -10, 1, 11);
    ASSERT_EQ(close.size(), 11U);
    EXPECT_TRUE(close[10].status);
    EXPECT_EQ(close[10].value, stock.db.chart.daily_bars[1].close);
    EXPECT_NE(close[10].value, Currency(0));
}

// A cache of chosen days (a weekly or monthly view's closing days, days inside a week among them) gives at each
// of them what the formula gives on the series cut there, and refuses to read any other day.
TEST_F(SeriesEvaluatorTest, ChosenDaysEqualTheFormulaOnTheSeriesCutThere)
{
    std::vector<int> days;
    for (int d = 40; d <= kBars; d += 7)
        days.push_back(d);
    days.push_back(kBars - 1);
    days.push_back(kBars);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    formula::TermCache cache(ctx, 40, kBars, days);
    for (const char* text : kFormulas) {
        const Formula f(text);
        const formula::FormulaSeries chosen(cache, f);
        const std::uint8_t* ok = nullptr;
        EXPECT_EQ(chosen.values(ok), nullptr) << text << ": read day by day";
        for (int d : days) {
            bool status = true;
            const Currency v = chosen.value(d, status);
            const Outcome want = reference(f, 0, d);
            if (v != want.value || status != want.status) {
                ADD_FAILURE() << text << " at chosen bar " << d << ": " << describe({ v, status }) << ", bar by bar "
                              << describe(want);
                break;
            }
        }
        bool status = true;
        EXPECT_THROW(chosen.value(41, status), std::out_of_range) << text;
    }
    EXPECT_THROW(formula::TermCache(ctx, 40, kBars, { 50, 45 }), std::invalid_argument);
    EXPECT_THROW(formula::TermCache(ctx, 40, kBars, { 39 }), std::invalid_argument);
    EXPECT_THROW(formula::TermCache(ctx, 40, kBars, { kBars + 1 }), std::invalid_argument);
}

TEST_F(SeriesEvaluatorTest, ARangeOutsideTheLoadedSeriesIsRefused)
{
    for (const auto& [first, last] : { std::pair { 0, 10 }, std::pair { 10, 9 }, std::pair { 1, kBars + 1 } }) {
        EXPECT_THROW(formula::TermCache(ctx, first, last), std::invalid_argument) << first << ".." << last;
    }
    formula::TermCache cache(ctx, 10, 20);
    formula::FormulaSeries close(cache, Formula("終値(0)"));
    bool status = true;
    EXPECT_THROW(close.value(21, status), std::out_of_range);
}

} // namespace

} // namespace series_evaluator_test
