// The second-stock, weekly and monthly members of the price-band volume family.
#include "chart/price_band_panes.h"

#include <cstddef>
#include <vector>

#include "chart/kinds/kit/price_bands.h"
#include "chart/layout.h"
#include "chart/view.h"

namespace chart {

using platform::Currency;

namespace {

// Chart 2's price-band pane.
constexpr int kChart2Pane = 4;
// The share of the pane's height kept while the sub-pane under the weekly or monthly chart has data.
constexpr double kShortenedShare = 0.7;
// Chart2SubchartDefault's value for the volume sub-pane; any other value means the margin balances.
constexpr int kVolumeSubchart = 1;

// The boxes of `bands` on the pane as it now stands, y growing upwards from its bottom edge.
void drawboxes(const PriceBands& bands, platform::Canvas& canvas, platform::Color color)
{
    const double width = canvas.width_twips();
    const double height = canvas.height_twips();
    canvas.scale(0, height, width, 0);
    if (!bands.drawn)
        return;
    const int thickness = bandthickness(height);
    for (int band = 1; band <= kPriceBands; ++band) {
        // A band without volume would be a box of no width: nothing to draw.
        if (bands.volume[static_cast<std::size_t>(band)] == Currency(0))
            continue;
        const BandBox box = bandbox(bands, band, width, height, thickness);
        canvas.line(box.x1, box.y1, box.x2, box.y2, color, platform::LineKind::FilledBox);
    }
}

struct Period {
    indicators::Series series;
    int pane;
    int count;
    const std::vector<store::MarginBar>& margin;
    PriceBandLines lines;
    Currency& envelope_up;
    Currency& envelope_down;
};

void drawperiod(const PriceBandInput& in, WindowState& window, ChartSurface& surface, int position, const Period& p)
{
    surface.setpicturevisible(kChart2Pane, true);
    platform::Canvas& canvas = surface.picture(kChart2Pane);
    canvas.cls();
    const int shown = fittedbars(in.settings.chartaction.veawday, p.count, p.pane);
    const PriceBandWindow w = pricebandwindow(in.db, p.series, position, shown, p.lines);
    p.envelope_up = w.envelope_up;
    p.envelope_down = w.envelope_down;

    // Whether the sub-pane under the chart has data in the window decides the pane's height.
    bool subpane_data = false;
    if (in.registry.Chart2SubchartDefault == kVolumeSubchart) {
        for (const store::Bar& b : w.bars)
            subpane_data |= b.volume > Currency(0);
    } else {
        for (int i = position; i > position - shown; --i)
            if (i >= 1 && i <= p.count && i < static_cast<int>(p.margin.size())) {
                const store::MarginBar& m = p.margin[static_cast<std::size_t>(i)];
                subpane_data |= m.sell != Currency(0) || m.buy != Currency(0);
            }
    }
    // The height the layout gave the pane, never the one a press without its release left shortened.
    const double laid_out = surface.laidoutheight(kChart2Pane);
    window.priceband_saved_height = nearest(laid_out);
    surface.setpictureheight(kChart2Pane, subpane_data ? laid_out * kShortenedShare : laid_out);
    drawboxes(pricebands(w.range, w.bars, std::nullopt), surface.picture(kChart2Pane),
        in.settings.chartdisplay.dekidakachart_color);
}

} // namespace

void drawsecondpriceband(const PriceBandInput& in, WindowState& window, ChartSurface& surface, int position)
{
    surface.setpicturevisible(kChart2Pane, true);
    platform::Canvas& canvas = surface.picture(kChart2Pane);
    canvas.cls();
    const store::Database& db = in.db;
    const auto& d = in.settings.chartdisplay;
    window.second_envelope_up_value = store::kNoValueCurrency;
    window.second_envelope_down_value = store::kNoValueCurrency;
    window.priceband_saved_height = nearest(surface.laidoutheight(kChart2Pane));
    // Without a second stock there are no bars to count.
    if (db.second_slot.code.empty() || static_cast<int>(db.second.daily_bars.size()) <= db.chart.daily_count) {
        canvas.scale(0, canvas.height_twips(), canvas.width_twips(), 0);
        return;
    }
    const PriceBandLines lines { { d.dayidou1_check, d.dayidou2_check, d.dayidou3_check },
        { d.dayidou1_number, d.dayidou2_number, d.dayidou3_number }, d.daykairi_check, d.daykairi_ritu };
    const int shown = fittedbars(in.settings.chartaction.veawday, db.chart.daily_count, kSecondPane);
    const PriceBandWindow w = pricebandwindow(db, indicators::Series::second, position, shown, lines);
    window.second_envelope_up_value = w.envelope_up;
    window.second_envelope_down_value = w.envelope_down;
    drawboxes(pricebands(w.range, w.bars, std::nullopt), canvas, d.dekidakachart_color);
}

void drawweeklypriceband(const PriceBandInput& in, WindowState& window, ChartSurface& surface, int position)
{
    const auto& d = in.settings.chartdisplay;
    drawperiod(in, window, surface, position,
        { indicators::Series::weekly, kWeeklyPane, in.db.chart.weekly_count, in.db.chart.weekly_margin,
            { { d.weekidou1_check, d.weekidou2_check, d.weekidou3_check },
                { d.weekidou1_number, d.weekidou2_number, d.weekidou3_number }, d.weekkairi_check, d.weekkairi_ritu },
            window.weekly_envelope_up_value, window.weekly_envelope_down_value });
}

void drawmonthlypriceband(const PriceBandInput& in, WindowState& window, ChartSurface& surface, int position)
{
    const auto& d = in.settings.chartdisplay;
    drawperiod(in, window, surface, position,
        { indicators::Series::monthly, kMonthlyPane, in.db.chart.monthly_count, in.db.chart.monthly_margin,
            { { d.monthidou1_check, d.monthidou2_check, d.monthidou3_check },
                { d.monthidou1_number, d.monthidou2_number, d.monthidou3_number }, d.monthkairi_check,
                d.monthkairi_ritu },
            window.monthly_envelope_up_value, window.monthly_envelope_down_value });
}

} // namespace chart
