// The chart window's list steps headless, in the real main window: the hidden 表示モード選択 items, the list pane
// they fill and scroll, and the stocks they show.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTableWidget>

#include "chart/kinds.h"
#include "chart/list_pane.h"
#include "chart/main_window_app.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/text_helpers.h"

namespace list_stepping_form_test {

using testing_support::cell;
using testing_support::selectedrows;
using testing_support::Started;

// Fifty entries alternate KO on odd numbers and IBM on even ones, so entry 40 is IBM and entry 39
// is KO. With 32 rows shown, the pane scrolls to the position minus 32 once the position passes
// 32.
TEST(ChartWindowLists, ConsecutiveListFillsThePaneAndKeepsTheCurrentEntryInSight)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    // A title line and a list date come before the entries. Only entry 40 carries a date of its
    // own, which the second step checks.
    std::vector<std::string> lines { "T:連続", "D:" + platform::formatdate(platform::makedate(2020, 6, 1)) };
    for (int i = 1; i <= 50; ++i)
        lines.push_back(std::string(i % 2 ? "KO" : "IBM") + ",name,," + (i == 40 ? "2021/03/01" : ""));
    platform::write_text_lines(s.dir / "serial.txt", lines);
    s.app.settings.bus.serial_file = (s.dir / "serial.txt").string();
    s.app.settings.chartaction.meigaralistshow_number = 32;

    // The first consecutive-display command on an unstarted list reads the file and stands on
    // entry 1.
    s.trigger("mnu_aftermeigaraserial");
    QTableWidget* g = s.form->MSFlexGrid_List;
    EXPECT_EQ(s.app.chart_window.list.serial_position, 1);
    EXPECT_EQ(store::removeblanks(s.app.db.cur_slot.code), "KO");
    EXPECT_TRUE(g->isVisible());
    // Fifty entries plus 45 blank rows below them, the same count the list tests take from
    // kListFillerRows.
    EXPECT_EQ(g->rowCount(), 50 + 45);
    EXPECT_EQ(cell(g, 0, 0), "KO");
    // The name column shows the master's name for KO, not the name field of the list line.
    EXPECT_EQ(cell(g, 0, 1), "COCA");
    EXPECT_EQ(cell(g, 1, 0), "IBM");
    // Row 50 is the first blank row after the last entry.
    EXPECT_EQ(cell(g, 50, 0), "");
    EXPECT_EQ(s.form->VScroll_List->maximum(), 50);
    EXPECT_EQ(s.form->VScroll_List->value(), 0);
    // The selected row is the current position minus one.
    EXPECT_EQ(selectedrows(g), (std::vector<int> { 0 }));

    // From entry 39 one step on: entry 40 stands in the pane's bottom row.
    s.app.chart_window.list.serial_position = 39;
    s.trigger("mnu_aftermeigaraserial");
    EXPECT_EQ(s.app.chart_window.list.serial_position, 40);
    EXPECT_EQ(store::removeblanks(s.app.db.cur_slot.code), "IBM");
    // 40 − 32 = 8, which leaves entry 40 in the bottom visible row.
    EXPECT_EQ(s.form->VScroll_List->value(), 8);
    EXPECT_EQ(g->verticalScrollBar()->value(), 8);
    EXPECT_EQ(selectedrows(g), (std::vector<int> { 39 }));
    // Entry 40's own date sets the mark date, and the daily position lands on the bar with that
    // date.
    EXPECT_EQ(s.app.chart_window.mark_date, platform::makedate(2021, 3, 1));
    EXPECT_EQ(
        s.app.db.chart.daily_bars[static_cast<std::size_t>(s.app.db.daily_pos)].date, platform::makedate(2021, 3, 1));

    s.trigger("mnu_beforemeigaraserial");
    EXPECT_EQ(s.app.chart_window.list.serial_position, 39);
    EXPECT_EQ(store::removeblanks(s.app.db.cur_slot.code), "KO");
    // Stepping back to entry 39 scrolls to 39 − 32 = 7.
    EXPECT_EQ(s.form->VScroll_List->value(), 7);
    EXPECT_TRUE(s.prompter.shown().empty()) << testing::PrintToString(s.prompter.texts());
}

TEST(ChartWindowLists, ComparisonPairsShowBothStocksAndTheCurrentFileListStepsOn)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    platform::write_text_lines(
        s.dir / "compare.txt", { "T:比較", "IBM,I,KO,K,2020/06/01,2020/06/02", "KO,K,^DJI,D,2020/07/01,2020/07/02" });
    s.app.settings.bus.comp_file = (s.dir / "compare.txt").string();
    const int kind = s.app.view.chart_kind;
    // The starting kind must not be a two-stock kind, so the later check shows that the comparison
    // step leaves it as it was.
    ASSERT_FALSE(chart::twostockkind(kind));

    s.trigger("mnu_aftermeigaracomp");
    QTableWidget* g = s.form->MSFlexGrid_List;
    EXPECT_EQ(s.app.chart_window.list.comp_mode, 1);
    EXPECT_EQ(s.app.chart_window.list.compare_position, 1);
    EXPECT_EQ(store::removeblanks(s.app.db.cur_slot.code), "IBM");
    EXPECT_EQ(store::removeblanks(s.app.db.second_slot.code), "KO");
    EXPECT_EQ(s.app.view.chart_kind, kind) << "the chart kind stays as it was";
    // Each pair takes two rows: two pairs plus 23 blank pairs.
    EXPECT_EQ(g->rowCount(), (2 + 23) * 2);
    EXPECT_EQ(cell(g, 0, 0), "IBM");
    EXPECT_EQ(cell(g, 1, 0), "KO");
    // The second row of a pair holds the second stock and the second date.
    EXPECT_EQ(cell(g, 1, 2), "2020/06/02");
    EXPECT_EQ(selectedrows(g), (std::vector<int> { 0, 1 }));

    // This command steps whichever list is in use. With comp_mode at 1 it moves to pair 2, which
    // selects rows 2 and 3.
    s.trigger("mnu_aftermeigaraserialchart");
    EXPECT_EQ(s.app.chart_window.list.compare_position, 2);
    EXPECT_EQ(store::removeblanks(s.app.db.cur_slot.code), "KO");
    EXPECT_EQ(store::removeblanks(s.app.db.second_slot.code), "^DJI");
    EXPECT_EQ(selectedrows(g), (std::vector<int> { 2, 3 }));
    EXPECT_TRUE(s.prompter.shown().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace list_stepping_form_test
