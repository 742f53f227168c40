// The settings keys of the composite charts' definitions, listed once for the formula-line engine, the menu
// captions and the chart-2 legend.
#pragma once

#include <array>
#include <string>

#include "chart/composite_cycle.h"
#include "config/settings.h"

namespace chart {

// One definition's keys in the chart display section: its switch, its name in the legend, its formula, its
// colour, its scale mode and the title that names the chart.
struct CompositeKeys {
    using Display = config::Settings::ChartDisplay;
    int Display::*check;
    std::string Display::*koumoku;
    std::string Display::*analysis;
    int Display::*color;
    int Display::*maxminid;
    std::string Display::*title;
};

// A period's six definitions, slot K at index K − 1: complex1 … complex6 for the daily chart, complex21 …
// complex26 for the weekly one and complex31 … complex36 for the monthly one.
const std::array<CompositeKeys, kCompositeSlots>& compositekeys(CompositePeriod period);

} // namespace chart
