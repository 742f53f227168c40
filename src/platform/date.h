// Date values: day counts from 1899-12-30 as doubles (the fraction is the time of day), and their text forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct YMD {
    int year = 0;
    int month = 0; // 1..12
    int day = 0; // 1..31
};

struct HMS {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The date value of a calendar day. Months and days outside their range roll over as a calendar does
// (month 13 is January of the next year, day 0 the last day of the previous month).
double makedate(int year, int month, int day);
double maketime(int hour, int minute, int second);
// The parts of any date value, a damaged one too: a day before year 100 or after 9999 gives the first or last
// day of that range, NaN gives 1899/12/30, and a time of day that is not a number gives 00:00:00.
YMD dateparts(double date);
HMS timeparts(double date);
// The whole day of a date value (the time of day dropped).
double dateonly(double date);
// Sunday = 1 … Saturday = 7, for any date value (held to years 100 to 9999 as dateparts does).
int weekday(double date);
// The full Japanese name of a date's weekday, 日曜日 … 土曜日.
std::string weekdayname(double date);
bool isvaliddate(int year, int month, int day);
// Whether two date values fall in one calendar month: the year counts, so January of two years differs.
bool samemonth(double a, double b);

// "yyyy/mm/dd", "yyyymmdd", "yy/mm/dd", "hh:nn:ss".
std::string formatdate(double date); // yyyy/mm/dd
// formatdate's text appended to `out`, for a writer of many dated lines.
void appendformatdate(std::string& out, double date);
std::string formatdate8(double date); // yyyymmdd
std::string formatdateshort(double date); // yy/mm/dd
std::string formattime(double date); // hh:nn:ss
// Reads "yyyy/mm/dd" (also "yyyy/m/d" and "yyyy-mm-dd"), "yyyymmdd" and "yy/mm/dd" (years 00–29 are 2000s,
// 30–99 the 1900s); nothing for text that is not a real calendar date.
std::optional<double> parsedate(std::string_view text);
// Reads "hh:nn:ss" or "hh:nn"; nothing when out of range.
std::optional<double> parsetime(std::string_view text);

} // namespace platform
