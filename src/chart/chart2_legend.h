// Chart 2's legend under its title (Label7): what a press does by kind, button and modifier keys, the six lines
// the legend shows for each kind, and which stored values each view of chart 2 writes.
#pragma once

#include <span>

#include "chart/chart2.h"
#include "chart/tooltip.h"
#include "platform/currency.h"

namespace config {
struct Settings;
struct RegistryValues;
}
namespace store {
struct StockSlot;
}

namespace chart {

struct WindowState;

// A press on Label7 (buttons 1 left, 2 right; the shift state compared whole: 1 Shift, 3 Shift+Ctrl). The right
// button opens the チャート２ menu. With the left button, Shift alone steps the composite chart shown (kind 840, or
// 20 and 30 with sub-chart 3) or draws the price-band volume pane over the weekly, monthly or second stock's
// chart; Shift+Ctrl on the intraday chart draws all its kept days; the intraday chart has no legend, and every
// other left press shows the legend of the kind.
enum class Label7Action {
    None,
    Menu,
    Legend,
    StepDaily,
    StepWeekly,
    StepMonthly,
    OverlayWeekly,
    OverlayMonthly,
    OverlaySecond,
    IntradayDays,
};
Label7Action label7action(int chart_kind, int subchart, int button, int shift);

struct Chart2LegendInput {
    const config::Settings& settings;
    const config::RegistryValues& registry; // Chart2SubchartDefault, SearchMeigaraCode2Default
    const WindowState& window; // the legend values, margin_pane_shown
    int chart_kind;
    const store::StockSlot& chart_stock;
    const store::StockSlot& second_stock;
};

// The legend of the kind chart 2 shows: lines 1 … 6 with their tooltip_line_shown bytes (a line's byte is its
// check, or 1 where the line always shows), each line on its line colour (set whether the line is built or not)
// in the chart's background colour. Values are rounded to three decimals (the equivolume value as stored); a
// value stored as −999 shows no number. Kinds without a legend give six empty lines.
Tooltip chart2legend(const Chart2LegendInput& in);

// No text in lines 1 … 6: the press shows no pop-up, whatever the bytes say.
bool legendempty(const Tooltip& tip);

// The legend values (members of WindowState) that a view of chart 2 writes when it draws.
using LegendValue = platform::Currency WindowState::*;
std::span<const LegendValue> chart2legendvalues(Chart2 view);
// Before a view draws: its values become −999 and margin_pane_shown 0, so that a drawing that ends in an empty
// frame leaves no value of the stock shown before.
void clearchart2legend(WindowState& window, Chart2 view);

} // namespace chart
