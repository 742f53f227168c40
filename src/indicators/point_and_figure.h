// Point and figure: the chart stock's daily closes as columns of rising and falling marks on price boxes.
#pragma once

#include <vector>

#include "indicators/series.h"
#include "indicators/state.h"

namespace indicators {

// One mark, or (in the column array) the state of one column.
struct PointAndFigureMark {
    double date = 0; // mark: the bar that wrote it, or the day its finished column ended; column: its latest mark's bar
    Currency price; // mark: the box's price; column: the close of that bar
    // mark: +1 rising, +2 the first rising mark above the previous rising column's top, −1 falling, −2 the first
    // falling mark below the previous falling column's bottom; column: its number of marks
    int kind = 0;
    int column = 0; // mark: its column number (from 1); column: not used
};

// Builds the columns from the N daily closes ending at count + k. The box size is rate percent of the first
// close with data (at least 0.01); boxes run from the window's lowest close up past its highest; a column
// reverses after r boxes. marks and columns are refilled 1-based (element 0 unused) and grow with the data;
// the State receives pointandfigure_columns, pointandfigure_boxes and pointandfigure_boxsize. Returns the
// number of marks when there are at least 3, else the default. r < 1 and k > 0 throw IndicatorError.
int pointandfiguredaily(const store::Database& db, State& state, int n, int rate, int r, int k,
    std::vector<PointAndFigureMark>& marks, std::vector<PointAndFigureMark>& columns, int def);

} // namespace indicators
