// The segment rule shared by every chart line, on screen and on paper.
#pragma once

#include "platform/currency.h"
#include "store/bar.h"

namespace chart {

// A line segment is drawn only when both of its ends have a value: never down to the no-value mark −999 (nor to
// 0 in its place). Where a series keeps a status per value, both statuses must hold as well.
inline bool segmentdrawn(platform::Currency a, platform::Currency b)
{
    return a != store::kNoValueCurrency && b != store::kNoValueCurrency;
}
inline bool segmentdrawn(platform::Currency a, bool status_a, platform::Currency b, bool status_b)
{
    return status_a && status_b && segmentdrawn(a, b);
}

} // namespace chart
