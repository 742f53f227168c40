// PainterCanvas: the Canvas drawing primitives on a QPainter, shared by the screen image and the printer page.
#pragma once

#include <functional>

#include <QFont>
#include <QPainter>

#include "platform/canvas.h"

namespace platform {

QColor to_qcolor(Color c);
Color from_qcolor(const QColor& c);

class PainterCanvas : public Canvas {
protected:
    // Runs one drawing step on a painter that is set up afresh (no pen, brush or mode carried over).
    virtual void paint(const std::function<void(QPainter&)>& step) = 0;
    // Device pixels per twip: 1/15 on a 96-dpi screen image, dpi/1440 on a printer.
    virtual double device_per_twip() const = 0;
    // The device that fonts are measured against.
    virtual QPaintDevice* font_device() const = 0;
    // False on paper: the exclusive-or and inverting pens draw plainly there.
    virtual bool raster_ops() const = 0;

    void draw_line(double x1, double y1, double x2, double y2, Color color, LineKind kind) override;
    void draw_point(double x, double y, Color color) override;
    void draw_ellipse(
        double cx, double cy, double radius, double aspect, Color color, double start, double end) override;
    void draw_text(double x, double y, std::string_view text) override;
    double measure_width_twips(std::string_view text) const override;
    double measure_height_twips(std::string_view text) const override;

    // A point of the user scale in whole device pixels; false for a value that is not a number.
    bool to_device(double x, double y, QPoint& out) const;
    QFont current_font() const;

private:
    void set_mode(QPainter& p, Color& color) const;
    QPen make_pen(Color color) const;
};

} // namespace platform
