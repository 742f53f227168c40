// shell::MenuState: what the main window's menus keep while the program runs.
#pragma once

#include "config/history.h"

namespace shell {

struct MenuState {
    // The recently shown stocks (memory_codes, memory_count).
    config::History history;
    // The newest daily date of the index "^DJI" as the last market-graph request read it; 0 until then and
    // when the index has none. The market statistics must carry this date for a graph to be drawn.
    double market_graph_last_date = 0;
};

} // namespace shell
