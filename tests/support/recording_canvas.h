// A Canvas for tests: keeps every drawing call with its arguments in scale units and the state it used.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace testing_support {

struct DrawCall {
    enum class Op { Cls, Line, Box, FilledBox, Point, Ellipse, Text, FloodFill, NewPage };
    Op op = Op::Line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // Ellipse: centre in x1/y1, radius in x2, aspect in y2
    double start = 0, end = 0; // Ellipse: the arc's angles in radians
    platform::Color color = 0;
    std::string text;
    platform::DrawStyle style = platform::DrawStyle::Solid;
    platform::DrawMode mode = platform::DrawMode::Copy;
    int width = 1;
    double font_size = 0;
    bool bold = false;
    platform::Color fill_color = 0;
    platform::FillStyle fill_style = platform::FillStyle::Transparent;
};

// Text measures: each character of a UTF-8 text takes (font size × 10) twips — a full-width one twice that —
// and a line (font size × 20) twips, so tests can compute where text lands.
class RecordingCanvas final : public platform::Canvas {
public:
    RecordingCanvas(double width_twips = 9000, double height_twips = 6000);
    double width_twips() const override { return width_; }
    double height_twips() const override { return height_; }
    double page_width_twips() const override { return page_width_ > 0 ? page_width_ : width_; }
    double page_height_twips() const override { return page_height_ > 0 ? page_height_ : height_; }
    // A printer's sheet larger than its printable surface; 0 puts it back to the surface's size.
    void set_page_size(double width_twips, double height_twips)
    {
        page_width_ = width_twips;
        page_height_ = height_twips;
    }
    // The surface's new size, as a picture box gets when its height is set; the calls kept stay.
    void resize(double width_twips, double height_twips)
    {
        width_ = width_twips;
        height_ = height_twips;
    }
    void cls() override;
    void floodfill(double x, double y, platform::Color fill, platform::Color border, bool to_border) override;
    void newpage() override;

    const std::vector<DrawCall>& calls() const { return calls_; }
    std::vector<DrawCall> calls_of(DrawCall::Op op) const;
    // The plain lines (not boxes) drawn in this style and colour.
    std::vector<DrawCall> lines_of(platform::DrawStyle style, platform::Color color) const;
    // The plain lines drawn with the exclusive-or pen, in drawing order.
    std::vector<DrawCall> xor_lines() const;
    std::vector<std::string> texts() const;
    // The first text printed at exactly (x, y), or none.
    const DrawCall* textat(double x, double y) const;
    void clear() { calls_.clear(); }

protected:
    void draw_line(double x1, double y1, double x2, double y2, platform::Color color, platform::LineKind kind) override;
    void draw_point(double x, double y, platform::Color color) override;
    void draw_ellipse(
        double cx, double cy, double radius, double aspect, platform::Color color, double start, double end) override;
    void draw_text(double x, double y, std::string_view text) override;
    double measure_width_twips(std::string_view text) const override;
    double measure_height_twips(std::string_view text) const override;

private:
    DrawCall make(DrawCall::Op op) const;
    double width_;
    double height_;
    double page_width_ = 0;
    double page_height_ = 0;
    std::vector<DrawCall> calls_;
};

} // namespace testing_support
