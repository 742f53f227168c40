// QtCanvas: the picture box's retained image (AutoRedraw), drawn at any time and shown by a PictureBox widget.
#pragma once

#include <functional>
#include <memory>

#include <QImage>

#include "platform/qt/painter_canvas.h"

namespace platform {

class QtCanvas final : public PainterCanvas {
public:
    // An image of that many pixels (at least 1 × 1) in the back colour, at 96 dots per inch.
    QtCanvas(int width_pixels = 1, int height_pixels = 1);
    ~QtCanvas() override;
    // The painter that stays open between steps points at this object's image.
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    double width_twips() const override { return image_.width() * kTwipsPerPixel; }
    double height_twips() const override { return image_.height() * kTwipsPerPixel; }
    void cls() override;
    // Fills the area of one colour around (x, y) — or, with `to_border`, everything up to `border` — in `fill`.
    void floodfill(double x, double y, Color fill, Color border = -1, bool to_border = false) override;

    // A new size in pixels: what was drawn stays at the top left, new room takes the back colour.
    // The user scale is kept; a scale left at its twips default follows the new size.
    void resize(int width_pixels, int height_pixels);
    // The picture as drawn so far; drawing afterwards leaves a copy taken from it as it was.
    const QImage& image() const;
    // The colour of one pixel, for readers such as tests; black outside the image.
    Color pixel(int x, int y) const;
    // Called after every change of the image (the widget repaints itself).
    // A run of drawing steps sends one notice, after its first step: the widget reads the image before it shows
    // it, and the next step after a read starts a new run.
    void on_change(std::function<void()> notify) { notify_ = std::move(notify); }

protected:
    void paint(PaintStep step) override;
    double device_per_twip() const override { return 1 / kTwipsPerPixel; }
    QPaintDevice* font_device() const override { return const_cast<QImage*>(&image_); }
    bool raster_ops() const override { return true; }
    const ImagePixels* own_pixels() const override { return painter_ ? &pixels_ : nullptr; }

private:
    void changed();
    // Ends the run of drawing steps, so that the image may be read, copied or changed in another way.
    void end_painting() const;
    QImage image_;
    std::function<void()> notify_;
    // Open from the first drawing step of a run to the next read of the image: opening a painter costs more
    // than most steps draw.
    mutable std::unique_ptr<QPainter> painter_;
    // The image's pixels as the open painter draws them.
    ImagePixels pixels_;
};

} // namespace platform
