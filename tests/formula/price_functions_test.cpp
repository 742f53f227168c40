// The price-series names: bar reads, changes, volumes and margins by hand, and every family's weekly, monthly
// and second-stock forms reading their own series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "builtin_market.h"
#include "indicators/indicators.h"

namespace price_functions_test {

using formula_test::BuiltinMarket;
using formula_test::number;
using formula_test::Result;
using indicators::Series;
using platform::Currency;
using testing_support::bar_rows;
using testing_support::put_bars;

namespace {

// Eight days (2024/01/04 without data), three weeks (the first without data), two months, and a second stock
// without data on 2024/01/03.
struct SmallMarket : BuiltinMarket {
    SmallMarket()
    {
        put_bars(db.chart.daily_bars, db.chart.daily_count, bar_rows(R"(
            2024/01/01 10 12  9 11 100
            2024/01/02 11 13 10 12 200
            2024/01/03 12 14 11 13 300
            2024/01/04  0  0  0  0 -
            2024/01/05 13 15 12 14 500
            2024/01/08 14 16 11 12 600
            2024/01/09 12 16 10 15 700
            2024/01/10 15 17 13 16 800)"));
        put_bars(db.second.daily_bars, db.second.daily_count, bar_rows(R"(
            2024/01/01 20 22 19 21 50
            2024/01/02 21 23 20 22 60
            2024/01/03  0  0  0  0 -
            2024/01/04 22 24 21 23 80
            2024/01/05 23 25 22 24 90
            2024/01/08 24 26 23 22 100
            2024/01/09 22 26 20 25 110
            2024/01/10 25 27 23 24 120)"));
        put_bars(db.chart.weekly_bars, db.chart.weekly_count, bar_rows(R"(
            2023/12/25  0  0  0  0 -
            2024/01/01 10 15  9 14 1100
            2024/01/08 14 17 10 16 2100)"));
        put_bars(db.chart.monthly_bars, db.chart.monthly_count, bar_rows(R"(
            2023/12/01  5  9  4  8 900
            2024/01/01 10 17  9 16 3200)"));
        db.chart.weekly_margin = { {}, {}, { 0, Currency(500), Currency(700) }, { 0, Currency(550), Currency(650) } };
        db.chart.monthly_margin = { {}, { 0, Currency(100), Currency(200) }, { 0, Currency(300), Currency(400) } };
    }
};

struct Case {
    const char* term;
    const char* value;
    bool status;
    int offset = 0;
};

} // namespace

TEST(PriceFunctions, BarsChangesVolumesAndMargins)
{
    const Case cases[] = {
        { "始値(0)", "15", true }, { "高値(0)", "17", true }, { "安値(0)", "13", true }, { "終値(0)", "16", true },
        { "終値(-1)", "15", true }, { "終値(-1)", "12", true, -1 },
        { "終値(-4)", "0", true }, // a day without data gives the prices it holds
        { "終値(-7)", "11", true }, { "終値(-8)", "-999", false }, { "終値(1)", "-999", false },
        { "終値(0,0)", "0", false }, { "前日比(0)", "1", true },
        { "前日比(-3)", "1", true }, // against the last day with data, 2024/01/03, not the stored 0 of 2024/01/04
        { "前日比(-4)", "0", true }, // a day without data has no change
        { "前日比(-6)", "1", true }, { "前日比(-7)", "-999", false }, // the first bar has none before it
        { "出来高(0)", "800", true }, { "出来高(-4)", "-1", true }, // a daily volume of -1 is a value
        { "週間終値(0)", "16", true }, { "週間始値(-1)", "10", true }, { "週間出来高(0)", "2100", true },
        { "週間出来高(-2)", "-1", false }, // … a weekly, monthly or second-stock one is not
        { "株価上昇日数(5,0)", "3", true }, // 2024/01/04 without data is no move and leads up to none
        { "週間株価上昇週数(2,0)", "1", true }, // the first week with data is no rise from the week before it
        { "前週比(0)", "2", true }, { "前週比(-2)", "-999", false },
        { "前週比(-1)", "0", true }, // the first week with data rises from nothing: the week before holds no close
        { "月間高値(0)", "17", true }, { "前月比(0)", "8", true }, { "月間出来高(-1)", "900", true },
        { "第二銘柄終値(0)", "24", true }, { "第二銘柄安値(-1)", "20", true }, { "第二銘柄前日比(0)", "-1", true },
        { "第二銘柄前日比(-4)", "1", true }, { "第二銘柄前日比(-5)", "0", true }, { "第二銘柄出来高(-5)", "-1", false },
        { "第二銘柄出来高(-6)", "60", true }, { "週間売り残(0)", "550", true }, { "週間買い残(-1)", "700", true },
        { "月間売り残(0)", "300", true }, { "月間買い残(-1)", "200", true }, { "週間売り残(1)", "-999", false },
        { "月間売り残(-2)", "-999", false }, { "売り残(0)", "-999", false }, // no such name
        { "週中平均株価(0)", "14.3333", true }, // (12 + 15 + 16) / 3
        { "週中平均株価(-1)", "12.6", true }, // a day without data inside the week holds the close before it
        { "月中平均株価(0)", "13.25", true }, { "月中平均株価(-1)", "-999", false }, // a month before the daily bars
    };
    SmallMarket m;
    for (const Case& c : cases)
        EXPECT_EQ(m.eval(c.term, c.offset), (Result { number(c.value), c.status })) << c.term << " at " << c.offset;
}

TEST(PriceFunctions, ServicesAndTheVolumeOfTheExtremeBar)
{
    const Case cases[] = {
        { "移動平均(3,0)", "14.333", true },
        { "移動平均(3,-1)", "13.667", true },
        { "移動平均(3,0)", "13.667", true, -1 },
        { "移動平均(9,0)", "-999", false },
        { "移動平均(0,0)", "-999", false },
        { "移動平均(3)", "0", false },
        { "週間移動平均(2,0)", "15", true },
        { "月間移動平均(2,0)", "12", true },
        { "第二銘柄移動平均(2,0)", "24.5", true },
        { "出来高合計(3,0)", "2100", true },
        { "出来高合計(5,0)", "2600", true }, // the day without data adds nothing
        { "最高値(3,0)", "17", true },
        { "最高値出来高(3,0)", "800", true },
        { "最高値出来高(3,-1)", "700", true }, // two bars share the high: the later one
        { "最安値出来高(4,0)", "700", true },
        { "最高値出来高(3,-8)", "-999", false },
        { "週間最安値出来高(2,0)", "1100", true },
        { "月間最高値出来高(2,0)", "3200", true },
        { "第二銘柄最高値出来高(2,0)", "120", true },
        { "第二銘柄最安値出来高(3,0)", "110", true },
        { "終値最高値(4,0)", "16", true },
        { "出来高最小値(3,0)", "600", true },
        { "最高値経過日数(3,-1)", "0", true },
        { "週間最高値経過週数(2,0)", "0", true },
        { "月間最安値経過月数(2,0)", "1", true },
    };
    SmallMarket m;
    for (const Case& c : cases)
        EXPECT_EQ(m.eval(c.term, c.offset), (Result { number(c.value), c.status })) << c.term << " at " << c.offset;
}

TEST(PriceFunctions, DayWithoutDataInsideAWindowIsNotAPriceOfZero)
{
    // Listed at bar 11; bar i closes at 100 + i with high close + 1 and low close − 3; bar 18 has no data.
    BuiltinMarket m;
    std::vector<store::Bar> bars(1);
    for (int i = 1; i <= 20; ++i) {
        store::Bar b;
        b.date = 45000 + i;
        b.volume = Currency(-1);
        if (i >= 11 && i != 18) {
            b.close = b.open = Currency(100 + i);
            b.high = Currency(101 + i);
            b.low = Currency(97 + i);
            b.volume = Currency(100 * i);
        }
        bars.push_back(b);
    }
    put_bars(m.db.chart.daily_bars, m.db.chart.daily_count, bars);
    const Case cases[] = {
        { "最安値(10,0)", "108", true }, // the traded lowest low, not the 0 of bar 18
        { "終値最安値(10,0)", "111", true }, { "最安値出来高(10,0)", "1100", true },
        { "出来高最小値(10,0)", "1100", true }, { "基準値(9,0)", "115", true }, // (121 + 109) / 2
        { "最安値(3,-2)", "113", true }, { "移動平均(5,0)", "117.8", true }, // 116, 117, 117 held, 119, 120
        { "ＲＳＩ(5,0)", "100", true }, // bar 18 neither falls to 0 nor rises from it
        { "終値(-2)", "0", true }, // the bar itself still reads as stored
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.eval(c.term, c.offset), (Result { number(c.value), c.status })) << c.term;
}

namespace {

// A series of `count` bars whose prices wander differently for each seed; the fifth bar has no data.
std::vector<store::Bar> wandering(int count, int seed)
{
    std::vector<store::Bar> bars(1);
    const auto price = [](double v) { return Currency::from_double(std::round(v * 100) / 100); };
    for (int i = 1; i <= count; ++i) {
        store::Bar b;
        b.date = 45000 + i;
        if (i == 5) {
            b.volume = Currency(-1);
        } else {
            double close = 100 + 15 * std::sin(0.37 * i + seed) + 0.05 * i * seed;
            double open = close + 1.5 * std::sin(1.3 * i + seed);
            b.close = price(close);
            b.open = price(open);
            b.high = price(std::max(open, close) + 0.25 + (i * seed % 3) * 0.5);
            b.low = price(std::min(open, close) - 0.25 - ((i + seed) % 4) * 0.5);
            b.volume = Currency(1000 + (i * 37 + seed * 101) % 900);
        }
        bars.push_back(b);
    }
    return bars;
}

enum Form { kDaily, kWeekly, kMonthly, kSecond };

// A name's form as the language spells it: 週間 or 月間 in front, and in eight names 週 or 月 for 日; the
// change has names of its own; 第二銘柄 in front of the daily name.
std::string formname(const std::string& daily, Form form)
{
    if (form == kDaily)
        return daily;
    if (form == kSecond)
        return "第二銘柄" + daily;
    if (daily == "前日比")
        return form == kWeekly ? "前週比" : "前月比";
    std::string name = daily;
    for (const char* counted : { "株価上昇日出来高合計", "株価下降日出来高合計", "株価上昇日上昇幅合計",
             "株価下降日下降幅合計", "株価上昇日数", "株価下降日数", "最高値経過日数", "最安値経過日数" }) {
        if (name == counted) {
            name.replace(name.find("日"), std::string("日").size(), form == kWeekly ? "週" : "月");
            break;
        }
    }
    return (form == kWeekly ? "週間" : "月間") + name;
}

// The chart stock's daily, weekly and monthly series, the second stock's daily, weekly and monthly series,
// each different and of its own length, with display positions short of the ends.
struct MixedMarket : BuiltinMarket {
    MixedMarket()
    {
        put_bars(db.chart.daily_bars, db.chart.daily_count, wandering(70, 1));
        put_bars(db.chart.weekly_bars, db.chart.weekly_count, wandering(45, 2));
        put_bars(db.chart.monthly_bars, db.chart.monthly_count, wandering(32, 3));
        put_bars(db.second.daily_bars, db.second.daily_count, wandering(70, 4));
        put_bars(db.second.weekly_bars, db.second.weekly_count, wandering(45, 5));
        put_bars(db.second.monthly_bars, db.second.monthly_count, wandering(32, 6));
        db.daily_pos = 66;
        db.weekly_pos = 43;
        db.monthly_pos = 30;
    }
};

// The daily names fed with one form's series: its bars as the chart stock's daily bars, and the second
// stock's bars of the same period beside them.
struct SingleMarket : BuiltinMarket {
    SingleMarket(const store::Database& mixed, Form form)
    {
        switch (form) {
        case kDaily:
            put_bars(db.chart.daily_bars, db.chart.daily_count, mixed.chart.daily_bars);
            put_bars(db.second.daily_bars, db.second.daily_count, mixed.second.daily_bars);
            db.daily_pos = mixed.daily_pos;
            break;
        case kWeekly:
            put_bars(db.chart.daily_bars, db.chart.daily_count, mixed.chart.weekly_bars);
            put_bars(db.second.daily_bars, db.second.daily_count, mixed.second.weekly_bars);
            db.daily_pos = mixed.weekly_pos;
            break;
        case kMonthly:
            put_bars(db.chart.daily_bars, db.chart.daily_count, mixed.chart.monthly_bars);
            put_bars(db.second.daily_bars, db.second.daily_count, mixed.second.monthly_bars);
            db.daily_pos = mixed.monthly_pos;
            break;
        case kSecond:
            put_bars(db.chart.daily_bars, db.chart.daily_count, mixed.second.daily_bars);
            put_bars(db.second.daily_bars, db.second.daily_count, mixed.chart.daily_bars);
            db.daily_pos = mixed.daily_pos;
            break;
        }
    }
};

struct Family {
    const char* daily;
    const char* args;
    bool weekly_rules_differ = false; // the service rounds or fails differently on weekly and monthly bars
    bool second = true; // the family has a second-stock form
};

const Family kFamilies[] = {
    { "始値", "-1" },
    { "高値", "-1" },
    { "安値", "-1" },
    { "終値", "-1" },
    { "前日比", "-1" },
    { "出来高", "-1" },
    { "始値合計", "9,-2" },
    { "高値合計", "9,-2" },
    { "安値合計", "9,-2" },
    { "終値合計", "9,-2" },
    { "出来高合計", "9,-2" },
    { "移動平均", "9,-2" },
    { "移動平均乖離率", "9,-2" },
    { "最高値", "9,-2" },
    { "最高値出来高", "9,-2" },
    { "最安値", "9,-2" },
    { "最安値出来高", "9,-2" },
    { "終値最高値", "9,-2" },
    { "終値最安値", "9,-2" },
    { "出来高最大値", "9,-2" },
    { "出来高最小値", "9,-2" },
    { "出来高合計最大値", "5,4,-1" },
    { "出来高合計最小値", "5,4,-1" },
    { "ＲＣＩ", "9,-2" },
    { "ＲＳＩ", "9,-2" },
    { "ＶＲ", "9,-2" },
    { "％Ｋ", "9,-2" },
    { "％Ｄ", "5,3,-1" },
    { "かぎ足値", "20,3,0,-1" },
    { "かぎ足転換数", "20,3,-1" },
    { "基準値", "9,-2" },
    { "転換値", "26,-2" },
    { "先行スパン１", "9,26,5,-1" },
    { "先行スパン２", "26,5,-1" },
    { "遅行スパン", "-5,-1" },
    { "出来高比率", "9,-2", true },
    { "出来高比率合計", "5,3,-1", true },
    { "株価上昇日出来高合計", "9,-2" },
    { "株価下降日出来高合計", "9,-2" },
    { "株価上昇日上昇幅合計", "9,-2" },
    { "株価下降日下降幅合計", "9,-2" },
    { "株価上昇日数", "9,-2" },
    { "株価下降日数", "9,-2" },
    { "ボリンジャーバンド", "9,2,-1" },
    { "最高値経過日数", "9,-2" },
    { "最安値経過日数", "9,-2" },
    { "ＭＡＣＤ", "5,9,-1" },
    { "ＰＤＩ", "9,-2" },
    { "ＭＤＩ", "9,-2" },
    { "ＡＤＸ", "5,9,-1" },
    { "ＳＡＲ", "-1" },
    { "α値", "5,9,-1", false, false },
    { "β値", "5,9,-1", false, false },
    { "γ値", "5,9,-1", false, false },
    { "強エネルギー", "9,-2" },
    { "弱エネルギー", "9,-2" },
    { "強人気", "9,-2" },
    { "弱人気", "9,-2" },
    { "プラスエネルギー", "9,-2" },
    { "マイナスエネルギー", "9,-2" },
};

} // namespace

TEST(PriceFunctions, EveryFormReadsItsOwnSeries)
{
    MixedMarket mixed;
    for (const Family& f : kFamilies) {
        for (Form form : { kDaily, kWeekly, kMonthly, kSecond }) {
            if ((form == kSecond && !f.second) || ((form == kWeekly || form == kMonthly) && f.weekly_rules_differ))
                continue;
            SingleMarket single(mixed.db, form);
            const std::string daily = std::string(f.daily) + "(" + f.args + ")";
            const std::string term = formname(f.daily, form) + "(" + f.args + ")";
            for (int offset : { 0, -3 }) {
                const Result expected = single.eval(daily, offset);
                EXPECT_TRUE(expected.status) << daily << " at " << offset << " on the series of " << term;
                EXPECT_EQ(mixed.eval(term, offset), expected) << term << " at " << offset;
            }
        }
    }
}

TEST(PriceFunctions, NumbersReachTheServicesInTheirOrder)
{
    using Direct = std::function<Currency(const store::Database&, indicators::State&, int, int)>;
    using DB = const store::Database&;
    using ST = indicators::State&;
    struct Case {
        const char* name;
        const char* lead; // numbers before a and b
        int a, b;
        const char* tail; // numbers after them, before the offset -1
        Direct direct;
    } cases[] = {
        { "出来高合計最大値", "", 5, 3, "",
            [](DB db, ST, int a, int b) { return indicators::volumesummax(db, Series::daily, a, b, -1, -999); } },
        { "出来高合計最小値", "", 5, 3, "",
            [](DB db, ST, int a, int b) { return indicators::volumesummin(db, Series::daily, a, b, -1, -999); } },
        { "％Ｄ", "", 9, 3, "",
            [](DB db, ST st, int a, int b) { return indicators::stochd(db, st, Series::daily, a, b, -1, -999); } },
        { "出来高比率合計", "", 9, 3, "",
            [](DB db, ST, int a, int b) { return indicators::volumeratiosum(db, Series::daily, a, b, -1, -999); } },
        { "ボリンジャーバンド", "", 9, 2, "",
            [](DB db, ST, int a, int b) { return indicators::bollinger(db, Series::daily, a, b, -1, -999); } },
        { "ボリンジャーバンド", "", 9, -2, "",
            [](DB db, ST, int a, int b) { return indicators::bollinger(db, Series::daily, a, b, -1, -999); } },
        { "ＭＡＣＤ", "", 5, 9, "",
            [](DB db, ST, int a, int b) {
                return Currency::from_double(indicators::macd(db, Series::daily, a, b, -1, -999));
            } },
        { "ＡＤＸ", "", 5, 9, "",
            [](DB db, ST, int a, int b) { return indicators::adx(db, Series::daily, a, b, -1, -999); } },
        { "かぎ足値", "", 30, 3, ",0",
            [](DB db, ST, int a, int b) {
                std::vector<Currency> lines;
                return indicators::kagivalue(db, Series::daily, a, b, 0, -1, lines, -999);
            } },
        { "かぎ足値", "30,", 3, -1, "",
            [](DB db, ST, int a, int b) {
                std::vector<Currency> lines;
                return indicators::kagivalue(db, Series::daily, 30, a, b, -1, lines, -999);
            } },
        { "かぎ足転換数", "", 30, 3, "",
            [](DB db, ST, int a, int b) {
                std::vector<Currency> lines;
                return Currency(indicators::kagiturns(db, Series::daily, a, b, -1, lines, -999));
            } },
        { "先行スパン１", "9,", 26, 5, "",
            [](DB db, ST st, int a, int b) {
                return indicators::leadspan1(db, st, Series::daily, 9, a, b, -1, -999);
            } },
        { "先行スパン２", "", 26, 5, "",
            [](DB db, ST st, int a, int b) { return indicators::leadspan2(db, st, Series::daily, a, b, -1, -999); } },
        { "α値", "", 5, 9, "",
            [](DB db, ST st, int a, int b) { return indicators::alpha(db, st, Series::daily, a, b, -1, -999); } },
        { "β値", "", 5, 9, "",
            [](DB db, ST st, int a, int b) { return indicators::beta(db, st, Series::daily, a, b, -1, -999); } },
        { "γ値", "", 5, 9, "",
            [](DB db, ST st, int a, int b) { return indicators::gamma(db, st, Series::daily, a, b, -1, -999); } },
    };
    MixedMarket m;
    for (const auto& c : cases) {
        indicators::State st;
        const Currency expected = c.direct(m.db, st, c.a, c.b);
        bool order_tells = true; // a swapped call that throws tells the order apart too
        try {
            order_tells = expected != c.direct(m.db, st, c.b, c.a);
        } catch (const std::exception&) {
        }
        const std::string term
            = std::string(c.name) + "(" + c.lead + std::to_string(c.a) + "," + std::to_string(c.b) + c.tail + ",-1)";
        ASSERT_TRUE(order_tells) << term << ": the fixture must tell the order apart";
        EXPECT_EQ(m.eval(term), (Result { expected, true })) << term;
    }
}

TEST(PriceFunctions, SarTakesTheCallersAcceleration)
{
    MixedMarket m;
    indicators::SarSettings quick;
    quick.sarafinitial = number("0.05");
    quick.sarafupcount = number("0.05");
    quick.sarafmax = number("0.5");
    indicators::SarSettings no_step; // the settings accept a step of 0: the factor stays at its start
    no_step.sarafupcount = Currency(0);
    for (const auto& settings : { indicators::SarSettings {}, quick, no_step }) {
        m.ctx.sar_settings = settings;
        indicators::State st;
        const Currency expected = indicators::sar(m.db, st, settings, Series::daily, -1, -999);
        EXPECT_EQ(m.eval("ＳＡＲ(-1)"), (Result { expected, true }))
            << settings.sarafinitial.to_string() << " by " << settings.sarafupcount.to_string();
    }
    indicators::State st;
    EXPECT_NE(indicators::sar(m.db, st, {}, Series::daily, -1, -999),
        indicators::sar(m.db, st, quick, Series::daily, -1, -999))
        << "the fixture must tell the settings apart";
}

TEST(PriceFunctions, KagiWindowsEndAtTheDisplayPosition)
{
    MixedMarket m;
    const Result chart = m.eval("かぎ足転換数(20,3,-20)");
    const Result second = m.eval("第二銘柄かぎ足転換数(20,3,-20)");
    EXPECT_TRUE(chart.status);
    EXPECT_TRUE(second.status);
    m.db.daily_pos -= 20; // the chart pages back
    EXPECT_EQ(m.eval("かぎ足転換数(20,3,0)"), chart);
    EXPECT_EQ(m.eval("第二銘柄かぎ足転換数(20,3,0)"), second);

    const Case cases[] = {
        { "かぎ足値(0,3,0,0)", "-999", false }, // the work array holds no level
        { "かぎ足値(20,3,1,0)", "-999", false }, // a turning point not yet reached has no price
        { "かぎ足転換数(-5,3,0)", "-999", false },
        { "かぎ足値(2000000000,3,0,0)", "-999", false }, // refused before any array is made
        { "かぎ足転換数(65537,3,0)", "-999", false },
        { "かぎ足転換数(3000000000,3,0)", "-999", false }, // beyond 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.eval(c.term, c.offset), (Result { number(c.value), c.status })) << c.term;
}

TEST(PriceFunctions, TwoNamesOfTheMidPriceAndSinglePrecisionSums)
{
    MixedMarket m;
    for (const char* form : { "", "週間", "月間", "第二銘柄" }) {
        const Result base = m.eval(std::string(form) + "基準値(9,0)");
        EXPECT_TRUE(base.status) << form;
        EXPECT_EQ(m.eval(std::string(form) + "転換値(9,0)"), base) << form;
    }

    // Twenty-five closes of 3750.1234: exactly 93753.085, held in single precision on the way.
    std::vector<store::Bar> bars(26);
    for (std::size_t i = 1; i < bars.size(); ++i) {
        bars[i].close = bars[i].open = bars[i].high = bars[i].low = number("3750.1234");
        bars[i].volume = Currency(100);
    }
    put_bars(m.db.chart.daily_bars, m.db.chart.daily_count, bars);
    const Result sum = m.eval("終値合計(25,0)");
    EXPECT_TRUE(sum.status);
    EXPECT_NE(sum.value, number("93753.085"));
    EXPECT_NEAR(sum.value.to_double(), 93753.085, 0.1);
}

} // namespace price_functions_test
