// The store's options from the App's settings.
#include "chart/store_options.h"

#include "app/app.h"
#include "platform/date.h"

namespace chart {

store::StoreOptions storeoptions(const App& app)
{
    store::StoreOptions o = config::storeoptions(app.settings, app.folders);
    o.keep_display_date = app.chart_window.keep_display_date;
    return o;
}

double localtoday(const App& app) { return platform::dateonly(app.clock.now_local()); }

} // namespace chart
