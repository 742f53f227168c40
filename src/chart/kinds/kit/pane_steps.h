// Guide steps of the chart-2 indicator panes whose range follows their values.
#pragma once

#include "chart/kinds/kit/pane_frame.h"
#include "platform/currency.h"

namespace chart {

// The volume pane's step: 2, 5 or 10 times a power of ten from the span D = max − min (D / (5 × 10^(e−1)) being
// 1, 2 … 4, or anything else), where the last falls to 0.001, 0.01 or 0.1 below a max of 0.01, 0.1 or 1.
// The guides start at the first multiple strictly above min and stop before max.
PaneGuides volumeguides(const PaneRange& range);

// The deviation panes' step: the price grid's 1-2-5 rule on the span in ticks of 0.0001; the guides start at the
// first multiple strictly above min and stop before max.
PaneGuides deviationguides(const PaneRange& range);

} // namespace chart
