// chartlayout: the chart window's geometry — caption rows, panes, data table and list pane — from the window's size.
#pragma once

#include <array>
#include <string>

#include "platform/currency.h"

namespace chart {

using platform::Currency;

// The current stock list as the list pane shows it (the selected-stocks, consecutive-display or comparison list).
struct ListState {
    int personal_mode = 0; // -1: the selected-stocks list
    int comp_mode = 0; // otherwise 0: the consecutive-display list, else the comparison list
    int per_count = 0; // entries of each list
    int serial_count = 0;
    int compare_count = 0; // pairs
    int personal_position = 0; // 1-based current entries, 0 = none
    int serial_position = 0;
    int compare_position = 0;
};

// What the layout reads. Lengths are twips of the area the window is laid out in: the main window's inner area
// while the window fills it (maximised), or the window's own client area while it is restored.
struct LayoutInput {
    double inner_width = 0;
    double inner_height = 0;
    // The main window's inner width, which its status bar spans whatever the chart window's size; 0: inner_width.
    double status_width = 0;
    bool minimized = false;
    double toolbar_height = 0; // the toolbar's own height when shown
    int toolbar_check = 1; // 1: the toolbar is shown
    Currency chart1_hiritu = Currency::from_raw(5000); // share of caption row 1 and chart 1
    Currency chart_gap_ratio = Currency::from_raw(500); // share of each caption row
    bool chart_list = true; // the list pane is shown
    int meigaralistshow_number = 32; // list rows visible at once
    ListState list;
};

struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

struct PlacedLabel {
    Rect rect;
    int font_size = 2; // points
};

// Label0 heads the list pane, Label1 to Label5 are caption row 1 above chart 1, Label6 to Label12 caption row 2;
// Picture1 is chart 1, Picture2 chart 2, Picture3 and Picture4 their extra-view panels.
struct ChartLayout {
    // Set on every call.
    bool toolbar_visible = false;
    double toolbar_height = 0;
    bool row1_visible = true; // Label1 to Label5
    bool row2_visible = true; // Label6 to Label12
    bool picture1_visible = true;
    bool picture2_visible = true;

    // False for a minimised window or one without room below the toolbar: nothing below is set, and the view
    // keeps its unit and list width.
    bool placed = false;
    int pane_unit = 1; // nearest(height below the toolbar / 32), at least 1
    int list_pane_width = 0;
    int chart_width = 0; // W
    double status_font_size = 0; // points
    std::array<std::string, 9> status_panels;
    std::array<PlacedLabel, 13> labels; // index = label number
    std::array<Rect, 4> pictures; // index 0 = Picture1 … 3 = Picture4
    int pane_font_size = 2;

    // Chart 2's data table and its scroll bar.
    Rect grid1;
    int grid1_rows = 10;
    int grid1_row_height = 0;
    int grid1_font_size = 2;
    Rect vscroll1;

    // The list pane, when list_visible.
    bool list_visible = false;
    Rect list_grid;
    Rect list_scroll;
    int list_font_size = 2;
    int list_rows = 0;
    std::array<int, 3> list_col_widths {};
    int list_row_height = 0;
    int selection_first_row = 0; // columns 0 to 1 of these rows are selected; -1 (an empty list): none
    int selection_last_row = 0;
};

// The whole chart window laid out afresh from the input; no state of its own.
ChartLayout chartlayout(const LayoutInput& in);

// The integer nearest to x, a half going to the even neighbour.
int nearest(double x);

} // namespace chart
