// A Clock for tests: a fixed moment that the test sets and moves.
#pragma once

#include "platform/clock.h"
#include "platform/date.h"

namespace testing_support {

// Local time is UTC plus a fixed offset (Japan, +9 hours, unless told otherwise).
class FixedClock final : public platform::Clock {
public:
    explicit FixedClock(
        double utc = platform::makedate(2024, 1, 15) + platform::maketime(15, 0, 0), double offset_hours = 9)
        : utc_(utc)
        , offset_(offset_hours / 24.0)
    {
    }
    // Sets the moment from a UTC date value.
    void set_utc(double utc) { utc_ = utc; }
    // Sets the moment from a UTC calendar date and time.
    void set_utc(int y, int m, int d, int hh = 0, int nn = 0, int ss = 0)
    {
        utc_ = platform::makedate(y, m, d) + platform::maketime(hh, nn, ss);
    }
    // Sets the moment from a local calendar date and time.
    void set_local(int y, int m, int d, int hh = 0, int nn = 0, int ss = 0)
    {
        utc_ = platform::makedate(y, m, d) + platform::maketime(hh, nn, ss) - offset_;
    }
    void set_offset_hours(double hours) { offset_ = hours / 24.0; }
    void advance_seconds(double seconds) { utc_ += seconds / 86400.0; }

    double now_utc() const override { return utc_; }
    double now_local() const override { return utc_ + offset_; }

private:
    double utc_;
    double offset_;
};

} // namespace testing_support
