// Chart 2's spread chart (kind 920): the chart stock's close less the second stock's close, day by day, and the
// one spread series that the screen and the printed chart both draw; the captions and the printed caption line
// that it shares with the price-ratio chart.
#pragma once

#include <vector>

#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/print_page.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/bar.h"
#include "store/database.h"

namespace chart {

class ChartSurface;
struct Context;
class OverlayPrint;

// The spread of a day on which either stock has no data.
inline constexpr platform::Currency kSpreadNoData { -99999999 };

// The spread over the shown days. Slot j (1 = leftmost … shown) holds day position − shown + j; a slot before bar 1,
// and every slot when the position lies outside the loaded days, has no data.
struct SpreadSeries {
    int shown = 0;
    std::vector<store::Bar>
        bars; // the second stock's bar of each slot (its dates date the month grid), element 0 unused
    std::vector<platform::Currency> points; // close less close, kSpreadNoData where either stock has no data
    std::vector<bool> nodata; // either stock has no data that day
    // The bounds gathered over the days with data for both stocks; they keep their start values without one.
    platform::Currency max = kSpreadNoData;
    platform::Currency min { 99999999 };
    int days_with_data = 0;
    // The spread of the newest slot, −999 (no value) when either stock has no data there.
    platform::Currency value = store::kNoValueCurrency;

    bool hasdata(int j) const;
    platform::Currency at(int j) const;
};
SpreadSeries spreadseries(const store::Database& db, int position, int shown);

// The value axis of a series with data: a flat series v is widened to v + |v|/10 and v − |v|/10 (the tenth to four
// decimals); one still flat (|v| of 0.0005 or less) gets a ceiling 100 above its floor.
PaneRange spreadrange(const SpreadSeries& s);
// The same widening for any gathered bounds: a flat min = max = v becomes v − |v|/10 … v + |v|/10, and one still
// flat a ceiling 100 above its floor.
PaneRange widenflat(PaneRange r);

// The captions of a chart comparing the two stocks: the window title naming both, Label6 the second stock's market
// in its colour, Label8 the chart stock's and Label11 (after a full-width blank) the second stock's first 12
// characters, left-aligned in the colours of their lines, Label9 and Label12 emptied.
void twostockcaptions(const Context& c, ChartSurface& surface, platform::Color first, platform::Color second);

// The same on the printed caption line: the second stock's market at the left, and the two names, raised, the
// chart stock's ending left of the page's middle and the second stock's (after two full-width blanks) from it.
void printtwostocknames(const Context& c, const OverlayPrint& f, platform::Color first, platform::Color second);

// Kind 920 at `position` (daily_pos) with `shown` (the fitted count) days: captions naming both stocks, the value
// grid, the month grid, the spread line broken on both sides of a day without data, the range labels and axes.
// Stores spread_value. Without a second stock, or without a day with data for both stocks, an empty frame.
void drawspread(const Context& c, ChartSurface& surface, int position, int shown);

// Kind 920 on paper below chart 1 at `position` (daily_pos) with `shown` days: the screen's series, range and
// grid in the print's colours, the caption line, the date range from the first day of the second stock's data.
// Writes nothing that the screen reads; without a second stock or a common day an empty frame.
void printspread(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
