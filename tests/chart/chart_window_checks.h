// Checks on the real chart window that several window tests make: the pixels of a colour in a picture,
// and a print of the window to a PDF file with the pages it holds.
#pragma once

#include <QColor>
#include <QImage>
#include <filesystem>
#include <string>

#include "chart/main_window_app.h"
#include "platform/files.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/printer_canvas.h"
#include "support/pdf_file.h"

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

// How many pixels of chart 2's picture have this colour.
inline int pane2pixels(const chart_Form& form, platform::Color color)
{
    return pixelsof(form.Picture2->canvas().image(),
        QColor(platform::red_of(color), platform::green_of(color), platform::blue_of(color)));
}

// Prints the chart window through 印刷 to `file`, on a sheet upright or on its side, answering the colour question
// Yes; returns the file's bytes.
inline std::string printtopdf(Started& s, const std::filesystem::path& file, bool landscape = false)
{
    s.form->printer_dialog
        = [file, landscape](QWidget*) { return platform::PrinterCanvas::pdf_printer(file, landscape); };
    s.prompter.clear();
    s.prompter.answer(platform::Answer::Yes);
    s.trigger("mnu_print_select");
    return read_bytes(file);
}

} // namespace testing_support
