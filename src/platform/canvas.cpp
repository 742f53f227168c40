// The user-scale arithmetic and CurrentX/CurrentY rules shared by every canvas.
#include "platform/canvas.h"

namespace platform {

// The corners may come in either order; width and height are their signed differences, so scale(0,
// 100, 200, 0) gives width 200 and height −100, with y growing upward. A zero difference becomes 1
// so that the conversions never divide by zero.
void Canvas::scale(double x1, double y1, double x2, double y2)
{
    state_.scale_left = x1;
    state_.scale_top = y1;
    state_.scale_width = x2 - x1;
    state_.scale_height = y2 - y1;
    if (state_.scale_width == 0)
        state_.scale_width = 1;
    if (state_.scale_height == 0)
        state_.scale_height = 1;
}

void Canvas::reset_scale()
{
    state_.scale_left = 0;
    state_.scale_top = 0;
    // With the scale width equal to the surface's twips, x_to_twips returns x unchanged; a surface
    // that has no size yet gets 1 instead of 0.
    state_.scale_width = width_twips() > 0 ? width_twips() : 1;
    state_.scale_height = height_twips() > 0 ? height_twips() : 1;
}

// Maps the offset from scale_left, as a share of the scale width, onto the surface: left 0 and
// width 200 on a 3000-twip surface turn x = 50 into 750.
double Canvas::x_to_twips(double x) const { return (x - state_.scale_left) / state_.scale_width * width_twips(); }

double Canvas::y_to_twips(double y) const { return (y - state_.scale_top) / state_.scale_height * height_twips(); }

double Canvas::twips_to_x(double twips) const
{
    double w = width_twips();
    // On a surface with no width, every twips value maps to scale_left.
    return state_.scale_left + (w > 0 ? twips / w : 0) * state_.scale_width;
}

double Canvas::twips_to_y(double twips) const
{
    double h = height_twips();
    return state_.scale_top + (h > 0 ? twips / h : 0) * state_.scale_height;
}

void Canvas::line(double x1, double y1, double x2, double y2, LineKind kind)
{
    line(x1, y1, x2, y2, state_.fore_color, kind);
}

void Canvas::line(double x1, double y1, double x2, double y2, Color color, LineKind kind)
{
    draw_line(x1, y1, x2, y2, color, kind);
    state_.current_x = x2;
    state_.current_y = y2;
}

void Canvas::pset(double x, double y, Color color)
{
    draw_point(x, y, color);
    state_.current_x = x;
    state_.current_y = y;
}

void Canvas::circle(double x, double y, double radius, Color color, double start, double end, double aspect)
{
    draw_ellipse(x, y, radius, aspect, color, start, end);
    state_.current_x = x;
    state_.current_y = y;
}

void Canvas::print(std::string_view text, bool newline)
{
    draw_text(state_.current_x, state_.current_y, text);
    if (newline) {
        state_.current_x = state_.scale_left;
        // An empty text is measured as "A", so that a bare print still moves down by one line's
        // height.
        state_.current_y += textheight(text.empty() ? std::string_view("A") : text);
    } else {
        state_.current_x += textwidth(text);
    }
}

double Canvas::textwidth(std::string_view text) const
{
    double w = width_twips();
    // The measured twips become a share of the surface and then scale units, so the sign follows
    // scale_width.
    return w > 0 ? measure_width_twips(text) / w * state_.scale_width : 0;
}

double Canvas::textheight(std::string_view text) const
{
    double h = height_twips();
    return h > 0 ? measure_height_twips(text) / h * state_.scale_height : 0;
}

} // namespace platform
