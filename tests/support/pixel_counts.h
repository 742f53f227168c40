// Pixel counts of a window's picture, for tests that check what was painted and not only what was recorded.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <set>

#include "platform/canvas.h"
#include "platform/qt/qt_canvas.h"

namespace testing_support {

// The part of the picture a count looks at: `area` within it, or all of it when `area` is empty.
inline QRect countedarea(const QImage& image, QRect area)
{
    return area.isNull() ? image.rect() : area.intersected(image.rect());
}

// The pixels of the picture (or of `area` of it) in exactly that colour (alpha ignored).
inline int pixelsof(const QImage& image, QColor colour, QRect area = {})
{
    const QRect counted = countedarea(image, area);
    int n = 0;
    for (int y = counted.top(); y <= counted.bottom(); ++y)
        for (int x = counted.left(); x <= counted.right(); ++x)
            n += (image.pixel(x, y) | 0xFF000000u) == colour.rgb();
    return n;
}

// The pixels of a picture box's image in exactly that colour.
inline int pixelsof(const platform::QtCanvas& canvas, platform::Color colour)
{
    return pixelsof(
        canvas.image(), QColor(platform::red_of(colour), platform::green_of(colour), platform::blue_of(colour)));
}

// How many colours the picture (or `area` of it) shows (alpha ignored): 1 where nothing is drawn on its ground.
inline int colourcount(const QImage& image, QRect area = {})
{
    const QRect counted = countedarea(image, area);
    std::set<QRgb> colours;
    for (int y = counted.top(); y <= counted.bottom(); ++y)
        for (int x = counted.left(); x <= counted.right(); ++x)
            colours.insert(image.pixel(x, y) | 0xFF000000u);
    return static_cast<int>(colours.size());
}

} // namespace testing_support
