// Chart 2's change-rate correlation chart (kind 180): the chart stock's moving-average deviation rate against
// the axis stock's, bar by bar, with their least-squares line, on screen and on paper.
#pragma once

#include <string>
#include <vector>

#include "chart/kinds/kit/print_page.h"
#include "platform/currency.h"
#include "store/bar.h"

namespace store {
struct Database;
}

namespace chart {

class ChartSurface;
struct Context;

// One regression of the chart: α, β and γ of the N points, the points (x the axis stock's rate, y the chart
// stock's; element 1 the newest bar, element 0 unused), their ranges and the ends of the line y = α + β x.
struct Correlation {
    // The regression ran: the data type is daily, weekly or monthly, N and M are at least 1 and the bar lies
    // in its series. Only then are α, β and γ values to keep.
    bool computed = false;
    // Every point has both rates: the ranges and the line ends hold, and the chart has something to stand on.
    bool plotted = false;
    platform::Currency alpha, beta, gamma;
    std::vector<platform::Currency> x, y;
    platform::Currency min_x, max_x, min_y, max_y;
    // The line from (x1, y1) to (x2, y2): over the x range, an end below the lowest point moved along the line up
    // to it. The vertical range is opened by a tenth of its value when flat (to 0 … 100 when that value is 0).
    platform::Currency x1, y1, x2, y2;

    // Both ranges have a width: points and line can be placed.
    bool spread() const { return plotted && max_x != min_x && max_y != min_y; }
};

// The regression at the daily bar `position` of the chart stock against the second stock's bars in `db` (the
// axis stock, lent there by the caller): `datatype` 1 daily, 2 weekly (the week holding the day), 3 monthly;
// `points` N and `period` M. Computes into a state of its own, so nothing that the screen reads changes.
Correlation correlation(const store::Database& db, int datatype, int points, int period, int position);

// Moves the ends of the line that lie above or below the plotted range along the line onto its edge.
void cliptorange(Correlation& r);

// The span caption of the axis stock's bars (`axis`, on the chart stock's days): from its first day with data
// among the first min(points, shown) shown days to the newest shown day, "yy/mm/dd-yy/mm/dd"; empty when none.
std::string correlationspan(const std::vector<store::Bar>& axis, int position, int shown, int points);

// Draws the chart with the axis stock of correlation_meigaracode (as a reference series) at `position`, `shown`
// bars per screen: the dotted grids, a cross per point, the line when correlation_check is 1, the α and β
// captions, the span of the shown days, and α, β and γ in the legend values. An unknown data type, N or M
// below 1, a missing rate or a pane without height draw the empty frame; an axis stock that the master lacks
// leaves chart 2 empty.
void drawcorrelation(const Context& c, ChartSurface& surface, int position, int shown);

// The same chart below chart 1 on the print's page, in the paper's text unit, with the line clipped to the plot.
// It writes nothing that the screen reads.
void printcorrelation(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart
