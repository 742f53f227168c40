// Canvas: what the chart code draws on — a picture box on screen or a printer page — with its user scale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A colour as the settings store it: red in the lowest byte, then green, then blue.
using Color = std::int32_t;
constexpr Color rgb(int r, int g, int b) { return (r & 255) | ((g & 255) << 8) | ((b & 255) << 16); }
constexpr int red_of(Color c) { return c & 255; }
constexpr int green_of(Color c) { return (c >> 8) & 255; }
constexpr int blue_of(Color c) { return (c >> 16) & 255; }

// Twips per screen pixel at 96 dots per inch (1440 twips to the inch).
constexpr double kTwipsPerPixel = 15;

enum class DrawStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Transparent = 5, InsideSolid = 6 };
// The picture box's DrawMode values that the charts use.
enum class DrawMode { Blackness = 1, Invert = 6, Xor = 7, Copy = 13, Whiteness = 16 };
enum class FillStyle { Solid = 0, Transparent = 1 };
enum class LineKind { Line, Box, FilledBox };

// The drawing state that each call uses, as a picture box keeps it between calls.
struct CanvasState {
    double scale_left = 0;
    double scale_top = 0;
    double scale_width = 1; // negative: x grows to the left
    double scale_height = 1; // negative: y grows upward
    double current_x = 0;
    double current_y = 0;
    Color fore_color = 0;
    Color back_color = rgb(255, 255, 255);
    Color fill_color = 0;
    FillStyle fill_style = FillStyle::Transparent;
    int draw_width = 1; // pixels
    DrawStyle draw_style = DrawStyle::Solid;
    DrawMode draw_mode = DrawMode::Copy;
    std::string font_name = "MS UI Gothic";
    double font_size = 9; // points
    bool font_bold = false;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    CanvasState& state() { return state_; }
    const CanvasState& state() const { return state_; }

    // Size of the drawing surface in twips (1440 per inch; 15 per pixel at 96 dpi).
    virtual double width_twips() const = 0;
    virtual double height_twips() const = 0;
    // Size of the whole sheet in twips: a printer's paper, which no user scale changes and which can exceed the
    // printable surface above; on screen the surface itself.
    virtual double page_width_twips() const { return width_twips(); }
    virtual double page_height_twips() const { return height_twips(); }

    // The user scale from its upper-left and lower-right corners (the picture box's Scale method).
    void scale(double x1, double y1, double x2, double y2);
    // Back to twips with the origin at the top left (ScaleMode twips).
    void reset_scale();

    // Clears to the back colour and puts CurrentX/CurrentY at the scale's top left.
    virtual void cls() = 0;
    // A line, a box outline or a filled box between two corners, in the fore colour (or `color`).
    // CurrentX/CurrentY move to the second point.
    void line(double x1, double y1, double x2, double y2, LineKind kind = LineKind::Line);
    void line(double x1, double y1, double x2, double y2, Color color, LineKind kind = LineKind::Line);
    void pset(double x, double y, Color color);
    // A circle, arc or ellipse; radius in horizontal scale units; angles in radians counter-clockwise from
    // three o'clock (both 0: the whole figure; a negative angle also draws the radius to it, so two negative
    // angles make a pie slice); aspect = height / width, the radius being the longer of the two half-axes.
    void circle(double x, double y, double radius, Color color, double start = 0, double end = 0, double aspect = 1);
    // Text at CurrentX/CurrentY (its top-left corner); afterwards CurrentX returns to the scale's left edge
    // and CurrentY moves down one line, unless `newline` is false (then CurrentX advances past the text).
    void print(std::string_view text, bool newline = true);
    // Fills the area around (x, y) that has the colour at that point (or up to `border` when given).
    virtual void floodfill(double x, double y, Color fill, Color border = -1, bool to_border = false) = 0;
    // Starts a new page on a printer; nothing on screen.
    virtual void newpage() { }

    // In scale units (negative on a scale that runs upward or leftward).
    double textwidth(std::string_view text) const;
    double textheight(std::string_view text) const;

    // Unit conversions between the user scale and twips.
    double x_to_twips(double x) const;
    double y_to_twips(double y) const;
    double twips_to_x(double twips) const;
    double twips_to_y(double twips) const;

protected:
    // The drawing primitives, in scale units, with the state as it is now; an implementation converts with
    // x_to_twips/y_to_twips (the recording canvas keeps them as they are).
    virtual void draw_line(double x1, double y1, double x2, double y2, Color color, LineKind kind) = 0;
    virtual void draw_point(double x, double y, Color color) = 0;
    // radius in horizontal scale units; aspect and angles as `circle` takes them.
    virtual void draw_ellipse(double cx, double cy, double radius, double aspect, Color color, double start, double end)
        = 0;
    virtual void draw_text(double x, double y, std::string_view text) = 0;
    // The text's size in twips in the current font.
    virtual double measure_width_twips(std::string_view text) const = 0;
    virtual double measure_height_twips(std::string_view text) const = 0;

    CanvasState state_;
};

} // namespace platform
