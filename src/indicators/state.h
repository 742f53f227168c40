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
};

} // namespace indicators
