// The daily price table in the real chart window: shown in MSFlexGrid1 in chart 2's place and moved by VScroll1.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

#include "chart/kinds/price_tables.h"
#include "chart/main_window_app.h"
#include "platform/date.h"
#include "platform/qt/picture_box.h"

namespace price_tables_form_test {

using testing_support::Started;

namespace {

// Returns the cell's text, or "(no item)" where the grid holds no item, so a missing cell fails
// the comparison with a readable value instead of dereferencing null.
std::string text(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text().toStdString() : std::string("(no item)");
}

// Formats the daily bar at index bar in the same way the date column shows it, so rows can be
// compared by bar number.
std::string date(const App& app, int bar)
{
    return platform::formatdate(app.db.chart.daily_bars[static_cast<std::size_t>(bar)].date);
}

} // namespace

TEST(PriceTableWindow, TheDailyTableFillsTheGridAndFollowsTheScrollBar)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    // After this menu action the assertions below expect the table's position at bar 400.
    s.trigger("mnu_chartdata_1");
    QTableWidget* grid = s.form->MSFlexGrid1;
    ASSERT_TRUE(grid->isVisible());
    EXPECT_TRUE(s.form->VScroll1->isVisible());
    EXPECT_FALSE(s.form->Picture2->isVisible());
    ASSERT_EQ(grid->columnCount(), 10);
    ASSERT_EQ(grid->rowCount(), 9) << "nine data rows under the header while chart 1 shares the area";
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text().toStdString(), "年月日");
    EXPECT_EQ(grid->horizontalHeaderItem(6)->text().toStdString(), "出来高");
    // Rows 0 to 8 hold bars 392 to 400: the bottom row is the position, and each row above it is
    // one bar older, so the top row is 400 − 8.
    EXPECT_EQ(text(grid, 8, 0), date(s.app, 400)) << "the newest bar in the bottom row";
    EXPECT_EQ(text(grid, 0, 0), date(s.app, 392));
    EXPECT_EQ(text(grid, 8, 4), chart::pricetext(s.app.db.chart.daily_bars[400].close));
    // The page step equals the number of visible data rows, so one page moves the table by its own
    // height.
    EXPECT_EQ(s.form->VScroll1->pageStep(), 9);
    EXPECT_EQ(s.form->windowTitle().toStdString().rfind("チャート銘柄：", 0), 0u);
    EXPECT_EQ(grid->item(8, 0)->textAlignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(grid->item(8, 3)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(grid->item(8, 9)->isSelected()) << "the bottom row stays selected";
    EXPECT_GT(grid->columnWidth(6), grid->columnWidth(0)) << "the volume column is the widest";
    EXPECT_GT(grid->columnWidth(0), grid->columnWidth(1));

    // The user's move of the scroll bar scrolls the table and chart 1 with it.
    s.form->VScroll1->setValue(300);
    // The check follows setValue with no event processing, so the handler stores the position and
    // refills the grid during the call.
    EXPECT_EQ(s.app.db.daily_table_pos, 300);
    EXPECT_EQ(text(grid, 8, 0), date(s.app, 300));
    EXPECT_EQ(text(grid, 0, 0), date(s.app, 292));
    EXPECT_TRUE(grid->isVisible());

    // Enlarged, chart 2 holds 27 rows of bars.
    s.trigger("view_full_2");
    // Handles the events queued by enlarging chart 2 before the new row count is read.
    QApplication::processEvents();
    EXPECT_EQ(grid->rowCount(), 27);
    // The bottom row (26) still shows the stored position, so enlarging keeps the position and
    // adds older rows above it.
    EXPECT_EQ(text(grid, 26, 0), date(s.app, s.app.db.daily_table_pos));
    EXPECT_EQ(s.form->VScroll1->pageStep(), 27);
    // The prompter records each message shown; an empty list means no dialog appeared during any
    // step.
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// The spread table of the Dow beside IBM, chosen through the chart-kind menu.
TEST(PriceTableWindow, TheSpreadTableNamesBothStocks)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    // Set before the trigger so the spread table finds ^DJI; its heading then shows the stock's
    // name, DOW, and the caption gives both name and code.
    s.app.chart_window.second_code_input = "^DJI";
    s.trigger("mnu_chart_940");
    QTableWidget* grid = s.form->MSFlexGrid1;
    ASSERT_TRUE(grid->isVisible());
    EXPECT_FALSE(s.form->Picture2->isVisible());
    ASSERT_EQ(grid->columnCount(), 8);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text().toStdString(), "IBM");
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text().toStdString(), "DOW");
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text().toStdString(), "さや");
    // The spread table's bottom row follows daily_pos rather than daily_table_pos.
    EXPECT_EQ(text(grid, 8, 0), date(s.app, s.app.db.daily_pos));
    EXPECT_EQ(s.form->windowTitle().toStdString(), "チャート銘柄：IBM(IBM)－DOW(^DJI)");
    EXPECT_EQ(s.form->Label[7]->text().toStdString(), "【さや株価データ】");
    EXPECT_EQ(s.form->Label[6]->text().toStdString(), "他市場");
    EXPECT_EQ(s.app.view.chart_kind, 940);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace price_tables_form_test
