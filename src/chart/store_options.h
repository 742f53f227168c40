// The store's options as the chart view control loads stocks with them, and the local date it loads up to.
#pragma once

#include "store/store_options.h"

struct App;

namespace chart {

// The shell's options for the store, with the chart window's choice of keeping the shown date.
store::StoreOptions storeoptions(const App& app);
// Today's date on the local clock, the end date of a stock's bars.
double localtoday(const App& app);

} // namespace chart
