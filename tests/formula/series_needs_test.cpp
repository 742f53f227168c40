// The series that formulas and conditions name, and stocks loaded with only those against full loads.
#include "formula/series_needs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "formula/builtins.h"
#include "formula/series_evaluator.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/split_list.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace series_needs_test {

namespace {

using formula::Condition;
using formula::Formula;
using store::SeriesNeeds;
using store::SeriesParts;

// Renders the three parts as a fixed three-letter code, one position each for weekly, monthly and
// margins, with '-' where a part is absent; for example, weekly with margins gives "w-g".
std::string show(const SeriesParts& p)
{
    return std::string(p.weekly ? "w" : "-") + (p.monthly ? "m" : "-") + (p.margins ? "g" : "-");
}

// Appends " second " and the second stock's parts only when the second flag is set, so a formula
// that reads only the chart stock renders as a plain code such as "---".
std::string show(const SeriesNeeds& n) { return show(n.chart) + (n.second ? " second " + show(n.second_parts) : ""); }

TEST(SeriesNeedsTest, TermsNameTheSeriesTheyRead)
{
    // Each case pairs a formula and a ranking period with its expected rendered needs; period 0 is
    // an ordinary run, while in these cases 1 turns daily names into weekly needs and 2 into
    // monthly ones.
    struct Case {
        const char* formula;
        int ranking_period;
        const char* needs; // chart parts: weekly, monthly, margins; then the second stock's
    } cases[] = {
        { "終値(0)+移動平均(25,-1)*ＲＳＩ(14,0)", 0, "---" },
        { "かぎ足値(60,1,0,0)+日付(0)+時価総額+Ａｂｓ", 0, "---" },
        { "3.5*2", 0, "---" },
        { "週間移動平均(13,0)", 0, "w--" },
        { "前週比(0)+月間ＲＳＩ(9,-1)", 0, "wm-" },
        { "月中平均株価(0)", 0, "-m-" },
        { "週間売り残(0)", 0, "w-g" },
        { "月間買い残(-1)", 0, "-mg" },
        { "終値(wsimulationbuy1)", 0, "w--" },
        { "終値(msimulationsale2)", 0, "-m-" },
        { "第二銘柄終値(0)", 0, "--- second ---" },
        { "第二銘柄決算月", 0, "--- second ---" },
        { "さや最大値(10,0)", 0, "--- second ---" },
        { "α値(10,20,0)", 0, "--- second ---" },
        { "週間β値(5,8,0)", 0, "w-- second w--" },
        { "月間γ値(3,4,0)", 0, "-m- second -m-" },
        // A ranking run reads the daily names in its period's forms.
        { "終値(0)-前日比(0)", 1, "w--" },
        { "移動平均(5,0)", 2, "-m-" },
        { "12", 1, "---" },
    };
    // The message carries both the formula and the period so a failing case can be told apart from
    // the others in the list.
    for (const Case& c : cases) {
        EXPECT_EQ(show(formula::seriesneeds(Formula(c.formula), c.ranking_period)), c.needs)
            << c.formula << ", ranking period " << c.ranking_period;
    }
    // Conditions use the overload with no ranking period; daily-only terms joined by and/or still
    // need no extra series.
    EXPECT_EQ(show(formula::seriesneeds(Condition("終値(0)>移動平均(25,0)and出来高(0)>出来高合計(5,-1)/5"))), "---");
    // Parts from every term are merged whatever joins them: weekly from one term, monthly and
    // margins from another, and a second-stock term together give "wmg second ---".
    EXPECT_EQ(show(formula::seriesneeds(Condition("終値(0)>1or週間終値(0)>月間売り残(0)and第二銘柄ＲＳＩ(9,0)<50"))),
        "wmg second ---");
}

// A screening groups only the newest weekly and monthly bars that its period terms reach, where each of them reads
// a bar at a numeric offset from the newest; anything else of the period has the series grouped whole (0).
TEST(SeriesNeedsTest, AConditionReadAtTheNewestBarNamesHowManyPeriodsItsTermsReach)
{
    // weeks and months are the expected newest_weeks and newest_months; 0 means every bar of that
    // period is grouped, or that the period is not needed at all.
    struct Case {
        const char* condition;
        const char* needs;
        int weeks;
        int months;
    } cases[] = {
        { "前週比(0)>0", "w--", 2, 0 },
        { "週間終値(0)>週間始値(-3)and週間出来高(-1)>0", "w--", 4, 0 },
        { "前月比(-2)>0or月間高値(0)>月間安値(0)", "-m-", 0, 4 },
        { "週間高値(0)>月間高値(-1)", "wm-", 1, 2 },
        // A bar after the newest has no value whatever is grouped.
        { "週間終値(2)>0", "w--", 1, 0 },
        { "週間終値(-1.5)>0", "w--", 3, 0 },
        // A window, the whole series, a keyword offset or margins: everything of that period.
        { "前週比(0)>0and週間移動平均(4,0)>0", "w--", 0, 0 },
        { "前週比(0)>0and月間ＲＳＩ(3,0)>0", "wm-", 2, 0 },
        { "週間終値(wsimulationbuy1)>0", "w--", 0, 0 },
        { "週間売り残(0)>0and週間終値(0)>0", "w-g", 0, 0 },
        { "週間終値(x)>0", "w--", 0, 0 },
        { "週間β値(5,8,0)>0and前週比(0)>0", "w-- second w--", 0, 0 },
        { "終値(0)>移動平均(25,0)", "---", 0, 0 },
    };
    // Traced case: offsets 0 and -3 on weekly terms reach the four newest weekly bars, so weeks is
    // 4; a fractional -1.5 is expected to reach three.
    for (const Case& c : cases) {
        const SeriesNeeds needs = formula::newestneeds(Condition(c.condition));
        EXPECT_EQ(show(needs), c.needs) << c.condition;
        // The parts that newestneeds reports must match seriesneeds exactly, so it differs only in
        // the newest counts.
        EXPECT_EQ(show(needs), show(formula::seriesneeds(Condition(c.condition)))) << c.condition;
        EXPECT_EQ(needs.chart.newest_weeks, c.weeks) << c.condition;
        EXPECT_EQ(needs.chart.newest_months, c.months) << c.condition;
    }
}

// A generated market of a few stocks with splits, days without data and margin reports, loaded as the
// start-up loads it.
class SeriesNeedsLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed keeps the generated market identical on every run, so a failure can be
        // reproduced.
        std::mt19937 rng(41);
        const int days = 420;
        b.days(days, platform::makedate(2019, 12, 30));
        std::vector<double> margin_dates;
        // Margin report dates fall every fifth day from day 3 to day 398, which is 80 dates, so
        // margin series are far sparser than the daily bars.
        for (int d = 3; d <= days - 20; d += 5)
            margin_dates.push_back(b.date(d));
        b.margin_dates(margin_dates);
        for (int s = 0; s < 6; ++s) {
            const std::string code = "S" + std::to_string(s);
            testing_support::StockBuilder& st = b.stock(code, code);
            // Six stocks, S0 to S5, start at prices 30, 41, 52 and so on, 11 apart.
            double price = 30 + s * 11.0;
            for (int d = 1; d <= days; ++d) {
                // Each day's price moves by at most 5% either way and is floored at 1, so prices
                // stay positive.
                price = std::max(1.0, price * (1 + std::uniform_real_distribution<double>(-0.05, 0.05)(rng)));
                const double open = std::round(price * 100) / 100;
                // The close is set off from the open by a whole percentage from -3 to +3 and
                // rounded to cents; high and low then enclose both by 0.5.
                const double close = std::round(price * (1 + (static_cast<int>(rng() % 7) - 3) / 100.0) * 100) / 100;
                st.bar(d, open, std::max(open, close) + 0.5, std::min(open, close) - 0.5, close,
                    1000 + static_cast<double>(rng() % 9000));
            }
            // Gaps are staggered per stock: S0 has no data on days 30–33, S1 on 70–73, up to S5 on
            // 230–233.
            st.nodata(30 + 40 * s, 33 + 40 * s);
            // Only even stocks split, on day 150, 190 or 230, so splits fall on different days for
            // S0, S2 and S4.
            if (s % 2 == 0)
                st.split(2, b.date(150 + 20 * s));
            // Odd stocks report margins on every other report date, so margin dates differ between
            // stocks.
            for (std::size_t m = 0; m < margin_dates.size(); m += 1 + s % 2)
                st.margin(margin_dates[m], 1000.0 * (s + 1) + static_cast<double>(m), 700.0 + static_cast<double>(m));
        }
        b.write(dir.path());
        options.system_dir = options.random_dir = dir.path();
        options.veawday = 60;
        options.bunkatsu_auto_check = 1;
        // Both databases go through the same delete-file, system-file and split-list loads, so any
        // later difference comes only from how the series are loaded.
        for (store::Database* db : { &full, &needed }) {
            store::loaddelfile(*db, dir.path());
            testing_support::ScriptedPrompter prompter;
            testing_support::ScriptedWindows windows;
            ASSERT_EQ(store::loadsysfile(
                          *db, [this] { return options; }, prompter, windows),
                store::LoadOutcome::Loaded);
            store::loadsplitlist(*db, dir.path());
        }
        // The function table filled here is the one both evaluation contexts in the tests use.
        formula::registerbuiltins(table);
    }

    // Makes the stocks the chart and second stocks of db; their data record numbers.
    std::pair<int, int> select(store::Database& db, const std::string& chart, const std::string& second) const
    {
        // Both slot indexes must be set before the records are read, since each stock_table entry
        // is found through them.
        db.cur_slot.index = store::findstockrecord(db, chart);
        db.second_slot.index = store::findstockrecord(db, second);
        return { db.stock_table[static_cast<std::size_t>(db.cur_slot.index)].data_record,
            db.stock_table[static_cast<std::size_t>(db.second_slot.index)].data_record };
    }

    testing_support::TempDir dir;
    testing_support::DbBuilder b;
    store::StoreOptions options;
    // Receives complete loads of the chart and second series and serves as the reference.
    store::Database full;
    // Receives only what loadneeded reads for a given SeriesNeeds, and is compared against full.
    store::Database needed;
    formula::FunctionTable table;
};

TEST_F(SeriesNeedsLoadTest, ALoadOfWhatAConditionNamesGivesTheResultsOfAFullLoad)
{
    struct Case {
        const char* condition;
        bool weekly; // the load that the condition names holds weekly bars
    } cases[] = {
        { "移動平均(5,-1)<=移動平均(20,-1)and移動平均(5,0)>移動平均(20,0)orＲＳＩ(14,0)<35", false },
        { "週間終値(0)>週間移動平均(4,-1)and月間ＲＳＩ(3,0)>40", true },
        { "週間売り残(0)>週間売り残(-1)or月間買い残(0)>=月間買い残(-1)", true },
        { "第二銘柄終値(0)>第二銘柄移動平均(10,0)andさや(0)>0", false },
        { "週間α値(3,5,0)>0or前週比(0)>0", true },
        { "終値(wsimulationbuy1)<終値(0)", true },
    };
    const std::vector<std::string> codes = { "S0", "S1", "S2", "S3", "S4", "S5" };
    for (const Case& c : cases) {
        const Condition condition(c.condition);
        const SeriesNeeds needs = formula::seriesneeds(condition);
        int held = 0;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // The second stock is the next code in turn, so S5 is paired with S0.
            const std::string& second = codes[(i + 1) % codes.size()];
            const auto [r, r2] = select(full, codes[i], second);
            select(needed, codes[i], second);
            // The end date moves by 17 days per stock, from day 300 up to day 385, so no two loads
            // end on the same bar.
            const double end = b.date(300 + static_cast<int>(i) * 17);
            store::loadpriceseries(full, options, r, end);
            store::loadsecondseries(full, options, r2, end);
            store::SeriesReader reader(options.random_dir);
            store::loadneeded(needed, options, r, r2, end, &reader, needs);
            // Daily counts must agree before comparing, since the per-bar comparison below walks
            // every daily bar of each load.
            ASSERT_EQ(needed.chart.daily_count, full.chart.daily_count) << c.condition << ", " << codes[i];
            EXPECT_EQ(needed.chart.weekly_count != 0, c.weekly) << c.condition << ", " << codes[i];

            formula::Context on_full(full, table);
            formula::Context on_needed(needed, table);
            // The same value goes into both contexts so the keyword-offset case reads the same bar
            // on each side.
            on_full.wsimulation_bars[0] = on_needed.wsimulation_bars[0] = 20;
            // One byte per daily bar from 1 to the count, so the two vectors match only if the
            // condition agrees at every bar.
            const std::vector<std::uint8_t> want
                = formula::holdsateverybar(on_full, condition, 1, full.chart.daily_count);
            const std::vector<std::uint8_t> got
                = formula::holdsateverybar(on_needed, condition, 1, needed.chart.daily_count);
            EXPECT_EQ(got, want) << c.condition << ", " << codes[i];
            EXPECT_EQ(condition.holds(on_needed), condition.holds(on_full)) << c.condition << ", " << codes[i];
            for (std::uint8_t h : want)
                held += h;
        }
        // held sums the true bars over all six stocks; a condition that never holds would pass the
        // comparison without testing anything.
        EXPECT_GT(held, 0) << c.condition << " never holds: the comparison shows nothing";
    }
}

// A screening's load of the newest periods its terms reach gives the condition's result of a full load at every
// end date, days without data and splits included, and groups no more than those periods.
TEST_F(SeriesNeedsLoadTest, ALoadOfTheNewestPeriodsGivesTheScreeningResultsOfAFullLoad)
{
    // The last condition has a weekly window term, which sends newest_weeks to 0 and groups the
    // whole weekly series.
    const char* const conditions[] = {
        "前週比(0)>0and週間出来高(-1)<週間出来高(0)",
        "週間終値(0)>週間始値(-3)or前月比(-1)<0",
        "月間高値(0)>=月間高値(-2)and週間安値(-5)<週間安値(0)",
        "前週比(0)>0and週間移動平均(4,0)<終値(0)",
    };
    const std::vector<std::string> codes = { "S0", "S1", "S2", "S3", "S4", "S5" };
    for (const char* text : conditions) {
        const Condition condition(text);
        const SeriesNeeds needs = formula::newestneeds(condition);
        int held = 0, shown = 0, limited = 0;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const auto [r, r2] = select(full, codes[i], codes[(i + 1) % codes.size()]);
            select(needed, codes[i], codes[(i + 1) % codes.size()]);
            store::SeriesReader reader(options.random_dir);
            // End dates inside weeks and months, on the stock's days without data, and at the last day.
            for (const int day : { 31, 33, 64, 151, 152, 233, 301, 357, 419, 420 }) {
                const double end = b.date(day);
                store::loadpriceseries(full, options, r, end);
                store::loadneeded(needed, options, r, r2, end, &reader, needs);
                // A period that is not needed must load no bars at all; a needed one must hold as
                // many bars as the full load.
                ASSERT_EQ(needed.chart.weekly_count, needs.chart.weekly ? full.chart.weekly_count : 0) << text;
                ASSERT_EQ(needed.chart.monthly_count, needs.chart.monthly ? full.chart.monthly_count : 0) << text;
                for (const auto& [newest, count, got, want] :
                    { std::tuple { needs.chart.newest_weeks, needed.chart.weekly_count, &needed.chart.weekly_bars,
                          &full.chart.weekly_bars },
                        std::tuple { needs.chart.newest_months, needed.chart.monthly_count, &needed.chart.monthly_bars,
                            &full.chart.monthly_bars } }) {
                    for (int k = 1; k <= count; ++k) {
                        const store::Bar& bar = (*got)[static_cast<std::size_t>(k)];
                        // Bars are indexed from 1, and only the last newest of them are grouped;
                        // with count 60 and newest 4, periods 57 to 60 must match the full load
                        // and the rest must equal a value-initialized Bar.
                        const bool grouped = newest == 0 || k > count - newest;
                        const store::Bar& expected = grouped ? (*want)[static_cast<std::size_t>(k)] : store::Bar {};
                        EXPECT_TRUE(bar.date == expected.date && bar.open == expected.open && bar.high == expected.high
                            && bar.low == expected.low && bar.close == expected.close && bar.volume == expected.volume)
                            << text << ", " << codes[i] << ", day " << day << ", period " << k;
                        // limited counts the slots left ungrouped, showing that the limit took
                        // effect.
                        limited += grouped ? 0 : 1;
                    }
                }
                formula::Context on_full(full, table);
                formula::Context on_needed(needed, table);
                const bool want = condition.holds(on_full);
                EXPECT_EQ(condition.holds(on_needed), want) << text << ", " << codes[i] << ", day " << day;
                held += want ? 1 : 0;
                ++shown;
            }
        }
        EXPECT_GT(held, 0) << text << " never holds: the comparison shows nothing";
        // A condition that held at every end date would make the comparison show as little as one
        // that never held.
        EXPECT_LT(held, shown) << text << " always holds: the comparison shows nothing";
        // Some slot must be left ungrouped exactly when newestneeds reported a limit, so a limit
        // never goes untested.
        EXPECT_EQ(limited > 0, needs.chart.newest_weeks + needs.chart.newest_months > 0) << text;
    }
}

} // namespace

} // namespace series_needs_test
