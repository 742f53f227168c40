// The screen canvas on a QImage: clearing, resizing that keeps the picture, flood fill and change notices.
#include "platform/qt/qt_canvas.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// 96 dots per inch, so that a point of font size is 4/3 of a pixel as on the screen.
constexpr int kDotsPerMeter = 3780;

QImage make_image(int w, int h, Color back)
{
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(to_qcolor(back));
    return image;
}

} // namespace

QtCanvas::QtCanvas(int width_pixels, int height_pixels)
    : image_(make_image(width_pixels, height_pixels, state_.back_color))
{
    reset_scale();
}

QtCanvas::~QtCanvas() { end_painting(); }

const QImage& QtCanvas::image() const
{
    end_painting();
    return image_;
}

void QtCanvas::end_painting() const { painter_.reset(); }

void QtCanvas::changed()
{
    if (notify_)
        notify_();
}

void QtCanvas::paint(PaintStep step)
{
    const bool first = !painter_;
    if (first) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        // The painter has the image to itself (a copy taken earlier was parted from it as the painter began), so
        // its memory stays where it is until the painter ends.
        pixels_ = { reinterpret_cast<QRgb*>(image_.bits()),
            image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)), image_.width(), image_.height() };
    }
    // What one step set up goes no further than that step.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->setBrush(Qt::NoBrush);
    step(*painter_);
    if (first)
        changed();
}

void QtCanvas::cls()
{
    end_painting();
    image_.fill(to_qcolor(state_.back_color));
    state_.current_x = state_.scale_left;
    state_.current_y = state_.scale_top;
    changed();
}

void QtCanvas::resize(int width_pixels, int height_pixels)
{
    width_pixels = std::max(1, width_pixels);
    height_pixels = std::max(1, height_pixels);
    if (width_pixels == image_.width() && height_pixels == image_.height())
        return;
    end_painting();
    bool twips_scale = state_.scale_left == 0 && state_.scale_top == 0 && state_.scale_width == width_twips()
        && state_.scale_height == height_twips();
    QImage bigger = make_image(width_pixels, height_pixels, state_.back_color);
    {
        QPainter p(&bigger);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(bigger);
    if (twips_scale)
        reset_scale();
    changed();
}

Color QtCanvas::pixel(int x, int y) const
{
    end_painting();
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return 0;
    return from_qcolor(QColor(image_.pixel(x, y)));
}

void QtCanvas::floodfill(double x, double y, Color fill, Color border, bool to_border)
{
    QPoint start;
    if (!to_device(x, y, start) || !image_.rect().contains(start))
        return;
    end_painting();
    const int w = image_.width(), h = image_.height();
    auto at = [&](int px, int py) { return image_.pixel(px, py) & 0xFFFFFFu; };
    const QRgb seed = at(start.x(), start.y());
    const QRgb border_rgb = to_qcolor(border).rgb() & 0xFFFFFFu;
    auto inside = [&](int px, int py) {
        QRgb c = at(px, py);
        return to_border ? c != border_rgb : c == seed;
    };
    if (!inside(start.x(), start.y()))
        return;
    const QRgb fill_rgb = to_qcolor(fill).rgb();
    std::vector<bool> done(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), false);
    auto index = [&](int px, int py) { return static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + px; };
    std::vector<QPoint> todo { start };
    while (!todo.empty()) {
        QPoint p = todo.back();
        todo.pop_back();
        int py = p.y();
        if (done[index(p.x(), py)] || !inside(p.x(), py))
            continue;
        int left = p.x(), right = p.x();
        while (left > 0 && !done[index(left - 1, py)] && inside(left - 1, py))
            --left;
        while (right < w - 1 && !done[index(right + 1, py)] && inside(right + 1, py))
            ++right;
        for (int px = left; px <= right; ++px)
            done[index(px, py)] = true;
        // One seed per run of the rows above and below is enough: the run is widened when it is taken.
        for (int ny : { py - 1, py + 1 }) {
            if (ny < 0 || ny >= h)
                continue;
            bool in_run = false;
            for (int px = left; px <= right; ++px) {
                bool open = !done[index(px, ny)] && inside(px, ny);
                if (open && !in_run)
                    todo.emplace_back(px, ny);
                in_run = open;
            }
        }
    }
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if (done[index(px, py)])
                image_.setPixel(px, py, fill_rgb);
    changed();
}

} // namespace platform
