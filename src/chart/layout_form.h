// The step that puts a ChartLayout on the chart window's widgets, and the window's full layout call.
#pragma once

#include <array>

#include "chart/layout.h"
#include "chart/view.h"
#include "platform/canvas.h"

class QLabel;
class QScrollBar;
class QTableWidget;
class QWidget;

namespace platform {
class PictureBox;
}

namespace chart {

// The colour settings that the layout gives the window's controls.
struct LayoutColors {
    platform::Color chartbase_color = platform::rgb(0, 0, 0);
    platform::Color chartchar_color = platform::rgb(255, 255, 255);
    platform::Color chartline_color = platform::rgb(128, 128, 128);
    platform::Color chartfixbase_color = platform::rgb(240, 240, 240);
    platform::Color chartfixchar_color = platform::rgb(0, 0, 0);
};

// A colour with its top bit set names a system colour by its low byte; the desktop's usual ones stand for them.
// Any other colour is itself.
platform::Color resolvedcolor(platform::Color c);

// The controls that the layout places; a null pointer is left alone. All are children of `form` except the
// main window's status bar and its panels.
struct ChartWidgets {
    QWidget* form = nullptr; // chart_Form
    QWidget* toolbar = nullptr; // Toolbar1
    std::array<QLabel*, 13> labels {}; // Label0 … Label12
    std::array<platform::PictureBox*, 4> pictures {}; // Picture1 … Picture4
    QTableWidget* grid1 = nullptr; // MSFlexGrid1
    QScrollBar* vscroll1 = nullptr; // VScroll1
    QTableWidget* list_grid = nullptr; // MSFlexGrid_List
    QScrollBar* vscroll_list = nullptr; // VScroll_List
    QWidget* status_bar = nullptr; // StatusBar1
    std::array<QLabel*, 9> status_panels {}; // its panels 1 … 9
};

// The toolbar's height in twips as the layout reads it (its size hint while it has not been shown).
double toolbarheight(const ChartWidgets& w);

// Colours, visibility and the toolbar always; positions, sizes, fonts, the status bar and the list pane's shape
// and selection only when the layout was placed. Twips become pixels at 15 per pixel.
void applychartlayout(const ChartLayout& layout, const LayoutColors& colors, ChartWidgets& w);

// Writes a status panel's text. A panel of blanks alone gives way first when the status bar is short of room; a
// panel with a value keeps the width of its whole text.
void setstatuspaneltext(QLabel* panel, const std::string& text);

// Sets the status bar's font to `points` as a screen of 96 dots to the inch draws them, and smaller where the texts of
// its panels would not fit the bar at that size: a value is never cut by a panel squeezed below its text. The bar keeps
// the height that `points` give it.
void fitstatusbar(QWidget* bar, double points);

// Lays the chart window out (the input's toolbar height is read from the toolbar) and keeps the unit and the
// list pane's width in the view when the layout was placed.
ChartLayout chartlayout(View& view, LayoutInput in, const LayoutColors& colors, ChartWidgets& w);

} // namespace chart
