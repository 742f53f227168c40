// Chart 2's views as one table: a row per view names the kind code it stores, the series it fits, its renderer,
// its print twin with the position that prints it, and the legend values it writes.
#pragma once

#include <optional>
#include <span>

#include "chart/chart2.h"
#include "chart/chart2_legend.h"
#include "chart/chart2_print.h"

namespace chart {

struct Context;

// The series whose count fits a view's bars per screen; the tables and the intraday day fit none.
enum class Chart2Fit { daily, weekly, monthly, none };

struct Chart2Row {
    Chart2 view;
    int kind; // stored in chart_kind when the view is drawn
    Chart2Fit fit;
    Chart2Renderer draw; // nullptr: the program has no renderer for it
    std::optional<Chart2Print> twin; // none: the kind prints through another view's row
    Chart2Printer print;
    PrintPosition position;
    std::span<const LegendValue> legend;
};

// Every view, row n for view n.
std::span<const Chart2Row> chart2rows();
const Chart2Row& chart2row(Chart2 view);

// The bars per screen fitted to a view's series (fittedbars); 0 for a view that fits none.
int fittedshown(const Context& c, Chart2Fit fit);

} // namespace chart
