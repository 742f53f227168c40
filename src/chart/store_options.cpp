// The store's options from the settings and the chart window.
#include "chart/store_options.h"

#include "chart/window_state.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/date.h"

namespace chart {

store::StoreOptions storeoptions(
    const config::Settings& settings, const config::Folders& folders, const WindowState& window)
{
    store::StoreOptions o = config::storeoptions(settings, folders);
    o.keep_display_date = window.keep_display_date;
    return o;
}

double localtoday(const platform::Clock& clock) { return platform::dateonly(clock.now_local()); }

} // namespace chart
