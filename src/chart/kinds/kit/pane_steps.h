// Guide steps of the chart-2 indicator panes whose range follows their values, from the kit's grid steps.
#pragma once

#include "chart/kinds/kit/pane_frame.h"

namespace chart {

// The volume pane: the volume grid step of the range; the guides stop before max.
PaneGuides volumeguides(const PaneRange& range);

// The deviation panes: the price grid step of the range (worked in ticks of 0.0001); the guides stop before max.
PaneGuides deviationguides(const PaneRange& range);

} // namespace chart
