// The eight placements of the main window in the work area.
#include "chart/window_placement.h"

namespace chart {

// Sizes come from integer halves. For a work area at left 0 with width 1281, index 2 starts at x
// 640 and is 640 wide, so it ends at 1280.
std::optional<ScreenRect> windowplacement(int index, const ScreenRect& work)
{
    const int l = work.left, t = work.top, w = work.width, h = work.height;
    switch (index) {
    case 1:
        return ScreenRect { l, t, w / 2, h / 2 };
    case 2:
        return ScreenRect { l + w / 2, t, w / 2, h / 2 };
    case 3:
        return ScreenRect { l, t + h / 2, w / 2, h / 2 };
    case 4:
        return ScreenRect { l + w / 2, t + h / 2, w / 2, h / 2 };
    case 5:
        return ScreenRect { l, t, w / 2, h };
    case 6:
        return ScreenRect { l + w / 2, t, w / 2, h };
    case 7:
        return ScreenRect { l, t, w, h / 2 };
    case 8:
        return ScreenRect { l, t + h / 2, w, h / 2 };
    default:
        // Index 0 and anything above 8 give no rectangle, and the caller's window stays where it
        // is.
        return std::nullopt;
    }
}

} // namespace chart
