// The store's options as the chart view control loads stocks with them, and the local date it loads up to.
#pragma once

#include "store/store_options.h"

namespace config {
struct Folders;
struct Settings;
}
namespace platform {
class Clock;
}

namespace chart {

struct WindowState;

// The settings' options for the store, with the chart window's choice of keeping the shown date.
store::StoreOptions storeoptions(
    const config::Settings& settings, const config::Folders& folders, const WindowState& window);
// Today's date on the local clock, the end date of a stock's bars.
double localtoday(const platform::Clock& clock);

} // namespace chart
