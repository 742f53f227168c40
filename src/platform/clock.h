// The wall clock, behind an interface so that tests can fix the time.
#pragma once

namespace platform {

// Times are date values (days from 1899-12-30 with the time of day as the fraction).
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now_utc() const = 0;
    // The machine's local time (the user's time zone).
    virtual double now_local() const = 0;
};

class SystemClock final : public Clock {
public:
    double now_utc() const override;
    double now_local() const override;
};

} // namespace platform
