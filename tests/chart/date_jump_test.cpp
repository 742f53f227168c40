// The date jump of chart 1's date caption, with the calendar's answer scripted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/date_jump.h"
#include "chart/folder_app.h"
#include "chart/series_app.h"
#include "lists/picker.h"
#include "platform/date.h"

namespace date_jump_test {

using testing_support::Drawn;
using testing_support::drawnlog;
using testing_support::FolderApp;
using testing_support::SeriesApp;

namespace {

// The calendar answers `answer` (empty: closed without a choice); the jump asks it as the chart window does.
int jumpwith(testing_support::TestApp& t, int button, const std::string& answer)
{
    int asked = 0;
    t.windows.on_show("calendar_Form", [&] {
        ++asked;
        t.app.lists.calendar_date = answer;
    });
    t.app.lists.calendar_date = "stale";
    chart::Label5_MouseDown(t.app.chartcontext(), button,
        [&] { return lists::pickmodal(t.app.windows, "calendar_Form", t.app.lists.calendar_date); });
    return asked;
}

std::string dateofbar(const store::Database& db, int bar)
{
    return platform::formatdate(db.chart.daily_bars[static_cast<std::size_t>(bar)].date);
}

} // namespace

// 300 days, 120 bars per screen, shown at the newest bar with the volume chart in chart 2.
TEST(DateJump, LeftEndsAndRightStartsTheChartAtTheDate)
{
    FolderApp t;
    t.showibm(40);
    const store::Database& db = t.app.db;
    ASSERT_EQ(db.chart.daily_count, 300);
    const double friday = db.chart.daily_bars[200].date;
    ASSERT_EQ(platform::weekday(friday), 6);
    struct Case {
        const char* name;
        int button;
        std::string date;
        int daily_pos;
    };
    const Case cases[] = {
        { "left, a middle date", 1, dateofbar(db, 180), 180 },
        { "right, a middle date", 2, dateofbar(db, 150), 269 },
        { "right, less than a screen before the newest bar", 2, dateofbar(db, 250), 300 },
        { "left, a date in the first screen shows the first screen", 1, dateofbar(db, 30), 120 },
        { "right, a date in the first screen starts at the screen's end", 2, dateofbar(db, 30), 239 },
        { "left, a Saturday ends at the Friday before", 1, platform::formatdate(friday + 1), 200 },
        { "left, a date after the newest bar", 1, "2030/01/01", 300 },
        { "right, a date after the newest bar", 2, "2030/01/01", 300 },
        { "left, a date before every bar", 1, "1999/01/04", 120 },
    };
    for (const Case& k : cases) {
        t.app.db.daily_pos = 200;
        t.recordchart2();
        EXPECT_EQ(jumpwith(t, k.button, k.date), 1) << k.name;
        EXPECT_EQ(db.daily_pos, k.daily_pos) << k.name;
        EXPECT_EQ(drawnlog(), (std::vector<Drawn> { { 40, k.daily_pos, 120 } })) << k.name;
    }
    EXPECT_TRUE(t.prompter.texts().empty()) << testing::PrintToString(t.prompter.texts());
}

// The middle button asks for no date; a calendar closed without a choice, or a date whose following bars all
// lack data, leaves the chart as it was.
TEST(DateJump, NoDateOrNoDataLeavesTheChart)
{
    SeriesApp t(300, 281, 300);
    t.app.db.daily_pos = 250;
    struct Case {
        const char* name;
        int button;
        std::string answer;
        int asked;
    };
    const Case cases[] = {
        { "middle button", 4, "2024/03/05", 0 },
        { "no choice", 1, "", 1 },
        { "only days without data from there", 1, dateofbar(t.app.db, 285), 1 },
        { "right button, only days without data", 2, dateofbar(t.app.db, 290), 1 },
    };
    for (const Case& k : cases) {
        t.recordchart2();
        int draws = t.chart1draws();
        EXPECT_EQ(jumpwith(t, k.button, k.answer), k.asked) << k.name;
        EXPECT_EQ(t.app.db.daily_pos, 250) << k.name;
        EXPECT_EQ(t.chart1draws(), draws) << k.name;
        EXPECT_TRUE(drawnlog().empty()) << k.name;
    }
}

// A stock shorter than a screen (100 bars, 120 asked): the screen is the 60 fitted to it, so the chart ends at
// the date picked inside the stock instead of at its newest bar.
TEST(DateJump, AStockShorterThanAScreenJumpsInsideItsBars)
{
    SeriesApp t(100);
    const store::Database& db = t.app.db;
    jumpwith(t, 1, dateofbar(db, 70));
    EXPECT_EQ(db.daily_pos, 70);
    jumpwith(t, 1, dateofbar(db, 20));
    EXPECT_EQ(db.daily_pos, 60);
    jumpwith(t, 2, dateofbar(db, 61));
    EXPECT_EQ(db.daily_pos, 100);
}

} // namespace date_jump_test
