// The Kagi and point-and-figure charts through the real main window headless: the chart-kind menu paints each in
// chart 2 with its title and legend, and 印刷 puts each below chart 1 on one PDF page without changing what the
// screen stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <filesystem>
#include <string>

#include "chart/kinds.h"
#include "chart/main_window_app.h"
#include "chart/print_form.h"
#include "platform/files.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/printer_canvas.h"

using testing_support::Started;

namespace {

// How many pixels of chart 2's picture have this colour.
int pixelsof(const chart_Form& form, platform::Color color)
{
    const QImage& pane = form.Picture2->canvas().image();
    const QRgb wanted = QColor(platform::red_of(color), platform::green_of(color), platform::blue_of(color)).rgb();
    int n = 0;
    for (int y = 0; y < pane.height(); ++y)
        for (int x = 0; x < pane.width(); ++x)
            n += (pane.pixel(x, y) | 0xFF000000u) == wanted;
    return n;
}

int pdfpages(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

// Prints the chart window to `file` in colour; returns the file's bytes.
std::string printed(Started& s, const std::filesystem::path& file)
{
    s.form->printer_dialog = [file](QWidget*) { return platform::PrinterCanvas::pdf_printer(file); };
    s.prompter.clear();
    s.prompter.answer(platform::Answer::Yes);
    s.trigger("mnu_print_select");
    return testing_support::read_bytes(file);
}

} // namespace

TEST(KagiPointFigureWindow, BothChartsShowAndPrintLeavingTheScreensValues)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    const auto& d = s.app.settings.chartdisplay;
    const auto& colors = s.app.settings.chartcommoncolor;
    // The reverse-watch chart prints nothing below chart 1 yet: the page of chart 1 alone.
    s.trigger("mnu_chart_140");
    QApplication::processEvents();
    const std::string alone = printed(s, s.dir.path() / "alone.pdf");
    ASSERT_EQ(pdfpages(alone), 1);

    const struct {
        const char* item;
        int kind;
        const char* title;
        platform::Color colour; // the line's or the rising marks'
    } cases[] = {
        { "mnu_chart_100", chart::kind_kagi, "【かぎ足チャート】", d.key_color },
        { "mnu_chart_170", chart::kind_pointandfigure, "【ポイント＆フィギュア】", colors.chartup_color },
    };
    for (const auto& k : cases) {
        s.trigger(k.item);
        QApplication::processEvents();
        ASSERT_EQ(s.app.view.chart_kind, k.kind);
        EXPECT_EQ(s.form->Label[7]->text().toStdString(), k.title);
        EXPECT_TRUE(s.form->Picture2->isVisible()) << k.kind;
        EXPECT_GT(pixelsof(*s.form, k.colour), 50) << k.kind;
        EXPECT_FALSE(s.form->Label[10]->text().isEmpty()) << k.kind << ": the date range";

        const chart::WindowState& w = s.app.chart_window;
        const platform::Currency kagi = w.kagi_value, pf = w.pf_value, boxsize = w.pointandfigure_boxsize;
        const int columns = w.pointandfigure_columns, boxes = w.pointandfigure_boxes;
        const int veawday = s.app.settings.chartaction.veawday;
        const std::string pdf = printed(s, s.dir.path() / (std::to_string(k.kind) + ".pdf"));
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << k.kind;
        EXPECT_EQ(pdfpages(pdf), 1) << k.kind;
        EXPECT_GT(pdf.size(), alone.size() + 1000) << k.kind << ": chart 2 is on the page";
        EXPECT_EQ(w.kagi_value, kagi) << k.kind;
        EXPECT_EQ(w.pf_value, pf) << k.kind;
        EXPECT_EQ(w.pointandfigure_columns, columns) << k.kind;
        EXPECT_EQ(w.pointandfigure_boxes, boxes) << k.kind;
        EXPECT_EQ(w.pointandfigure_boxsize, boxsize) << k.kind;
        EXPECT_EQ(s.app.settings.chartaction.veawday, veawday) << k.kind;
    }
    // What each chart stored: the Kagi line's reversals, the point-and-figure marks and their build.
    const chart::WindowState& w = s.app.chart_window;
    EXPECT_GT(w.kagi_value, platform::Currency(0));
    EXPECT_GT(w.pf_value, platform::Currency(2));
    EXPECT_GT(w.pointandfigure_columns, 1);
    EXPECT_GT(w.pointandfigure_boxes, 1);
}
