// The printed price-band volume over chart 1's printed price pane.
#include "chart/kinds/print_price_band.h"

#include <cstddef>

#include "chart/kinds/kit/price_bands.h"
#include "chart/kinds/kit/print_page.h"

namespace chart {

using platform::Currency;

void printdailypriceband(const PrintPriceBandInput& in, platform::Canvas& printer, int position, int shown,
    double longest, double pane_height, bool flip)
{
    const auto& d = in.settings.chartdisplay;
    const PriceBandLines lines { { d.dayidou1_check, d.dayidou2_check, d.dayidou3_check },
        { d.dayidou1_number, d.dayidou2_number, d.dayidou3_number }, d.daykairi_check, d.daykairi_ritu };
    // The lines and margin are those of the daily pane, so the bands match the page's price range;
    // a page without a price above 0 or without volume leaves bands.drawn false, and nothing
    // prints.
    const PriceBandWindow w = pricebandwindow(in.db, indicators::Series::daily, position, shown, lines);
    const PriceBands bands = pricebands(w.range, w.bars, in.settings.chartaction.daymargin);
    if (!bands.drawn)
        return;
    const platform::Color color = printpencolor(in.print_color, d.dekidakachart_color);
    // One thickness, taken from the pane's height, serves every band.
    const int thickness = bandthickness(pane_height);
    for (int band = 1; band <= kPriceBands; ++band) {
        // A band without volume would print a box of no width, a hairline on paper.
        if (bands.volume[static_cast<std::size_t>(band)] == Currency(0))
            continue;
        BandBox box = bandbox(bands, band, longest, pane_height, thickness);
        // Flipping mirrors each edge in the pane's height: with a height of 590, y 10 becomes 580.
        if (flip) {
            box.y1 = pane_height - box.y1;
            box.y2 = pane_height - box.y2;
        }
        printer.line(box.x1, box.y1, box.x2, box.y2, color, platform::LineKind::FilledBox);
    }
}

} // namespace chart
