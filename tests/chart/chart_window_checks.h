// Checks on the real chart window that several window tests make: the pixels of a colour in a picture,
// and a print of the window to a PDF file with the pages it holds.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <filesystem>
#include <string>

#include "chart/main_window_app.h"
#include "platform/files.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/printer_canvas.h"
#include "support/pdf_file.h"
#include "support/pixel_counts.h"

namespace testing_support {

// How many pixels of chart 2's picture have this colour.
inline int pane2pixels(const chart_Form& form, platform::Color color)
{
    return pixelsof(form.Picture2->canvas(), color);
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

// The page of chart 1 alone, printed to `file` with chart 1 given the whole window (chart 2 is then left off the
// page whatever its kind), for a print of chart 2 to be measured against; returns the file's bytes.
inline std::string chartonealone(Started& s, const std::filesystem::path& file)
{
    const platform::Currency ratio = s.app.registry_values.Chart1Hiritu;
    s.app.registry_values.Chart1Hiritu = platform::Currency(1);
    const std::string pdf = printtopdf(s, file);
    s.app.registry_values.Chart1Hiritu = ratio;
    return pdf;
}

// A chart-2 kind chosen through its chart-kind menu item: chart_kind, the title in Label7, chart 2 shown with more
// than 50 pixels of `colour` and a date range in Label10.
struct ShownKind {
    const char* item;
    int kind;
    const char* title;
    platform::Color colour;
};
inline void showkind(Started& s, const ShownKind& k)
{
    s.trigger(k.item);
    QApplication::processEvents();
    ASSERT_EQ(s.app.view.chart_kind, k.kind);
    EXPECT_EQ(s.form->Label[7]->text().toStdString(), k.title);
    EXPECT_TRUE(s.form->Picture2->isVisible()) << k.kind;
    EXPECT_GT(pane2pixels(*s.form, k.colour), 50) << k.kind;
    EXPECT_FALSE(s.form->Label[10]->text().isEmpty()) << k.kind << ": the date range";
}

// The window printed to `file` as one PDF page that holds chart 2 below chart 1 (more than `alone`, chart 1's page
// by itself), with veawday as it was.
inline void printsbelowchartone(Started& s, const std::filesystem::path& file, const std::string& alone)
{
    const int veawday = s.app.settings.chartaction.veawday;
    const std::string pdf = printtopdf(s, file);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << file;
    EXPECT_EQ(pdfpages(pdf), 1) << file;
    EXPECT_GT(pdf.size(), alone.size() + 1000) << file << ": chart 2 is on the page";
    EXPECT_EQ(s.app.settings.chartaction.veawday, veawday) << file;
}

} // namespace testing_support
