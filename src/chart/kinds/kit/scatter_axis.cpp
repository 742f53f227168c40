// The value axis across a scatter chart.
#include "chart/kinds/kit/scatter_axis.h"

#include "chart/kinds/kit/formats.h"

namespace chart {

using platform::Currency;

namespace {

// The x labels are left-aligned in eight characters ("!@@@@@@@@").
constexpr int kLabelWidth = 8;

} // namespace

// The ratio is computed in double and returned through float. Example: v 15, min 10, max 20,
// length 300 gives 150. Equal min and max divide by zero.
double scatterplace(Currency v, Currency min, Currency max, double length)
{
    return static_cast<float>((v.to_double() - min.to_double()) * length / (max.to_double() - min.to_double()));
}

void scattergrid(
    platform::Canvas& canvas, const ScatterGrid& grid, platform::Color line, std::optional<platform::Color> text)
{
    canvas.state().draw_style = platform::DrawStyle::Dot;
    // Each grid value gets its dotted line whatever its position. Its label is printed only when x
    // lies left of `width − label_clear`, and the colour is changed only when `text` is given.
    for (Currency g : gridprices(grid.range, grid.step, GridTop::Below)) {
        const double x = scatterplace(g, grid.range.low, grid.range.high, grid.width);
        canvas.line(x, 0, x, grid.height, line);
        canvas.state().current_x = x;
        canvas.state().current_y = 0;
        if (canvas.state().current_x < grid.width - grid.label_clear) {
            if (text)
                canvas.state().fore_color = *text;
            canvas.print(formatleft(g.to_string(), kLabelWidth));
        }
    }
    canvas.state().draw_style = platform::DrawStyle::Solid;
}

} // namespace chart
