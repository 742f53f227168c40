// The composite charts: definitions and titles, the series over the shown bars, the ranges by scale mode and
// their repair, the legend and the legend values.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/kinds/composite_charts.h"
#include "chart/test_app.h"
#include "chart/view.h"
#include "formula/builtins.h"
#include "formula/evaluator.h"
#include "platform/date.h"
#include "store/periods.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace composite_charts_test {

namespace {

using chart::CompositeDefinition;
using chart::CompositePeriod;
using chart::FormulaLines;
using chart::ValueRange;
using platform::Currency;
using testing_support::TestApp;

using testing_support::cy;
// Cases write each range low bound first, so range(18, 31.25) stands for the span from 18 to
// 31.25.
ValueRange range(double minimum, double maximum) { return { cy(maximum), cy(minimum) }; }

// Ranges are compared as this text, so a failing check prints both bounds of the range it got and
// of the one it expected.
std::string text(const ValueRange& r) { return r.minimum.to_string() + " … " + r.maximum.to_string(); }

// `count` bars on consecutive days from 2020/01/01 whose closes all differ, so that a value names its bar.
std::vector<store::Bar> numbered(int count)
{
    // Index 0 holds a default bar so that bar i sits at index i; the tests read daily_bars[950] as
    // the chart's bar 950.
    std::vector<store::Bar> bars(1);
    for (int i = 1; i <= count; ++i) {
        store::Bar b;
        b.date = 43831 + i;
        // For i = 1 this gives 100.25 + 2 = 102.25 and for i = 2 it gives 100.5 + 4 = 104.5.
        b.close = cy(100 + i * 0.25 + (i * 7919) % 13);
        // The open, high and low hang off the close (low = close − 2, high = close + 2), so each
        // bar is well formed whatever its close.
        b.open = b.close - Currency(1);
        b.high = b.close + Currency(2);
        b.low = b.open - Currency(1);
        b.volume = Currency(1000 + i);
        bars.push_back(b);
    }
    return bars;
}

// Members are built in declaration order, so t and its database exist before ctx binds the
// evaluator to them.
struct Composite : ::testing::Test {
    TestApp t;
    formula::Context ctx { t.app.db, formula::builtintable() };

    // Several tests call SetUp again for each case to reload the settings, so one case's edits
    // don't carry into the next.
    void SetUp() override { config::loadallini(t.app.settings, t.app.folders, t.prompter); }
    config::Settings::ChartDisplay& display() { return t.app.settings.chartdisplay; }
    void daily(const std::vector<store::Bar>& bars)
    {
        // Replaces the daily table and its count with the given bars, placeholder at index 0
        // included.
        testing_support::put_bars(t.app.db.chart.daily_bars, t.app.db.chart.daily_count, bars);
    }
    void monthly(const std::vector<store::Bar>& bars)
    {
        testing_support::put_bars(t.app.db.chart.monthly_bars, t.app.db.chart.monthly_count, bars);
    }
    // Returns a copy built from the settings and registry values as they stand at the call, so
    // settings must be edited before calling it.
    CompositeDefinition definition(CompositePeriod period = CompositePeriod::daily)
    {
        return chart::compositedefinition(t.app.settings, t.app.registry_values, period);
    }
};

TEST_F(Composite, TitleNamesTheCurrentChartByItsLine)
{
    // Going by the cases, the title runs up to the first half-width blank, while a full-width
    // blank is kept; a check other than 1 falls back to a numbered name; a current chart outside 1
    // to 6 gives no title.
    struct Case {
        const char* name;
        CompositePeriod period;
        int current;
        std::string title; // the title setting of that line, "=" keeps the default
        // Written to the check setting of that line; only 1 lets the line's own title through.
        int check;
        // std::nullopt where no title is made; the label is then expected to keep its old text.
        std::optional<std::string> expected;
    } cases[] = {
        { "default daily chart 1", CompositePeriod::daily, 1, "=", 1, "【２５日移動平均チャート】" },
        { "default monthly chart 4", CompositePeriod::monthly, 4, "=", 1, "【６月移動平均乖離率】" },
        { "words joined by a half-width blank", CompositePeriod::daily, 2, "２５日 移動平均", 1, "【２５日】" },
        { "words joined by a full-width blank", CompositePeriod::daily, 2, "２５日　移動平均", 1,
            "【２５日　移動平均】" },
        { "a title beginning with a blank", CompositePeriod::daily, 5, " 移動平均", 1, "【】" },
        { "a line switched off", CompositePeriod::daily, 3, "=", 0, "【複合チャート３】" },
        { "a check that is not exactly 1", CompositePeriod::daily, 3, "=", 2, "【複合チャート３】" },
        { "an empty title", CompositePeriod::monthly, 6, "", 1, "【月足複合チャート６】" },
        { "an empty formula still lends its title", CompositePeriod::daily, 6, "=", 1, "【サイコロジカルライン】" },
        { "a current chart above 6", CompositePeriod::daily, 7, "=", 1, std::nullopt },
        { "a current chart of 0", CompositePeriod::monthly, 0, "=", 1, std::nullopt },
    };
    for (const Case& c : cases) {
        // Reloads the settings, so the edits below start from the loaded defaults in every case.
        SetUp();
        auto& d = display();
        // Chooses between the daily settings and the separate monthly ones, which have their own
        // fields for each of the six lines.
        const bool by_month = c.period == CompositePeriod::monthly;
        std::string* titles[] = { &d.complex_title1, &d.complex_title2, &d.complex_title3, &d.complex_title4,
            &d.complex_title5, &d.complex_title6 };
        std::string* monthly_titles[] = { &d.complex_title31, &d.complex_title32, &d.complex_title33,
            &d.complex_title34, &d.complex_title35, &d.complex_title36 };
        int* checks[] = { &d.complex1_check, &d.complex2_check, &d.complex3_check, &d.complex4_check, &d.complex5_check,
            &d.complex6_check };
        int* monthly_checks[] = { &d.complex31_check, &d.complex32_check, &d.complex33_check, &d.complex34_check,
            &d.complex35_check, &d.complex36_check };
        d.complex6_analysis = "";
        // Only currents from 1 to 6 name a line; 0 or 7 would index outside the six-element
        // arrays, so those cases leave the settings alone.
        if (c.current >= 1 && c.current <= 6) {
            const auto n = static_cast<std::size_t>(c.current - 1);
            // "=" keeps the title loaded from the settings, while any other string, the empty one
            // included, replaces it.
            if (c.title != "=")
                *(by_month ? monthly_titles : titles)[n] = c.title;
            *(by_month ? monthly_checks : checks)[n] = c.check;
        }
        (by_month ? t.app.registry_values.Complex3chartDefault : t.app.registry_values.ComplexchartDefault) = c.current;
        // Built after the settings and the current chart are set, since the definition copies
        // them.
        const CompositeDefinition def = definition(c.period);
        EXPECT_EQ(def.title, c.expected) << c.name;

        // A known earlier text shows whether showcompositetitle leaves label 7 unchanged when the
        // definition has no title.
        t.surface.labels[7] = "前の題";
        chart::showcompositetitle(t.surface, def);
        EXPECT_EQ(t.surface.labels[7], c.expected.value_or("前の題")) << c.name;
    }
}

// The daily and monthly definitions are built from the same settings, yet each must take only its
// own period's fields.
TEST_F(Composite, DefinitionsReadTheirPeriodsOwnSettings)
{
    auto& d = display();
    // Candles are off for the daily chart and on for the monthly one, so the two candles flags
    // show which field each read.
    d.complex_daychart_check = 0;
    d.complex_monthchart_check = 1;
    d.complex2_maxminid = 3;
    d.complex32_koumoku = "月の線";
    // Different currents for the two periods: the daily definition must show 4, with lead index 3,
    // and the monthly one 2.
    t.app.registry_values.ComplexchartDefault = 4;
    t.app.registry_values.Complex3chartDefault = 2;
    t.app.settings.chartaction.current_check = 1;

    const CompositeDefinition day = definition(CompositePeriod::daily);
    ASSERT_EQ(day.lines.size(), 6u);
    EXPECT_EQ(day.candles, 0);
    EXPECT_EQ(day.current, 4);
    // lead() is the zero-based index of the current chart's line, here 4 − 1 = 3.
    EXPECT_EQ(day.lead(), std::optional<std::size_t>(3));
    EXPECT_EQ(day.current_check, 1);
    EXPECT_EQ(day.lines[0].analysis, "移動平均(25,0)");
    EXPECT_EQ(day.lines[1].maxminid, 3);

    const CompositeDefinition month = definition(CompositePeriod::monthly);
    ASSERT_EQ(month.lines.size(), 6u);
    EXPECT_EQ(month.candles, 1);
    EXPECT_EQ(month.current, 2);
    EXPECT_EQ(month.lines[0].analysis, "月間移動平均(6,0)");
    EXPECT_EQ(month.lines[1].koumoku, "月の線");
    EXPECT_EQ(month.lines[1].maxminid, 1);
}

TEST_F(Composite, SlotsAreEvaluatedAtTheirOffsetFromTheNewestBarOfTheData)
{
    // 1000 bars with different closes, so a matching value also proves that the right bar was
    // read.
    daily(numbered(1000));
    CompositeDefinition def = definition();
    def.lines[0].analysis = "終値(0)";
    // Position 950 with 240 bars shown: the shown window covers bars 711 to 950 of the 1000.
    const chart::CompositeChart f = chart::compositechart(ctx, def, 950, 240);
    ASSERT_EQ(f.series.slots, 240);
    ASSERT_EQ(f.series.values.shown, 240);

    // Slot 240 is bar 950 at offset −50, slot 1 bar 711 at offset −289.
    EXPECT_EQ(f.series.bar(240).date, t.app.db.chart.daily_bars[950].date);
    EXPECT_EQ(f.series.value(0, 240), t.app.db.chart.daily_bars[950].close);
    EXPECT_EQ(f.series.bar(1).date, t.app.db.chart.daily_bars[711].date);
    EXPECT_EQ(f.series.value(0, 1), t.app.db.chart.daily_bars[711].close);
    for (std::size_t line = 0; line < def.lines.size(); ++line) {
        int valid = 0;
        for (int j = 1; j <= 240; ++j) {
            // Offsets count back from the newest bar, 1000: slot 1 is at −289 and slot 240 at −289
            // + 239 = −50.
            const int offset = -289 + j - 1;
            bool status = false;
            // The expected value comes from the evaluator called directly at the same offset, so
            // the chart must pass the formula and offset unchanged.
            Currency expected = formula::formulavalue(ctx, def.lines[line].analysis, offset, status);
            // A failed evaluation or a line whose check isn't 1 must leave a zero Currency and a
            // false status in its slot.
            if (!status || def.lines[line].check != 1)
                expected = Currency {};
            ASSERT_EQ(f.series.ok(line, j), status && def.lines[line].check == 1)
                << "line " << line + 1 << " slot " << j;
            ASSERT_EQ(f.series.value(line, j), expected) << "line " << line + 1 << " slot " << j;
            valid += f.series.ok(line, j) ? 1 : 0;
        }
        EXPECT_GT(valid, 200) << "line " << line + 1; // not a comparison of failures only
    }
}

// Each shown bar of a weekly or monthly chart is evaluated at its own period: its close, its change from the period
// before and its 6-period average match what the daily bars give, period by period, also short of the newest bar.
TEST_F(Composite, ShortSeriesShowTheBarsThatExist)
{
    // count is the number of periods made, veawday and position are what the chart is given, and
    // slots and shown are the expected series sizes.
    struct Case {
        const char* name;
        CompositePeriod period;
        int count, veawday, position;
        int slots, shown;
    } cases[] = {
        { "47 months fit 30 slots", CompositePeriod::monthly, 47, 120, 47, 30, 30 },
        { "75 months fit 60", CompositePeriod::monthly, 75, 120, 75, 60, 60 },
        { "20 months fill 20 of 30 slots", CompositePeriod::monthly, 20, 120, 20, 30, 20 },
        { "47 months shown up to the 40th", CompositePeriod::monthly, 47, 120, 40, 30, 30 },
        { "70 weeks fit 60", CompositePeriod::weekly, 70, 120, 70, 60, 60 },
        { "70 weeks shown up to the 64th", CompositePeriod::weekly, 70, 120, 64, 60, 60 },
        { "20 weeks fill 20 of 30 slots", CompositePeriod::weekly, 20, 120, 20, 30, 20 },
        { "45 days show all 45", CompositePeriod::daily, 45, 240, 45, 45, 45 },
        { "250 days fit 240", CompositePeriod::daily, 250, 300, 250, 240, 240 },
        { "240 days keep 240", CompositePeriod::daily, 240, 300, 240, 240, 240 },
    };
    for (const Case& c : cases) {
        SetUp();
        // Weekdays from Wednesday 2020/01/01 on, their closes all different: a week holds up to five days and a
        // month about twenty-one, the first week three.
        std::vector<store::Bar> days(1);
        std::vector<int> keys; // the period of each day
        std::vector<double> closes; // the close of each period by hand: its last day's
        std::vector<double> starts; // the date of each period's first day
        // Runs until the day that would start period count + 1, so exactly count periods are made.
        for (double day = platform::makedate(2020, 1, 1);; ++day) {
            const int weekday = platform::weekday(day);
            // Day numbers 1 and 7 are skipped, which leaves the weekdays the comment above
            // describes.
            if (weekday == 1 || weekday == 7)
                continue;
            const platform::YMD ymd = platform::dateparts(day);
            // Weekly key: the day minus its weekday number stays the same through a week, since
            // both rise by one each day; Wednesday d with number w and Thursday d + 1 with w + 1
            // share d − w.
            const int key = c.period == CompositePeriod::monthly ? ymd.year * 12 + ymd.month
                : c.period == CompositePeriod::weekly            ? static_cast<int>(day) - weekday
                                                                 : static_cast<int>(day);
            // A change of key opens a new period: its close is started and its first day kept as
            // its expected bar date.
            if (keys.empty() || key != keys.back()) {
                if (static_cast<int>(closes.size()) == c.count)
                    break;
                closes.push_back(0);
                starts.push_back(day);
            }
            // The index the day will take, counting from 1 past the placeholder, so the closes
            // follow the same formula as in numbered().
            const auto i = static_cast<int>(days.size());
            store::Bar b;
            b.date = day;
            b.close = cy(100 + i * 0.25 + (i * 7919) % 13);
            b.open = b.close - Currency(1);
            b.high = b.close + Currency(2);
            b.low = b.open - Currency(1);
            b.volume = Currency(1000 + i);
            days.push_back(b);
            keys.push_back(key);
            // Each day overwrites its period's close, so the close left is that of the period's
            // last day.
            closes.back() = b.close.to_double();
        }
        // The real day count, without the placeholder at index 0.
        const int n = static_cast<int>(days.size()) - 1;
        daily(days);
        // The weekly and monthly tables are built from the same days, so the chart's periods must
        // match the hand-made keys.
        testing_support::put_bars(
            t.app.db.chart.weekly_bars, t.app.db.chart.weekly_count, store::makeweeklybars(days, n));
        monthly(store::makemonthlybars(days, n));

        const char* close = c.period == CompositePeriod::monthly ? "月間終値"
            : c.period == CompositePeriod::weekly                ? "週間終値"
                                                                 : "終値";
        const char* average = c.period == CompositePeriod::monthly ? "月間移動平均(6,0)"
            : c.period == CompositePeriod::weekly                  ? "週間移動平均(6,0)"
                                                                   : "移動平均(6,0)";
        // Every line is switched off first, so only the three lines set below are evaluated.
        CompositeDefinition def = definition(c.period);
        for (auto& line : def.lines)
            line.check = 0;
        def.lines[0] = { 1, "終値", std::string(close) + "(0)", 0, 0 };
        // The change from the period before, which has a value only from the second period on.
        def.lines[1] = { 1, "差", std::string(close) + "(0)-" + close + "(-1)", 0, 0 };
        def.lines[2] = { 1, "平均", average, 0, 0 };
        const int pane = c.period == CompositePeriod::monthly ? chart::kMonthlyPane
            : c.period == CompositePeriod::weekly             ? chart::kWeeklyPane
                                                              : chart::kDailyPane;
        // The number of bars the pane fits for this veawday and count; the cases' slots column
        // lists what it must come to.
        const int fitted = chart::fittedbars(c.veawday, c.count, pane);
        const chart::CompositeChart f = chart::compositechart(ctx, def, c.position, fitted);
        ASSERT_EQ(f.series.slots, c.slots) << c.name;
        ASSERT_EQ(f.series.values.shown, c.shown) << c.name;
        const int first = c.slots - c.shown + 1; // the slot of the oldest bar shown
        // For "20 months fill 20 of 30 slots", first is 11, so slot 10 must have no bar, no status
        // and a zero value.
        EXPECT_FALSE(f.series.exists(first - 1)) << c.name;
        EXPECT_FALSE(f.series.ok(0, first - 1)) << c.name;
        EXPECT_EQ(f.series.value(0, first - 1), Currency {}) << c.name;
        for (int j = first; j <= c.slots; ++j) {
            // For "47 months shown up to the 40th": 40 − 30 + j, so slot 1 is period 11 and slot
            // 30 period 40.
            const int bar = c.position - c.slots + j;
            // The hand-made tables have no placeholder, so period 1 is at index 0.
            const auto k = static_cast<std::size_t>(bar - 1); // the period in the hand-made tables
            ASSERT_GE(bar, 1) << c.name;
            ASSERT_TRUE(f.series.exists(j)) << c.name << " slot " << j;
            EXPECT_EQ(f.series.bar(j).date, starts[k]) << c.name << " slot " << j;
            ASSERT_TRUE(f.series.ok(0, j)) << c.name << " slot " << j;
            EXPECT_EQ(f.series.value(0, j).to_double(), closes[k]) << c.name << " slot " << j;
            if (bar >= 2) {
                ASSERT_TRUE(f.series.ok(1, j)) << c.name << " slot " << j;
                EXPECT_NEAR(f.series.value(1, j).to_double(), closes[k] - closes[k - 1], 1e-9)
                    << c.name << " slot " << j;
            }
            // The 6-period average needs six periods, so it is checked only from the sixth on.
            if (bar >= 6) {
                double sum = 0;
                // The six periods k − 5 to k, the current one included.
                for (std::size_t b = k - 5; b <= k; ++b)
                    sum += closes[b];
                ASSERT_TRUE(f.series.ok(2, j)) << c.name << " slot " << j;
                // The tolerance allows for the average being stored as a Currency.
                EXPECT_NEAR(f.series.value(2, j).to_double(), sum / 6, 0.0005) << c.name << " slot " << j;
            }
        }
    }
}

// The ranges of the worked example: candles from 20.5 to 31.25, line 1 (mode 1) from 18 to 29, line 2 (mode 0)
// flat at 50, line 3 off, line 4 (mode 3) and line 5 (mode 2) with data outside their fixed ranges.
TEST_F(Composite, WorkedExampleOfSharedFixedAndOwnRanges)
{
    // Rows give date, open, high, low, close and volume, so the closes are 29.5, 24 and 27.
    daily(testing_support::bar_rows(R"(
        2024/01/01 25 31.25 22 29.5 100
        2024/01/02 24 27 20.5 24 100
        2024/01/03 26 28 23 27 100
    )"));
    CompositeDefinition def = definition();
    // Candles are on, so they take part in the range shared with the mode 1 lines.
    def.candles = 1;
    const struct {
        int check;
        const char* formula;
        int mode;
    } lines[] = { { 1, "終値(0)*2-30", 1 }, { 1, "50", 0 }, { 0, "終値(0)", 0 }, { 1, "終値(0)*20-520", 3 },
        { 1, "終値(0)*10-205", 2 }, { 0, "終値(0)", 1 } };
    // The fourth field stays 0 and the fifth takes the scale mode.
    for (std::size_t l = 0; l < 6; ++l)
        def.lines[l] = { lines[l].check, "線", lines[l].formula, 0, lines[l].mode };
    // Position 3 with 3 shown: all three bars are in the window.
    const chart::CompositeChart f = chart::compositechart(ctx, def, 3, 3);

    const struct {
        const char* name;
        ValueRange got, expected;
    } ranges[] = {
        { "candles", f.ranges.candles, range(18, 31.25) },
        { "line 1", f.ranges.lines[0], range(18, 31.25) },
        { "line 2", f.ranges.lines[1], range(45, 55) },
        { "line 3", f.ranges.lines[2], range(-100, 100) },
        { "line 4", f.ranges.lines[3], range(-100, 100) },
        { "line 5", f.ranges.lines[4], range(0, 100) },
        { "line 6", f.ranges.lines[5], range(-100, 100) },
    };
    for (const auto& r : ranges)
        EXPECT_EQ(text(r.got), text(r.expected)) << r.name;
}

// A hand-made series: bars given by their low and high, lines by their values (nothing where the formula gave
// no value).
struct LineCase {
    // Only a check of 1 with at least one value makes series() mark the line in use.
    int check = 0;
    int mode = 0;
    // One entry per bar; std::nullopt, or an entry missing at the end, means the formula gave no
    // value there.
    std::vector<std::optional<double>> values;
};
struct BarCase {
    double low, high;
    // Some cases pass −1 as the volume of a bar, as in "a bar without data".
    long long volume = 100;
};

FormulaLines series(const std::vector<BarCase>& bars, const std::vector<LineCase>& lines)
{
    FormulaLines v;
    // Position equals the bar count, so every hand-made bar is shown.
    v.shown = static_cast<int>(bars.size());
    v.position = v.shown;
    for (const BarCase& b : bars) {
        store::Bar bar;
        bar.low = cy(b.low);
        bar.high = cy(b.high);
        bar.volume = Currency(static_cast<int>(b.volume));
        v.bars.push_back(bar);
    }
    for (const LineCase& l : lines) {
        FormulaLines::Line line;
        // A line switched off gets no value at any bar, even when the case lists values.
        line.inuse = l.check == 1 && !l.values.empty();
        for (std::size_t j = 0; j < bars.size(); ++j) {
            // Bars past the end of the list count as having no value.
            const bool has = line.inuse && j < l.values.size() && l.values[j].has_value();
            // A bar without a value gets a zero Currency with status 0, so only the status tells
            // it apart from a real 0.
            line.value.push_back(has ? cy(*l.values[j]) : Currency {});
            line.ok.push_back(has ? 1 : 0);
        }
        v.lines.push_back(line);
    }
    return v;
}

TEST(CompositeScaling, RangesFollowTheScaleModesAndAreRepaired)
{
    // The lows and highs of the worked example, 20.5 to 31.25 over three bars.
    const std::vector<BarCase> prices { { 22, 31.25 }, { 20.5, 27 }, { 23, 28 } };
    const std::nullopt_t none = std::nullopt;
    struct Case {
        const char* name;
        int candles;
        std::vector<BarCase> bars;
        std::vector<LineCase> lines;
        // The expected candle range; range(-100, 100) is what the cases expect whenever nothing
        // gives the candles a span.
        ValueRange candle;
        std::vector<ValueRange> expected; // per line given
    } cases[] = {
        { "nothing shown", 0, prices, { { 0, 1, { 5, 6, 7 } }, { 0, 0, { 5, 6, 7 } } }, range(-100, 100),
            { range(-100, 100), range(-100, 100) } },
        { "candles alone span the lowest low to the highest high", 1, prices, { { 1, 0, { 5, 6, 7 } } },
            range(20.5, 31.25), { range(5, 7) } },
        { "a mode 1 line far above the prices stretches the candles", 1, prices, { { 1, 1, { 100, 150, 200 } } },
            range(20.5, 200), { range(20.5, 200) } },
        { "without candles mode 1 keeps the line's own range", 0, prices, { { 1, 1, { 18, 29, 20 } } },
            range(-100, 100), { range(18, 29) } },
        { "two mode 1 lines share one range", 1, prices,
            { { 1, 1, { 10, 25, 12 } }, { 1, 1, { 28, 40, 30 } }, { 1, 0, { 1, 2, 3 } } }, range(10, 40),
            { range(10, 40), range(10, 40), range(1, 3) } },
        { "fixed modes ignore the data", 1, prices, { { 1, 2, { -30, 250, 5 } }, { 1, 3, { -400, 700, 5 } } },
            range(20.5, 31.25), { range(0, 100), range(-100, 100) } },
        { "shown lines without any value", 1, prices,
            { { 1, 0, {} }, { 1, 1, {} }, { 1, 2, {} }, { 1, 3, {} }, { 1, 0, { none, none, none } } },
            range(20.5, 31.25),
            { range(-100, 100), range(20.5, 31.25), range(0, 100), range(-100, 100), range(-100, 100) } },
        { "flat lines are widened by a tenth of their size", 0, prices,
            { { 1, 0, { 50, 50, 50 } }, { 1, 0, { -20, -20, none } }, { 1, 0, { 0, 0, 0 } },
                { 1, 1, { none, 7, none } }, { 1, 0, { 0.0003, 0.0003, 0.0003 } }, { 1, 0, { -0.0004 } } },
            range(-100, 100),
            { range(45, 55), range(-22, -18), range(-100, 100), range(6.3, 7.7), range(0.0002, 0.0004),
                range(-0.0005, -0.0003) } },
        { "a value of -999 with a status counts", 0, prices, { { 1, 0, { -999, 5, none } } }, range(-100, 100),
            { range(-999, 5) } },
        // Beyond the start values ±99999999999 the extremes are still the values' own.
        { "values beyond the start values", 1, prices, { { 1, 0, { 2e11, 3e11, 2.5e11 } }, { 1, 1, { -4e11, -2e11 } } },
            range(-4e11, 31.25), { range(2e11, 3e11), range(-4e11, 31.25) } },
        { "a bar without data gives its high, and its low above 0", 1, { { 22, 31.25 }, { 0, 0, -1 }, { 19, 40, -1 } },
            {}, range(19, 40), {} },
        { "flat candles are widened before they are shared", 1, { { 10, 10 }, { 10, 10 } },
            { { 1, 1, { 10.5, 10.5 } } }, range(9, 11), { range(9, 11) } },
        { "candles without a low above 0 take the mode 1 lines' range", 1, { { 0, 5 }, { -1, 8 }, { 0, 0, -1 } },
            { { 1, 1, { 18, 29, 20 } }, { 1, 0, { 1, 2, 3 } } }, range(18, 29), { range(18, 29), range(1, 3) } },
        { "candles without a low above 0 and no mode 1 value", 1, { { 0, 5 }, { -1, 8 } },
            { { 1, 1, { none, none } }, { 1, 2, { 1, 2 } } }, range(-100, 100), { range(-100, 100), range(0, 100) } },
        { "candles turned over by a high below the low", 1, { { 10, 5 } }, {}, range(-100, 100), {} },
        { "no bar at all", 1, {}, { { 1, 1, {} } }, range(-100, 100), { range(-100, 100) } },
    };
    for (const Case& c : cases) {
        CompositeDefinition def;
        def.candles = c.candles;
        // Padded to six lines; the added ones have check 0, so they are off and expected at
        // range(-100, 100).
        std::vector<LineCase> lines = c.lines;
        lines.resize(6);
        for (const LineCase& l : lines)
            def.lines.push_back({ l.check, "線", l.values.empty() ? "" : "式", 0, l.mode });
        const chart::CompositeRanges r = chart::compositeranges(def, series(c.bars, lines));
        EXPECT_EQ(text(r.candles), text(c.candle)) << c.name << ": candles";
        // Whatever the case, repair must leave every range with a minimum strictly below its
        // maximum.
        EXPECT_LT(r.candles.minimum, r.candles.maximum) << c.name << ": candles";
        for (std::size_t l = 0; l < 6; ++l) {
            // Lines past the listed expectations are the padded, switched-off ones.
            const ValueRange expected = l < c.expected.size() ? c.expected[l] : range(-100, 100);
            EXPECT_EQ(text(r.lines[l]), text(expected)) << c.name << ": line " << l + 1;
            EXPECT_LT(r.lines[l].minimum, r.lines[l].maximum) << c.name << ": line " << l + 1;
        }
    }
}

TEST(CompositeScaling, FlatRangesAtTheEdgeOfTheCurrencyBecomeTheDefault)
{
    // Raw values this close to the ends of int64, so widening a flat line by a tenth of its size
    // would leave the Currency's range.
    const std::int64_t largest = INT64_MAX - 5;
    // The negated value is still valid, since −(INT64_MAX − 5) is above INT64_MIN.
    for (std::int64_t raw : { largest, -largest }) {
        CompositeDefinition def;
        def.lines.assign(6, { 0, "", "", 0, 0 });
        def.lines[0] = { 1, "線", "式", 0, 0 };
        FormulaLines v = series({ { 1, 2 } }, { { 1, 0, { 1 } } });
        // The raw value goes in after series(), since a double could not state it exactly.
        v.lines[0].value[0] = Currency::from_raw(raw);
        const chart::CompositeRanges r = chart::compositeranges(def, v);
        EXPECT_EQ(text(r.lines[0]), text(range(-100, 100))) << raw;
    }
}

TEST_F(Composite, LegendShowsTheLeadLinesCaptionAndValue)
{
    struct Case {
        const char* name;
        std::string close; // the rightmost bar's close
        std::string formula;
        std::string text; // Label8
        double stored; // complex_value2
    } cases[] = {
        { "rounded half up", "12.345", "終値(0)", "二本目:12.35", 12.35 },
        { "rounded half down below zero", "12.345", "0-終値(0)", "二本目:-12.35", -12.35 },
        { "just below the half", "12.3449", "終値(0)", "二本目:12.34", 12.34 },
        { "whole", "3", "終値(0)", "二本目:3", 3 },
        { "a failure at the rightmost bar", "5", "1/(終値(0)-5)", "二本目:0", -999 },
    };
    for (const Case& c : cases) {
        SetUp();
        // Three bars whose third close is the case's, so the rightmost bar, the one the legend
        // reads, carries the value.
        daily(testing_support::bar_closes("10 11 " + c.close));
        auto& d = display();
        d.complex2_koumoku = "二本目";
        d.complex2_analysis = c.formula;
        d.complex2_color = 0x123456;
        d.complex2_maxminid = 0;
        d.complex5_check = 0;
        t.app.registry_values.ComplexchartDefault = 2;
        t.app.settings.chartaction.current_check = 1;
        // A value set beforehand, so the check below shows storecompositevalues overwriting it for
        // a line switched off.
        t.app.chart_window.complex_value5 = cy(42);
        const chart::CompositeChart f = chart::compositechart(ctx, definition(), 3, 3);
        EXPECT_EQ(f.legend.text, c.text) << c.name;
        EXPECT_EQ(f.legend.color, std::optional<platform::Color>(0x123456)) << c.name;
        // The legend's grid must be the lead line's own range.
        EXPECT_EQ(text(f.legend.grid), text(f.ranges.lines[1])) << c.name;

        t.surface.labels[8] = "前の凡例";
        // A text set beforehand, which the legend must clear.
        t.surface.labels[11] = "前の説明";
        chart::showcompositelegend(t.surface, f.legend);
        EXPECT_EQ(t.surface.labels[8], c.text) << c.name;
        EXPECT_EQ(t.surface.labels[11], "") << c.name;
        EXPECT_EQ(t.surface.label_colors[8], 0x123456) << c.name;
        EXPECT_EQ(t.surface.label_alignments[8], 2) << c.name;

        // In the failure case the legend text shows 0 while the stored value is −999.
        chart::storecompositevalues(t.app.chart_window, f);
        EXPECT_EQ(t.app.chart_window.complex_value2, cy(c.stored)) << c.name;
        // A line switched off has no value to show.
        EXPECT_EQ(t.app.chart_window.complex_value5, store::kNoValueCurrency) << c.name;
    }
}

TEST_F(Composite, LegendConditionsAndTheGridRange)
{
    // Daily closes 10, 11 and 12.5; the monthly table gets three bars of its own.
    daily(testing_support::bar_closes("10 11 12.5"));
    monthly(testing_support::bar_closes("20 21 22"));
    struct Case {
        const char* name;
        CompositePeriod period;
        int current;
        int current_check;
        int check; // of the lead line
        std::string koumoku;
        std::string text;
        std::optional<platform::Color> color;
        ValueRange grid;
    } cases[] = {
        { "values shown", CompositePeriod::daily, 1, 1, 1, "終値", "終値:12.5", 0x00FF00, range(10, 12.5) },
        { "an empty caption", CompositePeriod::daily, 1, 1, 1, "", ":12.5", 0x00FF00, range(10, 12.5) },
        { "values not shown", CompositePeriod::daily, 1, 0, 1, "終値", "", 0x00FF00, range(10, 12.5) },
        { "the lead line switched off", CompositePeriod::daily, 1, 1, 0, "終値", "", 0x00FF00, range(-100, 100) },
        { "no current chart", CompositePeriod::daily, 7, 1, 1, "終値", "", std::nullopt, range(0, 0) },
        // The monthly line reads its own settings; its formula is evaluated at bar − monthly_count.
        { "the monthly chart's own line", CompositePeriod::monthly, 2, 1, 1, "月の線", "月の線:25", 0x00FFFF,
            range(20, 25) },
    };
    // SetUp isn't called again, but every setting the cases depend on is set afresh in each case.
    for (const Case& c : cases) {
        auto& d = display();
        // Candles off on both charts, so the grid shows the lead line's own range.
        d.complex_daychart_check = 0;
        d.complex_monthchart_check = 0;
        d.complex1_analysis = "終値(0)";
        d.complex1_maxminid = 0;
        d.complex1_check = c.check;
        d.complex1_koumoku = c.koumoku;
        // Three monthly bars put bar 3 at offset 0, which reads the newest daily close 12.5 and
        // doubles it to 25, and bar 1 at offset −2, which reads 10 and gives 20.
        d.complex32_analysis = "終値(0)*2";
        d.complex32_maxminid = 0;
        d.complex32_check = c.check;
        d.complex32_koumoku = c.koumoku;
        t.app.registry_values.ComplexchartDefault = c.current;
        t.app.registry_values.Complex3chartDefault = c.current;
        // A current_check of 0 empties the text but keeps the colour and the grid, as the "values
        // not shown" case expects.
        t.app.settings.chartaction.current_check = c.current_check;
        const chart::CompositeChart f = chart::compositechart(ctx, definition(c.period), 3, 3);
        EXPECT_EQ(f.legend.text, c.text) << c.name;
        EXPECT_EQ(f.legend.color, c.color) << c.name;
        EXPECT_EQ(text(f.legend.grid), text(c.grid)) << c.name;

        t.surface.labels[8] = "前の凡例";
        // A colour set beforehand shows that a legend without a colour leaves the label's colour
        // as it was.
        t.surface.label_colors[8] = 0xABCDEF;
        chart::showcompositelegend(t.surface, f.legend);
        EXPECT_EQ(t.surface.labels[8], c.text) << c.name;
        EXPECT_EQ(t.surface.label_colors[8], c.color.value_or(0xABCDEF)) << c.name;
        EXPECT_EQ(t.surface.label_alignments[8], 2) << c.name;
    }
}

} // namespace

} // namespace composite_charts_test
