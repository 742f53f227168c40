// Printing the real chart window headless to a PDF file, and counting the pages of such a file.
#pragma once

#include <filesystem>
#include <string>

#include "chart/main_window_app.h"
#include "platform/qt/printer_canvas.h"
#include "support/temp_dir.h"

namespace testing_support {

inline int pdfpages(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

// Prints the chart window to `file` in colour (the colour question answered yes); returns the file's bytes.
inline std::string printed(Started& s, const std::filesystem::path& file)
{
    s.form->printer_dialog = [file](QWidget*) { return platform::PrinterCanvas::pdf_printer(file); };
    s.prompter.clear();
    s.prompter.answer(platform::Answer::Yes);
    s.trigger("mnu_print_select");
    return read_bytes(file);
}

} // namespace testing_support
