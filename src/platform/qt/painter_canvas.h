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
#include <QImage>
#include <QPainter>
#include <QPen>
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
    // The image that the steps paint on when a step may also set its pixels itself, or null. Only the screen
    // image says so: its painter draws straight into the image's memory, so pixels set between two of the
    // painter's calls stay in their place among them.
    virtual QImage* own_pixels() { return nullptr; }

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
    // The image whose pixels a step may set itself with the painter's plain composition, or null.
    QImage* plain_pixels(const QPainter& p);
    // The painter's fillRect, or the same pixels set directly where the step may.
    void fill_rect(QPainter& p, const QRect& r, const QColor& color);
    const QPen& make_pen(Color color) const;
    FontCache& font_cache() const;

    mutable FontCache font_;
    mutable std::array<KeptPen, 8> pens_;
    mutable std::size_t next_pen_ = 0;
};

} // namespace platform
