// The caption labels' pop-up window as data.
#include "chart/tooltip.h"

#include <algorithm>

namespace chart {

bool Tooltip::anyshown() const
{
    // The scan starts at element 1 because element 0 is unused. Only the value 1 counts as shown.
    return std::any_of(tooltip_line_shown.begin() + 1, tooltip_line_shown.end(), [](std::uint8_t s) { return s == 1; });
}

TooltipStack tooltipstack(const std::array<std::uint8_t, kTooltipLines + 1>& shown)
{
    TooltipStack s;
    int top = 0;
    for (std::size_t n = 1; n <= kTooltipLines; ++n) {
        s.heights[n] = shown[n] == 1 ? kTooltipLineHeight : 0;
        s.tops[n] = top;
        top += s.heights[n];
    }
    s.height = top;
    return s;
}

TwipPoint tooltipplacement(TwipPoint label, TwipPoint pointer, int line1_height)
{
    return { label.left + pointer.left + line1_height / 2.0, label.top + pointer.top + line1_height };
}

int tooltipwidth(const Tooltip& tip, const std::array<int, kTooltipLines + 1>& line_widths)
{
    int widest = 0;
    // Lines not shown are ignored, so with nothing shown the width is 0.
    for (std::size_t n = 1; n <= kTooltipLines; ++n)
        if (tip.tooltip_line_shown[n] == 1)
            widest = std::max(widest, line_widths[n]);
    return widest;
}

} // namespace chart
