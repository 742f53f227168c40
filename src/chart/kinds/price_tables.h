// Chart 2's data tables: the daily, weekly and monthly price tables and the two-stock spread table. One row model
// turns the bars and the formula columns into cell texts, which the screen shows in the chart window's grid and
// the printed tables put on paper.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "chart/kinds/formula_lines.h"
#include "config/settings.h"
#include "formula/context.h"
#include "platform/currency.h"
#include "platform/grid_data.h"

namespace chart {

class ChartSurface;
struct Context;

// Rows of a table, its header row included: 28 while chart 2 has the whole chart area (Chart1Hiritu 0), else
// 10 whatever the split.
inline constexpr int kEnlargedTableRows = 28;
inline constexpr int kSharedTableRows = 10;
int tablerows(platform::Currency chart1hiritu);

// The cell texts. A price, volume or change rounded half away from zero to four decimals with one to four
// shown ("0.0###": 12 → "12.0", 0.0625 → "0.0625"); a formula value of the price tables rounded half away from
// zero to two decimals, both shown ("0.00"); a number of the spread table rounded to three decimals first, then
// to two (12.3449 → 12.345 → "12.35"). "-" leads a negative value; there is no thousands separator.
std::string pricetext(platform::Currency value);
std::string formulatext(platform::Currency value);
std::string spreadtext(platform::Currency value);
// The change column's "0" of the first bar and of a bar beside a bar without data, and the volume column's "0"
// of a bar without data: unlike a computed zero ("0.0"), without decimals.
inline constexpr const char* kNoChangeText = "0";

// A price table's period and texts: the daily, weekly or monthly bars, the title of chart 2, the heading of the
// change column, the period stored in Chart2DataDefault and the three formula columns (a column whose formula
// is "" stays empty under its heading).
struct PriceTableSetting {
    FormulaPeriod period = FormulaPeriod::daily;
    std::string title;
    std::string change_heading;
    int data_default = 1;
    std::vector<FormulaLineSetting> columns;
};
PriceTableSetting pricetablesetting(const config::Settings& settings, FormulaPeriod period);
// The spread table's four formula columns.
std::vector<FormulaLineSetting> spreadcolumns(const config::Settings& settings);

// The texts of a table: the headings (row 0) and data rows 1 … rows − 1. Data row r shows bar
// position − (rows − 1) + r, oldest at the top; a row whose bar lies outside 1 … the series' count is blank
// (bar 0, every text empty), so a short series or a position below the rows leaves blank rows at the top.
struct TableRows {
    std::vector<std::string> headings;
    struct Row {
        int bar = 0;
        std::vector<std::string> cells;
    };
    std::vector<Row> rows;
};

// The price table of `setting`'s period ending at bar `position` with `rows` grid rows. Each formula column is
// prepared once and evaluated at every shown bar through the term cache; a bar where it fails has an empty cell.
// ctx.db holds the chart stock.
TableRows pricetablerows(formula::Context& ctx, const PriceTableSetting& setting, int position, int rows);

// The stocks of a spread table: names as the headings cut them, and whether the second stock is there at all.
struct SpreadStocks {
    std::string chart_name;
    std::string second_name;
    bool second = true; // false: no second stock, every data row blank
    int kind = 0; // the second stock's kind code in the master; 0 without a second stock
};
// The chart stock and the second stock as the database holds them. The second stock is there only when its slot
// names a record of the master (second_stock −999 names none); only then is its kind code read.
SpreadStocks spreadstocks(const store::Database& db);

// The stock lists' colour of a kind code 1 … 4; any other code has the lists' text colour.
int kindcolor(const config::Settings::MenuColor& m, int kind);
// The spread table ending at daily bar `position`: the closes of the chart stock and the second stock, their
// difference where both have data, and the four formula columns. A day beyond the second stock's loaded bars
// counts as a day without its data.
TableRows spreadtablerows(formula::Context& ctx, const std::vector<FormulaLineSetting>& columns,
    const SpreadStocks& stocks, int position, int rows);

// Column widths of the tables in tenths of the grid's width.
inline constexpr double kPriceTableWidths[] = { 1.05, 0.977, 0.977, 0.977, 0.977, 0.977, 1.082, 0.977, 0.977, 0.977 };
inline constexpr double kSpreadTableWidths[] = { 1.2, 1.6, 1.6, 1.12, 1.12, 1.12, 1.12, 1.12 };

// The grid of a table on a grid `width` × `height` twips: the texts, every header cell centred, the date column
// centred and the others right-aligned, each column its share of the width and every row one share of the
// height (all of it for the 28 rows of the enlarged view, 98 % otherwise), the bottom row selected.
platform::GridData tablegrid(const TableRows& table, std::span<const double> widths, double width, double height);

// The screen tables in chart 2's place, ending at `position` (the bar in the bottom row; the callers keep it and
// set the scroll bar's value). They set the window title, chart 2's captions, chart_kind and Chart2DataDefault,
// the scroll bar's maximum and page step, fill the grid and show it with the scroll bar over a hidden Picture2.
// `shown` is not used: a table shows its rows.
void showdailydata(const Context& c, ChartSurface& surface, int position, int shown);
void showweeklydata(const Context& c, ChartSurface& surface, int position, int shown);
void showmonthlydata(const Context& c, ChartSurface& surface, int position, int shown);
// Without a second stock in the master the spread table is shown empty (headings only) and the one message of a
// stock code not found names the remembered second stock's code.
void showspreaddata(const Context& c, ChartSurface& surface, int position, int shown);

} // namespace chart
