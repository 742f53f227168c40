// QtCanvas: the picture box's retained image (AutoRedraw), drawn at any time and shown by a PictureBox widget.
#pragma once

#include <functional>

#include <QImage>

#include "platform/qt/painter_canvas.h"

namespace platform {

class QtCanvas final : public PainterCanvas {
public:
    // An image of that many pixels (at least 1 × 1) in the back colour, at 96 dots per inch.
    QtCanvas(int width_pixels = 1, int height_pixels = 1);

    double width_twips() const override { return image_.width() * kTwipsPerPixel; }
    double height_twips() const override { return image_.height() * kTwipsPerPixel; }
    void cls() override;
    // Fills the area of one colour around (x, y) — or, with `to_border`, everything up to `border` — in `fill`.
    void floodfill(double x, double y, Color fill, Color border = -1, bool to_border = false) override;

    // A new size in pixels: what was drawn stays at the top left, new room takes the back colour.
    // The user scale is kept; a scale left at its twips default follows the new size.
    void resize(int width_pixels, int height_pixels);
    const QImage& image() const { return image_; }
    // The colour of one pixel, for readers such as tests; black outside the image.
    Color pixel(int x, int y) const;
    // Called after every change of the image (the widget repaints itself).
    void on_change(std::function<void()> notify) { notify_ = std::move(notify); }

protected:
    void paint(const std::function<void(QPainter&)>& step) override;
    double device_per_twip() const override { return 1 / kTwipsPerPixel; }
    QPaintDevice* font_device() const override { return const_cast<QImage*>(&image_); }
    bool raster_ops() const override { return true; }

private:
    void changed();
    QImage image_;
    std::function<void()> notify_;
};

} // namespace platform
