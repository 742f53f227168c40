// The formula-line chart engine: line values against the formula language bar by bar, ranges, fix-ups, grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/kinds.h"
#include "chart/kinds/formula_lines.h"
#include "chart/test_app.h"
#include "formula/builtins.h"
#include "formula/evaluator.h"
#include "platform/date.h"
#include "store/periods.h"
#include "store/series_cut.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace formula_lines_test {

namespace {

using chart::FormulaChartSetting;
using chart::FormulaLines;
using chart::FormulaLineSetting;
using chart::FormulaPeriod;
using chart::ValueRange;
using platform::Currency;
using testing_support::TestApp;

using testing_support::cy;

// `count` daily bars of a deterministic walk on weekdays from 2020/01/06, with days `gap_first`..`gap_last`
// without data (prices 0, volume −1), as the loader leaves them.
std::vector<store::Bar> walk(int count, int gap_first = 0, int gap_last = -1)
{
    // The leading default bar fills slot 0, so after the loop bars.size() is count + 1 and the
    // walk's day i sits at index i, as the callers' 1-based bar numbers expect.
    std::vector<store::Bar> bars(1);
    double date = platform::makedate(2020, 1, 6);
    std::uint32_t seed = 12345;
    double close = 100;
    for (int i = 1; i <= count; ++i) {
        store::Bar b;
        b.date = date;
        // The date is stored in the bar before it is stepped, so day 1 keeps the start date and
        // only later days skip a weekend.
        date += platform::weekday(date) == 6 ? 3 : 1; // Friday to Monday
        seed = seed * 1103515245u + 12345u;
        // (seed >> 16) % 1001 lies in 0 … 1000, so the move runs from −5.00 to +5.00 in steps of
        // 0.01: 0 gives −5.0, 1000 gives +5.0.
        const double move = static_cast<double>((seed >> 16) % 1001) / 100.0 - 5.0;
        const double open = close;
        // The close never falls below 10, so the low (min − 1.25) stays at 8.75 or more.
        close = std::max(10.0, close + move);
        // The seed and the close have already advanced for gap days, so the bars after a gap are
        // the same as those of a walk without one.
        if (i >= gap_first && i <= gap_last) {
            b.volume = Currency(-1);
        } else {
            b.open = cy(open);
            b.close = cy(close);
            b.high = cy(std::max(open, close) + 1.5);
            b.low = cy(std::min(open, close) - 1.25);
            // Volumes run from 1000 to 5999; gap days keep zero prices and volume −1 instead.
            b.volume = Currency(1000 + static_cast<int>(seed % 5000));
        }
        bars.push_back(b);
    }
    return bars;
}

// ctx is declared after t and is built from t.app.db, so this member order must stay: swapping it
// would build the context on a database not yet constructed.
struct Engine : ::testing::Test {
    TestApp t;
    formula::Context ctx { t.app.db, formula::builtintable() };

    // The settings are loaded before each test, so originalchart and compositelines read the
    // configured formulas and not empty ones.
    void SetUp() override { config::loadallini(t.app.settings, t.app.folders, t.prompter); }
    void load(const std::vector<store::Bar>& bars)
    {
        testing_support::put_bars(t.app.db.chart.daily_bars, t.app.db.chart.daily_count, bars);
    }
    // Every chart built through this helper is daily; the weekly and monthly test calls
    // formulalines itself.
    FormulaLines lines(std::vector<FormulaLineSetting> settings, int position, int shown)
    {
        return chart::formulalines(ctx, settings, FormulaPeriod::daily, position, shown);
    }
};

// check defaults to 1, so a line is switched on unless a test passes 0; the caption is the same
// for every line.
FormulaLineSetting line(const std::string& analysis, int check = 1)
{
    FormulaLineSetting s;
    s.check = check;
    s.koumoku = "線";
    s.analysis = analysis;
    return s;
}

TEST_F(Engine, ValuesOfTheDefaultFormulasEqualTheFormulaLanguageBarByBar)
{
    load(walk(420, 200, 204));
    const int count = t.app.db.chart.daily_count;
    // kind_original1 through kind_original3 are each checked, line by line, against the formula
    // language with the gap of days 200 … 204 inside the walk.
    for (int kind : { chart::kind_original1, chart::kind_original2, chart::kind_original3 }) {
        const FormulaChartSetting chart = chart::originalchart(t.app.settings, kind);
        ASSERT_FALSE(chart.lines.empty());
        // Position 240 with 240 shown reaches back to bar 1, the oldest; count and count − 37 also
        // take in the gap (for 383: bars 144 … 383).
        for (int position : { count, count - 37, 240 }) {
            const FormulaLines v = chart::formulalines(ctx, chart.lines, FormulaPeriod::daily, position, 240);
            ASSERT_EQ(v.shown, 240);
            for (std::size_t l = 0; l < chart.lines.size(); ++l) {
                ASSERT_EQ(v.lines[l].inuse, chart.lines[l].inuse());
                int valid = 0;
                for (int j = 0; j < v.shown; ++j) {
                    // Slot j holds bar position − shown + 1 + j: with position 420 and shown 240,
                    // slot 0 is bar 181 and slot 239 is bar 420.
                    const int bar = position - v.shown + 1 + j;
                    bool status = false;
                    Currency expected = Currency {};
                    if (chart.lines[l].inuse()) {
                        // The formula language counts offsets back from the newest bar: 0 at bar
                        // count, −1 one bar earlier.
                        const Currency value = formula::formulavalue(ctx, chart.lines[l].analysis, bar - count, status);
                        if (status)
                            expected = value;
                    }
                    const auto s = static_cast<std::size_t>(j);
                    // A slot without a value must carry zero and ok 0, so the engine's value is
                    // compared with zero wherever the formula fails.
                    ASSERT_EQ(v.lines[l].ok[s] != 0, status) << kind << " line " << l + 1 << " bar " << bar;
                    ASSERT_EQ(v.lines[l].value[s], expected) << kind << " line " << l + 1 << " bar " << bar;
                    valid += status ? 1 : 0;
                }
                if (chart.lines[l].inuse()) {
                    EXPECT_GT(valid, 150) << kind << " line " << l + 1; // the comparison is not of failures only
                }
            }
        }
    }
}

// Lines that name both stochastics lines of one period, in one line or in different ones, beside a line switched
// off and a %D period that the pair refuses, give at each slot what the formula language gives bar by bar.
TEST_F(Engine, StochasticsLinesFormedTogetherEqualTheFormulaLanguageBarByBar)
{
    load(walk(420, 200, 204));
    const int count = t.app.db.chart.daily_count;
    const std::vector<FormulaLineSetting> settings { line("％Ｋ(14,0)"), line("％Ｄ(14,3,0)"),
        line("％Ｄ(9,3,-1)-％Ｋ(9,0)"), line("％Ｄ(5,2,0)", 0), line("％Ｋ(5,0)+％Ｄ(5,0,0)"), line("％Ｄ(5,2,0)") };
    for (int position : { count, count - 37, 240 }) {
        const FormulaLines v = lines(settings, position, 240);
        ASSERT_EQ(v.shown, 240);
        for (std::size_t l = 0; l < settings.size(); ++l) {
            ASSERT_EQ(v.lines[l].inuse, settings[l].inuse());
            int valid = 0;
            for (int j = 0; j < v.shown; ++j) {
                const int bar = position - v.shown + 1 + j;
                bool status = false;
                Currency expected {};
                if (settings[l].inuse()) {
                    const Currency value = formula::formulavalue(ctx, settings[l].analysis, bar - count, status);
                    if (status)
                        expected = value;
                }
                const auto at = static_cast<std::size_t>(j);
                ASSERT_EQ(v.lines[l].ok[at] != 0, status) << settings[l].analysis << " bar " << bar;
                ASSERT_EQ(v.lines[l].value[at], expected) << settings[l].analysis << " bar " << bar;
                valid += status ? 1 : 0;
            }
            // The refused %D leaves its line without a value; every other line in use has values to compare.
            EXPECT_EQ(valid > 150, settings[l].inuse() && l != 4) << settings[l].analysis;
        }
    }
}

// The weekly and monthly views of the six default composite formulas, and of terms that a view reads apart (a
// term without a fill, a weekly term of an earlier week), give at each slot what the formula gives on the series
// cut at the day that closes its period, bit for bit, at the newest bar and at a bar inside the series.
TEST_F(Engine, WeeklyAndMonthlyViewsEqualTheFormulaOnTheSeriesCutAtEachClosingDay)
{
    // 1400 days give enough weeks and months for 120 weekly and 50 monthly slots, with a gap of
    // eight days inside.
    load(walk(1400, 600, 607));
    store::Database& db = t.app.db;
    const int days = db.chart.daily_count;
    // The weekly and monthly series are built from the same daily bars that the cut below
    // truncates, so both sides start from one set of data.
    testing_support::put_bars(
        db.chart.weekly_bars, db.chart.weekly_count, store::makeweeklybars(db.chart.daily_bars, days));
    testing_support::put_bars(
        db.chart.monthly_bars, db.chart.monthly_count, store::makemonthlybars(db.chart.daily_bars, days));
    for (FormulaPeriod period : { FormulaPeriod::weekly, FormulaPeriod::monthly }) {
        const bool weekly = period == FormulaPeriod::weekly;
        std::vector<FormulaLineSetting> settings = chart::compositelines(t.app.settings, period);
        settings.push_back(line(weekly ? "週間終値(-1)-週間移動平均(4,0)" : "月間終値(-1)-月間移動平均(3,0)"));
        settings.push_back(line(weekly ? "かぎ足値(20,1,0,0)+週間ＲＳＩ(9,0)" : "かぎ足値(20,1,0,0)+月間ＲＳＩ(9,0)"));
        int count = 0;
        // seriesof returns the series of the period and sets count to its number of bars.
        const std::vector<store::Bar>& series = chart::seriesof(db, period, count);
        for (int position : { count, count - 5 }) {
            const int shown = weekly ? 120 : 50;
            const FormulaLines v = chart::formulalines(ctx, settings, period, position, shown);
            ASSERT_EQ(v.shown, shown);
            // One cut serves every slot; it is moved to each slot's closing day in turn.
            store::StoreCut cut(db, days);
            int valid = 0;
            for (int j = 0; j < shown; ++j) {
                const int bar = position - shown + 1 + j;
                // The day that closes the bar: the newest day for the newest bar, else the day before the next
                // period's first.
                int closing = days;
                // Walking back from the newest day, closing stops at the first daily bar dated
                // before the next period's first bar: if the next week opens on a Monday, closing
                // is the last day before that Monday.
                if (bar < count)
                    while (db.chart.daily_bars[static_cast<std::size_t>(closing)].date
                        >= series[static_cast<std::size_t>(bar) + 1].date)
                        --closing;
                cut.moveto(closing);
                // While in_place lives, for the rest of this slot's iteration, the formulas are
                // evaluated on the series cut at closing.
                store::CutInPlace in_place(cut, db);
                for (std::size_t l = 0; l < settings.size(); ++l) {
                    if (!settings[l].inuse())
                        continue;
                    bool status = false;
                    Currency expected {};
                    // The cut makes the closing day the newest, so the offset is always 0 here.
                    const Currency value = formula::formulavalue(ctx, settings[l].analysis, 0, status);
                    if (status)
                        expected = value;
                    valid += status ? 1 : 0;
                    const auto s = static_cast<std::size_t>(j);
                    ASSERT_EQ(v.lines[l].ok[s] != 0, status) << settings[l].analysis << " at bar " << bar;
                    ASSERT_EQ(v.lines[l].value[s], expected) << settings[l].analysis << " at bar " << bar;
                }
            }
            // valid counts over every line in use and every slot, so more than four per slot on
            // average rules out a match made of failures.
            EXPECT_GT(valid, shown * 4) << (weekly ? "weekly" : "monthly") << ": not a comparison of failures";
        }
    }
}

TEST_F(Engine, ShownBarsAreHeldToTheBarsThatExist)
{
    load(walk(45));
    // position and shown are what is asked; the expect_ fields are what the engine must settle on.
    struct Case {
        int position, shown, expect_shown, expect_position;
    } cases[] = {
        { 45, 45, 45, 45 }, // a 45-day stock fitted to all its bars
        { 45, 240, 45, 45 }, // more bars asked than the stock has: only those that exist
        { 30, 60, 30, 30 }, { 99, 20, 20, 45 }, // a position past the newest bar
        { 0, 20, 0, 0 }, // nothing to show: no bar, no value, no crash
    };
    for (const Case& c : cases) {
        // The engine clamps position to the newest bar, then shown to position: {30, 60} shows
        // bars 1 … 30, {99, 20} moves to 45 and shows 26 … 45.
        const FormulaLines v = lines({ line("終値(0)") }, c.position, c.shown);
        EXPECT_EQ(v.shown, c.expect_shown) << c.position << "/" << c.shown;
        EXPECT_EQ(v.position, c.expect_position) << c.position << "/" << c.shown;
        ASSERT_EQ(v.bars.size(), static_cast<std::size_t>(v.shown));
        ASSERT_EQ(v.lines[0].value.size(), static_cast<std::size_t>(v.shown));
        if (v.shown > 0) {
            // The last slot is always the bar at the settled position.
            EXPECT_EQ(v.bars.back().date, t.app.db.chart.daily_bars[static_cast<std::size_t>(v.position)].date);
            EXPECT_EQ(v.lines[0].value.back(), t.app.db.chart.daily_bars[static_cast<std::size_t>(v.position)].close);
        }
    }
}

TEST_F(Engine, FailedOrEmptyFormulasKeepZeroWithoutStatusAndStayOutOfTheRange)
{
    // The line's values are 0.25, 1/3, none, 0.5 and 1, one per bar.
    load(testing_support::bar_closes("104 103 100 102 101"));
    // 1 / (close − 100) fails where the close is 100; an empty formula and a line switched off never have a value.
    const FormulaLines v = lines({ line("1/{終値(0)-100}"), line(""), line("終値(0)", 0) }, 5, 5);
    // Only the third bar, whose close is 100, divides by zero.
    const std::vector<std::uint8_t> ok { 1, 1, 0, 1, 1 };
    EXPECT_EQ(v.lines[0].ok, ok);
    EXPECT_EQ(v.lines[0].value[2], Currency {});
    EXPECT_EQ(v.lines[0].value[0], cy(0.25));
    for (std::size_t l : { 1u, 2u }) {
        EXPECT_FALSE(v.lines[l].inuse);
        EXPECT_EQ(v.lines[l].ok, std::vector<std::uint8_t>(5, 0));
        EXPECT_EQ(v.lines[l].value, std::vector<Currency>(5, Currency {}));
    }
    // The failed bar's stored zero would pull the minimum down to 0 if it counted; the range takes
    // only slots with ok set.
    const ValueRange r = chart::sharedlinerange(v);
    EXPECT_EQ(r.maximum, cy(1)); // 1 / 1 at the close 101
    EXPECT_EQ(r.minimum, cy(0.25));
}

// Each case is a single line shown on bars 1 … 3, so both values are read at bar 3, whose close is
// 100.
TEST_F(Engine, CaptionAndLegendValuesRoundHalfAwayFromZeroAndMarkAMissingValue)
{
    load(testing_support::bar_closes("101 102 100"));
    struct Case {
        const char* analysis;
        int check;
        Currency caption, legend;
    } cases[] = {
        { "0.125", 1, cy(0.13), cy(0.13) },
        { "-0.125", 1, cy(-0.13), cy(-0.13) },
        { "12.3456", 1, cy(12.35), cy(12.35) },
        { "1/{終値(0)-100}", 1, Currency {}, store::kNoValueCurrency }, // fails only at the rightmost bar
        { "", 1, Currency {}, store::kNoValueCurrency },
        { "5", 0, Currency {}, store::kNoValueCurrency },
    };
    for (const Case& c : cases) {
        const FormulaLines v = lines({ line(c.analysis, c.check) }, 3, 3);
        EXPECT_EQ(chart::captionvalue(v, 0), c.caption) << c.analysis;
        EXPECT_EQ(chart::legendvalue(v, 0), c.legend) << c.analysis;
    }
    FormulaLineSetting named = line("12.3456");
    named.koumoku = "サイコロ１２";
    // linecaption joins the caption, a colon and the caption value rounded to two decimals.
    EXPECT_EQ(chart::linecaption(named, lines({ named }, 3, 3), 0), "サイコロ１２:12.35");
}

ValueRange range(double maximum, double minimum) { return { cy(maximum), cy(minimum) }; }
// The default ValueRange is the pair the engine holds when it has seen no value, as the case "no
// value at all" uses it.
ValueRange sentinels() { return ValueRange {}; }

TEST(FormulaRanges, FixUpGivesEveryRangeAHeightTheDrawingCanDivideBy)
{
    // The negated sentinel stands as a maximum in the case where only the top is a sentinel.
    const Currency lowsentinel = Currency::from_raw(-chart::kRangeSentinel.raw());
    struct Case {
        const char* name;
        ValueRange in;
        bool nolines;
        ValueRange out;
    } cases[] = {
        { "a range as it is", range(30, 20), false, range(30, 20) },
        { "single value 5", range(5, 5), false, range(5.5, 4.5) },
        { "single value -5", range(-5, -5), false, range(-4.5, -5.5) },
        { "single value 0", range(0, 0), false, range(100, -100) },
        { "no value at all", sentinels(), false, range(100, -100) },
        { "no line shown", range(30, 20), true, range(100, -100) },
        // Values whose tenth rounds to nothing would leave the range empty.
        { "single value 0.0003", range(0.0003, 0.0003), false, range(100, -100) },
        { "single value -0.0004", range(-0.0004, -0.0004), false, range(100, -100) },
        // Joined with candles of which no bar has data: the high 0 at the top, the sentinel below.
        { "sentinel at the bottom only", { Currency {}, chart::kRangeSentinel }, false, range(100, -100) },
        { "sentinel at the top only", { lowsentinel, Currency(5) }, false, range(100, -100) },
        { "single value near the largest", { Currency::from_raw(INT64_MAX - 5), Currency::from_raw(INT64_MAX - 5) },
            false, range(100, -100) },
        { "large single value", range(2e11, 2e11), false, range(2.2e11, 1.8e11) },
    };
    for (const Case& c : cases) {
        const ValueRange r = chart::fixrange(c.in, c.nolines);
        EXPECT_EQ(r.maximum, c.out.maximum) << c.name;
        EXPECT_EQ(r.minimum, c.out.minimum) << c.name;
        // Every case must come out with the minimum strictly below the maximum.
        EXPECT_LT(r.minimum, r.maximum) << c.name;
    }
}

// Each case starts from the line range 30 … 20 and the candle range 40 … 25.
TEST(FormulaRanges, ScaleModesSettleTheLineAndCandleRanges)
{
    struct Case {
        const char* name;
        int mode;
        bool candles, anyline;
        ValueRange line, candle;
    } cases[] = {
        { "own", chart::kScaleOwn, true, true, range(30, 20), range(40, 25) },
        { "joined with candles", chart::kScaleJoined, true, true, range(40, 20), range(40, 20) },
        { "joined without candles", chart::kScaleJoined, false, true, range(30, 20), range(40, 25) },
        { "0 to 100", chart::kScalePercent, true, true, range(100, 0), range(40, 25) },
        { "-100 to 100", chart::kScaleSigned, true, true, range(100, -100), range(40, 25) },
        { "fixed mode without a line", chart::kScalePercent, true, false, range(30, 20), range(40, 25) },
        { "unknown mode", 7, true, true, range(30, 20), range(40, 25) },
    };
    for (const Case& c : cases) {
        ValueRange line = range(30, 20);
        ValueRange candle = range(40, 25);
        // settlescale rewrites line and candle in place.
        chart::settlescale(c.mode, c.candles, c.anyline, line, candle);
        EXPECT_EQ(line.maximum, c.line.maximum) << c.name;
        EXPECT_EQ(line.minimum, c.line.minimum) << c.name;
        EXPECT_EQ(candle.maximum, c.candle.maximum) << c.name;
        EXPECT_EQ(candle.minimum, c.candle.minimum) << c.name;
    }
}

// The grid values are the multiples of the step strictly above the minimum and at most the
// maximum.
TEST(FormulaRanges, GridValuesFollowTheStepRule)
{
    struct Case {
        ValueRange r;
        double step;
        std::vector<double> with_top;
    } cases[] = {
        { range(100, 0), 50, { 50, 100 } }, { range(100, -100), 50, { -50, 0, 50, 100 } },
        { range(0.8, -0.5), 0.5, { 0, 0.5 } }, { range(1.3, 1.2), 0.05, { 1.25, 1.3 } },
        { range(40, 20), 5, { 25, 30, 35, 40 } },
        { range(0.0004, 0.0001), 0.001, {} }, // below 0.0005 the step is 0.001
        { range(7, 6.9995), 0.0002, { 6.9996, 6.9998, 7 } }, // the smallest step
    };
    for (const Case& c : cases) {
        const chart::GridRule g = chart::gridrule(c.r);
        // step_units counts ten-thousandths, so 500000 units is a step of 50.
        EXPECT_DOUBLE_EQ(g.step_units / 10000, c.step) << c.r.maximum.to_string();
        std::vector<Currency> expected;
        for (double v : c.with_top)
            expected.push_back(cy(v));
        EXPECT_EQ(chart::gridvalues(c.r, g, true), expected) << c.r.maximum.to_string();
        // With the top excluded, the maximum drops only where it is itself a grid value; 0.8 …
        // −0.5 ends at 0.5 either way.
        if (!expected.empty() && expected.back() == c.r.maximum)
            expected.pop_back(); // the printed grid stops below the maximum
        EXPECT_EQ(chart::gridvalues(c.r, g, false), expected) << c.r.maximum.to_string();
    }
}

TEST(FormulaRanges, GridRuleWorksBeyondTheRangeThatFixedPointCouldScale)
{
    // Bounds beyond ±9.2 × 10¹⁰ overflowed when multiplied by 10000 in fixed point.
    for (const ValueRange& r : { range(5e11, -3e11), range(9e14, -9e14), range(2e11, 1e11) }) {
        // The rule must still give a step for bounds as large as ±9e14.
        const chart::GridRule g = chart::gridrule(r);
        const std::vector<Currency> values = chart::gridvalues(r, g, true);
        // One to five values, the first above the minimum and the last at or below the maximum,
        // each one step_units apart in raw units.
        ASSERT_GE(values.size(), 1u) << r.maximum.to_string();
        EXPECT_LE(values.size(), 5u) << r.maximum.to_string();
        EXPECT_GT(values.front(), r.minimum);
        EXPECT_LE(values.back(), r.maximum);
        for (std::size_t i = 1; i < values.size(); ++i)
            EXPECT_DOUBLE_EQ(static_cast<double>(values[i].raw() - values[i - 1].raw()), g.step_units);
    }
}

TEST_F(Engine, ChartsSettleTheirRangesFromTheSettings)
{
    // Each row is a date, open, high, low, close and volume; the second day has zero prices and no
    // volume.
    load(testing_support::bar_rows(R"(
        2024/01/01 30 40 25 35 100
        2024/01/02 0 0 0 0 -
        2024/01/03 28 33 26 30 100
    )"));
    FormulaChartSetting c;
    // The closes 35, 0 and 30 give the line values 25, −10 and 20, hence the line range 25 … −10;
    // the empty second line adds nothing.
    c.lines = { line("終値(0)-10"), line("") };
    c.candles = 1;
    struct Case {
        const char* name;
        int mode;
        int candles;
        std::vector<FormulaLineSetting> lines;
        ValueRange line, candle;
    } cases[] = {
        // The day without data: its close 0 has a value, its high 0 counts for nothing, its low never.
        { "own range", chart::kScaleOwn, 1, c.lines, range(25, -10), range(40, 25) },
        { "joined", chart::kScaleJoined, 1, c.lines, range(40, -10), range(40, -10) },
        { "percent", chart::kScalePercent, 1, c.lines, range(100, 0), range(40, 25) },
        { "percent, every line off", chart::kScalePercent, 1, { line("1", 0) }, range(100, -100), range(40, 25) },
        { "only empty formulas", chart::kScalePercent, 1, { line("") }, range(100, -100), range(40, 25) },
        { "candles off", chart::kScaleJoined, 0, c.lines, range(25, -10), range(100, -100) },
    };
    for (const Case& k : cases) {
        // maxminid carries the scale mode of the whole chart.
        c.maxminid = k.mode;
        c.candles = k.candles;
        c.lines = k.lines;
        // The chart shows bars 1 … 3 with bar 3 at the right.
        const chart::FormulaChart f = chart::formulachart(ctx, c, 3, 3);
        EXPECT_EQ(f.lines.maximum, k.line.maximum) << k.name;
        EXPECT_EQ(f.lines.minimum, k.line.minimum) << k.name;
        EXPECT_EQ(f.candles.maximum, k.candle.maximum) << k.name;
        EXPECT_EQ(f.candles.minimum, k.candle.minimum) << k.name;
        // Every setting gets its own range, including lines switched off or empty.
        ASSERT_EQ(f.line_ranges.size(), k.lines.size()) << k.name;
    }
}

TEST_F(Engine, JoinedScaleWithNoValueAndNoBarWithDataGetsTheDefaultRange)
{
    // No bar has data and 1/0 fails everywhere, so neither the lines nor the candles give a value
    // to join.
    load(testing_support::bar_closes("- - -"));
    FormulaChartSetting c;
    c.lines = { line("1/0") };
    c.candles = 1;
    c.maxminid = chart::kScaleJoined;
    const chart::FormulaChart f = chart::formulachart(ctx, c, 3, 3);
    EXPECT_EQ(f.lines.maximum, Currency(100));
    EXPECT_EQ(f.lines.minimum, Currency(-100));
    EXPECT_EQ(f.candles.maximum, Currency(100));
    EXPECT_EQ(f.candles.minimum, Currency(-100));
}

TEST_F(Engine, LinesWithTheirOwnRangesFollowTheLeadLine)
{
    // The first line spans 10 … 30; the second (20 … 60) uses its own signed scale and gets ±100
    // whatever its values.
    load(testing_support::bar_closes("10 20 30"));
    FormulaChartSetting c;
    c.lines = { line("終値(0)"), line("終値(0)*2"), line("1", 0) };
    c.lines[1].maxminid = chart::kScaleSigned;
    // The last argument picks which line's range the chart's shared range and grid follow.
    const chart::FormulaChart f = chart::formulachart(ctx, c, 3, 3, true, 0);
    ASSERT_EQ(f.line_ranges.size(), 3u);
    EXPECT_EQ(f.line_ranges[0].maximum, Currency(30));
    EXPECT_EQ(f.line_ranges[0].minimum, Currency(10));
    EXPECT_EQ(f.line_ranges[1].maximum, Currency(100));
    EXPECT_EQ(f.line_ranges[1].minimum, Currency(-100));
    EXPECT_EQ(f.line_ranges[2].maximum, Currency(100)); // switched off
    EXPECT_EQ(f.lines.maximum, Currency(30));
    EXPECT_DOUBLE_EQ(f.grid.step_units, 50000); // 10 … 30 steps by 5
    const chart::FormulaChart second = chart::formulachart(ctx, c, 3, 3, true, 1);
    EXPECT_EQ(second.lines.maximum, Currency(100));
}

TEST(FormulaCharts, SettingsTablesAndTitles)
{
    config::Settings s;
    s.chartdisplay.original_title = "";
    s.chartdisplay.original_title2 = "ＭＡＣＤ 二本";
    s.chartdisplay.original_title3 = " 先頭が空白";
    s.chartdisplay.original7_analysis = "ＡＤＸ(14,14,0)";
    // An empty title gives the default in brackets.
    EXPECT_EQ(chart::formulacharttitle(chart::originalchart(s, chart::kind_original1)), "【オリジナルチャート】");
    // A title is cut at its first space; one that begins with a space leaves the brackets empty.
    EXPECT_EQ(chart::formulacharttitle(chart::originalchart(s, chart::kind_original2)), "【ＭＡＣＤ】");
    EXPECT_EQ(chart::formulacharttitle(chart::originalchart(s, chart::kind_original3)), "【】");
    EXPECT_EQ(chart::originalchart(s, chart::kind_original1).lines.size(), 2u);
    // Chart 3 holds three lines, the third taking original7_analysis.
    EXPECT_EQ(chart::originalchart(s, chart::kind_original3).lines.size(), 3u);
    EXPECT_EQ(chart::originalchart(s, chart::kind_original3).lines[2].analysis, "ＡＤＸ(14,14,0)");
    // 840 is no formula chart, so it has no lines.
    EXPECT_TRUE(chart::originalchart(s, 840).lines.empty());
    EXPECT_EQ(chart::compositelines(s, FormulaPeriod::monthly).size(), 6u);
}

} // namespace

} // namespace formula_lines_test
