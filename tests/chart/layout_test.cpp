// The chart window layout: the worked example, the split and list-pane variants, early stops and wide windows.
#include <gtest/gtest.h>

#include "chart/layout.h"

namespace layout_test {

using chart::ChartLayout;
using chart::LayoutInput;
using chart::Rect;
using platform::Currency;

namespace {

// The small worked example: a 960 × 640 inner area, a toolbar 32 high, the split at 0.5, the list pane on.
LayoutInput example()
{
    // The expected numbers below fit a pane unit u of (640 − 32) / 32 = 19. The list pane is 10.5
    // u wide, with 4 u between the list pane and the charts.
    LayoutInput in;
    in.inner_width = 960;
    in.inner_height = 640;
    in.toolbar_height = 32;
    in.toolbar_check = 1;
    in.chart1_hiritu = Currency::from_double(0.5);
    in.chart_gap_ratio = Currency::from_double(0.05);
    in.chart_list = true;
    // The list row height below is the list grid's height of 592.8 divided over these 32 rows:
    // 18.525, rounded to 19.
    in.meigaralistshow_number = 32;
    return in;
}

struct RectCase {
    const char* name;
    Rect got;
    Rect expected;
};

// Each edge is compared within 1e-4, because the rectangles come from fractional multiples of the
// unit, such as 1.6 × 19 = 30.4.
void check_rects(const std::vector<RectCase>& cases)
{
    for (const auto& k : cases) {
        EXPECT_NEAR(k.got.left, k.expected.left, 1e-4) << k.name << " left";
        EXPECT_NEAR(k.got.top, k.expected.top, 1e-4) << k.name << " top";
        EXPECT_NEAR(k.got.width, k.expected.width, 1e-4) << k.name << " width";
        EXPECT_NEAR(k.got.height, k.expected.height, 1e-4) << k.name << " height";
    }
}

// A short way to write a fractional split or gap ratio as a Currency.
Currency share(double v) { return Currency::from_double(v); }

} // namespace

TEST(ChartLayout, WorkedExample)
{
    ChartLayout o = chart::chartlayout(example());
    ASSERT_TRUE(o.placed);
    EXPECT_EQ(o.toolbar_height, 32);
    EXPECT_EQ(o.pane_unit, 19);
    // 10.5 × 19 = 199.5, which rounds half to even to 200. The wide-window test gets 10.5 × 450 =
    // 4725 exactly.
    EXPECT_EQ(o.list_pane_width, 200) << "199.5 goes to the even neighbour";
    // 960 − 200 − 4 × 19 = 684. This is the width the labels of each row share out.
    EXPECT_EQ(o.chart_width, 684);
    // This fits the status width over 1500: 960 / 1500 = 0.64.
    EXPECT_NEAR(o.status_font_size, 0.64, 1e-12);
    // Row labels are 1.6 u = 30.4 high. Label2 starts 4 u right of the list pane, at 276, and
    // takes 0.3 of 684 = 205.2. Label3 takes 0.4 = 273.6, and Label4 and Label5 take 0.2 = 136.8
    // each. Label5 starts at 276 + 0.8 × 684 = 823.2.
    check_rects({
        { "Label0", o.labels[0].rect, { 0, 32, 200, 15.2 } },
        { "Label1", o.labels[1].rect, { 200, 32, 171, 30.4 } },
        { "Label2", o.labels[2].rect, { 276, 32, 205.2, 30.4 } },
        { "Label3", o.labels[3].rect, { 481.2, 32, 273.6, 30.4 } },
        { "Label4", o.labels[4].rect, { 754.8, 32, 136.8, 30.4 } },
        { "Label5", o.labels[5].rect, { 823.2, 32, 136.8, 30.4 } },
        { "Label6", o.labels[6].rect, { 200, 336, 171, 30.4 } },
        { "Label7", o.labels[7].rect, { 276, 336, 205.2, 30.4 } },
        { "Label8", o.labels[8].rect, { 481.2, 336, 273.6, 30.4 } },
        { "Label9", o.labels[9].rect, { 754.8, 336, 68.4, 30.4 } },
        { "Label10", o.labels[10].rect, { 823.2, 336, 136.8, 30.4 } },
        { "Label11", o.labels[11].rect, { 618, 336, 150.48, 30.4 } },
        { "Label12", o.labels[12].rect, { 481.2, 336, 342, 30.4 } },
        { "Picture1", o.pictures[0], { 200, 62.4, 760, 273.6 } },
        { "Picture2", o.pictures[1], { 200, 366.4, 760, 273.6 } },
        { "Picture3", o.pictures[2], { 268.4, 62.4, 136.8, 254.6 } },
        { "Picture4", o.pictures[3], { 268.4, 366.4, 136.8, 254.6 } },
        { "MSFlexGrid1 fitted to whole rows", o.grid1, { 276, 366.4, 647.9, 255 } },
        { "VScroll1", o.vscroll1, { 925.8, 366.4, 19, 255 } },
        { "MSFlexGrid_List", o.list_grid, { 0, 47.2, 200.0 / 7 * 6, 592.8 } },
        { "VScroll_List", o.list_scroll, { 200.0 / 7 * 6, 47.2, 200.0 / 7, 592.8 } },
    });
    // The row count and row height go with grid1's height of 255 above, which is fitted to whole
    // rows rather than following Picture4's 254.6.
    EXPECT_EQ(o.grid1_rows, 10);
    EXPECT_EQ(o.grid1_row_height, 25);
    // The columns are 3 u = 57 and 6 u = 114; the third column gets no width.
    EXPECT_EQ(o.list_col_widths, (std::array<int, 3> { 57, 114, 0 }));
    EXPECT_EQ(o.list_row_height, 19);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(o.labels[static_cast<std::size_t>(i)].font_size, 2) << "Label" << i;
    EXPECT_EQ(o.pane_font_size, 2);
    EXPECT_EQ(o.list_font_size, 2);
    EXPECT_TRUE(o.list_visible && o.row1_visible && o.row2_visible && o.picture1_visible && o.picture2_visible);
    // Status panel texts are padded with spaces. Panel 0 is 15 spaces, and panel 7 is its text
    // followed by 11 spaces.
    EXPECT_EQ(o.status_panels[0], std::string(15, ' '));
    EXPECT_EQ(o.status_panels[7], "前日比" + std::string(11, ' '));
}

TEST(ChartLayout, SplitListPaneAndToolbarVariants)
{
    struct Case {
        const char* name;
        Currency c;
        bool list;
        int toolbar_check;
        bool row1, row2, list_visible;
        int unit, chart_width, grid_rows, grid_row_height;
        Rect picture1, picture2, label2, label6, grid1;
    };
    // With the list pane off, everything moves left by 200 and the chart width grows to 960 − 76 =
    // 884. At split 1 the second row collapses to height 0 at the bottom edge, 640. At split 0,
    // Label6 moves up to the toolbar's edge at 32. At 0.7, Label6 sits at 32 + 0.7 × 608 = 457.6.
    // With the toolbar hidden, the unit is 640 / 32 = 20, the list pane is 210 and the chart width
    // is 960 − 210 − 80 = 670.
    const Case cases[] = {
        { "list pane off: charts from the left edge, captions keep 4u", share(0.5), false, 1, true, true, false, 19,
            884, 10, 25, { 0, 62.4, 960, 273.6 }, { 0, 366.4, 960, 273.6 }, { 76, 32, 265.2, 30.4 },
            { 0, 336, 221, 30.4 }, { 76, 366.4, 847.9, 255 } },
        { "chart 1 only", share(1), true, 1, true, false, true, 19, 684, 10, 0, { 200, 62.4, 760, 577.6 },
            { 200, 640, 760, 0 }, { 276, 32, 205.2, 30.4 }, { 200, 640, 171, 30.4 }, { 276, 640, 647.9, 0 } },
        { "chart 2 only", share(0), true, 1, false, true, true, 19, 684, 28, 20, { 200, 62.4, 760, 0 },
            { 200, 62.4, 760, 577.6 }, { 276, 32, 205.2, 30.4 }, { 200, 32, 171, 30.4 }, { 276, 62.4, 647.9, 564 } },
        { "chart 1 at 0.7", share(0.7), true, 1, true, true, true, 19, 684, 10, 13, { 200, 62.4, 760, 395.2 },
            { 200, 488, 760, 152 }, { 276, 32, 205.2, 30.4 }, { 200, 457.6, 171, 30.4 }, { 276, 488, 647.9, 132.6 } },
        { "toolbar hidden", share(0.5), true, 0, true, true, true, 20, 670, 10, 27, { 210, 32, 750, 288 },
            { 210, 352, 750, 288 }, { 290, 0, 201, 32 }, { 210, 320, 167.5, 32 }, { 290, 352, 632, 275.4 } },
    };
    for (const auto& k : cases) {
        // Each case starts from the worked example and changes only the split, the list pane and
        // the toolbar check.
        LayoutInput in = example();
        in.chart1_hiritu = k.c;
        in.chart_list = k.list;
        in.toolbar_check = k.toolbar_check;
        ChartLayout o = chart::chartlayout(in);
        ASSERT_TRUE(o.placed) << k.name;
        // A toolbar_check of 1 shows the toolbar; 0 hides it.
        EXPECT_EQ(o.toolbar_visible, k.toolbar_check == 1) << k.name;
        EXPECT_EQ(o.row1_visible, k.row1) << k.name;
        // Each picture's visibility is tied to its row's.
        EXPECT_EQ(o.picture1_visible, k.row1) << k.name;
        EXPECT_EQ(o.row2_visible, k.row2) << k.name;
        EXPECT_EQ(o.picture2_visible, k.row2) << k.name;
        EXPECT_EQ(o.list_visible, k.list_visible) << k.name;
        EXPECT_EQ(o.pane_unit, k.unit) << k.name;
        EXPECT_EQ(o.chart_width, k.chart_width) << k.name;
        EXPECT_EQ(o.grid1_rows, k.grid_rows) << k.name;
        EXPECT_EQ(o.grid1_row_height, k.grid_row_height) << k.name;
        check_rects({
            { k.name, o.pictures[0], k.picture1 },
            { k.name, o.pictures[1], k.picture2 },
            { k.name, o.labels[2].rect, k.label2 },
            { k.name, o.labels[6].rect, k.label6 },
            { k.name, o.grid1, k.grid1 },
        });
    }
}

TEST(ChartLayout, AMinimisedWindowOrOneWithoutRoomStopsAfterTheToolbar)
{
    struct Case {
        const char* name;
        bool minimized;
        double height;
    };
    const Case cases[] = {
        { "minimised", true, 640 },
        { "no room below the toolbar", false, 32 },
        { "less than the toolbar", false, 10 },
    };
    // Each case keeps chart 1 only, so the test can see that visibility is still set after the
    // early stop.
    for (const auto& k : cases) {
        LayoutInput in = example();
        in.minimized = k.minimized;
        in.inner_height = k.height;
        in.chart1_hiritu = share(1);
        ChartLayout o = chart::chartlayout(in);
        // Nothing below the toolbar is laid out, yet the toolbar keeps its height of 32 and stays
        // visible. The list stays hidden even though chart_list is on.
        EXPECT_FALSE(o.placed) << k.name;
        EXPECT_TRUE(o.toolbar_visible) << k.name;
        EXPECT_EQ(o.toolbar_height, 32) << k.name;
        EXPECT_FALSE(o.picture2_visible) << k.name << ": the visibility is still set";
        EXPECT_FALSE(o.list_visible) << k.name;
    }
}

TEST(ChartLayout, TheListPaneSelectsTheCurrentEntryOfEachList)
{
    struct Case {
        const char* name;
        chart::ListState list;
        int rows, first, last;
    };
    // For the consecutive and selected-stock lists, the row count is 45 plus the entries (30 → 75,
    // 12 → 57). For comparisons it is 46 + 2 × pairs (5 → 56). A current entry n highlights row n
    // − 1, and a current pair n highlights rows 2n − 2 to 2n − 1. With no current entry, the first
    // entry or pair is highlighted. An empty list gives −1 for both ends.
    const Case cases[] = {
        { "selected stocks at entry 4", { -1, 1, 12, 0, 0, 4, 0, 0 }, 57, 3, 3 },
        { "consecutive display at entry 1", { 0, 0, 0, 30, 0, 0, 1, 0 }, 75, 0, 0 },
        { "consecutive display without a current entry", { 0, 0, 0, 30, 0, 0, 0, 0 }, 75, 0, 0 },
        { "comparison pair 3", { 0, 1, 0, 0, 5, 0, 0, 3 }, 56, 4, 5 },
        { "comparison without a current pair", { 0, 1, 0, 0, 5, 0, 0, 0 }, 56, 0, 1 },
        { "empty consecutive display highlights nothing", { 0, 0, 0, 0, 0, 0, 0, 0 }, 45, -1, -1 },
        { "empty comparison list highlights nothing", { 0, 1, 0, 0, 0, 0, 0, 0 }, 46, -1, -1 },
    };
    for (const auto& k : cases) {
        LayoutInput in = example();
        in.list = k.list;
        ChartLayout o = chart::chartlayout(in);
        EXPECT_EQ(o.list_rows, k.rows) << k.name;
        EXPECT_EQ(o.selection_first_row, k.first) << k.name;
        EXPECT_EQ(o.selection_last_row, k.last) << k.name;
    }
    LayoutInput none = example();
    none.meigaralistshow_number = 0;
    // With 0 visible rows the divisor becomes 1, so the row height is the whole grid, 592.8
    // rounded to 593.
    EXPECT_EQ(chart::chartlayout(none).list_row_height, 593) << "no visible rows counts as one";
}

TEST(ChartLayout, WindowsWiderThan32767TwipsLayOutCorrectly)
{
    // 3,000 × 1,000 pixels.
    LayoutInput in = example();
    // 45000 is above 32767, the largest signed 16-bit value, so a step that wrapped would not give
    // these numbers. 45000 / 15 = 3000 pixels.
    in.inner_width = 45000;
    in.inner_height = 15000;
    in.toolbar_height = 600;
    ChartLayout o = chart::chartlayout(in);
    ASSERT_TRUE(o.placed);
    // (15000 − 600) / 32 = 450. The chart width is 45000 − 4725 − 4 × 450 = 38475.
    EXPECT_EQ(o.pane_unit, 450);
    EXPECT_EQ(o.list_pane_width, 4725);
    EXPECT_EQ(o.chart_width, 38475);
    // Label5 starts 16 / 20 = 0.8 of the chart width past the list pane and its 4 u margin.
    EXPECT_NEAR(o.labels[5].rect.left, 4725 + 1800 + 16.0 * 38475 / 20, 1e-6);
    // Picture1 spans from the list pane to the right edge.
    EXPECT_NEAR(o.pictures[0].width, 45000 - 4725, 1e-6);
    EXPECT_EQ(o.pane_font_size, 21) << "the unit's candidate, below the width's";
    EXPECT_EQ(o.labels[2].font_size, 27);
    // 45000 / 1500 = 30.
    EXPECT_NEAR(o.status_font_size, 30, 1e-12);
}

// A restored chart window is laid out in its own, smaller area, but the status bar still spans the main window:
// its font follows the main window's width, and everything else the window's own.
TEST(ChartLayout, ARestoredWindowsStatusBarFollowsTheMainWindowsWidth)
{
    LayoutInput own = example();
    own.inner_width = 600;
    own.inner_height = 400;
    LayoutInput restored = own;
    // status_width is set only on the restored input. Without it, the area's own width is used:
    // 600 / 1500 = 0.4. Set to 960, it gives 0.64.
    restored.status_width = 960;
    const ChartLayout a = chart::chartlayout(own);
    const ChartLayout b = chart::chartlayout(restored);
    ASSERT_TRUE(b.placed);
    EXPECT_NEAR(a.status_font_size, 0.4, 1e-12) << "without a main window's width, the area's own";
    EXPECT_NEAR(b.status_font_size, 0.64, 1e-12);
    EXPECT_EQ(b.pane_unit, a.pane_unit);
    EXPECT_EQ(b.chart_width, a.chart_width);
    // Each picture ends at the same bottom in both layouts, and none crosses the 600 × 400 area.
    // So status_width changes only the status font.
    for (std::size_t i = 0; i < b.pictures.size(); ++i) {
        EXPECT_NEAR(b.pictures[i].top + b.pictures[i].height, a.pictures[i].top + a.pictures[i].height, 1e-9) << i;
        EXPECT_LE(b.pictures[i].top + b.pictures[i].height, 400 + 1e-9) << "Picture" << i + 1 << " within the area";
        EXPECT_LE(b.pictures[i].left + b.pictures[i].width, 600 + 1e-9) << "Picture" << i + 1 << " within the area";
    }
}

} // namespace layout_test
