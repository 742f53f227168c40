// Formulas and conditions at every bar of a stock against the same evaluated bar by bar on the series cut there.
#include "formula/series_evaluator.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "formula/builtins.h"
#include "platform/date.h"
#include "store/periods.h"

namespace {

using formula::Condition;
using formula::Context;
using formula::Formula;
using formula::Outcome;
using platform::Currency;
using store::Bar;
using store::Database;
using store::MarginBar;

constexpr int kBars = 320;

Currency cents(int n) { return Currency::from_raw(static_cast<std::int64_t>(n) * 100); }

// Daily bars on weekdays from 2019/12/30 with holidays, one two-week pause, days without data (prices 0, as
// the store leaves them: the first three days, single days and a run of four) and a second stock on the same
// days; weekly and monthly bars grouped as the loader groups them, and weekly balances with empty weeks.
struct GeneratedStock {
    Database db;
    formula::FunctionTable table;

    GeneratedStock()
    {
        formula::registerbuiltins(table);
        std::mt19937 rng(23);
        const auto uniform = [&rng](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo + 1)); };
        std::vector<double> dates { 0 };
        double date = platform::makedate(2019, 12, 30);
        while (static_cast<int>(dates.size()) <= kBars) {
            const int wd = platform::weekday(date);
            const bool pause = dates.size() == 150 && date < platform::makedate(2020, 9, 1);
            if (wd != 1 && wd != 7 && uniform(0, 30) != 0 && !pause)
                dates.push_back(date);
            date += pause ? 14 : 1;
        }
        const auto walk = [&](std::vector<Bar>& bars, int start) {
            bars.assign(kBars + 1, Bar {});
            int close = start;
            for (int i = 1; i <= kBars; ++i) {
                Bar& b = bars[static_cast<std::size_t>(i)];
                b.date = dates[static_cast<std::size_t>(i)];
                const bool without = i <= 3 || uniform(0, 25) == 0 || (i >= 200 && i <= 203);
                close = std::max(100, close + uniform(-300, 300));
                if (without) {
                    b.volume = Currency(-1);
                    continue;
                }
                b.open = cents(close + uniform(-100, 100));
                b.close = cents(close);
                b.high = std::max(b.open, b.close) + cents(uniform(0, 150));
                b.low = std::min(b.open, b.close) - cents(uniform(0, 150));
                b.volume = Currency(uniform(0, 50) == 0 ? 0 : uniform(1000, 90000));
            }
        };
        walk(db.daily_bars, 5000);
        walk(db.second_daily_bars, 3000);
        db.daily_count = kBars;
        db.weekly_bars = store::makeweeklybars(db.daily_bars, kBars);
        db.monthly_bars = store::makemonthlybars(db.daily_bars, kBars);
        db.second_weekly_bars = store::makeweeklybars(db.second_daily_bars, kBars);
        db.second_monthly_bars = store::makemonthlybars(db.second_daily_bars, kBars);
        db.weekly_count = static_cast<int>(db.weekly_bars.size()) - 1;
        db.monthly_count = static_cast<int>(db.monthly_bars.size()) - 1;
        for (std::vector<MarginBar>* m : { &db.weekly_margin, &db.second_weekly_margin }) {
            m->assign(static_cast<std::size_t>(db.weekly_count) + 1, MarginBar {});
            for (int w = 1; w <= db.weekly_count; ++w) {
                const bool empty = uniform(0, 5) == 0;
                (*m)[static_cast<std::size_t>(w)] = { db.weekly_bars[static_cast<std::size_t>(w)].date,
                    Currency(empty ? 0 : uniform(1, 9000)), Currency(empty ? 0 : uniform(1, 9000)) };
            }
        }
        db.monthly_margin = store::makemonthlymargin(db.weekly_bars, db.weekly_count, db.weekly_margin, db.monthly_count);
        db.second_monthly_margin = store::makemonthlymargin(
            db.second_weekly_bars, db.weekly_count, db.second_weekly_margin, db.monthly_count);
        db.daily_pos = db.daily_count;
        db.weekly_pos = db.weekly_count;
        db.monthly_pos = db.monthly_count;
    }

    // What a load ending at day d holds, built afresh from the whole series.
    Database cutat(int d) const
    {
        Database c;
        c.daily_bars.assign(db.daily_bars.begin(), db.daily_bars.begin() + d + 1);
        c.second_daily_bars.assign(db.second_daily_bars.begin(), db.second_daily_bars.begin() + d + 1);
        c.daily_count = c.daily_pos = d;
        c.weekly_bars = store::makeweeklybars(c.daily_bars, d);
        c.monthly_bars = store::makemonthlybars(c.daily_bars, d);
        c.second_weekly_bars = store::makeweeklybars(c.second_daily_bars, d);
        c.second_monthly_bars = store::makemonthlybars(c.second_daily_bars, d);
        c.weekly_count = c.weekly_pos = static_cast<int>(c.weekly_bars.size()) - 1;
        c.monthly_count = c.monthly_pos = static_cast<int>(c.monthly_bars.size()) - 1;
        c.weekly_margin.assign(db.weekly_margin.begin(), db.weekly_margin.begin() + c.weekly_count + 1);
        c.second_weekly_margin.assign(
            db.second_weekly_margin.begin(), db.second_weekly_margin.begin() + c.weekly_count + 1);
        c.monthly_margin = store::makemonthlymargin(c.weekly_bars, c.weekly_count, c.weekly_margin, c.monthly_count);
        c.second_monthly_margin = store::makemonthlymargin(
            c.second_weekly_bars, c.weekly_count, c.second_weekly_margin, c.monthly_count);
        return c;
    }
};

// The settings a run copies into its context, the same for the evaluation at every bar and the reference.
void setupcontext(Context& ctx)
{
    ctx.simulation_bars[0] = 180;
    ctx.trade.buy_price = Currency(52);
    ctx.trade.buy_date = 43900;
}

std::string describe(const Outcome& o)
{
    return o.value.to_string() + (o.status ? " (holds)" : " (no value)");
}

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
    // Keyword offsets and the simulated trade.
    "終値(simulationbuy1)",
    "買い値*2",
    "買い日付",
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
        "未知の名前(0)", "移動平均(0,0)", "移動平均(abc,0)", "移動平均(25)", "1/0", "移動平均(25,0)/{終値(0)-終値(0)}", "" };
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

TEST_F(SeriesEvaluatorTest, EveryBarLeavesTheLoadedSeriesAsTheyWere)
{
    const Database before = stock.db;
    formula::TermCache cache(ctx, 1, kBars);
    formula::FormulaSeries weekly(cache, Formula("週間移動平均(4,0)+終値(simulationbuy1)"));
    bool status = true;
    for (int d = kBars; d >= 1; d -= 7)
        weekly.value(d, status);
    EXPECT_EQ(stock.db.daily_bars.size(), before.daily_bars.size());
    EXPECT_EQ(stock.db.daily_count, before.daily_count);
    EXPECT_EQ(stock.db.weekly_count, before.weekly_count);
    EXPECT_EQ(stock.db.monthly_count, before.monthly_count);
    EXPECT_EQ(stock.db.daily_pos, before.daily_pos);
    ASSERT_EQ(stock.db.weekly_bars.size(), before.weekly_bars.size());
    for (std::size_t w = 1; w < before.weekly_bars.size(); ++w)
        EXPECT_EQ(stock.db.weekly_bars[w].close, before.weekly_bars[w].close) << "week " << w;
    ASSERT_EQ(stock.db.monthly_margin.size(), before.monthly_margin.size());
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
    };
    for (const char* text : conditions) {
        const Condition condition(text);
        formula::TermCache cache(ctx, 1, kBars);
        formula::ConditionSeries every(cache, condition);
        int held = 0;
        // Backwards, so that terms evaluated at each read meet bars before the last one read.
        for (int d = kBars; d >= 1; --d) {
            ctx.trade_price = -1;
            const bool got = every.holds(d);
            const float got_price = ctx.trade_price;
            Database cut = stock.cutat(d);
            Context c(cut, stock.table);
            setupcontext(c);
            const bool want = condition.holds(c);
            held += want ? 1 : 0;
            if (got != want || got_price != c.trade_price) {
                ADD_FAILURE() << text << " at bar " << d << ": " << got << " (" << got_price << "), bar by bar "
                              << want << " (" << c.trade_price << ")";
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
    EXPECT_EQ(after - before,
        Currency(8) + stock.db.daily_bars[181].close - stock.db.daily_bars[180].close);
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
