// The horizontal axis of the charts whose x is a value rather than a day (the reverse-watch and correlation
// charts): where a value lands across the plot, and the dotted grid with its labels below it.
#pragma once

#include <optional>

#include "chart/kinds/kit/grid.h"
#include "chart/view.h"
#include "platform/canvas.h"
#include "platform/currency.h"

namespace chart {

// Where a value of the range min … max lands on a length: (v − min) × length / (max − min), in single precision
// as the canvas takes it. The range must have a width.
double scatterplace(platform::Currency v, platform::Currency min, platform::Currency max, double length);

// One x grid: its range and step, the plot's width and height, and how close to the right edge a label may stand.
struct ScatterGrid {
    PriceScale range; // high and low of the axis
    GridStep step;
    double width = 0;
    double height = 0;
    double label_clear = 0; // a label stands only where x is below width − label_clear
};

// The dotted lines from (x, 0) up to (x, height) in `line` at every grid value below the top of the range, each
// value left-aligned in eight characters at (x, 0) where it clears the right edge, in `text` when given (else in
// the canvas's current text colour); the line style is solid again afterwards.
void scattergrid(platform::Canvas& canvas, const ScatterGrid& grid, platform::Color line,
    std::optional<platform::Color> text = std::nullopt);

} // namespace chart
