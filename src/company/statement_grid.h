// The financial results grid: the stock's statements of the interim period and the three fiscal years before,
// non-consolidated or consolidated, and the investment-indicator panel beside it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "company/display_formats.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "platform/grid_data.h"
#include "store/database.h"

namespace company {

inline constexpr int kGridRows = 22;
inline constexpr int kGridCols = 5;

enum class Statements { Single = 0, Consolidated = 1 }; // the items of 単独決算 and 連結決算

// One row of the grid: its label, the record's item (0 and 1 are the closing dates), whether the interim
// column shows "---" whatever the record holds, the pattern and the unit text.
struct StatementRow {
    std::string_view label;
    int item;
    bool no_interim;
    Pattern pattern;
    std::string_view unit;
};

// The grid's cells, rows 0 to 21: the headings, the rows of `statements` filled from `entry` or, without an
// entry, as placeholders, then empty rows. The fixed row and column get the stock lists' fixed colours.
platform::GridData statementgrid(
    const store::AccRec* entry, Statements statements, platform::Color fixed_back, platform::Color fixed_text);

// The entry of acc_table that `accindex` names, or nothing when it is outside 1 to the loaded count.
const store::AccRec* statemententry(const store::Database& db, int accindex);

// The thirteen texts of the indicator panel, from the nine company values in FinRec order and the price.
std::array<std::string, 13> indicatortexts(const std::array<platform::Currency, 9>& fin, platform::Currency price);

// Column widths in pixels that fill `room`: every column gets the same width, as the grid's layout gives it, except
// that one whose text needs more (`need`, in pixels) keeps that and the others share what is left, never below their
// own need. When the needs alone are more than the room, each column gets its need.
std::vector<int> spreadwidths(const std::vector<int>& need, int room);

// The price the indicators use: the close of the last bar with data up to daily_count, 0 when there is none.
platform::Currency indicatorprice(const store::StockSeries& series);

} // namespace company
