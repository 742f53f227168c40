// The lookups by date, as a table on one loaded series.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "store/date_lookups.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/series.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace date_lookups_test {

using namespace store;
using namespace testing_support;
using platform::makedate;

// Loads one current stock and one second stock from the same 600 built days, then runs every date
// lookup against the loaded daily, weekly and monthly series.
TEST(DateLookups, TableOnOneSeries)
{
    // 600 weekdays from Monday 2020/01/06: week w holds days 5w − 4 (a Monday) to 5w (a Friday).
    TempDir dir;
    DbBuilder b;
    b.days(600, makedate(2020, 1, 6));
    // IBM has no data on days 1 to 70, 500 and 600, so the show-position cases have to skip them:
    // a probe before day 1 lands on 71 and day 500 moves on to 501, while day 600 is still
    // returned as the last bar.
    b.stock("IBM", "IBM").nodata(1, 70).nodata(500, 500).nodata(600, 600);
    // The second stock has data every day, so the same before-first-bar probe lands on 60, the
    // length of the screen, with no days to skip.
    b.stock("^DJI", "DOW");
    b.write(dir.path());
    StoreOptions options;
    options.system_dir = options.random_dir = dir.path();
    Database db;
    ScriptedPrompter quiet;
    ScriptedWindows windows;
    loaddelfile(db, dir.path());
    ASSERT_EQ(loadsysfile(
                  db, [&] { return options; }, quiet, windows),
        LoadOutcome::Loaded);
    // Each loader is preceded by setting the slot index that the lookups for that stock read.
    db.second_slot.index = findstockrecord(db, "^DJI");
    loadsecondseries(db, options, b.record_of("^DJI"), 99999);
    db.cur_slot.index = findstockrecord(db, "IBM");
    loadpriceseries(db, options, b.record_of("IBM"), 99999);
    // 600 weekdays at five per week make 120 weeks, so week 50 holds days 246 to 250 and its
    // offset from the last week is 50 − 120 = −70.
    ASSERT_EQ(db.chart.weekly_count, 120);
    // finddateindex returns 0 for the date at entry 1 and 2 for the date at entry 3; a date at no
    // entry, such as day 591, gives back the fallback −5.
    db.date_table = { 0, b.date(600), b.date(595), b.date(590) };
    db.date_count = 2;

    ScriptedPrompter prompter;
    // A fractional part is a time of day: an exact lookup misses, but the show position still
    // places it on day 250.
    const double noon = 0.5;
    struct Case {
        const char* name;
        std::function<int()> lookup;
        int expected;
    } cases[] = {
        { "exact day", [&] { return finddayindex(db, b.date(250), prompter); }, 250 },
        { "exact day, quiet", [&] { return finddayindexquiet(db, b.date(1)); }, 1 },
        { "a day after the last bar", [&] { return finddayindex(db, b.date(600) + 1, prompter); }, kNoValue },
        { "a time of day is no bar's date", [&] { return finddayindexquiet(db, b.date(250) + noon); }, kNoValue },
        { "second stock, exact", [&] { return findseconddayindex(db, b.date(77), prompter); }, 77 },
        { "show: a time of day places on the bar", [&] { return dayshowpos(db, b.date(250) + noon, 60); }, 250 },
        { "show: before the first bar, a screen on, past days without data",
            [&] { return dayshowpos(db, b.date(1) - 10, 60); }, 71 },
        { "show: a day without data moves to the next", [&] { return dayshowpos(db, b.date(500), 60); }, 501 },
        { "show: after the last bar, even without data", [&] { return dayshowpos(db, b.date(600) + 30, 60); }, 600 },
        { "show: a screen longer than the series", [&] { return dayshowpos(db, b.date(1), 900); }, 600 },
        { "show, second stock", [&] { return secondshowpos(db, b.date(1) - 10, 60); }, 60 },
        { "offset of the last bar", [&] { return daybarindex(db, b.date(600)); }, 0 },
        { "offset of the bar before", [&] { return daybarindex(db, b.date(599)); }, -1 },
        { "offset of a Saturday", [&] { return daybarindex(db, b.date(595) + 1); }, -5 },
        { "weekly offset of a Wednesday", [&] { return weekbarindex(db, b.date(248)); }, 50 - 120 },
        { "monthly offset of the last month", [&] { return monthbarindex(db, b.date(598)); }, 0 },
        { "week of a Friday", [&] { return findweekofday(db, b.date(250)); }, 50 },
        { "week of a Monday", [&] { return findweekofday(db, b.date(246)); }, 50 },
        { "week of a Sunday", [&] { return findweekofday(db, b.date(250) + 2); }, 50 },
        { "week among the first seven bars", [&] { return findweekofday(db, b.date(3)); }, 1 },
        { "first day of a Friday's week", [&] { return finddayonorafter(db, b.date(250)); }, 246 },
        { "month of the 15th", [&] { return findmonthofday(db, makedate(2020, 3, 15)); }, 3 },
        { "month of a first trading day", [&] { return findmonthofday(db, makedate(2021, 2, 1)); }, 14 },
        { "history copy 0", [&] { return finddateindex(db, b.date(600), -5); }, 0 },
        { "history copy 2", [&] { return finddateindex(db, b.date(590), -5); }, 2 },
        { "no history copy", [&] { return finddateindex(db, b.date(591), -5); }, -5 },
    };
    // Only finddayindex for the day after the last bar fails while prompting, so exactly one
    // message is expected below; the quiet lookups and the successful ones show nothing.
    for (const auto& c : cases)
        EXPECT_EQ(c.lookup(), c.expected) << c.name;
    EXPECT_EQ(prompter.texts(), std::vector<std::string> { "日付：2022/04/23が見つかりません。" });
    EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
    EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Exclamation);
    // Monthly bars carry the first trading day of their month, which is why the 15th and the 1st
    // both resolve to those months.
    EXPECT_EQ(db.chart.monthly_bars[3].date, makedate(2020, 3, 2));
    EXPECT_EQ(db.chart.monthly_bars[14].date, makedate(2021, 2, 1));

    // A database with nothing loaded gives kNoValue from the quiet and weekly lookups, and the
    // caller's fallback from finddateindex.
    Database empty;
    EXPECT_EQ(finddayindexquiet(empty, 1), kNoValue);
    EXPECT_EQ(findweekofday(empty, 1), kNoValue);
    EXPECT_EQ(finddateindex(empty, 1, -5), -5);
}

TEST(DateLookups, DamagedBarDatesNeverHangTheWeekAndMonthLookups)
{
    // A bar dated NaN, infinite or far past any calendar (a damaged day header) must give some position in the
    // series, and give it at once: stepping a day at a time towards a Sunday never ends on such a date.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Bars are 1-based: slot 0 stays a default bar, and dates fill slots 1 to n.
    auto dated = [](std::vector<double> dates) {
        std::vector<Bar> bars(dates.size() + 1);
        for (std::size_t i = 0; i < dates.size(); ++i)
            bars[i + 1].date = dates[i];
        return bars;
    };
    // 1e18 and 9.3e18 sit near and just past the largest 64-bit integer, so a date converted to an
    // integer day count overflows.
    for (double damaged : { nan, inf, -inf, 1e300, -1e300, 1e18, 9.3e18 }) {
        Database db;
        // The damaged date takes the place of Wednesday 10 January, between Tuesday 9 and Thursday
        // 11.
        db.chart.daily_bars = dated({ makedate(2024, 1, 8), makedate(2024, 1, 9), damaged, makedate(2024, 1, 11) });
        db.chart.daily_count = 4;
        db.chart.weekly_bars = dated({ makedate(2024, 1, 8), damaged });
        db.chart.weekly_count = 2;
        db.chart.monthly_bars = dated({ damaged });
        db.chart.monthly_count = 1;
        // Each lookup is probed with the damaged date itself, with the day it replaced and with
        // NaN, and each answer must fall within the bars that exist.
        for (double probe : { damaged, makedate(2024, 1, 10), nan }) {
            int day = finddayonorafter(db, probe);
            EXPECT_TRUE(day >= 1 && day <= 4) << damaged << " " << probe << ": " << day;
            int week = findweekofday(db, probe);
            EXPECT_TRUE(week >= 1 && week <= 2) << damaged << " " << probe << ": " << week;
            EXPECT_EQ(findmonthofday(db, probe), 1) << damaged << " " << probe;
        }
    }
}

} // namespace date_lookups_test
