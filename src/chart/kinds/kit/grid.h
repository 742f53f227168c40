// Grid steps and grid prices of a pane's scale: the price step, the volume step and the walk up the scale.
#pragma once

#include <vector>

#include "chart/view.h"
#include "platform/currency.h"

namespace chart {

// The grid of a scale: the distance between two lines and the first line, the smallest multiple of the step
// strictly above the floor.
struct GridStep {
    platform::Currency grid_step;
    platform::Currency first_grid_price;
};

// The price panes' step, worked in units of 0.0001: 1, 2 or 5 times a power of ten, so that the range spans at
// least 2 and less than 5 steps (53.6 gives 20, 10 gives 5, 0.004 gives 0.001).
GridStep gridstep(const PriceScale& scale);

// The volume panes' step, worked in whole units from the span D = high − low: 2 or 5 times a power of ten when
// D / 5 × 10^(e−1) is 1 to 4; otherwise (a span below 5, or a quotient of 5 to 9) 0.001, 0.01 or 0.1 for a
// ceiling below 0.01, 0.1 or 1, else the next power of ten (7 gives 2, 12 gives 5, 30 gives 10, 0.05 gives 0.01).
GridStep volumegridstep(const PriceScale& scale);

// A scale of whole-number steps, worked in whole units from the span D = high − low: 2 or 5 times a power of
// ten when D / 5 × 10^(e−1) is 1 to 4, otherwise 10^e; never below 2 (3 gives 10, 7 gives 2, 60 gives 20).
GridStep wholegridstep(const PriceScale& scale);

// Whether a grid line stands on the ceiling itself when the ceiling is a multiple of the step.
enum class GridTop { Below, Included };

// The grid prices from the first one up to the ceiling. A step of 0 or below gives none, and so does an empty
// or inverted scale; the count is bounded, so a step far below the range cannot run away.
std::vector<platform::Currency> gridprices(const PriceScale& scale, const GridStep& step, GridTop top);

} // namespace chart
