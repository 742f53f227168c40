// Guide steps of the volume and deviation panes.
#include "chart/kinds/kit/pane_steps.h"

#include <cmath>

#include "chart/daily_chart.h"

namespace chart {

using platform::Currency;

PaneGuides volumeguides(const PaneRange& range)
{
    const double span = range.max.to_double() - range.min.to_double();
    int e = 1;
    while (std::floor(span / (5 * std::pow(10.0, e))) > 0)
        ++e;
    const double q = std::floor(span / (5 * std::pow(10.0, e - 1)));
    const double unit = std::pow(10.0, e - 1);
    double step;
    if (q == 1)
        step = 2 * unit;
    else if (q >= 2 && q <= 4)
        step = 5 * unit;
    else if (range.max < Currency::from_raw(100)) // 0.01
        step = 0.001;
    else if (range.max < Currency::from_raw(1000)) // 0.1
        step = 0.01;
    else if (range.max < Currency(1))
        step = 0.1;
    else
        step = std::pow(10.0, e);
    PaneGuides g;
    g.step = Currency::from_double(step);
    g.first = firstguide(range.min, g.step);
    return g;
}

PaneGuides deviationguides(const PaneRange& range)
{
    const GridStep grid = gridstep(PriceScale { range.max, range.min });
    PaneGuides g;
    g.step = grid.grid_step;
    g.first = grid.first_grid_price;
    return g;
}

} // namespace chart
