// Date values: day counts from 1899-12-30, weekdays and the three text forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/date.h"

namespace date_test {

using namespace platform;

TEST(Date, DayCountsMatchTheEpoch)
{
    struct Case {
        int y, m, d;
        double value;
        int weekday;
    } cases[] = {
        { 1899, 12, 30, 0, 7 },
        { 1900, 1, 1, 2, 2 },
        { 1970, 1, 1, 25569, 5 },
        { 2000, 2, 29, 36585, 3 },
        { 2024, 1, 14, 45305, 1 },
        { 2024, 1, 20, 45311, 7 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makedate(c.y, c.m, c.d), c.value) << c.y << "/" << c.m << "/" << c.d;
        EXPECT_EQ(weekday(c.value), c.weekday) << c.value;
        YMD back = dateparts(c.value);
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
    }
    EXPECT_EQ(makedate(2023, 13, 1), makedate(2024, 1, 1));
    EXPECT_EQ(makedate(2024, 3, 0), makedate(2024, 2, 29));
    EXPECT_EQ(makedate(2024, 0, 1), makedate(2023, 12, 1));
}

TEST(Date, WeekdayNamesRunSundayToSaturday)
{
    // 2024-01-14 was a Sunday; the time of day does not move the day.
    const char* const names[] = { "日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(weekdayname(makedate(2024, 1, 14 + i) + 0.99), names[i]) << i;
    EXPECT_EQ(weekdayname(0), "土曜日"); // 1899-12-30
}

TEST(Date, SameMonthCountsTheYear)
{
    EXPECT_TRUE(samemonth(makedate(2024, 1, 2), makedate(2024, 1, 31) + maketime(23, 59, 0)));
    EXPECT_FALSE(samemonth(makedate(2024, 1, 31), makedate(2024, 2, 1)));
    EXPECT_FALSE(samemonth(makedate(2023, 1, 31), makedate(2024, 1, 2)));
}

TEST(Date, TextForms)
{
    double d = makedate(2024, 3, 5) + maketime(9, 30, 15);
    EXPECT_EQ(formatdate(d), "2024/03/05");
    EXPECT_EQ(formatdate8(d), "20240305");
    EXPECT_EQ(formatdateshort(d), "24/03/05");
    EXPECT_EQ(formattime(d), "09:30:15");
    struct Case {
        const char* text;
        double value;
    } good[] = {
        { "2024/03/05", makedate(2024, 3, 5) },
        { "2024/3/5", makedate(2024, 3, 5) },
        { "20240305", makedate(2024, 3, 5) },
        { "24/03/05", makedate(2024, 3, 5) },
        { "99/12/31", makedate(1999, 12, 31) },
        { "2024-03-05", makedate(2024, 3, 5) },
    };
    for (const auto& c : good) {
        auto v = parsedate(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
    for (const char* bad : { "", "2024/02/30", "2023/02/29", "2024/13/01", "abcd/ef/gh", "2024031", "2024/03" })
        EXPECT_FALSE(parsedate(bad).has_value()) << bad;
    EXPECT_EQ(*parsetime("13:00:01"), maketime(13, 0, 1));
    EXPECT_FALSE(parsetime("24:00:00").has_value());
}

// Every day from year 100 to 9999, with times of day, damaged values and after text already in the line, is
// written as the formatter wrote it.
TEST(Date, DatesAreAppendedAsTheFormatterWroteThem)
{
    const auto reference = [](double date) {
        const YMD d = dateparts(date);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
        return std::string(buf);
    };
    std::vector<double> values { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e300, -1e300, 0, -0.5, 0.75, makedate(2024, 2, 29) + 0.999 };
    for (double d = makedate(100, 1, 1) - 2; d <= makedate(9999, 12, 31) + 2; d += 1)
        values.push_back(d);
    // Three and a half million values: one assertion per value made this the suite's slowest test, so the
    // mismatches are counted and the first is shown.
    std::string line;
    std::size_t wrong = 0;
    std::string first;
    for (const double date : values) {
        const std::string expected = reference(date);
        const std::string alone = formatdate(date);
        line.assign("ABC,");
        appendformatdate(line, date);
        if (alone != expected || line != "ABC," + expected) {
            if (wrong++ == 0)
                first = std::to_string(date) + ": " + alone + " / " + line + ", not " + expected;
        }
    }
    EXPECT_EQ(wrong, 0u) << first;
}

TEST(Date, DamagedDateValuesConvertWithoutOverflow)
{
    // A damaged price file can hold any eight bytes as a date: each must give a calendar day, a weekday and a
    // time of day in range, never an integer overflow.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double first = makedate(100, 1, 1);
    const double last = makedate(9999, 12, 31);
    struct Case {
        double value;
        double day; // the day whose parts it gives
    } cases[] = {
        { nan, 0 },
        { inf, last },
        { -inf, first },
        { 1e300, last },
        { -1e300, first },
        { std::numeric_limits<double>::max(), last },
        { 9.3e18, last }, // just past the largest 64-bit integer
        { -9.3e18, first },
        { 1e9, last },
        { last + 0.75, last },
        { first - 1, first },
        { std::numeric_limits<double>::denorm_min(), 0 },
    };
    for (const auto& c : cases) {
        YMD got = dateparts(c.value);
        YMD want = dateparts(c.day);
        EXPECT_EQ(got.year, want.year) << c.value;
        EXPECT_EQ(got.month, want.month) << c.value;
        EXPECT_EQ(got.day, want.day) << c.value;
        EXPECT_EQ(weekday(c.value), weekday(c.day)) << c.value;
        HMS t = timeparts(c.value);
        EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60)
            << c.value;
        EXPECT_EQ(formatdate(c.value).size(), 10u) << c.value;
    }
    EXPECT_EQ(formatdate(nan), "1899/12/30");
    EXPECT_EQ(formatdate(inf), "9999/12/31");
    EXPECT_EQ(formattime(nan), "00:00:00");
    EXPECT_EQ(formattime(last + 0.75), "18:00:00");
}

} // namespace date_test
