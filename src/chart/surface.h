// ChartSurface: what the chart logic draws on and writes to in the chart window, without knowing its widgets.
#pragma once

#include <string>

#include "platform/canvas.h"
#include "platform/grid_data.h"

namespace chart {

// The controls of chart_Form as the renderers and the view control use them. Picture1 is chart 1, Picture2
// chart 2, Picture3 and Picture4 their extra-view panels; Label0 heads the list pane, Label1 to Label5 are
// caption row 1, Label6 to Label12 caption row 2; MSFlexGrid1 with VScroll1 is chart 2's data table. The
// status panels belong to the main window's status bar (1 to 10).
class ChartSurface {
public:
    virtual ~ChartSurface() = default;

    // Picture1 … Picture4 (n = 1 … 4); the canvas keeps its size in twips.
    virtual platform::Canvas& picture(int n) = 0;
    virtual void setpicturevisible(int n, bool visible) = 0;
    // Picture n's height in twips as the last layout placed it: a pane shortened for a while would read its own
    // height back too short.
    virtual double laidoutheight(int n) = 0;
    // Picture n's height in twips; its top, left edge and width stay as laid out. The canvas follows it.
    virtual void setpictureheight(int n, double height_twips) = 0;
    // The window's own caption.
    virtual void setcaption(const std::string& text) = 0;
    // Label0 … Label12.
    virtual void setlabel(int n, const std::string& text) = 0;
    virtual void setlabelcolor(int n, platform::Color color) = 0;
    // A label's text alignment: 0 left, 1 right, 2 centred.
    virtual void setlabelalignment(int n, int alignment) = 0;
    // Panels 1 … 10 of the main window's status bar: text and visibility.
    virtual void setstatuspanel(int n, const std::string& text) = 0;
    virtual void setstatuspanelvisible(int n, bool visible) = 0;
    // The hourglass pointer over the window while paging or stepping runs (on), the default pointer after it.
    virtual void setbusy(bool on) = 0;
    // MSFlexGrid1 and VScroll1 together: shown in place of chart 2 for the price tables.
    virtual void setgridvisible(bool visible) = 0;
    virtual void setvscroll1(int maximum, int value) = 0;
    // VScroll1's maximum and page step (one click in the trough); its value stays as the callers set it.
    virtual void setvscroll1range(int maximum, int page) = 0;
    // MSFlexGrid1's width and height in twips, as the layout placed it.
    virtual double gridwidth() = 0;
    virtual double gridheight() = 0;
    // MSFlexGrid1 filled at once: its cells (row 0 the header row), row heights, column widths and alignments
    // and the selected row. Its colours and font stay the layout's.
    virtual void setgrid(const platform::GridData& grid) = 0;
    // Makes the window visible.
    virtual void showwindow() = 0;
};

} // namespace chart
