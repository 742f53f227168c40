// The calendar picker's model: the month shown as cells of a 7 × 6 grid, the marked day, the remembered date,
// and the month's drawing on a canvas.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace lists {

// The years that the year list offers.
inline constexpr int kCalendarFirstYear = 1900;
inline constexpr int kCalendarLastYear = 2100;
inline constexpr int kCalendarColumns = 7; // Sunday … Saturday
inline constexpr int kCalendarRows = 6;

// The weekday strip's names, Sunday first, whatever the system's language.
inline constexpr std::array<std::string_view, 7> kCalendarWeekdays { "日", "月", "火", "水", "木", "金", "土" };

// What the picker keeps between its openings, whoever opens it: zero when the program starts.
struct CalendarState {
    double cal_date = 0; // the remembered date; 0: the next opening starts at today
    int cal_century = 0; // the shown year is cal_century × 100 + cal_yy
    int cal_yy = 0;
    int cal_month = 0; // 1 … 12
    int cal_day = 0; // the marked day of the shown month
    bool cal_loading = false; // the lists are being filled: choosing in them only records the year and month
};

// The shown month's layout: the 1st sits in cell `first_cell` (its weekday, 1 Sunday … 7 Saturday), day d in
// cell d + first_cell − 1; `days` is 28 … 31.
struct CalendarMonth {
    int first_cell;
    int days;
};
CalendarMonth calendarmonth(int year, int month);

// Cell n (1 … 42) is column (n − 1) mod 7 + 1 of row (n − 1) div 7 + 1. The cell under a point of the grid in
// its own units (7 wide, 6 high), held to the grid.
int calendarcellat(double x, double y);
// The day in cell n of the month, nothing for a cell before the 1st or after the last day.
std::optional<int> calendardayincell(const CalendarMonth& month, int cell);

int shownyear(const CalendarState& s);

// Opening: a remembered date of 0 becomes `now`; the year (held to the year list's range), month and day are
// taken from it. The lists are selected afterwards with cal_loading on (calendarpickyear/…month), then off.
void calendarload(CalendarState& s, double now);
// A year or month chosen in the lists. Outside of loading the 1st of the new month is marked.
void calendarpickyear(CalendarState& s, int year);
void calendarpickmonth(CalendarState& s, int month);
// A click on cell n: the day there is marked; false (the caller beeps) for a cell outside the month, whose mark
// stays.
bool calendarclick(CalendarState& s, int cell);
// ＯＫ: the marked day is remembered and handed back as "yyyy/mm/dd".
void calendarok(CalendarState& s, std::string& calendar_date);
// キャンセル: nothing is handed back, and the next opening starts at today.
void calendarcancel(CalendarState& s);
// 今日の日付: today remembered, shown and marked.
void calendartoday(CalendarState& s, double now);

// The colours that the picker's two pictures use.
struct CalendarColors {
    platform::Color back; // the month grid's background
    platform::Color text; // lines, numbers and the mark
    platform::Color strip; // the weekday strip's background
};
// The weekday strip: the names centred in the 7 columns (cut to two characters when "Wed" is wider than a
// column), bottoms at 0.9 of the strip's height.
void drawcalendarheader(platform::Canvas& canvas, const CalendarColors& colors);
// The month grid drawn whole from the state: the grid lines between the cells, every day's number centred in
// its cell, and the marked day's cell filled in the text colour with its number in the background colour.
void drawcalendarmonth(const CalendarState& s, platform::Canvas& canvas, const CalendarColors& colors);

} // namespace lists
