// A run's display that shows nothing and never stops the run: for the driver programs and fuzz targets, whose runs
// no one watches (tests that look at what a run shows use recording_display.h).
#pragma once

#include <string_view>

#include "update/update_run.h"

namespace testing_support {

class QuietDisplay final : public update::RunDisplay {
public:
    void caption(std::string_view) override { }
    void line(std::string_view, int) override { }
};

} // namespace testing_support
