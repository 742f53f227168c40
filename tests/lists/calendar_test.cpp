// The calendar picker's model: the cells of a month, the marked day, the remembered date between openings, and
// the month drawn from the state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/calendar.h"
#include "platform/date.h"
#include "support/recording_canvas.h"

namespace calendar_test {

using lists::CalendarState;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;

namespace {

const lists::CalendarColors kColors { platform::rgb(255, 255, 255), platform::rgb(0, 0, 0),
    platform::rgb(192, 192, 192) };

// A date with a time of day, as the clock gives it.
double at(int y, int m, int d) { return platform::makedate(y, m, d) + platform::maketime(10, 30, 0); }

// The state after an opening at `now` with the lists selected as the window selects them.
void open(CalendarState& s, double now)
{
    lists::calendarload(s, now);
    s.cal_loading = true;
    lists::calendarpickyear(s, lists::shownyear(s));
    lists::calendarpickmonth(s, s.cal_month);
    s.cal_loading = false;
}

// The cell of the day shown inverted: the filled box of the month's drawing.
int markedcell(const CalendarState& s)
{
    RecordingCanvas canvas(3492, 2055);
    lists::drawcalendarmonth(s, canvas, kColors);
    std::vector<DrawCall> boxes = canvas.calls_of(DrawCall::Op::FilledBox);
    if (boxes.size() != 1)
        return 0;
    return static_cast<int>(boxes[0].y1) * 7 + static_cast<int>(boxes[0].x1) + 1;
}

} // namespace

TEST(CalendarMonth, DaysFillTheCellsFromTheWeekdayOfTheFirst)
{
    struct Case {
        int year, month;
        int first_cell, days;
    };
    const Case cases[] = {
        { 2025, 3, 7, 31 }, // a Saturday 1st: the last days reach the sixth row, cell 37
        { 1900, 2, 5, 28 }, // a century year that is no leap year
        { 2000, 2, 3, 29 }, // a leap century year
        { 2024, 2, 5, 29 }, { 2100, 2, 2, 28 },
        { 2024, 12, 1, 31 }, // December rolls over into January of the next year
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.year) + "/" + std::to_string(c.month);
        lists::CalendarMonth m = lists::calendarmonth(c.year, c.month);
        EXPECT_EQ(m.first_cell, c.first_cell) << name;
        EXPECT_EQ(m.days, c.days) << name;
        EXPECT_EQ(lists::calendardayincell(m, c.first_cell - 1), std::nullopt) << name;
        EXPECT_EQ(lists::calendardayincell(m, c.first_cell), 1) << name;
        EXPECT_EQ(lists::calendardayincell(m, c.first_cell + c.days - 1), c.days) << name;
        EXPECT_EQ(lists::calendardayincell(m, c.first_cell + c.days), std::nullopt) << name;
    }
    lists::CalendarMonth march = lists::calendarmonth(2025, 3);
    EXPECT_EQ(march.first_cell + march.days - 1, 37);

    // Points of the grid in its own units, held to the 42 cells.
    const struct {
        double x, y;
        int cell;
    } points[] = { { 0.5, 0.5, 1 }, { 6.99, 0.1, 7 }, { 0.2, 1.0, 8 }, { 6.5, 5.5, 42 }, { 9, 9, 42 }, { -1, -1, 1 } };
    for (const auto& p : points)
        EXPECT_EQ(lists::calendarcellat(p.x, p.y), p.cell) << p.x << ", " << p.y;
}

// ＯＫ hands the date back zero-padded and is remembered for every later opening; キャンセル forgets it, so the
// next opening starts at today.
TEST(CalendarPicker, TheAcceptedDateIsRememberedAndCancelForgetsIt)
{
    CalendarState s;
    open(s, at(2026, 12, 14));
    EXPECT_EQ(lists::shownyear(s), 2026);
    EXPECT_EQ(s.cal_month, 12);
    EXPECT_EQ(markedcell(s), 14 + lists::calendarmonth(2026, 12).first_cell - 1) << "today is marked";

    lists::calendarpickyear(s, 2024);
    EXPECT_EQ(s.cal_day, 1) << "another year marks the 1st";
    lists::calendarpickmonth(s, 3);
    EXPECT_EQ(s.cal_day, 1);
    ASSERT_TRUE(lists::calendarclick(s, 5 + lists::calendarmonth(2024, 3).first_cell - 1));
    std::string calendar_date;
    lists::calendarok(s, calendar_date);
    EXPECT_EQ(calendar_date, "2024/03/05");

    CalendarState again = s;
    open(again, at(2026, 12, 14));
    EXPECT_EQ(lists::shownyear(again), 2024);
    EXPECT_EQ(again.cal_month, 3);
    EXPECT_EQ(again.cal_day, 5);
    EXPECT_EQ(markedcell(again), 10) << "5 March 2024, a Tuesday, in the second row";

    lists::calendarcancel(again);
    calendar_date.clear();
    open(again, at(2026, 12, 14));
    EXPECT_EQ(lists::shownyear(again), 2026);
    EXPECT_EQ(again.cal_month, 12);
    EXPECT_EQ(again.cal_day, 14);
    EXPECT_EQ(calendar_date, "") << "cancelling hands nothing back";
}

// A click before the 1st or after the last day is refused (the window beeps) and the mark stays; choosing a
// month with ＯＫ at once returns its 1st; 今日の日付 shows and marks today.
TEST(CalendarPicker, ClicksOutsideTheMonthKeepTheMark)
{
    CalendarState s;
    open(s, at(2025, 3, 20));
    ASSERT_EQ(markedcell(s), 26);
    for (int cell : { 1, 6, 38, 42 }) {
        EXPECT_FALSE(lists::calendarclick(s, cell)) << cell;
        EXPECT_EQ(s.cal_day, 20) << cell;
    }
    EXPECT_TRUE(lists::calendarclick(s, 37));
    EXPECT_EQ(s.cal_day, 31);

    lists::calendarpickmonth(s, 2);
    std::string calendar_date;
    lists::calendarok(s, calendar_date);
    EXPECT_EQ(calendar_date, "2025/02/01");

    lists::calendartoday(s, at(2026, 12, 14));
    EXPECT_EQ(lists::shownyear(s), 2026);
    EXPECT_EQ(s.cal_month, 12);
    EXPECT_EQ(s.cal_day, 14);
    lists::calendarok(s, calendar_date);
    EXPECT_EQ(calendar_date, "2026/12/14");
}

// A clock outside the year list's range starts at the nearest date the list can show.
TEST(CalendarPicker, ATodayOutsideTheYearListIsHeldToIt)
{
    CalendarState s;
    open(s, at(2150, 6, 1));
    EXPECT_EQ(lists::shownyear(s), 2100);
    EXPECT_EQ(s.cal_month, 12);
    EXPECT_EQ(s.cal_day, 31);
}

// The pictures drawn from the state: the weekday names in order, the grid lines between the cells, every
// day's number in its cell, and one marked cell whose number takes the background colour.
TEST(CalendarPicker, TheMonthIsDrawnFromTheState)
{
    RecordingCanvas strip(3492, 252);
    lists::drawcalendarheader(strip, kColors);
    EXPECT_EQ(strip.texts(), (std::vector<std::string> { "日", "月", "火", "水", "木", "金", "土" }));
    std::vector<DrawCall> names = strip.calls_of(DrawCall::Op::Text);
    ASSERT_EQ(names.size(), 7u);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_LT(std::abs(names[i].x1 + strip.textwidth(names[i].text) / 2 - (i + 0.5)), 1e-9) << i;

    CalendarState s;
    open(s, at(2025, 3, 20));
    RecordingCanvas grid(3492, 2055);
    lists::drawcalendarmonth(s, grid, kColors);
    EXPECT_EQ(grid.calls_of(DrawCall::Op::Line).size(), 6u + 5u);
    std::vector<DrawCall> numbers = grid.calls_of(DrawCall::Op::Text);
    ASSERT_EQ(numbers.size(), 31u);
    for (const DrawCall& n : numbers) {
        int day = std::stoi(n.text);
        int cell = day + 6;
        double centre_x = n.x1 + grid.textwidth(n.text) / 2;
        EXPECT_EQ(lists::calendarcellat(centre_x, n.y1), cell) << n.text;
        EXPECT_EQ(n.color, day == 20 ? kColors.back : kColors.text) << n.text;
    }

    // Drawing twice changes nothing: the mark is the state's, not an inversion of what was there.
    RecordingCanvas twice(3492, 2055);
    lists::drawcalendarmonth(s, twice, kColors);
    lists::drawcalendarmonth(s, twice, kColors);
    std::vector<DrawCall> boxes = twice.calls_of(DrawCall::Op::FilledBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].mode, platform::DrawMode::Copy);
    EXPECT_EQ(markedcell(s), 26);
}

} // namespace calendar_test
