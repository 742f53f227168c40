// Paper's plot edges: what a printed chart 2 draws of its lines, wicks and bodies stays inside its plot, as the
// screen's picture box cuts them at its edge.
#pragma once

#include "platform/canvas.h"

namespace chart {

// The plot spans 0 … width by 0 … height in the page's user scale (y upward).
struct PlotClip {
    double width;
    double height;

    // The part of the segment inside the plot (its ends moved onto the edges), false when none is.
    bool clip(double& x1, double& y1, double& x2, double& y2) const;
    // A line drawn only as far as it lies inside the plot.
    void line(platform::Canvas& p, double x1, double y1, double x2, double y2, platform::Color color) const;
    // A box (plain or filled) cut at the plot's bottom and top; nothing when it lies wholly outside them.
    void box(platform::Canvas& p, double x1, double y1, double x2, double y2, platform::Color color,
        platform::LineKind kind) const;
};

} // namespace chart
