// The store's options from the App's settings.
#include "chart/store_options.h"

#include "app/app.h"
#include "platform/date.h"

namespace chart {

store::StoreOptions storeoptions(const App& app)
{
    const shell::Settings& s = app.settings;
    store::StoreOptions o;
    o.system_dir = s.bus.system_dir;
    o.random_dir = s.bus.random_dir;
    o.program_dir = app.folders.program_dir;
    o.deleteshow_check = s.chartaction.deleteshow_check;
    o.bunkatsu_auto_check = s.chartaction.bunkatsu_auto_check;
    o.veawday = s.chartaction.veawday;
    o.shownow_check = s.chartaction.shownow_check;
    o.keep_display_date = app.chart_window.keep_display_date;
    return o;
}

double localtoday(const App& app) { return platform::dateonly(app.clock.now_local()); }

} // namespace chart
