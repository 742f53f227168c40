// Chart 2's second-stock daily chart (kind 910) on screen and on paper, and the captions that every chart of the
// second stock shares: the market, the stock's kind colour, the window title naming both stocks, the empty pane.
#pragma once

#include <string>
#include <string_view>

#include "chart/kinds/candle_chart.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/kinds/kit/stock_captions.h"
#include "config/settings.h"
#include "platform/canvas.h"
#include "store/database.h"

namespace chart {

class ChartSurface;
struct Context;
class OverlayPrint;

// Whether a second stock is chosen (its slot names a record of the master) and its daily bars are loaded beside
// the chart stock's. Without one a second-stock chart is an empty frame and its master record is never read.
bool hassecondstock(const store::Database& db);

// Each stock as the two-stock captions and readouts name it: its name, "(", its code without blanks, ")"; the
// second stock's code is SearchMeigaraCode2Default's (its slot's in blind mode).
std::string chartstocklabel(const Context& c);
std::string secondstocklabel(const Context& c);

// The window title naming both stocks: "チャート銘柄：" + the chart stock's name + "(" + its code + ")－" + the
// second stock's name + "(" + SearchMeigaraCode2Default + ")", codes without blanks.
std::string twostocktitle(const Context& c);

// Chart 2 without a second stock: Picture2 cleared with its axes alone (no grid, no range labels), `title` in
// Label7, the window title naming the chart stock alone, the other captions of chart 2 emptied.
void drawemptysecondpane(const Context& c, ChartSurface& surface, std::string_view title);

// The candle chart of the second stock's daily bars: pane 3, monthly separators, no sub-pane, the
// registration-date line at second_mark_date, its splits (second_split) and trend lines, captions by market and
// kind; a window without any bar with data is an empty frame.
const CandleChart& seconddailycandles();

// Kind 910 at `position` (daily_pos) with `shown` (the fitted count) bars: the candle chart above, or an empty
// frame without a second stock. Stores second_scale_* and the second stock's legend values (−999 for an empty
// frame).
void drawseconddaily(const Context& c, ChartSurface& surface, int position, int shown);

// The second stock's market at the left of the printed caption line, in its colour under the print's rule.
void printsecondmarket(const Context& c, const OverlayPrint& f);

// Kind 910 on paper below chart 1 at `position` (second_pos): the same candles, lines, marks and captions in the
// print's colours; the trend lines clipped and placed with the printed bounds and height over the printed days.
// Writes nothing that the screen reads.
void printseconddaily(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
