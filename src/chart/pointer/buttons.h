// The buttons and the shift state as the chart panes report them.
#pragma once

#include "platform/mouse_buttons.h"
#include "platform/shift_keys.h"

namespace chart {

// Buttons and shift state as the panes report them: a press names one button; the shift state is the sum of
// the keys held, compared as a whole (4 is Alt alone, 6 Ctrl with Alt).
using platform::kAltMask;
using platform::kCtrlAlt;
using platform::kCtrlMask;
using platform::kLeftButton;
using platform::kMiddleButton;
using platform::kRightButton;
using platform::kShiftCtrl;
using platform::kShiftMask;

} // namespace chart
