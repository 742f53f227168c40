// The chart window's stock choice: its 銘柄選択 menu, next and previous stock through the master, and its
// history items. The chart window's menus and keys call these.
#pragma once

struct App;

namespace lists {

// The chart window's 銘柄選択 item by its Index: 10, 20 and 30 fill the stock list window with the list of
// that kind shown last (or the first one) and show it in place of the chart window; 50 and 70 show the stock
// picked in the stock search window or the ranking window in the chart window; a cancelled picker only
// brings `front` (the window whose item ran: the chart window, or the market graph window) to the front;
// 60 sets the code order, opens the selected-stocks window and brings `front` back. 57 and 80 (submenus) do
// nothing.
void chartmeigaraselect(App& app, int index, const char* front = "chart_Form");

// Next (+1) or previous (−1) stock of the chart window in the order the settings choose: the marked date is
// cleared in any case, and the stock found is loaded and drawn once. At either end, or when no stock meets
// the order's condition, the chart stays as it is and nothing is said.
void chartnextstock(App& app, int direction);

// A history item of the chart window: Index 10 the newest stock, 20 the one before, ….
void chartmemoryselect(App& app, int index);

} // namespace lists
