// Printing from the real chart window to a PDF file in the window tests: the page count of the file, and a print
// answered in colour.
#pragma once

#include <filesystem>
#include <string>

#include "chart/main_window_app.h"
#include "chart/print_form.h"
#include "platform/files.h"
#include "platform/qt/printer_canvas.h"

namespace testing_support {

// The pages of a PDF file's bytes.
inline int pdfpages(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

// Prints the chart window to `file` with the colour question answered Yes; returns the file's bytes.
inline std::string printedpdf(Started& s, const std::filesystem::path& file)
{
    s.form->printer_dialog = [file](QWidget*) { return platform::PrinterCanvas::pdf_printer(file); };
    s.prompter.clear();
    s.prompter.answer(platform::Answer::Yes);
    s.trigger("mnu_print_select");
    return read_bytes(file);
}

} // namespace testing_support
