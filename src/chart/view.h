// chart::View: the chart view's state — orientation, the layout's unit and the panes' price scales.
#pragma once

#include <optional>

#include "platform/currency.h"

namespace chart {

using platform::Currency;

// Pane codes of the price panes that the conversions serve.
enum PaneCode : int { kDailyPane = 0, kWeeklyPane = 1, kMonthlyPane = 2, kSecondPane = 3 };

// A pane's price ceiling and floor as its last drawing left them.
struct PriceScale {
    Currency high;
    Currency low;
};

struct View {
    bool chart_flip = false; // chart 1 drawn upside down
    int pane_unit = 1; // the chart window's vertical unit in twips, at least 1
    int list_pane_width = 0; // twips; 0 while the list pane is off
    int second_pos = 0; // newest shown bar of the second-stock kinds, in the daily bars' numbering
    // Chart 2's kind (chart/kinds.h); 0 until the first stock of the run is shown, then kept from stock to stock.
    // The start-up sets it from the registry's Chart2Default and the shut-down saves it there.
    int chart_kind = 0;
    // Chart 2's price tables and its weekly and monthly panes open at the period of daily_pos; off until the
    // start-up reaches the chart stock.
    bool chart2_sync = false;

    // Written only by the screen drawing of each pane; printing keeps its own scale.
    Currency daily_scale_high;
    Currency daily_scale_low;
    Currency weekly_scale_high;
    Currency weekly_scale_low;
    Currency monthly_scale_high;
    Currency monthly_scale_low;
    Currency second_scale_high;
    Currency second_scale_low;
    // The weekly and monthly charts' price area as their last screen drawing left it, for the readouts: it spans
    // y from lower_price_top (the height of the sub-pane beneath it, 0 without one) up by lower_price_height.
    int lower_price_height = 0;
    int lower_price_top = 0;
};

// The stored scale of a pane code; nullopt for a code outside 0 to 3.
std::optional<PriceScale> panescale(const View& view, int pane);
// Stores a pane's scale after its drawing; a code outside 0 to 3 changes nothing.
void setpanescale(View& view, int pane, const PriceScale& scale);

// Bars per screen fitted to a series of `count` bars: `veawday` lowered by 60 while it exceeds the count; when
// that comes to 0 or less, a weekly or monthly pane shows 30 and a daily one (chart 1 and the second stock) all
// `count` bars; no pane shows fewer than 1. The setting itself is never changed: renderers, readouts,
// conversions and printing take this result as an argument.
int fittedbars(int veawday, int count, int pane);

} // namespace chart
