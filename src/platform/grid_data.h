// GridData: the cells of a grid (texts, colours, fixed rows and columns, widths) that a window shows.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace platform {

enum class Align { Left, Center, Right };

struct GridCell {
    std::string text;
    Color fore_color = rgb(0, 0, 0);
    Color back_color = rgb(255, 255, 255);
};

struct GridData {
    int fixed_rows = 1;
    int fixed_cols = 0;
    std::vector<std::vector<GridCell>> cells; // cells[row][col], row 0 the top
    std::vector<int> col_widths; // twips
    std::vector<Align> col_align;
    // Heights of the rows in twips, the fixed rows included; empty leaves the view's own.
    std::vector<int> row_heights;
    // Alignment of each column's cells in the fixed rows; empty leaves the view's own.
    std::vector<Align> fixed_align;
    // The row selected across all columns, −1 for none.
    int selected_row = -1;

    int rows() const { return static_cast<int>(cells.size()); }
    int cols() const { return cells.empty() ? static_cast<int>(col_widths.size()) : static_cast<int>(cells[0].size()); }
    void resize(int rows, int cols)
    {
        cells.resize(static_cast<std::size_t>(rows));
        for (auto& row : cells)
            row.resize(static_cast<std::size_t>(cols));
        col_widths.resize(static_cast<std::size_t>(cols), 1000);
        col_align.resize(static_cast<std::size_t>(cols), Align::Left);
    }
    GridCell& at(int row, int col) { return cells.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col)); }
    const GridCell& at(int row, int col) const
    {
        return cells.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
    }
};

} // namespace platform
