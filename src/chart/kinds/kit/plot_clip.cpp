// Paper's plot edges: segments and boxes cut to the plot.
#include "chart/kinds/kit/plot_clip.h"

#include <algorithm>

namespace chart {

// Liang–Barsky: the segment's parameter range inside each of the four edges.
bool PlotClip::clip(double& x1, double& y1, double& x2, double& y2) const
{
    // t0 and t1 bound the part that is kept, as fractions of the way from (x1, y1) to (x2, y2); 0
    // and 1 keep the whole segment.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = { -dx, dx, -dy, dy };
    const double q[4] = { x1, width - x1, y1, height - y1 };
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge is kept or dropped whole: when it lies outside the edge
        // (q below 0), none of it is inside.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters through this edge, so t can only raise the start.
        // A positive p means it leaves, so t can only lower the end.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // The new start is worked out before x1 and y1 are overwritten, because the new end is also
    // measured from the old start.
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    return true;
}

void PlotClip::line(platform::Canvas& p, double x1, double y1, double x2, double y2, platform::Color color) const
{
    if (clip(x1, y1, x2, y2))
        p.line(x1, y1, x2, y2, color);
}

void PlotClip::box(platform::Canvas& p, double x1, double y1, double x2, double y2, platform::Color color,
    platform::LineKind kind) const
{
    // The box's upper and lower y are cut to 0 … height. For example, y1 = 50 and y2 = −20 at
    // height 40 give top 40 and bottom 0.
    const double top = std::min(std::max(y1, y2), height), bottom = std::max(std::min(y1, y2), 0.0);
    if (top < bottom)
        return;
    // Each end keeps its side: the end that was higher gets top, so the body's orientation
    // survives the cut.
    p.line(x1, y1 > y2 ? top : bottom, x2, y1 > y2 ? bottom : top, color, kind);
}

} // namespace chart
