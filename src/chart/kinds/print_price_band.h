// The printed price-band volume of chart 1: the bands of the page's bars as boxes over the left of the printed
// price pane, in the extended view.
#pragma once

#include "config/settings.h"
#include "platform/canvas.h"
#include "store/database.h"

namespace chart {

// What the printed bands read: the chart stock's daily bars, the daily lines' settings and daymargin, the box
// colour, and the colour answer of the print.
struct PrintPriceBandInput {
    const store::Database& db;
    const config::Settings& settings;
    bool print_color = false;
};

// The `shown` bars of the page ending at `position` (the print's fitted count), their range widened as the
// daily pane's, drawn on the printer in the page's coordinates: y upwards from the price pane's bottom edge
// (0) to its top (`pane_height`), box b hanging from b × pane_height / 30 by pane_height / 59, as long as its
// volume against the largest band's times `longest`. Upside down (`flip`) each box is mirrored in the pane's
// height. The boxes print in dekidakachart_color under a colour print unless it is white, else black. Writes
// no legend value or other screen state; a page without a price above 0 or without volume prints nothing.
void printdailypriceband(const PrintPriceBandInput& in, platform::Canvas& printer, int position, int shown,
    double longest, double pane_height, bool flip);

} // namespace chart
