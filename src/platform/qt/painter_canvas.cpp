// The Canvas primitives on a QPainter: pens, draw modes, boxes, arcs and text placed as a picture box places them.
#include "platform/qt/painter_canvas.h"
#include "platform/qt/qt_text.h"

#include <algorithm>
#include <cmath>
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

QFont PainterCanvas::current_font() const
{
    QFont font(QString::fromStdString(state_.font_name));
    font.setPointSizeF(state_.font_size > 0.5 ? state_.font_size : 0.5);
    font.setBold(state_.font_bold);
    // Picture boxes draw text without smoothing; it also keeps the pixels of a redraw identical.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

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

QPen PainterCanvas::make_pen(Color color) const
{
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
    return pen;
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
            p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), to_qcolor(pen_color));
            return;
        }
        if (kind == LineKind::Line) {
            p.setPen(make_pen(pen_color));
            if (a == b)
                p.drawPoint(a);
            else
                p.drawLine(a, b);
            return;
        }
        if (fill_inside && right - left > 1 && bottom - top > 1)
            p.fillRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1)), to_qcolor(fill));
        QPen pen = make_pen(pen_color);
        if (pen.style() == Qt::SolidLine) {
            // Four strips that never overlap, so an exclusive-or outline drawn twice leaves no corner behind.
            int w = pen.width();
            QColor q = to_qcolor(pen_color);
            auto strip = [&](int l, int t, int r, int bottom_row) {
                if (r >= l && bottom_row >= t)
                    p.fillRect(QRect(QPoint(l, t), QPoint(r, bottom_row)), q);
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
    QFont font = current_font();
    QColor color = to_qcolor(state_.fore_color);
    QString s = qtext(text);
    paint([&](QPainter& p) {
        p.setFont(font);
        QFontMetricsF metrics(p.font(), p.device());
        p.setPen(color);
        // The text is upright whatever the scale's direction, its top-left corner at the point.
        p.drawText(QPointF(a.x(), a.y() + metrics.ascent()), s);
    });
}

double PainterCanvas::measure_width_twips(std::string_view text) const
{
    QFontMetricsF metrics(current_font(), font_device());
    return metrics.horizontalAdvance(qtext(text)) / device_per_twip();
}

double PainterCanvas::measure_height_twips(std::string_view) const
{
    QFontMetricsF metrics(current_font(), font_device());
    return metrics.height() / device_per_twip();
}

} // namespace platform
