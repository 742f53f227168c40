// US Eastern date and time from a fixed clock.
#include <gtest/gtest.h>

#include "platform/date.h"
#include "store/usdate.h"
#include "support/fixed_clock.h"

namespace usdate_test {

using platform::makedate;
using platform::maketime;
using testing_support::FixedClock;

// Each case sets a UTC instant; the comments give the Eastern wall clock, five hours behind UTC
// under standard time and four under daylight saving, and isusdst is expected to return 1 or 0
// exactly as the case's dst.
TEST(UsDate, DaylightSavingFollowsTheRuleSince2007)
{
    struct Case {
        int y, m, d, hh, nn;
        int dst;
    } cases[] = {
        { 2024, 3, 10, 6, 59, 0 }, // 01:59 EST on the second Sunday of March
        { 2024, 3, 10, 7, 0, 1 }, // 03:00 EDT
        { 2024, 11, 3, 5, 59, 1 }, // 01:59 EDT on the first Sunday of November
        { 2024, 11, 3, 6, 0, 0 }, // 01:00 EST again
        { 2024, 4, 3, 12, 0, 1 },
        { 2024, 1, 1, 12, 0, 0 },
        { 2024, 10, 27, 12, 0, 1 },
        { 2021, 3, 14, 7, 0, 1 },
        { 2021, 11, 7, 6, 0, 0 },
    };
    // Each case builds a fresh clock, so no reading carries over from the previous case.
    for (const auto& c : cases) {
        FixedClock clock;
        clock.set_utc(c.y, c.m, c.d, c.hh, c.nn);
        EXPECT_EQ(store::isusdst(clock), c.dst) << c.y << "/" << c.m << "/" << c.d << " " << c.hh << ":" << c.nn;
    }
}

// The expected day and time are Eastern wall-clock values: 04:59:59 UTC in winter is still the
// previous day at 23:59:59, and in summer the day turns over at 04:00 UTC.
TEST(UsDate, TodayAndTimeComeFromOneReadingInUtc)
{
    struct Case {
        int y, m, d, hh, nn, ss; // UTC
        double today;
        double time;
    } cases[] = {
        { 2024, 1, 15, 4, 59, 59, makedate(2024, 1, 14), maketime(23, 59, 59) },
        { 2024, 1, 15, 5, 0, 0, makedate(2024, 1, 15), maketime(0, 0, 0) },
        { 2024, 7, 15, 3, 59, 59, makedate(2024, 7, 14), maketime(23, 59, 59) },
        { 2024, 7, 15, 4, 0, 0, makedate(2024, 7, 15), maketime(0, 0, 0) },
        { 2024, 7, 15, 13, 30, 0, makedate(2024, 7, 15), maketime(9, 30, 0) },
        { 2024, 1, 15, 20, 30, 0, makedate(2024, 1, 15), maketime(15, 30, 0) },
    };
    for (const auto& c : cases) {
        FixedClock clock;
        clock.set_utc(c.y, c.m, c.d, c.hh, c.nn, c.ss);
        EXPECT_EQ(store::ustoday(clock), c.today) << c.hh << ":" << c.nn << ":" << c.ss;
        // Times are compared after formattime rather than as raw doubles.
        EXPECT_EQ(platform::formattime(store::usnowtime(clock)), platform::formattime(c.time))
            << c.hh << ":" << c.nn << ":" << c.ss;
        // usnowtime is a fraction of one day, so even 23:59:59 stays below 1.0.
        EXPECT_LT(store::usnowtime(clock), 1.0);
    }
}

TEST(UsDate, UsNowTimeIsWholeSeconds)
{
    FixedClock clock;
    clock.set_utc(2024, 1, 15, 20, 30, 0);
    // The extra 0.6 seconds must not show. The expected value is exactly 15:30:00, that is
    // 55800/86400 of a day, so the fraction is dropped rather than rounded up to 15:30:01.
    clock.advance_seconds(0.6);
    EXPECT_EQ(store::usnowtime(clock), (15 * 3600 + 30 * 60) / 86400.0);
}

} // namespace usdate_test
