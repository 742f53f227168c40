// chart::Context: the parts of the program's state that the chart view control reads and changes.
#pragma once

#include "chart/view.h"
#include "chart/window_state.h"
#include "config/folders.h"
#include "config/history.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/database.h"

namespace chart {

// References into the program's one App, which builds a Context for each call (App::chartcontext); a test builds
// it from its own App the same way. Routines that take it change the store, the registry values, the view, the
// chart window's state and the history of shown stocks; they only read the settings and the folders.
struct Context {
    store::Database& db;
    const config::Settings& settings;
    const config::Folders& folders;
    config::RegistryValues& registry_values;
    View& view;
    WindowState& chart_window;
    config::History& history; // the recently shown stocks, which showing a stock adds to
    platform::Prompter& prompter;
    const platform::Clock& clock;
    // This copy may write the stocks' trend lines: false in a copy that does not own the data, whose lines the
    // owner would overwrite (or whose writes would overwrite the owner's).
    bool trend_lines_writable = true;
};

} // namespace chart
