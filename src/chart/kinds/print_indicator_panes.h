// Chart 2's indicator panes on paper: volume (kind 40), RCI (50), deviation (60), RSI (70), stochastics (80),
// volume ratio (90) and the deviation against the Dow index (120), each below chart 1 on the print's page. They
// are print twins (Chart2Printer): they compute their lines afresh with the screen panes' sources and write
// nothing that the screen reads, neither veawday nor a legend value.
#pragma once

#include "chart/kinds/kit/print_page.h"

namespace chart {

struct Context;

// The volume bars under the two volume averages, over a range fitted to both; the guides stop below the top.
void printvolume(const Context& c, const PrintJob& job, int position, int shown);

// The oscillators on their fixed scales, guides every 25 up to the top: RCI from −100 to 100, the others from 0
// to 100.
void printrci(const Context& c, const PrintJob& job, int position, int shown);
void printrsi(const Context& c, const PrintJob& job, int position, int shown);
void printstochastics(const Context& c, const PrintJob& job, int position, int shown);
void printvr(const Context& c, const PrintJob& job, int position, int shown);

// The deviation lines over a range fitted to them. The Dow deviation reads "^DJI" as a reference series: without
// it in the master chart 2 is left off the page; with the index itself as the chart stock the range is −10 to 10
// and no line is drawn, as on screen.
void printkairi(const Context& c, const PrintJob& job, int position, int shown);
void printdowkairi(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
