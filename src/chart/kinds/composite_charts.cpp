// The composite charts' definitions, series, scaling, title and legend.
#include "chart/kinds/composite_charts.h"

#include <algorithm>
#include <cstdint>

#include "chart/surface.h"
#include "chart/window_state.h"
#include "config/registry_groups.h"
#include "config/settings.h"

namespace chart {

using platform::Currency;

namespace {

// Label7 holds the title, Label8 the legend; Label11 stays empty on a composite chart.
constexpr int kTitleLabel = 7;
constexpr int kLegendLabel = 8;
constexpr int kEmptiedLabel = 11;
constexpr int kCentred = 2;

const ValueRange kNoValueRange {};
const ValueRange kDefaultRange { Currency(100), Currency(-100) };
const ValueRange kPercentRange { Currency(100), Currency(0) };

// Maps the composite period onto the formula period; daily, and any value outside the three named
// ones, falls through to the daily formula period.
FormulaPeriod formulaperiod(CompositePeriod period)
{
    switch (period) {
    case CompositePeriod::weekly:
        return FormulaPeriod::weekly;
    case CompositePeriod::monthly:
        return FormulaPeriod::monthly;
    case CompositePeriod::daily:
        break;
    }
    return FormulaPeriod::daily;
}

// The default-constructed range marks a range that gathered no value, so both bounds are compared
// against it.
bool sawnovalue(const ValueRange& r)
{
    return r.maximum == kNoValueRange.maximum && r.minimum == kNoValueRange.minimum;
}

// One value v becomes v − |v| / 10 … v + |v| / 10 (minimum, maximum), the tenth rounded to four decimals and at
// least 0.0001, so that the bounds differ; nothing when a bound would overflow.
std::optional<ValueRange> widened(const ValueRange& r)
{
    // A range whose bounds already differ is returned unchanged; only a flat one is widened.
    if (r.maximum != r.minimum)
        return r;
    const std::int64_t v = r.maximum.raw();
    // The most negative raw value has no positive counterpart, so its magnitude cannot be formed
    // and the range is given up.
    if (v == INT64_MIN)
        return std::nullopt;
    // The magnitude divided by ten, in raw fixed-point units: a flat 5 gives a tenth of 0.5 and
    // the range 4.5 … 5.5.
    std::int64_t tenth = (Currency::from_raw(v < 0 ? -v : v) / 10).raw();
    // A tenth that rounds to nothing becomes one raw unit, the smallest step, so the two bounds
    // still differ.
    if (tenth == 0)
        tenth = 1;
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    // Near the fixed point's limits the sum or difference can overflow; nothing is returned and
    // repaired falls back to −100 … 100.
    if (__builtin_add_overflow(v, tenth, &top) || __builtin_sub_overflow(v, tenth, &bottom))
        return std::nullopt;
    return ValueRange { Currency::from_raw(top), Currency::from_raw(bottom) };
}

// The last repair of a range: flat widened, and no value seen, 0 … 0 or an overflow made −100 … 100.
ValueRange repaired(const ValueRange& r)
{
    // An inverted range also falls back here, and so does 0 … 0, which is not widened to ±0.0001.
    if (sawnovalue(r) || (r.maximum == Currency {} && r.minimum == Currency {}) || r.maximum < r.minimum)
        return kDefaultRange;
    return widened(r).value_or(kDefaultRange);
}

} // namespace

std::optional<std::size_t> CompositeDefinition::lead() const
{
    // current is 1-based; it is also checked against the number of lines, so the returned index is
    // always valid for lines.
    if (current < 1 || current > kCompositeSlots || static_cast<std::size_t>(current) > lines.size())
        return std::nullopt;
    return static_cast<std::size_t>(current - 1);
}

CompositeDefinition compositedefinition(
    const config::Settings& settings, const config::RegistryValues& registry, CompositePeriod period)
{
    const auto& d = settings.chartdisplay;
    CompositeDefinition def;
    def.period = period;
    def.lines = compositelines(settings, formulaperiod(period));
    // A period outside the three cases keeps the defaults: no candles and current chart 1.
    switch (period) {
    case CompositePeriod::daily:
        def.candles = d.complex_daychart_check;
        def.current = registry.ComplexchartDefault;
        break;
    case CompositePeriod::weekly:
        def.candles = d.complex_weekchart_check;
        def.current = registry.Complex2chartDefault;
        break;
    case CompositePeriod::monthly:
        def.candles = d.complex_monthchart_check;
        def.current = registry.Complex3chartDefault;
        break;
    }
    def.current_check = settings.chartaction.current_check;
    // When no name comes back, title stays empty and showcompositetitle leaves Label7 as it is.
    if (std::optional<std::string> name = compositename(settings, period, def.current))
        def.title = "【" + *name + "】";
    return def;
}

// With slots 10 and values.shown 4, slots 7 … 10 hold bars and slots 1 … 6 do not.
bool CompositeSeries::exists(int j) const { return j > slots - values.shown && j <= slots; }

const store::Bar& CompositeSeries::bar(int j) const
{
    // Slot j maps to element j − (slots − shown) − 1: with slots 10 and 4 shown, slot 7 is element
    // 0 and slot 10 is element 3. at() throws for a slot without a bar.
    return values.bars.at(static_cast<std::size_t>(j - (slots - values.shown) - 1));
}

bool CompositeSeries::ok(std::size_t line, int j) const
{
    if (!exists(j) || line >= values.lines.size())
        return false;
    return values.lines[line].ok[static_cast<std::size_t>(j - (slots - values.shown) - 1)] != 0;
}

Currency CompositeSeries::value(std::size_t line, int j) const
{
    if (!ok(line, j))
        return Currency {};
    return values.lines[line].value[static_cast<std::size_t>(j - (slots - values.shown) - 1)];
}

CompositeRanges compositeranges(const CompositeDefinition& definition, const FormulaLines& values)
{
    CompositeRanges out;
    const bool candles = definition.candles == 1;
    // shown checks the index against definition.lines, so mode is only ever called after shown has
    // returned true.
    auto shown = [&](std::size_t line) { return line < definition.lines.size() && definition.lines[line].check == 1; };
    auto mode = [&](std::size_t line) { return definition.lines[line].maxminid; };

    // Without a bar whose low is above 0 the candles' minimum keeps its start value under a real maximum: such a
    // range counts as no value, rather than one that runs upside down over the whole pane. So does one that bars
    // with a high below their low turn over.
    out.candles = candlerange(values, candles);
    if (candles && (out.candles.minimum == kNoValueRange.minimum || out.candles.maximum < out.candles.minimum))
        out.candles = kNoValueRange;
    // out.lines always has kCompositeSlots entries, whatever the size of definition.lines.
    for (std::size_t l = 0; l < out.lines.size(); ++l)
        out.lines[l] = shown(l) ? linerange(values, l) : kDefaultRange;

    // A flat candle range is widened here; if widening overflows it stays flat, and the repair at
    // the end turns it into −100 … 100.
    if (out.candles.maximum == out.candles.minimum)
        out.candles = widened(out.candles).value_or(out.candles);
    if (candles) {
        // The lines enter as gathered, before any repair of their own; one that saw no value widens nothing but
        // still takes the shared range.
        ValueRange merged = out.candles;
        for (std::size_t l = 0; l < out.lines.size(); ++l) {
            if (!shown(l) || mode(l) != kScaleJoined)
                continue;
            merged.minimum = std::min(merged.minimum, out.lines[l].minimum);
            merged.maximum = std::max(merged.maximum, out.lines[l].maximum);
        }
        out.candles = merged;
        // Each joined line takes the merged range, so these lines and the candles share one
        // vertical scale.
        for (std::size_t l = 0; l < out.lines.size(); ++l)
            if (shown(l) && mode(l) == kScaleJoined)
                out.lines[l] = merged;
    }
    // Fixed modes replace whatever was gathered. This runs after the merge, which only takes
    // mode-1 lines.
    for (std::size_t l = 0; l < out.lines.size(); ++l) {
        if (shown(l) && mode(l) == kScalePercent)
            out.lines[l] = kPercentRange;
        else if (shown(l) && mode(l) == kScaleSigned)
            out.lines[l] = kDefaultRange;
    }
    // Repair runs last, so a merged or gathered range that is still empty, flat or inverted still
    // ends up with bounds that differ.
    out.candles = repaired(out.candles);
    for (ValueRange& r : out.lines)
        r = repaired(r);
    return out;
}

CompositeLegend compositelegend(
    const CompositeDefinition& definition, const FormulaLines& values, const CompositeRanges& ranges)
{
    CompositeLegend out;
    const std::optional<std::size_t> lead = definition.lead();
    // With no lead line the legend keeps its defaults: no colour, empty text and a 0 … 0 grid.
    if (!lead)
        return out;
    const FormulaLineSetting& line = definition.lines[*lead];
    out.color = line.color;
    if (line.check == 1 && definition.current_check == 1)
        out.text = linecaption(line, values, *lead);
    // The grid follows the lead line's range even when that line is switched off; after repair
    // that range is −100 … 100.
    out.grid = ranges.lines[*lead];
    return out;
}

CompositeChart compositechart(formula::Context& ctx, const CompositeDefinition& definition, int position, int slots)
{
    CompositeChart out;
    // At least one slot keeps the slot-to-element arithmetic, and the drawing's width-per-bar
    // division, well defined.
    out.series.slots = std::max(1, slots);
    out.series.values
        = formulalines(ctx, definition.lines, formulaperiod(definition.period), position, out.series.slots);
    // Ranges need the evaluated values, and the legend needs the ranges, so this order is
    // required.
    out.ranges = compositeranges(definition, out.series.values);
    out.legend = compositelegend(definition, out.series.values, out.ranges);
    return out;
}

void showcompositetitle(ChartSurface& surface, const CompositeDefinition& definition)
{
    if (definition.title)
        surface.setlabel(kTitleLabel, *definition.title);
}

void showcompositelegend(ChartSurface& surface, const CompositeLegend& legend)
{
    // Both labels are emptied first, so a legend without a colour leaves them blank rather than
    // keeping an old chart's text.
    surface.setlabel(kLegendLabel, "");
    surface.setlabel(kEmptiedLabel, "");
    surface.setlabelalignment(kLegendLabel, kCentred);
    if (!legend.color)
        return;
    surface.setlabelcolor(kLegendLabel, *legend.color);
    surface.setlabel(kLegendLabel, legend.text);
}

void storecompositevalues(WindowState& window, const CompositeChart& chart)
{
    Currency* const store[] = { &window.complex_value1, &window.complex_value2, &window.complex_value3,
        &window.complex_value4, &window.complex_value5, &window.complex_value6 };
    // Entry l of store receives the legend value of line l; all six entries are written on every
    // call.
    for (std::size_t l = 0; l < std::size(store); ++l)
        *store[l] = legendvalue(chart.series.values, l);
}

} // namespace chart
