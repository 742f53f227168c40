// What the window tests read back from a pane's picture and a printed PDF.
#pragma once

#include <QColor>
#include <QImage>
#include <cstddef>
#include <string>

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

// The pages of a PDF's bytes: its page objects, not the page tree.
inline int pdfpages(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

} // namespace testing_support
