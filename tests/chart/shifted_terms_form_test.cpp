// Formula terms shifted back past the first bar, in the real chart window: a stock of a few days opens with the
// MACD chart of chart 2 without an error, and the daily table at its top row leaves the bars the shift cannot
// reach empty.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/kinds.h"
#include "chart/kinds/price_tables.h"
#include "config/folders.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"
#include "store/bar.h"
#include "support/db_builder.h"
#include "support/main_window_fixture.h"
#include "support/pixel_counts.h"

namespace shifted_terms_form_test {

namespace {

// The program on a folder of `days` days of IBM and the Dow index, with chart 2's kind (and the period of a table
// kind) in the registry as a former run left them, started on IBM from the command line; chart 2 fills the
// window when `enlarged`.
struct Program : testing_support::MainWindowProgram {
    explicit Program(int days, int kind, int data_period = 1, bool enlarged = false)
    {
        const std::filesystem::path data = dir.path() / "data";
        b.days(days);
        testing_support::StockBuilder& ibm = b.stock("IBM", "IBM CORP");
        for (int d = 1; d <= days; ++d) {
            const int close = 100 + (d * 7 % 23) - (d % 10 < 5 ? 0 : 11);
            ibm.bar(d, close - 1, close + 2, close - 3, close, 1000 + d);
        }
        b.stock("^DJI", "DOW").market(3);
        b.write(data);
        const std::string folder = data.string() + "/";
        platform::write_text_lines(dir.path() / "vemo.ini",
            { "[Bus]", "system_dir=" + folder, "random_dir=" + folder, "daily_random_dir=" + folder });
        app.folders.program_dir = app.folders.Vemoinidir = config::asfolder(dir.path());
        registry.set("VEMO", "Common", "Chart2Default", std::to_string(kind));
        registry.set("VEMO", "Common", "Chart2DataDefault", std::to_string(data_period));
        if (enlarged)
            registry.set("VEMO", "Common", "Chart1Hiritu", "0");
    }
    void start()
    {
        ASSERT_EQ(startmain({ chart::registerchartform }, "/IBM"), shell::StartupResult::Ready)
            << testing::PrintToString(prompter.texts());
        main->showNormal();
        main->resize(1100, 800);
        QApplication::processEvents();
    }
    chart_Form* chart() const { return qobject_cast<chart_Form*>(windows.existing("chart_Form")); }
    // The chart window's frame is a visible child window of the main window's MDI area.
    bool inarea(const chart_Form& form) const
    {
        for (QMdiSubWindow* w : main->mdiArea()->subWindowList())
            if (w->widget() == &form)
                return w->isVisible() && form.isVisible();
        return false;
    }

    testing_support::DbBuilder b;
};

// The pixels of chart 2's picture in a colour other than the one it was cleared to, and those in that colour.
struct PaneCount {
    int background = 0;
    int drawn = 0;
};
PaneCount panepixels(const chart_Form& form)
{
    const platform::QtCanvas& pane = form.Picture2->canvas();
    const QImage& image = pane.image();
    const platform::Color back = pane.state().back_color;
    PaneCount n;
    n.background = testing_support::pixelsof(pane, back);
    n.drawn = image.width() * image.height() - n.background;
    return n;
}

} // namespace

// Chart 2's default MACD chart reads its signal eight bars back (ＭＡＣＤ(5,20,-1) … ＭＡＣＤ(5,20,-8)): on a stock
// whose newest bar is its 1st, 2nd or 11th, the window opens and paints chart 2 with no message at all.
TEST(ShiftedTermWindow, TheMacdChartOpensOnAStockShorterThanItsShift)
{
    for (const int days : { 1, 2, 11 }) {
        SCOPED_TRACE("a stock of " + std::to_string(days) + " days");
        Program p(days, chart::kind_original2);
        ASSERT_NO_FATAL_FAILURE(p.start());
        chart_Form* chart = p.chart();
        ASSERT_NE(chart, nullptr);
        EXPECT_TRUE(p.inarea(*chart));
        EXPECT_TRUE(p.prompter.texts().empty()) << testing::PrintToString(p.prompter.texts());
        EXPECT_EQ(p.app.db.chart.daily_count, days);
        EXPECT_EQ(p.app.db.daily_pos, days) << "the newest bar is shown";
        EXPECT_EQ(p.app.view.chart_kind, chart::kind_original2);
        EXPECT_EQ(chart->Label[7]->text().toStdString(), "【ＭＡＣＤチャート】");
        EXPECT_TRUE(chart->Picture2->isVisible());
        const PaneCount pixels = panepixels(*chart);
        ASSERT_GT(chart->Picture2->canvas().image().width(), 100);
        EXPECT_GT(pixels.background, pixels.drawn) << "the pane was cleared to its background";
        EXPECT_GT(pixels.drawn, 20) << "chart 2 holds its frame, scale and caption";
    }
}

// The daily table with a column of 終値(-10) scrolled to its top row: the first ten bars have no value in that
// column, every later row the close ten bars before its own, and no message is shown.
TEST(ShiftedTermWindow, TheDailyTableAtItsTopLeavesTheBarsBeforeTheShiftEmpty)
{
    const int days = 60;
    Program p(days, chart::kind_pricedata, 1, true);
    ASSERT_NO_FATAL_FAILURE(p.start());
    chart_Form* chart = p.chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(p.inarea(*chart));
    ASSERT_EQ(p.app.view.chart_kind, chart::kind_pricedata);
    p.app.settings.chartdisplay.dayanalysis1 = "終値(-10)";
    p.app.settings.chartdisplay.dayanalysis2 = "ＭＡＣＤ(5,20,-8)";
    QScrollBar* scroll = chart->VScroll1;
    ASSERT_TRUE(scroll->isVisible());
    ASSERT_GT(scroll->value(), scroll->minimum()) << "the table opens at the newest bar";
    scroll->setValue(scroll->minimum());
    QApplication::processEvents();
    EXPECT_TRUE(p.prompter.texts().empty()) << testing::PrintToString(p.prompter.texts());

    // The grid's headings are its header; its row i holds data row i + 1, the bar i + 1 at the top.
    const QTableWidget* grid = chart->MSFlexGrid1;
    ASSERT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->rowCount(), chart::kEnlargedTableRows - 1);
    ASSERT_GE(grid->columnCount(), 9);
    ASSERT_EQ(grid->horizontalHeaderItem(7)->text().toStdString(), p.app.settings.chartdisplay.daykoumoku1);
    auto cell = [grid](int bar, int col) {
        const QTableWidgetItem* item = grid->item(bar - 1, col);
        return item ? item->text().toStdString() : std::string("(no cell)");
    };
    const std::vector<store::Bar> bars = p.b.bars("IBM");
    for (int bar = 1; bar <= grid->rowCount(); ++bar) {
        SCOPED_TRACE("bar " + std::to_string(bar));
        EXPECT_EQ(cell(bar, 0), platform::formatdate(p.b.date(bar)));
        const std::string shifted = bar <= 10 ? "" : chart::formulatext(bars[static_cast<std::size_t>(bar - 10)].close);
        EXPECT_EQ(cell(bar, 7), shifted);
        if (bar <= 8) {
            EXPECT_EQ(cell(bar, 8), "") << "ＭＡＣＤ(5,20,-8)";
        }
    }
}

} // namespace shifted_terms_form_test
