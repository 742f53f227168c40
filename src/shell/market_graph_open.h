// The one "open market graph" operation that the 市場分析 items of the main window and of the market graph
// window both run.
#pragma once

#include "shell/main_menu.h"

namespace shell {

// Reads the index "^DJI"'s newest daily date afresh at every request (through `lastbardate`, which moves no
// stock slot) into `market_graph_last_date`, so that statistics made after a price update in the same run are
// accepted. When the statistics carry that date, draws the graph of `graph_code` (11 to 13, 21 to 23) and shows
// graph_Form; otherwise, and when the index has no date, says that the statistics are not current and changes
// nothing else.
void openmarketgraph(const MenuContext& m, const MainMenuRoutines& r, int graph_code);

} // namespace shell
