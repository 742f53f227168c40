// The recording canvas.
#include "support/recording_canvas.h"

#include "platform/text.h"

namespace testing_support {

// The size fields are set in the initialiser list, so they already hold their values when
// reset_scale() runs in the body.
RecordingCanvas::RecordingCanvas(double width_twips, double height_twips)
    : width_(width_twips)
    , height_(height_twips)
{
    reset_scale();
}

// Copies the current pen, font and fill state into a new call. Each drawing method then fills in
// its own coordinates, and replaces the fore colour in color wherever it is given a colour.
DrawCall RecordingCanvas::make(DrawCall::Op op) const
{
    DrawCall c;
    c.op = op;
    c.style = state_.draw_style;
    c.mode = state_.draw_mode;
    c.width = state_.draw_width;
    c.font_size = state_.font_size;
    c.bold = state_.font_bold;
    c.fill_color = state_.fill_color;
    c.fill_style = state_.fill_style;
    c.color = state_.fore_color;
    return c;
}

// A clear is recorded with the back colour instead of the fore colour, and it puts the pen back at
// the scale's top-left corner (scale_left, scale_top).
void RecordingCanvas::cls()
{
    calls_.push_back(make(DrawCall::Op::Cls));
    calls_.back().color = state_.back_color;
    state_.current_x = state_.scale_left;
    state_.current_y = state_.scale_top;
}

// Only the fill colour is kept, in color. The border colour and the to_border flag are not
// recorded.
void RecordingCanvas::floodfill(double x, double y, platform::Color fill, platform::Color, bool)
{
    DrawCall c = make(DrawCall::Op::FloodFill);
    c.x1 = x;
    c.y1 = y;
    c.color = fill;
    calls_.push_back(c);
}

void RecordingCanvas::newpage() { calls_.push_back(make(DrawCall::Op::NewPage)); }

void RecordingCanvas::draw_line(
    double x1, double y1, double x2, double y2, platform::Color color, platform::LineKind kind)
{
    // LineKind::Line maps to Line and Box maps to Box; any other kind is recorded as FilledBox.
    DrawCall c = make(kind == platform::LineKind::Line ? DrawCall::Op::Line
            : kind == platform::LineKind::Box          ? DrawCall::Op::Box
                                                       : DrawCall::Op::FilledBox);
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.color = color;
    calls_.push_back(c);
}

void RecordingCanvas::draw_point(double x, double y, platform::Color color)
{
    DrawCall c = make(DrawCall::Op::Point);
    c.x1 = x;
    c.y1 = y;
    c.color = color;
    calls_.push_back(c);
}

void RecordingCanvas::draw_ellipse(
    double cx, double cy, double radius, double aspect, platform::Color color, double start, double end)
{
    DrawCall c = make(DrawCall::Op::Ellipse);
    c.x1 = cx;
    c.y1 = cy;
    c.x2 = radius;
    c.y2 = aspect;
    c.start = start;
    c.end = end;
    c.color = color;
    calls_.push_back(c);
}

void RecordingCanvas::draw_text(double x, double y, std::string_view text)
{
    DrawCall c = make(DrawCall::Op::Text);
    c.x1 = x;
    c.y1 = y;
    c.text = std::string(text);
    calls_.push_back(c);
}

// Width is counted in CP932 bytes. A lead byte in 0x81–0x9F or 0xE0–0xFC starts a two-byte
// character worth 2 units, and its trail byte is skipped. Any other byte, half-width katakana
// included, is worth 1 unit. For example, "Aあ" at font size 9 gives 1 + 2 = 3 units, so 3 × 9 × 10
// = 270 twips.
double RecordingCanvas::measure_width_twips(std::string_view text) const
{
    double units = 0;
    std::string bytes = platform::utf8_to_cp932(text);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        units += lead ? 2 : 1;
        if (lead)
            ++i;
    }
    return units * state_.font_size * 10;
}

// Height ignores the text and depends only on the font size: at size 9 it is 180 twips.
double RecordingCanvas::measure_height_twips(std::string_view) const { return state_.font_size * 20; }

std::vector<DrawCall> RecordingCanvas::calls_of(DrawCall::Op op) const
{
    std::vector<DrawCall> out;
    for (const auto& c : calls_)
        if (c.op == op)
            out.push_back(c);
    return out;
}

// Only plain Line calls count here; boxes drawn with the exclusive-or pen are left out.
std::vector<DrawCall> RecordingCanvas::xor_lines() const
{
    std::vector<DrawCall> out;
    for (const DrawCall& d : calls_)
        if (d.op == DrawCall::Op::Line && d.mode == platform::DrawMode::Xor)
            out.push_back(d);
    return out;
}

std::vector<DrawCall> RecordingCanvas::lines_of(platform::DrawStyle style, platform::Color color) const
{
    std::vector<DrawCall> out;
    for (const auto& c : calls_)
        if (c.op == DrawCall::Op::Line && c.style == style && c.color == color)
            out.push_back(c);
    return out;
}

// Coordinates are compared exactly as doubles, and the earliest matching call wins. The pointer
// points into calls_, so it is invalidated by clear() or by any further drawing.
const DrawCall* RecordingCanvas::textat(double x, double y) const
{
    for (const auto& c : calls_)
        if (c.op == DrawCall::Op::Text && c.x1 == x && c.y1 == y)
            return &c;
    return nullptr;
}

std::vector<std::string> RecordingCanvas::texts() const
{
    std::vector<std::string> out;
    for (const auto& c : calls_)
        if (c.op == DrawCall::Op::Text)
            out.push_back(c.text);
    return out;
}

} // namespace testing_support
