// US Eastern time from UTC.
#include "store/usdate.h"

#include <cmath>

#include "platform/date.h"

namespace store {

namespace {

// The n-th Sunday (n ≥ 1) of a month as a date value.
double nth_sunday(int year, int month, int n)
{
    double first = platform::makedate(year, month, 1);
    int w = platform::weekday(first); // Sunday = 1
    double sunday = first + (8 - w) % 7;
    return sunday + 7.0 * (n - 1);
}

// True when the UTC moment lies in Eastern daylight time.
bool dst_at_utc(double utc)
{
    int year = platform::dateparts(utc).year;
    double start = nth_sunday(year, 3, 2) + 7.0 / 24.0; // 2:00 EST = 07:00 UTC
    double end = nth_sunday(year, 11, 1) + 6.0 / 24.0; // 2:00 EDT = 06:00 UTC
    return utc >= start && utc < end;
}

struct EasternNow {
    double day; // the date value of the Eastern day
    int seconds; // whole seconds since its midnight
};

// The Eastern wall clock, from one reading of the clock.
EasternNow eastern_now(const platform::Clock& clock)
{
    double utc = clock.now_utc();
    double offset = dst_at_utc(utc) ? -4.0 : -5.0;
    double local = utc + offset / 24.0;
    double day = std::floor(local);
    int seconds = static_cast<int>(std::floor((local - day) * 86400.0 + 1e-6));
    if (seconds >= 86400) {
        day += 1;
        seconds -= 86400;
    }
    return { day, seconds };
}

} // namespace

int isusdst(const platform::Clock& clock) { return dst_at_utc(clock.now_utc()) ? 1 : 0; }

double ustoday(const platform::Clock& clock) { return eastern_now(clock).day; }

double usnowtime(const platform::Clock& clock) { return eastern_now(clock).seconds / 86400.0; }

} // namespace store
