// The system clock in date values.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {

namespace {

constexpr double kUnixEpoch = 25569.0; // 1970-01-01 as a date value

double seconds_to_date(long long seconds, long long micros)
{
    // Whole days since 1970 plus the fraction of the day: 43200 seconds past the epoch gives
    // 25569.5, which is noon.
    return kUnixEpoch + (static_cast<double>(seconds) + static_cast<double>(micros) / 1e6) / 86400.0;
}

} // namespace

double SystemClock::now_utc() const
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    return seconds_to_date(us / 1000000, us % 1000000);
}

double SystemClock::now_local() const
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::time_t t = static_cast<std::time_t>(us / 1000000);
    std::tm local {};
    localtime_r(&t, &local);
    // tm_gmtoff is the zone's offset east of UTC in seconds, so adding it turns UTC seconds into
    // local wall-clock seconds before the same conversion; the microseconds are kept as they are.
    return seconds_to_date(static_cast<long long>(t) + local.tm_gmtoff, us % 1000000);
}

} // namespace platform
