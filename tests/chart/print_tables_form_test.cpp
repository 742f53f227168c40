// The printed daily price table from the real chart window headless: with the daily table in chart 2, 印刷 writes
// one PDF page holding the table below chart 1, or the table alone while chart 2 has the whole area, and leaves
// the window's table as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableWidget>
#include <filesystem>
#include <string>

#include "chart/chart_window_checks.h"
#include "chart/main_window_app.h"
#include "chart/print_form.h"
#include "platform/files.h"
#include "platform/qt/printer_canvas.h"

namespace print_tables_form_test {

using testing_support::pdfpages;
using testing_support::pdfprints;
using testing_support::printtopdf;
using testing_support::Started;

namespace {

// 株 of the table's title 【株価データ（日足）】, 始 of its heading 始値; チ of chart 1's title 【日足チャート】.
constexpr const char* kTableChar = "682A";
constexpr const char* kHeadingChar = "59CB";
constexpr const char* kChartOneChar = "30C1";

} // namespace

TEST(PrintTablesWindow, TheDailyTablePrintsBelowChartOneOrAlone)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.trigger("mnu_chart_50"); // RCI: a page of chart 1 and another chart 2, without the table
    QApplication::processEvents();
    const std::string other = printtopdf(s, s.dir.path() / "rci.pdf", true);
    EXPECT_TRUE(pdfprints(other, kChartOneChar));
    EXPECT_FALSE(pdfprints(other, kTableChar)) << "no table on another chart 2's page";

    s.trigger("mnu_chartdata_1");
    QApplication::processEvents();
    s.form->VScroll1->setValue(300);
    ASSERT_EQ(s.app.db.daily_table_pos, 300);
    QTableWidget* grid = s.form->MSFlexGrid1;
    const std::string bottom = grid->item(8, 0)->text().toStdString();
    for (bool landscape : { true, false }) {
        const std::string raw = printtopdf(s, s.dir.path() / (landscape ? "landscape.pdf" : "portrait.pdf"), landscape);
        const char* what = landscape ? "landscape" : "portrait";
        EXPECT_EQ(raw.substr(0, 5), "%PDF-") << what;
        EXPECT_EQ(pdfpages(raw), 1) << what;
        EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { chart::kPrintColourQuestion }) << what;
        EXPECT_TRUE(pdfprints(raw, kTableChar)) << what << ": the table's title";
        EXPECT_TRUE(pdfprints(raw, kHeadingChar)) << what << ": the table's headings";
        EXPECT_TRUE(pdfprints(raw, kChartOneChar)) << what << ": chart 1 above it";
        // The print leaves the screen's table where it was.
        EXPECT_EQ(s.app.db.daily_table_pos, 300) << what;
        EXPECT_EQ(s.app.registry_values.Chart2DataDefault, 1) << what;
        EXPECT_TRUE(grid->isVisible()) << what;
        EXPECT_EQ(grid->item(8, 0)->text().toStdString(), bottom) << what;
    }

    // Enlarged, chart 2 has the page to itself: no chart 1, the table alone.
    s.trigger("view_full_2");
    QApplication::processEvents();
    ASSERT_EQ(grid->rowCount(), 27);
    const std::string raw = printtopdf(s, s.dir.path() / "enlarged.pdf", true);
    EXPECT_EQ(pdfpages(raw), 1);
    EXPECT_TRUE(pdfprints(raw, kTableChar));
    EXPECT_FALSE(pdfprints(raw, kChartOneChar)) << "chart 1 is not printed";
}

} // namespace print_tables_form_test
