// PainterCanvas: the Canvas drawing primitives on a QPainter, shared by the screen image and the printer page.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRgb>
#include <QStaticText>

#include "platform/canvas.h"

namespace platform {

QColor to_qcolor(Color c);
Color from_qcolor(const QColor& c);

// One drawing step, handed on without a copy: the callable lives for the call that takes it. A chart issues
// thousands of steps per drawing, and a copy into a std::function costs an allocation each.
class PaintStep {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, PaintStep>)
        PaintStep(F&& step) // implicit: a lambda is passed where a step is taken
        : object_(static_cast<const void*>(std::addressof(step)))
        , call_([](const void* object, QPainter& p) {
            (*static_cast<std::remove_reference_t<F>*>(const_cast<void*>(object)))(p);
        })
    {
    }
    void operator()(QPainter& p) const { call_(object_, p); }

private:
    const void* object_;
    void (*call_)(const void*, QPainter&);
};

// The 32-bit pixels (Format_RGB32) of an image that a painter draws on, rows of `stride` pixels from `bits`: a
// drawing step may set them itself as well as through the painter, which draws straight into the same memory, so
// that pixels set between two of its calls stay in their place among them.
struct ImagePixels {
    QRgb* bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
    bool contains(QPoint at) const { return at.x() >= 0 && at.y() >= 0 && at.x() < width && at.y() < height; }
};

class PainterCanvas : public Canvas {
protected:
    // Runs one drawing step on a painter with no brush and the plain composition mode; each step sets the pen
    // and font it draws with.
    virtual void paint(PaintStep step) = 0;
    // Device pixels per twip: 1/15 on a 96-dpi screen image, dpi/1440 on a printer.
    virtual double device_per_twip() const = 0;
    // The device that fonts are measured against.
    virtual QPaintDevice* font_device() const = 0;
    // False on paper: the exclusive-or and inverting pens draw plainly there.
    virtual bool raster_ops() const = 0;
    // The pixels of the image while a step runs, or null where a step draws through the painter alone (paper).
    virtual const ImagePixels* own_pixels() const { return nullptr; }

    void draw_line(double x1, double y1, double x2, double y2, Color color, LineKind kind) override;
    void draw_point(double x, double y, Color color) override;
    void draw_ellipse(
        double cx, double cy, double radius, double aspect, Color color, double start, double end) override;
    void draw_text(double x, double y, std::string_view text) override;
    double measure_width_twips(std::string_view text) const override;
    double measure_height_twips(std::string_view text) const override;

    // A point of the user scale in whole device pixels; false for a value that is not a number.
    bool to_device(double x, double y, QPoint& out) const;
    const QFont& current_font() const;

private:
    // The font of the state, its metrics on the font device and the widths of the texts measured in it: a
    // chart draws and measures the same few texts in one font at every step.
    struct FontCache {
        std::string name;
        double size = 0;
        bool bold = false;
        QPaintDevice* device = nullptr;
        QFont font;
        std::optional<QFontMetricsF> metrics;
        std::unordered_map<std::string, double> widths; // device pixels
        std::unordered_map<std::string, QStaticText> texts;
    };
    // A pen of one colour, width and style; a chart draws with a few, taking turns.
    struct KeptPen {
        bool made = false;
        Color color = 0;
        int draw_width = 0;
        DrawStyle draw_style = DrawStyle::Solid;
        QPen pen;
    };

    void set_mode(QPainter& p, Color& color) const;
    // The pixels that a step may set itself, where the painter would cover what is under them, or null.
    const ImagePixels* plain_pixels(const QPainter& p) const;
    // The painter's fillRect, or the same pixels set directly where the step may.
    void fill_rect(QPainter& p, const QRect& r, const QColor& color);
    const QPen& make_pen(Color color) const;
    FontCache& font_cache() const;

    mutable FontCache font_;
    mutable std::array<KeptPen, 8> pens_;
    mutable std::size_t next_pen_ = 0;
};

} // namespace platform
