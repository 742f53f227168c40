// The calendar picker's month, marked day and remembered date.
#include "lists/calendar.h"

#include <algorithm>
#include <cmath>

#include "platform/date.h"
#include "platform/text.h"

namespace lists {

namespace {

// Cells count from 1 across rows of kCalendarColumns. For example, cell 9 is column (8 mod 7) + 1
// = 2 of row 8 div 7 + 1 = 2. Both helpers give 1-based indices, which drawcalendarmonth turns
// into the box from (c − 1, r − 1) to (c, r).
int cellcolumn(int cell) { return (cell - 1) % kCalendarColumns + 1; }
int cellrow(int cell) { return (cell - 1) / kCalendarColumns + 1; }

// The fields of the shown month from a date, its year held to the year list.
void takedate(CalendarState& s, double date)
{
    // A date before the year list becomes the 1st of January of the first year, and one after it
    // the 31st of December of the last year. The fields therefore always name a year that the year
    // list holds.
    platform::YMD d = platform::dateparts(date);
    if (d.year < kCalendarFirstYear)
        d = { kCalendarFirstYear, 1, 1 };
    else if (d.year > kCalendarLastYear)
        d = { kCalendarLastYear, 12, 31 };
    // The year is split in two and shownyear joins it back: 2024 gives century 20 and yy 24, and
    // 20 × 100 + 24 = 2024.
    s.cal_century = d.year / 100;
    s.cal_yy = d.year % 100;
    s.cal_month = d.month;
    s.cal_day = d.day;
}

// The month of the state, its day held to the month (a state that was never loaded shows nothing).
std::optional<CalendarMonth> shownmonth(const CalendarState& s)
{
    // cal_month is 0 in a state that was never loaded, so nothing is laid out and no days are
    // drawn or clicked.
    if (s.cal_month < 1 || s.cal_month > 12)
        return std::nullopt;
    return calendarmonth(shownyear(s), s.cal_month);
}

// Text centred on (x, y) in the canvas's units.
void printcentred(platform::Canvas& canvas, std::string_view text, double x, double y)
{
    // current_x/current_y place the text's top-left corner, so half the text's width and height
    // are subtracted to centre it on the point.
    canvas.state().current_x = x - canvas.textwidth(text) / 2;
    canvas.state().current_y = y - canvas.textheight(text) / 2;
    canvas.print(text);
}

} // namespace

CalendarMonth calendarmonth(int year, int month)
{
    // days is the gap between the 1st of the next month and the 1st of this one. The weekday of
    // the 1st doubles as its cell in the first row.
    double first = platform::makedate(year, month, 1);
    int days = static_cast<int>(platform::makedate(year, month + 1, 1) - first);
    return { platform::weekday(first), days };
}

int calendarcellat(double x, double y)
{
    // part turns a coordinate into a 1-based index: floor plus 1, held to 1 … count. A NaN or
    // infinite coordinate gives 1. For example, 3.7 gives 4, −0.2 gives 0 and is raised to 1, and
    // 7.0 on the right edge gives 8 and is lowered to 7.
    auto part = [](double v, int count) {
        if (!std::isfinite(v))
            return 1;
        return std::clamp(static_cast<int>(std::floor(v)) + 1, 1, count);
    };
    // The row and column are joined into a cell number. For example, x 3.7 and y 2.1 give column 4
    // and row 3, which is cell (3 − 1) × 7 + 4 = 18.
    return (part(y, kCalendarRows) - 1) * kCalendarColumns + part(x, kCalendarColumns);
}

std::optional<int> calendardayincell(const CalendarMonth& month, int cell)
{
    // Example with first_cell 4: cell 3 gives nothing, cell 4 is day 1, and for a 31-day month
    // cell 34 is day 31 while cell 35 would be day 32 and gives nothing.
    if (cell < month.first_cell)
        return std::nullopt;
    int day = cell - month.first_cell + 1;
    if (day > month.days)
        return std::nullopt;
    return day;
}

int shownyear(const CalendarState& s) { return s.cal_century * 100 + s.cal_yy; }

void calendarload(CalendarState& s, double now)
{
    // cal_date is 0 at start and after キャンセル, and only then does the opening go to now; otherwise
    // the remembered date opens again.
    if (s.cal_date == 0)
        s.cal_date = now;
    takedate(s, s.cal_date);
}

void calendarpickyear(CalendarState& s, int year)
{
    // While cal_loading is on, the day taken from the date must survive the lists being selected.
    // Only a user's choice moves the mark to the 1st.
    year = std::clamp(year, kCalendarFirstYear, kCalendarLastYear);
    s.cal_century = year / 100;
    s.cal_yy = year % 100;
    if (!s.cal_loading)
        s.cal_day = 1;
}

void calendarpickmonth(CalendarState& s, int month)
{
    // The month is held to 1 … 12 here as well, and cal_day is reset to 1 under the same loading
    // rule as the year.
    s.cal_month = std::clamp(month, 1, 12);
    if (!s.cal_loading)
        s.cal_day = 1;
}

bool calendarclick(CalendarState& s, int cell)
{
    // A state with no shown month, or a cell outside it, returns false and leaves cal_day as it
    // was.
    std::optional<CalendarMonth> month = shownmonth(s);
    if (!month)
        return false;
    std::optional<int> day = calendardayincell(*month, cell);
    if (!day)
        return false;
    s.cal_day = *day;
    return true;
}

void calendarok(CalendarState& s, std::string& calendar_date)
{
    // The remembered date is rebuilt from the shown year, month and marked day, not from the date
    // the picker opened with.
    s.cal_date = platform::makedate(shownyear(s), s.cal_month, s.cal_day);
    calendar_date = platform::formatdate(s.cal_date);
}

// Setting 0 makes the next calendarload start at now instead of a remembered date.
void calendarcancel(CalendarState& s) { s.cal_date = 0; }

void calendartoday(CalendarState& s, double now)
{
    // Unlike calendarload, the remembered date is replaced even when one is set.
    s.cal_date = now;
    takedate(s, s.cal_date);
}

void drawcalendarheader(platform::Canvas& canvas, const CalendarColors& colors)
{
    canvas.state().back_color = colors.strip;
    canvas.state().fore_color = colors.text;
    canvas.cls();
    canvas.scale(0, 0, kCalendarColumns, 1);
    // After the scale, one unit is one column, so a width above 1 means "Wed" would overflow a
    // column. In that case every name is cut to its first two characters.
    bool narrow = canvas.textwidth("Wed") > 1;
    for (int i = 0; i < kCalendarColumns; ++i) {
        std::string name(kCalendarWeekdays[static_cast<std::size_t>(i)]);
        if (narrow)
            name = platform::left_chars(name, 2);
        canvas.state().current_x = i + 0.5 - canvas.textwidth(name) / 2;
        // The strip is 1 unit high, so the text's bottom sits at 0.9 of the strip.
        canvas.state().current_y = 0.9 - canvas.textheight(name);
        canvas.print(name);
    }
}

void drawcalendarmonth(const CalendarState& s, platform::Canvas& canvas, const CalendarColors& colors)
{
    canvas.state().back_color = colors.back;
    canvas.state().fore_color = colors.text;
    canvas.state().draw_mode = platform::DrawMode::Copy;
    canvas.cls();
    canvas.scale(0, 0, kCalendarColumns, kCalendarRows);
    std::optional<CalendarMonth> month = shownmonth(s);
    // marked stays 0 when there is no month or cal_day lies outside 1 … days. Cell 0 matches no
    // day's cell, so no number is drawn inverted.
    int marked = 0;
    if (month && s.cal_day >= 1 && s.cal_day <= month->days) {
        marked = s.cal_day + month->first_cell - 1;
        int c = cellcolumn(marked);
        int r = cellrow(marked);
        // The filled box covers exactly the marked cell. It is drawn before the grid lines and
        // numbers so that they lie on top of it.
        canvas.line(c - 1, r - 1, c, r, colors.text, platform::LineKind::FilledBox);
    }
    // Only the inner lines are drawn: 6 vertical and 5 horizontal, at whole units between the
    // cells.
    for (int x = 1; x < kCalendarColumns; ++x)
        canvas.line(x, 0, x, kCalendarRows, colors.text);
    for (int y = 1; y < kCalendarRows; ++y)
        canvas.line(0, y, kCalendarColumns, y, colors.text);
    if (!month)
        return;
    for (int d = 1; d <= month->days; ++d) {
        int cell = d + month->first_cell - 1;
        // The marked day's number takes the background colour so that it shows on the filled box.
        canvas.state().fore_color = cell == marked ? colors.back : colors.text;
        printcentred(canvas, std::to_string(d), cellcolumn(cell) - 0.5, cellrow(cell) - 0.5);
    }
    // The text colour is restored for whatever draws on the canvas next.
    canvas.state().fore_color = colors.text;
}

} // namespace lists
