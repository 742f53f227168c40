// The buttons and the shift state as the chart panes report them.
#pragma once

namespace chart {

// Buttons and shift state as the panes report them: a press names one button; the shift state is the sum of
// the keys held, compared as a whole (4 is Alt alone, 6 Ctrl with Alt).
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
inline constexpr int kShiftKey = 1;
inline constexpr int kCtrlKey = 2;
inline constexpr int kAltKey = 4;

} // namespace chart
