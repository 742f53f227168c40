// Period labels along the date axis and value labels in the left strip, kept from printing over one another.
#include "chart/kinds/kit/axis_labels.h"

#include <algorithm>
#include <cmath>

namespace chart {

bool DateAxisLabels::keep(const platform::Canvas& canvas, double x, std::string_view text)
{
    if (any_ && x < right_ + std::abs(canvas.textwidth(" ")))
        return false;
    any_ = true;
    right_ = x + std::abs(canvas.textwidth(text));
    return true;
}

LabelStrip::Span LabelStrip::span(const platform::Canvas& canvas, double y, std::string_view text)
{
    // The text hangs below its top on an upward scale as on a downward one: the box runs one text height down the
    // page whichever way y grows.
    const double other = y + canvas.textheight(text);
    return Span { std::min(y, other), std::max(y, other) };
}

void LabelStrip::add(const platform::Canvas& canvas, double y, std::string_view text)
{
    spans_.push_back(span(canvas, y, text));
}

bool LabelStrip::clears(const platform::Canvas& canvas, double y, std::string_view text) const
{
    const Span s = span(canvas, y, text);
    return std::none_of(spans_.begin(), spans_.end(), [&s](const Span& o) { return s.low < o.high && o.low < s.high; });
}

} // namespace chart
