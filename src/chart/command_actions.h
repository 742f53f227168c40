// The command codes whose logic is the dispatcher's own rather than a menu item's: paging with the chart stock
// leading, the flip of chart 1, the two web pages of the chart stock and the second stock of the views.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "chart/command_table.h"

namespace chart {

class ChartSurface;
struct Context;

// Opens a web address in the browser; the window layer hands in the one function that refuses all but http
// and https.
using WebOpener = std::function<void(const std::string&)>;

// The paging codes: move_base 1 (the chart stock leads), then the handler's move. Other handlers do nothing.
void chartpaging(const Context& c, ChartHandler handler);

// Chart 1 upside down, or back; then drawn again at daily_pos.
void chartflip(const Context& c, ChartSurface& surface);

// The chart stock's home page from the URL list. Without an address, or with one that is not an http or https
// address, the user is told to enter it in 企業url.txt and nothing is opened.
void openhomepage(const Context& c, const WebOpener& open);
// The chart stock's results search page on the disclosure site at `host`.
void openresultspage(const Context& c, std::string_view host, const WebOpener& open);

// Before a second-stock view: when no second stock is chosen yet, the key setting's stock (else "^DJI", also
// when the master lacks it) becomes the second stock and its series is loaded up to today. A chosen second
// stock is kept and nothing is loaded.
void choosesecondforview(const Context& c);

} // namespace chart
