// Labels that must not print over one another: the period labels along a chart's date axis and the value labels
// of its left strip, each measured with the canvas's own text measures.
#pragma once

#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace chart {

// The period labels of one pass along the date axis, left to right. A label whose left edge comes before the
// right edge of the last label kept, plus one blank's width, is left out; the boundary line it belongs to is drawn
// all the same.
class DateAxisLabels {
public:
    // Whether `text` printed with its left edge at x (scale units) clears the last label kept; a label that does is
    // kept, and the next one is measured from its right edge.
    bool keep(const platform::Canvas& canvas, double x, std::string_view text);

private:
    bool any_ = false;
    double right_ = 0;
};

// The value labels printed in a chart's left strip, each a box from the y it prints at (its top) down one text
// height. A label that would cover another is left out.
class LabelStrip {
public:
    // A label that prints whatever else does (a pane's range labels and captions).
    void add(const platform::Canvas& canvas, double y, std::string_view text);
    // Whether `text` printed at y covers none of the labels added; boxes that only touch do not cover.
    bool clears(const platform::Canvas& canvas, double y, std::string_view text) const;

private:
    struct Span {
        double low;
        double high;
    };
    static Span span(const platform::Canvas& canvas, double y, std::string_view text);
    std::vector<Span> spans_;
};

} // namespace chart
