// Chart 2's reverse-watch chart (kind 140): the path of the shown days through the plane of their volume average
// (across) and close average (up), on screen and on paper.
#pragma once

#include <vector>

#include "chart/kinds/kit/print_page.h"
#include "platform/currency.h"

namespace store {
struct Database;
}

namespace chart {

class ChartSurface;
struct Context;

// The two averages of the shown days and the ranges they span. prices[j] and volumes[j] belong to slot j
// (1 … shown, element 0 unused), −999 where a day has no average (or no bar). The ranges fall back to 0 … 100
// where nothing was averaged, and a flat one is widened by a tenth of its value.
struct ReverseWatch {
    bool averaged = false; // reverse_check is 1 and the period is at least 1
    std::vector<platform::Currency> prices;
    std::vector<platform::Currency> volumes;
    platform::Currency price_min, price_max;
    platform::Currency volume_min, volume_max;
};
// The averages over `period` days of the `shown` days ending at daily bar `position`, or, when `averaged` is
// false, none and both ranges 0 … 100.
ReverseWatch reversewatch(const store::Database& db, bool averaged, int period, int position, int shown);

// Draws the reverse-watch curve of the `shown` bars ending at `position` (reverse_number days, the curve and the
// legend values only when reverse_check is 1) over its dotted price and volume grids, with "×" on the newest
// point, and stores the newest day's averages in reverse_watch_ma_value and reverse_watch_volume_ma_value. A
// segment with an end without an average is left out, and so is the "×" when the newest day has none. A period
// below 1 draws the empty frame.
void drawreversewatch(const Context& c, ChartSurface& surface, int position, int shown);

// The same chart below chart 1 on the print's page, in the text unit of the paper. It writes nothing that the
// screen reads.
void printreversewatch(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
