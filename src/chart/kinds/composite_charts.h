// The composite charts of a period: their six definitions and the current composite chart that leads, the series
// over the shown bars, the seven value ranges, the title and the legend, which the screen and the print renderers
// draw from.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "chart/composite_cycle.h"
#include "chart/kinds/formula_lines.h"
#include "formula/context.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/bar.h"

namespace config {
struct Settings;
struct RegistryValues;
}

namespace chart {

class ChartSurface;
struct WindowState;

// Everywhere below, `line` is the index of composite line N, N − 1 (0 … 5), and a slot is 1-based.

// A period's composite chart as the settings and the registry define it.
struct CompositeDefinition {
    CompositePeriod period = CompositePeriod::daily;
    std::vector<FormulaLineSetting> lines; // the six lines: check, caption, formula, colour and scale mode
    // complex_daychart_check, complex_weekchart_check or complex_monthchart_check: 1 draws and scales the candles
    int candles = 0;
    int current = 1; // the current composite chart: line N leads; may lie outside 1 … 6
    int current_check = 0; // 1: the legend text is written
    // "【name】" of the current composite chart; nothing when it lies outside 1 … 6, so no title is written.
    std::optional<std::string> title;

    // The lead line's index, or nothing when the current composite chart lies outside 1 … 6.
    std::optional<std::size_t> lead() const;
};

CompositeDefinition compositedefinition(
    const config::Settings& settings, const config::RegistryValues& registry, CompositePeriod period);

// The series of one drawing. Slot S (`slots`, the fitted bar count) holds the rightmost bar and slot 1 the bar
// S − 1 before it. A period with fewer bars than that leaves the oldest slots without a bar: they are never read
// before bar 1.
struct CompositeSeries {
    int slots = 1;
    FormulaLines values; // the bars that exist: element k holds slot slots − values.shown + 1 + k

    // Whether slot j holds a bar, and that bar (only where it does).
    bool exists(int j) const;
    const store::Bar& bar(int j) const;
    // Whether the line has a value at slot j, and that value: 0 where it has none.
    bool ok(std::size_t line, int j) const;
    platform::Currency value(std::size_t line, int j) const;
};

// The candles' range and each line's range: minimum on the pane's bottom edge, maximum on its top edge, the
// minimum always below the maximum.
struct CompositeRanges {
    ValueRange candles;
    std::array<ValueRange, kCompositeSlots> lines;
};

// The ranges by scale mode: candles shown merge with every shown line of mode 1 into one range, modes 2 and 3
// are fixed, every other shown line keeps its own extremes of the slots with a value, and a line not shown gets
// −100 … 100. A flat range v is widened by |v| / 10 (by 0.0001 when that rounds to nothing); a range that saw
// no value, is 0 … 0, or would overflow becomes −100 … 100. Candles of which no bar has a low above 0, or whose
// highest high lies below their lowest low, count as having seen no value.
CompositeRanges compositeranges(const CompositeDefinition& definition, const FormulaLines& values);

// The legend of the lead line.
struct CompositeLegend {
    std::optional<platform::Color> color; // the lead line's colour; nothing outside 1 … 6
    std::string text; // "caption:value" when the lead line's check and current_check are 1, else ""
    ValueRange grid { platform::Currency {}, platform::Currency {} }; // the lead line's range, else 0 … 0
};

CompositeLegend compositelegend(
    const CompositeDefinition& definition, const FormulaLines& values, const CompositeRanges& ranges);

struct CompositeChart {
    CompositeSeries series;
    CompositeRanges ranges;
    CompositeLegend legend;
};

// Evaluates every line whose check is 1 at the `slots` bars ending at `position` (the fitted bar count, at
// least 1 is used; veawday is never touched), at offset bar − the period's bar count, and scales the series.
// ctx.db holds the chart stock.
CompositeChart compositechart(formula::Context& ctx, const CompositeDefinition& definition, int position, int slots);

// Label7 takes the title; it keeps its text when there is none.
void showcompositetitle(ChartSurface& surface, const CompositeDefinition& definition);
// Label8 and Label11 emptied and Label8 centred; then Label8 takes the lead line's colour and the legend text.
void showcompositelegend(ChartSurface& surface, const CompositeLegend& legend);

// complex_value1 … complex_value6: each line's value at the rightmost bar rounded half away from zero to two
// decimals, −999 for a line switched off or without a value there. Only a drawing on screen stores them.
void storecompositevalues(WindowState& window, const CompositeChart& chart);

} // namespace chart
