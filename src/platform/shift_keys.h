// The shift state as key and mouse events report it: the sum of the keys held, compared as a whole.
#pragma once

namespace platform {

inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;
inline constexpr int kShiftCtrl = kShiftMask | kCtrlMask;
inline constexpr int kCtrlAlt = kCtrlMask | kAltMask;

} // namespace platform
