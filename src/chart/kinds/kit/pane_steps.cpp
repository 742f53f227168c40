// Guide steps of the volume and deviation panes.
#include "chart/kinds/kit/pane_steps.h"

#include "chart/kinds/kit/grid.h"

namespace chart {

namespace {

PaneGuides below(const GridStep& grid) { return PaneGuides { grid.grid_step, grid.first_grid_price, false, false }; }

} // namespace

PaneGuides volumeguides(const PaneRange& range) { return below(volumegridstep(PriceScale { range.max, range.min })); }

PaneGuides deviationguides(const PaneRange& range) { return below(gridstep(PriceScale { range.max, range.min })); }

} // namespace chart
