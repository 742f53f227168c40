// The list windows' grids on Qt: a GridData shown in a table whose header is the grid's row 0, the [MenuColor]
// colours, and a fixed page of rows that a separate scroll bar moves through a longer list.
#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QIcon>
#include <QObject>

#include "lists/paging.h"
#include "lists/stock_menu.h"
#include "platform/grid_data.h"

class QEvent;
class QScrollBar;
class QTableWidget;

namespace lists {

// A colour of the settings on screen; a value with the top bit set names a system colour (15 the button face).
QColor screencolor(platform::Color color);

// A table as the list windows use it: no scroll bars of its own, no editing, no selection highlight, the
// header row fixed at the top.
void preparegrid(QTableWidget* table);
// The size of a list's pictures, and the waste-bin picture of its delete column: a grey bin with a green mark.
inline constexpr int kPictureSize = 16;
QIcon wastebinpicture();
// Background, text, header and line colours of a grid.
void colourgrid(QTableWidget* table, const MenuColors& colors);
// Writes the grid: row 0 becomes the header, rows 1 on the table's rows 0 on, with texts, colours and the
// columns' alignment. The table gets the grid's size.
void showgriddata(QTableWidget* table, const platform::GridData& grid);
// Rewrites the texts and colours of data rows first to last (grid numbering) only.
void showgridrows(QTableWidget* table, const platform::GridData& grid, int first, int last);

// A mouse press on one of the table's cells, in the grid's numbering (row 0 the header) with the button as the
// list windows number it (1 left, 2 right, 4 middle, 0 any other); nothing for other events and presses beside
// the cells.
struct GridPress {
    int button = 0;
    int row = 0;
    int col = 0;
};
std::optional<GridPress> gridpress(QTableWidget* table, QObject* watched, QEvent* event);

// A fixed page of grid rows under a scroll bar whose value is the list position of the top row. Every change
// of the value, by the user or by the program, brings the value into the list's range and fills the page once.
// A change asked for while the page is being filled is not run inside that filling: the page is filled again
// for it afterwards.
class PagedGrid final : public QObject {
public:
    // `range` tells the list's positions now; `fill` writes the page whose top row shows position `first`.
    PagedGrid(QScrollBar* bar, std::function<PageRange()> range, std::function<void(int first)> fill,
        QObject* parent = nullptr);

    // Moves the list so that `value` is the top row's position (brought into range) and fills the page.
    void setvalue(int value);
    // Takes up a changed list: the range is set again, the value kept where it still fits, the page filled.
    void refresh() { setvalue(value()); }
    int value() const;

private:
    void changed(int value);

    QScrollBar* bar_;
    std::function<PageRange()> range_;
    std::function<void(int)> fill_;
    bool setting_ = false; // the bar's range and value are being set here: its signals are our own
    bool filling_ = false;
    std::optional<int> pending_; // a value asked for while filling
};

} // namespace lists
