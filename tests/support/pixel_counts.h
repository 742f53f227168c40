// Pixel counts of a window's picture, for tests that check what was painted and not only what was recorded.
#pragma once

#include <QColor>
#include <QImage>

#include "platform/canvas.h"
#include "platform/qt/qt_canvas.h"

namespace testing_support {

// The pixels of the picture in exactly that colour (alpha ignored).
inline int pixelsof(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) | 0xFF000000u) == colour.rgb();
    return n;
}

// The pixels of a picture box's image in exactly that colour.
inline int pixelsof(const platform::QtCanvas& canvas, platform::Color colour)
{
    return pixelsof(
        canvas.image(), QColor(platform::red_of(colour), platform::green_of(colour), platform::blue_of(colour)));
}

} // namespace testing_support
