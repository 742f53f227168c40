// The daily and monthly composite charts in the real chart window headless: shown in the lower pane from the
// chart menus and printed on the one page below chart 1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/kinds.h"
#include "chart/main_window_app.h"
#include "chart/print_form.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/printer_canvas.h"
#include "store/bar.h"

using testing_support::Started;

namespace {

int pixelsof(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) | 0xFF000000u) == colour.rgb();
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

std::vector<platform::Currency> compositevalues(const chart::WindowState& w)
{
    return { w.complex_value1, w.complex_value2, w.complex_value3, w.complex_value4, w.complex_value5,
        w.complex_value6 };
}

} // namespace

// The daily composite chart (840) and the monthly chart's composite sub-chart draw their titles, lines and
// candles into Picture2; each prints onto the one page with chart 1, leaving veawday, the positions and the
// legend values as the screen left them.
TEST(CompositeChartWindow, BothCompositeChartsShowInTheLowerPaneAndPrint)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.trigger("mnu_chart_50"); // RCI: no print twin yet, so its print is chart 1 alone
    QApplication::processEvents();
    const std::string alone = printed(s, s.dir.path() / "alone.pdf");
    ASSERT_EQ(pdfpages(alone), 1);

    struct Case {
        const char* name;
        int kind;
        const char* title;
    } cases[] = {
        { "daily", chart::kind_complex, "【２５日移動平均チャート】" },
        { "monthly", chart::kind_monthly, "【６月移動平均チャート】" },
    };
    for (const Case& c : cases) {
        if (c.kind == chart::kind_complex) {
            s.form->mnu_chart_Click(chart::kind_complex);
        } else {
            s.form->mnu_chart_Click(chart::kind_monthly);
            s.form->mnu_mchartsubchart_Click(3);
        }
        QApplication::processEvents();
        ASSERT_EQ(s.app.view.chart_kind, c.kind) << c.name;
        EXPECT_EQ(s.form->Label[7]->text().toStdString(), c.title) << c.name;
        EXPECT_TRUE(s.form->Picture2->isVisible()) << c.name;
        const QImage& pane = s.form->Picture2->canvas().image();
        ASSERT_GT(pane.width(), 100) << c.name;
        EXPECT_GT(pixelsof(pane, QColor(0, 255, 0)), 20) << c.name << ": line 1 in its green";
        EXPECT_GT(pixelsof(pane, QColor(255, 0, 0)) + pixelsof(pane, QColor(0, 255, 255)), 20)
            << c.name << ": the candles in the rising and falling colours";
        EXPECT_NE(s.app.chart_window.complex_value1, store::kNoValueCurrency) << c.name;

        const std::vector<platform::Currency> values = compositevalues(s.app.chart_window);
        const int veawday = s.app.settings.chartaction.veawday;
        const int daily_pos = s.app.db.daily_pos;
        const int monthly_pos = s.app.db.monthly_pos;
        const std::string pdf = printed(s, s.dir.path() / (std::string(c.name) + ".pdf"));
        EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { chart::kPrintColourQuestion }) << c.name;
        EXPECT_EQ(pdfpages(pdf), 1) << c.name;
        EXPECT_GT(pdf.size(), alone.size() + 1000) << c.name << ": chart 2 is on the page";
        EXPECT_EQ(compositevalues(s.app.chart_window), values) << c.name << ": the legend values stay the screen's";
        EXPECT_EQ(s.app.settings.chartaction.veawday, veawday) << c.name;
        EXPECT_EQ(s.app.db.daily_pos, daily_pos) << c.name;
        EXPECT_EQ(s.app.db.monthly_pos, monthly_pos) << c.name;
        EXPECT_EQ(s.app.view.chart_kind, c.kind) << c.name;
    }
}
