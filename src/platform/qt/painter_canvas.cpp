// The Canvas primitives on a QPainter: pens, draw modes, boxes, arcs and text placed as a picture box places them.
#include "platform/qt/painter_canvas.h"
#include "platform/qt/qt_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include <QFontMetricsF>
#include <QPainterPath>

namespace platform {

namespace {

// Device coordinates far outside any page are cut here, so that a price far off the scale still draws its
// visible part and never overflows an int.
constexpr double kDeviceLimit = 1 << 24;

int snap(double v) { return static_cast<int>(std::floor(std::clamp(v, -kDeviceLimit, kDeviceLimit) + 0.5)); }

// Qt measures arcs in sixteenths of a degree.
int sixteenths(double radians) { return static_cast<int>(std::lround(radians * 180 / std::numbers::pi * 16)); }

// Fills the part of the rectangle inside the image with one pixel value.
void fillpixels(const ImagePixels& image, QRect r, QRgb value)
{
    r &= QRect(0, 0, image.width, image.height);
    if (r.isEmpty())
        return;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(image.bits + y * image.stride + r.left(), r.width(), value);
}

// Sets the pixels that the painter's own one-pixel pen sets for a line: every pixel along the longer axis (the
// level one when both are as long), from end to end; across it, a position in 16.16 fixed point that starts as
// the toolkit's line walker starts it and moves by the slope, cut towards zero, at each pixel. A dotted pen sets
// every third of those pixels, counted from the end the line is drawn from. A sloped line must lie inside the
// image; a level or upright one may reach out of it, and the walker then starts and stops it one pixel outside.
void linepixels(const ImagePixels& image, QPoint a, QPoint b, QRgb value, bool dotted)
{
    const bool upright = std::abs(b.x() - a.x()) < std::abs(b.y() - a.y());
    int from = upright ? a.y() : a.x();
    int to = upright ? b.y() : b.x();
    int across = upright ? a.x() : a.y();
    int across_to = upright ? b.x() : b.y();
    const int length = upright ? image.height : image.width;
    const int breadth = upright ? image.width : image.height;
    if (across == across_to) {
        from = std::clamp(from, -1, length + 1);
        to = std::clamp(to, -1, length + 1);
    }
    const auto set = [&](int along, int cross) {
        if (along < 0 || along >= length || cross < 0 || cross >= breadth)
            return;
        if (upright)
            image.bits[along * image.stride + cross] = value;
        else
            image.bits[cross * image.stride + along] = value;
    };
    if (from == to) {
        set(from, across);
        return;
    }
    // The walk always runs towards the larger end; a dotted line still counts its dots from where it starts.
    const bool reversed = from > to;
    if (reversed) {
        std::swap(from, to);
        std::swap(across, across_to);
    }
    const std::int64_t step = (static_cast<std::int64_t>(across_to - across) << 16) / (to - from);
    std::int64_t at = (static_cast<std::int64_t>(across) << 16) - (step >> 1) + (((step > 0 ? 64 : 32) * step) >> 6);
    const int count = to - from + 1;
    for (int k = 0; k < count; ++k, at += step)
        if (!dotted || (reversed ? count - 1 - k : k) % 3 == 0)
            set(from + k, static_cast<int>(at >> 16));
}

} // namespace

QColor to_qcolor(Color c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

Color from_qcolor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

bool PainterCanvas::to_device(double x, double y, QPoint& out) const
{
    double k = device_per_twip();
    double dx = x_to_twips(x) * k;
    double dy = y_to_twips(y) * k;
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return false;
    out = QPoint(snap(dx), snap(dy));
    return true;
}

PainterCanvas::FontCache& PainterCanvas::font_cache() const
{
    const double size = state_.font_size > 0.5 ? state_.font_size : 0.5;
    QPaintDevice* device = font_device();
    if (font_.metrics && font_.name == state_.font_name && font_.size == size && font_.bold == state_.font_bold
        && font_.device == device)
        return font_;
    QFont font(QString::fromStdString(state_.font_name));
    font.setPointSizeF(size);
    font.setBold(state_.font_bold);
    // Picture boxes draw text without smoothing; it also keeps the pixels of a redraw identical.
    font.setStyleStrategy(QFont::NoAntialias);
    font_.name = state_.font_name;
    font_.size = size;
    font_.bold = state_.font_bold;
    font_.device = device;
    font_.font = font;
    font_.metrics.emplace(font, device);
    font_.widths.clear();
    font_.texts.clear();
    return font_;
}

const QFont& PainterCanvas::current_font() const { return font_cache().font; }

void PainterCanvas::set_mode(QPainter& p, Color& color) const
{
    switch (state_.draw_mode) {
    case DrawMode::Xor:
        if (raster_ops())
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case DrawMode::Invert:
        if (raster_ops())
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    case DrawMode::Blackness:
        color = rgb(0, 0, 0);
        break;
    case DrawMode::Whiteness:
        color = rgb(255, 255, 255);
        break;
    case DrawMode::Copy:
        break;
    }
}

const ImagePixels* PainterCanvas::plain_pixels(const QPainter& p) const
{
    const ImagePixels* pixels = own_pixels();
    return pixels && p.compositionMode() == QPainter::CompositionMode_SourceOver ? pixels : nullptr;
}

void PainterCanvas::fill_rect(QPainter& p, const QRect& r, const QColor& color)
{
    // Every colour here is opaque: its pixel is the colour itself, whatever was under it.
    if (const ImagePixels* pixels = plain_pixels(p))
        fillpixels(*pixels, r, color.rgb());
    else
        p.fillRect(r, color);
}

const QPen& PainterCanvas::make_pen(Color color) const
{
    for (const KeptPen& k : pens_)
        if (k.made && k.color == color && k.draw_width == state_.draw_width && k.draw_style == state_.draw_style)
            return k.pen;
    QPen pen(to_qcolor(color));
    // DrawWidth counts screen pixels; on paper a pixel is a 96th of an inch.
    double device_pixels = state_.draw_width * kTwipsPerPixel * device_per_twip();
    pen.setWidth(std::max(1, static_cast<int>(std::lround(device_pixels))));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (state_.draw_style) {
    case DrawStyle::Solid:
    case DrawStyle::InsideSolid:
        pen.setStyle(Qt::SolidLine);
        break;
    case DrawStyle::Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case DrawStyle::Dot:
        pen.setStyle(Qt::DotLine);
        break;
    case DrawStyle::DashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case DrawStyle::DashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    case DrawStyle::Transparent:
        pen.setStyle(Qt::NoPen);
        break;
    }
    KeptPen& kept = pens_[next_pen_];
    next_pen_ = (next_pen_ + 1) % pens_.size();
    kept = { true, color, state_.draw_width, state_.draw_style, pen };
    return kept.pen;
}

void PainterCanvas::draw_line(double x1, double y1, double x2, double y2, Color color, LineKind kind)
{
    QPoint a, b;
    if (!to_device(x1, y1, a) || !to_device(x2, y2, b))
        return;
    Color fill = state_.fill_color;
    bool fill_inside = kind == LineKind::Box && state_.fill_style == FillStyle::Solid;
    Color pen_color = color;
    paint([&](QPainter& p) {
        set_mode(p, pen_color);
        if (state_.draw_mode == DrawMode::Blackness || state_.draw_mode == DrawMode::Whiteness)
            fill = pen_color;
        int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
        int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
        if (kind == LineKind::FilledBox) {
            // Both corners belong to the box, as on a picture box.
            fill_rect(p, QRect(QPoint(left, top), QPoint(right, bottom)), to_qcolor(pen_color));
            return;
        }
        if (kind == LineKind::Line) {
            const QPen& pen = make_pen(pen_color);
            const bool hairline = pen.width() == 1;
            const bool level_or_upright = left == right || top == bottom;
            if (raster_ops() && hairline && pen.style() == Qt::SolidLine && level_or_upright) {
                // A level or upright hairline covers its pixels from one end to the other, both ends included:
                // a fill of them leaves the same picture without walking the line pixel by pixel.
                fill_rect(p, QRect(QPoint(left, top), QPoint(right, bottom)), pen.color());
                return;
            }
            // A chart draws a thousand short slopes and its dotted grid at every step; the painter prepares each
            // line at a cost many times that of setting its few pixels. A slope that reaches out of the image is
            // left to the painter, which cuts it where its own walk would.
            if (const ImagePixels* pixels = plain_pixels(p); pixels && hairline
                && ((pen.style() == Qt::SolidLine && pixels->contains(a) && pixels->contains(b))
                    || (pen.style() == Qt::DotLine && level_or_upright))) {
                linepixels(*pixels, a, b, pen.color().rgb(), pen.style() == Qt::DotLine);
                return;
            }
            p.setPen(pen);
            if (a == b)
                p.drawPoint(a);
            else
                p.drawLine(a, b);
            return;
        }
        if (fill_inside && right - left > 1 && bottom - top > 1)
            fill_rect(p, QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1)), to_qcolor(fill));
        const QPen& pen = make_pen(pen_color);
        if (pen.style() == Qt::SolidLine) {
            // Four strips that never overlap, so an exclusive-or outline drawn twice leaves no corner behind.
            int w = pen.width();
            QColor q = to_qcolor(pen_color);
            auto strip = [&](int l, int t, int r, int bottom_row) {
                if (r >= l && bottom_row >= t)
                    fill_rect(p, QRect(QPoint(l, t), QPoint(r, bottom_row)), q);
            };
            int top_end = std::min(top + w - 1, bottom);
            int bottom_start = std::max(bottom - w + 1, top_end + 1);
            strip(left, top, right, top_end);
            strip(left, bottom_start, right, bottom);
            int left_end = std::min(left + w - 1, right);
            strip(left, top_end + 1, left_end, bottom_start - 1);
            strip(std::max(right - w + 1, left_end + 1), top_end + 1, right, bottom_start - 1);
        } else if (pen.style() != Qt::NoPen) {
            p.setPen(pen);
            p.drawRect(QRect(left, top, right - left, bottom - top));
        }
    });
}

void PainterCanvas::draw_point(double x, double y, Color color)
{
    QPoint a;
    if (!to_device(x, y, a))
        return;
    Color pen_color = color;
    paint([&](QPainter& p) {
        set_mode(p, pen_color);
        QPen pen = make_pen(pen_color);
        pen.setStyle(Qt::SolidLine);
        p.setPen(pen);
        p.drawPoint(a);
    });
}

void PainterCanvas::draw_ellipse(
    double cx, double cy, double radius, double aspect, Color color, double start, double end)
{
    QPoint c;
    if (!to_device(cx, cy, c) || !std::isfinite(radius) || !std::isfinite(aspect))
        return;
    double scale = state_.scale_width != 0 ? width_twips() / state_.scale_width : 0;
    double r = std::min(std::fabs(radius * scale) * device_per_twip(), kDeviceLimit);
    double a = std::fabs(aspect) > 0 ? std::fabs(aspect) : 1;
    double rx = a <= 1 ? r : r / a;
    double ry = a <= 1 ? r * a : r;
    QRectF box(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
    Color pen_color = color;
    bool whole = start == 0 && end == 0;
    bool fill = state_.fill_style == FillStyle::Solid;
    paint([&](QPainter& p) {
        set_mode(p, pen_color);
        p.setPen(make_pen(pen_color));
        if (fill)
            p.setBrush(to_qcolor(state_.fill_color));
        if (whole) {
            p.drawEllipse(box);
            return;
        }
        double from = std::fabs(start), to = std::fabs(end);
        double span = to - from;
        while (span <= 0)
            span += 2 * std::numbers::pi;
        if (start < 0 && end < 0) {
            p.drawPie(box, sixteenths(from), sixteenths(span));
            return;
        }
        p.setBrush(Qt::NoBrush);
        p.drawArc(box, sixteenths(from), sixteenths(span));
        auto spoke = [&](double angle) {
            // Screen y grows downward while the angle turns counter-clockwise.
            p.drawLine(QPointF(c), QPointF(c.x() + rx * std::cos(angle), c.y() - ry * std::sin(angle)));
        };
        if (start < 0)
            spoke(from);
        if (end < 0)
            spoke(to);
    });
}

void PainterCanvas::draw_text(double x, double y, std::string_view text)
{
    QPoint a;
    if (!to_device(x, y, a) || text.empty())
        return;
    FontCache& f = font_cache();
    const QColor color = to_qcolor(state_.fore_color);
    // On screen a text is laid out once and kept: the scale labels and month captions come back at every step.
    // Only plain ASCII: a kept layout places the glyphs of a substituted font (Japanese) otherwise than the
    // painter's own drawing, and a control character (a line break, a tab) too.
    const bool kept = raster_ops() && std::all_of(text.begin(), text.end(), [](char ch) {
        return static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7F;
    });
    const QStaticText* laid_out = nullptr;
    QString s;
    if (kept) {
        constexpr std::size_t kKeptTexts = 1024;
        const std::string key(text);
        auto found = f.texts.find(key);
        if (found == f.texts.end()) {
            if (f.texts.size() >= kKeptTexts)
                f.texts.clear();
            QStaticText made(qtext(text));
            made.setTextFormat(Qt::PlainText);
            found = f.texts.emplace(key, std::move(made)).first;
        }
        laid_out = &found->second;
    } else {
        s = qtext(text);
    }
    const double ascent = f.metrics->ascent();
    paint([&](QPainter& p) {
        p.setFont(f.font);
        p.setPen(color);
        // The text is upright whatever the scale's direction, its top-left corner at the point.
        if (laid_out)
            p.drawStaticText(QPointF(a.x(), a.y()), *laid_out);
        else
            p.drawText(QPointF(a.x(), a.y() + ascent), s);
    });
}

double PainterCanvas::measure_width_twips(std::string_view text) const
{
    // Kept per text of the font, up to a bound that the axis labels and values of any chart stay far below.
    constexpr std::size_t kKeptWidths = 4096;
    FontCache& f = font_cache();
    const std::string key(text);
    auto found = f.widths.find(key);
    if (found == f.widths.end()) {
        if (f.widths.size() >= kKeptWidths)
            f.widths.clear();
        found = f.widths.emplace(key, f.metrics->horizontalAdvance(qtext(text))).first;
    }
    return found->second / device_per_twip();
}

double PainterCanvas::measure_height_twips(std::string_view) const
{
    return font_cache().metrics->height() / device_per_twip();
}

} // namespace platform
