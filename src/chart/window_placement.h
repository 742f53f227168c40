// Placing the main window in a quarter or a half of the screen's work area (the ウインドウ menu).
#pragma once

#include <optional>

namespace chart {

// A rectangle in pixels: the work area, or the main window's outer frame.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The main window's outer frame for mnu_windowselect's Index in the work area: 1 top left, 2 top right, 3 bottom
// left, 4 bottom right, 5 left half, 6 right half, 7 top half, 8 bottom half. Halves drop their remainder, so an
// odd width leaves the right-hand placements one pixel short of the edge. Nothing for any other Index.
std::optional<ScreenRect> windowplacement(int index, const ScreenRect& work);

} // namespace chart
