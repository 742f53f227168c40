// What a benchmark gives a run in place of a window and the day: a display that shows nothing, and a clock far past
// every generated day.
#pragma once

#include <string_view>

#include "platform/clock.h"
#include "update/update_run.h"

namespace benchdata {

class QuietDisplay final : public update::RunDisplay {
public:
    void caption(std::string_view) override { }
    void line(std::string_view, int) override { }
};

class FarClock final : public platform::Clock {
public:
    double now_local() const override { return 99999; }
    double now_utc() const override { return 99999; }
};

} // namespace benchdata
