// Mouse buttons as the handlers number them (a mouse event's Button argument).
#pragma once

namespace platform {

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

} // namespace platform
