// The user-formula charts in the real chart window, opened through the main window on a generated data folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <filesystem>
#include <string>

#include "analysis/graph_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/chart_window_checks.h"
#include "chart/kinds.h"
#include "config/folders.h"
#include "lists/input_brand_form.h"
#include "lists/mnu_form.h"
#include "platform/files.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"
#include "support/db_builder.h"
#include "support/main_window_fixture.h"

namespace original_charts_form_test {

namespace {

// The program on 300 days of one stock whose close swings, started on it from the command line.
struct Program : testing_support::MainWindowProgram {
    // Builds the data folder and the settings file that point at it. Nothing starts here:
    // `start()` launches the program on them.
    Program()
    {
        const std::filesystem::path data = dir.path() / "data";
        testing_support::DbBuilder b;
        b.days(300);
        testing_support::StockBuilder& s = b.stock("IBM", "IBMCORP");
        for (int d = 1; d <= 300; ++d) {
            // The close rises in steps of 7 modulo 23 and drops by 11 in the second half of every
            // 50 days, so it stays between 89 and 122. For example, day 1 gives 100 + 7 = 107 and
            // day 30 gives 100 + 3 − 11 = 92.
            const int close = 100 + (d * 7 % 23) - (d % 50 < 25 ? 0 : 11);
            s.bar(d, close - 1, close + 2, close - 3, close, 1000 + d);
        }
        b.stock("^DJI", "DOW").market(3);
        b.write(data);
        const std::string folder = data.string() + "/";
        // All three folder keys name the same data folder, so every lookup the start-up makes
        // resolves to the bars just written.
        platform::write_text_lines(dir.path() / "vemo.ini",
            { "[Bus]", "system_dir=" + folder, "random_dir=" + folder, "daily_random_dir=" + folder });
        // Both folders are set to the temp directory that holds `vemo.ini`, so the program reads
        // this file and no other.
        app.folders.program_dir = app.folders.Vemoinidir = config::asfolder(dir.path());
    }
    void start()
    {
        // Registers the chart, menu, picker and graph forms and starts on IBM as if from the
        // command line. A failure prints what the prompter showed. The ASSERT only returns from
        // `start`, so the test wraps the call in `ASSERT_NO_FATAL_FAILURE`.
        ASSERT_EQ(startmain({ chart::registerchartform, lists::registermnuform, lists::registerpickerforms,
                                analysis::registergraphform },
                      "/IBM"),
            shell::StartupResult::Ready)
            << testing::PrintToString(prompter.texts());
        main->showNormal();
        // A normal-sized 1100 × 800 window gives Picture2 a real width, which the test checks is
        // over 100 pixels before counting line colours.
        main->resize(1100, 800);
        QApplication::processEvents();
    }
    // `qobject_cast` gives null when no chart window is registered, so each test asserts the
    // pointer before using it.
    chart_Form* chart() const { return qobject_cast<chart_Form*>(windows.existing("chart_Form")); }
};

TEST(OriginalChartWindow, ChoosingAUserFormulaChartDrawsItsLinesInTheLowerPane)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    chart_Form* chart = p.chart();
    ASSERT_NE(chart, nullptr);
    struct Case {
        int kind;
        const char* title;
        QColor line1, line2;
    } cases[] = {
        { chart::kind_original1, "【サイコロジカルライン】", QColor(0, 255, 0), QColor() },
        { chart::kind_original2, "【ＭＡＣＤチャート】", QColor(0, 255, 0), QColor(255, 255, 0) },
    };
    for (const Case& c : cases) {
        chart->mnu_chart_Click(c.kind);
        // Lets the queued repaint run so that Picture2's canvas holds the new chart before its
        // pixels are read.
        QApplication::processEvents();
        EXPECT_EQ(p.app.view.chart_kind, c.kind);
        // Label 7 carries the chart's title.
        EXPECT_EQ(chart->Label[7]->text().toStdString(), c.title);
        EXPECT_TRUE(chart->Picture2->isVisible());
        const QImage& pane = chart->Picture2->canvas().image();
        ASSERT_GT(pane.width(), 100);
        // Counts the pixels of exactly this colour. More than 50 counts as a drawn line, not a
        // stray dot. An invalid `QColor` marks a chart whose second line is not checked.
        EXPECT_GT(testing_support::pixelsof(pane, c.line1), 50) << c.kind << ": line 1 drawn";
        if (c.line2.isValid()) {
            EXPECT_GT(testing_support::pixelsof(pane, c.line2), 50) << c.kind << ": line 2 drawn";
        }
        EXPECT_NE(p.app.chart_window.original1_value1, store::kNoValueCurrency);
    }
}

} // namespace

} // namespace original_charts_form_test
