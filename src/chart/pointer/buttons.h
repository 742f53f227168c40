// The buttons and the shift state as the chart panes report them.
#pragma once

#include "platform/mouse_buttons.h"

namespace chart {

// Buttons and shift state as the panes report them: a press names one button; the shift state is the sum of
// the keys held, compared as a whole (4 is Alt alone, 6 Ctrl with Alt).
using platform::kLeftButton;
using platform::kMiddleButton;
using platform::kRightButton;
inline constexpr int kShiftKey = 1;
inline constexpr int kCtrlKey = 2;
inline constexpr int kAltKey = 4;

} // namespace chart
