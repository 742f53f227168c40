// The chart window's list pane read as the list tests read it: a cell's text and the rows selected.
#pragma once

#include <QTableWidget>
#include <string>
#include <vector>

namespace testing_support {

// The text at a row and column of the grid (rows from 0); empty where the cell has no item.
inline std::string cell(QTableWidget* g, int row, int col)
{
    QTableWidgetItem* item = g->item(row, col);
    return item ? item->text().toStdString() : std::string();
}

inline std::vector<int> selectedrows(QTableWidget* g)
{
    std::vector<int> rows;
    for (const QTableWidgetSelectionRange& r : g->selectedRanges())
        for (int row = r.topRow(); row <= r.bottomRow(); ++row)
            rows.push_back(row);
    return rows;
}

} // namespace testing_support
