// indicators::State: what some members leave behind for their caller to read right after the call.
#pragma once

#include <vector>

#include "platform/currency.h"

namespace indicators {

using platform::Currency;

struct State {
    // Side outputs of the highest-high and lowest-low members: the bar that held the extreme they returned.
    // Written only when a member takes an extreme; a call that returns the default leaves them as they were.
    double highmax_date = 0;
    Currency highmax_volume;
    Currency weekly_highmax_volume;
    Currency monthly_highmax_volume;
    Currency second_highmax_volume;
    double lowmin_date = 0;
    Currency lowmin_volume;
    Currency weekly_lowmin_volume;
    Currency monthly_lowmin_volume;
    Currency second_lowmin_volume;

    // The points of the last regression call (any of α, β, γ): element i (1-based, element 0 unused) is the
    // pair at offset k − (i − 1); x the second stock's deviation rate, y the chart stock's. Every call sizes
    // both to its N points, zeros first, before any test.
    std::vector<Currency> regression_x;
    std::vector<Currency> regression_y;

    // Results of the point-and-figure builder: the number of the last column (1 after any call), the number
    // of price boxes (0 until a grid is built) and the box size (left as it was by a call that builds none).
    int pointandfigure_columns = 0;
    int pointandfigure_boxes = 0;
    Currency pointandfigure_boxsize;
};

} // namespace indicators
