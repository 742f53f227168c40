// Prints from the real chart window into a PDF file and counts the file's pages.
#pragma once

#include <filesystem>
#include <string>

#include "chart/main_window_app.h"
#include "chart/print_form.h"
#include "platform/files.h"
#include "platform/qt/printer_canvas.h"

namespace testing_support {

// The pages of a PDF file's bytes: its page objects, not the page tree.
inline int pdfpages(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

// Prints the chart window to `file`, answering the colour question with yes; returns the file's bytes.
inline std::string printedpdf(Started& s, const std::filesystem::path& file)
{
    s.form->printer_dialog = [file](QWidget*) { return platform::PrinterCanvas::pdf_printer(file); };
    s.prompter.clear();
    s.prompter.answer(platform::Answer::Yes);
    s.trigger("mnu_print_select");
    return read_bytes(file);
}

} // namespace testing_support
