// The store's options from the App's settings.
#include "chart/store_options.h"

#include "app/app.h"
#include "platform/date.h"
#include "shell/startup.h"

namespace chart {

store::StoreOptions storeoptions(const App& app)
{
    store::StoreOptions o = shell::storeoptions(app);
    o.keep_display_date = app.chart_window.keep_display_date;
    return o;
}

double localtoday(const App& app) { return platform::dateonly(app.clock.now_local()); }

} // namespace chart
