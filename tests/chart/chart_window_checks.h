// Checks on the real chart window that several window tests make: the pixels of a colour in chart 2's picture,
// and a print of the window to a PDF file with the pages it holds.
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <filesystem>
#include <string>

#include "chart/main_window_app.h"
#include "platform/files.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/printer_canvas.h"

namespace testing_support {

// How many pixels of chart 2's picture have this colour.
inline int pane2pixels(const chart_Form& form, platform::Color color)
{
    const QImage& pane = form.Picture2->canvas().image();
    const QRgb wanted = QColor(platform::red_of(color), platform::green_of(color), platform::blue_of(color)).rgb();
    int n = 0;
    for (int y = 0; y < pane.height(); ++y)
        for (int x = 0; x < pane.width(); ++x)
            n += (pane.pixel(x, y) | 0xFF000000u) == wanted;
    return n;
}

// The pages of a PDF file's bytes.
inline int pdfpages(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

// Prints the chart window through 印刷 to `file`, answering the colour question Yes; returns the file's bytes.
inline std::string printtopdf(Started& s, const std::filesystem::path& file)
{
    s.form->printer_dialog = [file](QWidget*) { return platform::PrinterCanvas::pdf_printer(file); };
    s.prompter.clear();
    s.prompter.answer(platform::Answer::Yes);
    s.trigger("mnu_print_select");
    return read_bytes(file);
}

// The page of chart 1 alone, printed to `file` under a chart kind without a print twin (the composite chart),
// for a print of chart 2 to be measured against; returns the file's bytes.
inline std::string chartonealone(Started& s, const std::filesystem::path& file)
{
    s.trigger("mnu_chart_840");
    QApplication::processEvents();
    return printtopdf(s, file);
}

} // namespace testing_support
