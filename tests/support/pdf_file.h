// Reading back a PDF that the print wrote: its pages and the characters its fonts print.
#pragma once

#include <string>

namespace testing_support {

// The pages of a PDF: its page objects, not the page tree.
inline int pdfpages(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

// Whether a font of the PDF maps a glyph to the character with code point `hex` (four upper-case hexadecimal
// digits): the fonts' character maps name every character printed with them.
inline bool pdfprints(const std::string& pdf, const std::string& hex)
{
    return pdf.find("<" + hex + ">") != std::string::npos;
}

} // namespace testing_support
