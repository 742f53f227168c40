// Calendar arithmetic on date values and their text forms.
#include "platform/date.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
long long days_from_civil(long long y, unsigned m, unsigned d)
{
    // Works in a year that starts in March, so the leap day falls last in it and January and
    // February count with the year before: 2024-02-10 is worked as the last month of March-based
    // 2023.
    y -= m <= 2;
    // Integer division truncates, so years before 0 are shifted by 399 to floor toward the earlier
    // era; 146097 is the day count of a 400-year Gregorian cycle.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of days_from_civil: the same March-based year and era, with months mapped back and
// January and February moved to the following year on return.
YMD civil_from_days(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return { static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d) };
}

constexpr long long kEpochOffset = 25569; // 1970-01-01 as a date value
// 100-01-01 and 9999-12-31, the first and last days that a date value may name.
constexpr double kFirstDay = -657434;
constexpr double kLastDay = 2958465;

// The whole day of a date value as a day count. A value from a damaged file (NaN, infinite, or too large for
// an integer) must still convert without overflow: days outside years 100 to 9999 are held at the nearer end
// of that range, and NaN counts as day 0.
long long wholeday(double date)
{
    if (std::isnan(date))
        return 0;
    // Flooring before clamping puts a negative time of day on the day before: -0.25 gives day -1,
    // not 0. The clamp works on doubles, so an infinity becomes a bound before the integer cast.
    return static_cast<long long>(std::clamp(std::floor(date), kFirstDay, kLastDay));
}

bool read_int(std::string_view s, int& out)
{
    // At most nine digits keeps v below 1,000,000,000, inside an int. Signs, spaces and empty
    // fields are refused, and out is written only on success.
    if (s.empty() || s.size() > 9)
        return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

} // namespace

double makedate(int year, int month, int day)
{
    long long y = year;
    long long m0 = static_cast<long long>(month) - 1;
    // Months carry into years by floor division: month 13 gives m0 12, year + 1 and January; month
    // 0 gives m0 -1, year - 1 by (-1 - 11) / 12, and m0 11, December.
    y += m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
    m0 = ((m0 % 12) + 12) % 12;
    // The day is added after the month's first day, so it rolls across months: day 0 of March 2024
    // gives 29 February 2024.
    return static_cast<double>(days_from_civil(y, static_cast<unsigned>(m0 + 1), 1) + kEpochOffset + day - 1);
}

double maketime(int hour, int minute, int second) { return (hour * 3600.0 + minute * 60.0 + second) / 86400.0; }

double dateonly(double date) { return std::floor(date); }

YMD dateparts(double date) { return civil_from_days(wholeday(date) - kEpochOffset); }

HMS timeparts(double date)
{
    // The time of day is what lies above the floor, so -1.25 has fraction 0.75, 18:00.
    double frac = date - std::floor(date);
    if (!(frac >= 0 && frac < 1)) // NaN or infinite
        frac = 0;
    long long secs = std::llround(frac * 86400.0);
    // Rounding can reach 86400 just below midnight (0.999999 gives 86399.9, rounded 86400). It is
    // held at 23:59:59, because the day is not carried here.
    if (secs >= 86400)
        secs = 86399;
    return { static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60) };
}

int weekday(double date)
{
    // The added 7 corrects the negative remainder C++ gives before day 0: days -7 gives -1 % 7 =
    // -1, then 6, Saturday, returned as 7.
    long long days = wholeday(date);
    // 1899-12-30 (day 0) was a Saturday.
    long long w = ((days + 6) % 7 + 7) % 7; // 0 = Sunday
    return static_cast<int>(w) + 1;
}

std::string weekdayname(double date)
{
    static constexpr const char* kNames[] = { "日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日" };
    return kNames[weekday(date) - 1];
}

bool isvaliddate(int year, int month, int day)
{
    // Years are checked first, since dateparts clamps to 100 to 9999 and could hand back a
    // matching clamped year. The round trip refuses days past a month's end: 2023-02-30 becomes 2
    // March.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    YMD back = dateparts(makedate(year, month, day));
    return back.year == year && back.month == month && back.day == day;
}

bool samemonth(double a, double b)
{
    YMD x = dateparts(a);
    YMD y = dateparts(b);
    return x.year == y.year && x.month == y.month;
}

std::string formatdate(double date)
{
    std::string s;
    appendformatdate(s, date);
    return s;
}

void appendformatdate(std::string& out, double date)
{
    const YMD d = dateparts(date);
    if (d.year < 0 || d.year > 9999) {
        char buf[32];
        const int n = std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
        out.append(buf, static_cast<std::size_t>(n));
        return;
    }
    // "%04d/%02d/%02d" without the formatter: it was most of the cost of a file of dated lines.
    const auto digit = [](int v) { return static_cast<char>('0' + v); };
    // Every field is written as fixed digits: year 100 gives 0100 and month 3 gives 03, as %04d
    // and %02d would.
    const char text[10] = { digit(d.year / 1000), digit(d.year / 100 % 10), digit(d.year / 10 % 10), digit(d.year % 10),
        '/', digit(d.month / 10), digit(d.month % 10), '/', digit(d.day / 10), digit(d.day % 10) };
    out.append(text, sizeof text);
}

std::string formatdate8(double date)
{
    YMD d = dateparts(date);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
    return buf;
}

std::string formatdateshort(double date)
{
    YMD d = dateparts(date);
    char buf[32];
    // dateparts gives years 100 to 9999, so year % 100 is 0 to 99: 2005 gives 05.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.year % 100, d.month, d.day);
    return buf;
}

std::string formattime(double date)
{
    HMS t = timeparts(date);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::optional<double> parsedate(std::string_view text)
{
    // Only spaces are trimmed, so a tab stays and makes read_int fail.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int y = 0, m = 0, d = 0;
    // Any slash makes slash the separator, else dash. Text with neither must be the 8-digit form,
    // so 20240229 reads 2024, 02, 29.
    char sep = text.find('/') != std::string_view::npos ? '/' : '-';
    std::size_t a = text.find(sep);
    if (a == std::string_view::npos) {
        if (text.size() != 8 || !read_int(text.substr(0, 4), y) || !read_int(text.substr(4, 2), m)
            || !read_int(text.substr(6, 2), d))
            return std::nullopt;
    } else {
        // The day field runs to the end, so a third separator or trailing text makes read_int
        // fail.
        std::size_t b = text.find(sep, a + 1);
        if (b == std::string_view::npos || !read_int(text.substr(0, a), y)
            || !read_int(text.substr(a + 1, b - a - 1), m) || !read_int(text.substr(b + 1), d))
            return std::nullopt;
        // A year field of one or two characters is short: 24/3/5 gives 2024 and 99/1/1 gives 1999.
        // 0024 keeps year 24, which isvaliddate refuses.
        if (a <= 2)
            y += y < 30 ? 2000 : 1900;
    }
    // An out-of-range month or day is refused here, where makedate would roll it over.
    if (!isvaliddate(y, m, d))
        return std::nullopt;
    return makedate(y, m, d);
}

std::optional<double> parsetime(std::string_view text)
{
    int h = 0, n = 0, s = 0;
    // Nothing is trimmed. Hour and minute are required and seconds default to 0, so 7:5 gives
    // 07:05:00.
    std::size_t a = text.find(':');
    if (a == std::string_view::npos || !read_int(text.substr(0, a), h))
        return std::nullopt;
    std::size_t b = text.find(':', a + 1);
    if (b == std::string_view::npos) {
        if (!read_int(text.substr(a + 1), n))
            return std::nullopt;
    } else if (!read_int(text.substr(a + 1, b - a - 1), n) || !read_int(text.substr(b + 1), s)) {
        return std::nullopt;
    }
    // Only upper bounds are needed, since read_int never yields a negative value.
    if (h > 23 || n > 59 || s > 59)
        return std::nullopt;
    return maketime(h, n, s);
}

} // namespace platform
