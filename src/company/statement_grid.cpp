// The financial results grid and the investment-indicator panel.
#include "company/statement_grid.h"

#include <span>

namespace company {

namespace {

// Unit texts shared by the rows; each ends with a full-width blank and follows the value or the
// "---" placeholder.
constexpr std::string_view kMillions = "百万円　";
constexpr std::string_view kYen = "円　";
constexpr std::string_view kPercent = "％　";

// The non-consolidated rows, grid rows 1 to 16; the rows after them up to row 21 stay empty. Item
// 1 is read from the closing dates, every other item from the record's figures.
constexpr auto kSingleRows = std::to_array<StatementRow>({
    { "　決算年月日", 1, false, Pattern::FiscalDate, "" },
    { "　売上高", 3, false, Pattern::Grouped0, kMillions },
    { "　営業利益", 5, false, Pattern::Grouped0, kMillions },
    { "　経常利益", 7, false, Pattern::Grouped0, kMillions },
    { "　当期利益", 9, false, Pattern::Grouped0, kMillions },
    { "　一株当たり利益", 11, false, Pattern::Grouped2, kYen },
    { "　一株当たり株主資本", 13, false, Pattern::Grouped2, kYen },
    { "　発行済み株式総数", 14, true, Pattern::Grouped0, "千株　" },
    { "　総資産", 16, false, Pattern::Grouped0, kMillions },
    { "　株主資本", 18, false, Pattern::Grouped0, kMillions },
    { "　資本金", 20, false, Pattern::Grouped0, kMillions },
    { "　有利子負債", 22, false, Pattern::Grouped0, kMillions },
    { "　繰越損益", 23, true, Pattern::Grouped0, kMillions },
    { "　株主資本比率", 25, false, Pattern::Plain1, kPercent },
    { "　含み損益", 27, false, Pattern::Grouped0, kMillions },
    { "　総資産経常利益率", 29, true, Pattern::Plain2, kPercent },
});

// The consolidated rows, grid rows 1 to 14: item 0 gives the dates, and the other items are ones
// the non-consolidated rows do not use, so both tables read one record.
constexpr auto kConsolidatedRows = std::to_array<StatementRow>({
    { "　決算年月日", 0, false, Pattern::FiscalDate, "" },
    { "　売上高", 2, false, Pattern::Grouped0, kMillions },
    { "　営業利益", 4, false, Pattern::Grouped0, kMillions },
    { "　経常利益", 6, false, Pattern::Grouped0, kMillions },
    { "　当期利益", 8, false, Pattern::Grouped0, kMillions },
    { "　一株当たり利益", 10, false, Pattern::Grouped2, kYen },
    { "　一株当たり株主資本", 12, false, Pattern::Grouped2, kYen },
    { "　総資産", 15, false, Pattern::Grouped0, kMillions },
    { "　株主資本", 17, false, Pattern::Grouped0, kMillions },
    { "　資本金", 19, false, Pattern::Grouped0, kMillions },
    { "　有利子負債", 21, false, Pattern::Grouped0, kMillions },
    { "　株主資本比率", 24, false, Pattern::Plain1, kPercent },
    { "　含み損益", 26, false, Pattern::Grouped0, kMillions },
    { "　総資産経常利益率", 28, true, Pattern::Plain2, kPercent },
});

// Column 0 heads the labels; columns 1 to 4 head periods 0 to 3, period 0 being the interim
// column.
constexpr auto kHeadings
    = std::to_array<std::string_view>({ "決算推移", "中間期決算", "１期前決算", "２期前決算", "３期前決算" });

// Without an entry each row shows a placeholder, the date row its own; a no_interim row shows
// "---" for period 0 whatever the record holds.
std::string celltext(const store::AccRec* entry, const StatementRow& row, int period)
{
    const std::string unit(row.unit);
    if (!entry)
        return row.pattern == Pattern::FiscalDate ? "----年--月期　" : "---" + unit;
    if (row.no_interim && period == 0)
        return "---" + unit;
    const auto p = static_cast<std::size_t>(period);
    const auto k = static_cast<std::size_t>(row.item);
    // Both stores are indexed [item][period]; the period comes from statementgrid's 0 to 3.
    const double value = row.item < 2 ? entry->closing_dates[k][p] : entry->items[k][p].to_double();
    return formatvalue(value, row.pattern, unit);
}

} // namespace

platform::GridData statementgrid(
    const store::AccRec* entry, Statements statements, platform::Color fixed_back, platform::Color fixed_text)
{
    platform::GridData grid;
    grid.fixed_rows = 1;
    grid.fixed_cols = 1;
    grid.resize(kGridRows, kGridCols);
    grid.col_align.assign(kGridCols, platform::Align::Right);
    grid.col_align[0] = platform::Align::Left;
    grid.fixed_align.assign(kGridCols, platform::Align::Center);
    for (int c = 0; c < kGridCols; ++c)
        grid.at(0, c).text = kHeadings[static_cast<std::size_t>(c)];
    // Any value but Single gives the consolidated rows.
    const auto rows = statements == Statements::Single ? std::span<const StatementRow>(kSingleRows)
                                                       : std::span<const StatementRow>(kConsolidatedRows);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        grid.at(row, 0).text = rows[r].label;
        for (int period = 0; period < 4; ++period)
            grid.at(row, period + 1).text = celltext(entry, rows[r], period);
    }
    // The fixed colours go to every cell of row 0 and column 0, the empty rows' label cells
    // included.
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridCols; ++c)
            if (r == 0 || c == 0) {
                grid.at(r, c).back_color = fixed_back;
                grid.at(r, c).fore_color = fixed_text;
            }
    return grid;
}

const store::AccRec* statemententry(const store::Database& db, int accindex)
{
    // Position 0 is never an entry, and the size check keeps a header count larger than the loaded
    // table from reading past its end.
    if (accindex < 1 || accindex > db.acc_header.count || static_cast<std::size_t>(accindex) >= db.acc_table.size())
        return nullptr;
    return &db.acc_table[static_cast<std::size_t>(accindex)];
}

// The texts, in order: shares × price in millions, shares, dividend ÷ price × 100, dividend, price
// ÷ eps, eps, price ÷ bps, bps, fin[4] to fin[6] as percentages, fin[7] as a month, fin[8] as
// shares. Example: 2,000,000 shares at 1500 give 3000, and a dividend of 30 gives 30 ÷ 1500 × 100
// = 2 percent.
std::array<std::string, 13> indicatortexts(const std::array<platform::Currency, 9>& fin, platform::Currency price)
{
    const double shares = fin[0].to_double();
    const double dividend = fin[1].to_double();
    const double eps = fin[2].to_double();
    const double bps = fin[3].to_double();
    const double p = price.to_double();
    // A divisor of exactly 0 shows "---"; a negative one is divided like any other.
    auto ratio = [](double top, double divisor, double factor, Pattern pattern, const std::string& unit) {
        return divisor == 0 ? "---" + unit : formatvalue(top / divisor * factor, pattern, unit);
    };
    return {
        formatvalue(shares / 1000000 * p, Pattern::Grouped0, "百万円　"),
        formatvalue(shares, Pattern::Grouped0, "株　"),
        ratio(dividend, p, 100, Pattern::Plain2, "％　"),
        formatvalue(dividend, Pattern::Grouped2, "円　"),
        ratio(p, eps, 1, Pattern::Grouped2, "倍　"),
        formatvalue(eps, Pattern::Grouped2, "円　"),
        ratio(p, bps, 1, Pattern::Grouped2, "倍　"),
        formatvalue(bps, Pattern::Grouped2, "円　"),
        formatvalue(fin[4].to_double(), Pattern::Plain2, "％　"),
        formatvalue(fin[5].to_double(), Pattern::Plain2, "％　"),
        formatvalue(fin[6].to_double(), Pattern::Plain2, "％　"),
        formatvalue(fin[7].to_double(), Pattern::Month, "　"),
        formatvalue(fin[8].to_double(), Pattern::Grouped0, "株　"),
    };
}

// Example: needs {50, 200, 40} in 300 give a share of 100; column 1 keeps 200, leaving 100 for two
// columns, a share of 50 that neither passes, so the widths are {50, 200, 50}. Needs above the
// room drive `left` below zero until every column is kept.
std::vector<int> spreadwidths(const std::vector<int>& need, int room)
{
    std::vector<int> widths = need;
    if (need.empty())
        return widths;
    // The columns that need more than an equal share keep their need, which leaves less to share among the rest;
    // repeat until the share suits every column left.
    std::vector<bool> kept(need.size(), false);
    int left = room;
    auto sharing = static_cast<int>(need.size());
    for (bool changed = true; changed && sharing > 0;) {
        changed = false;
        // A pass keeps its share to its end, so a column kept in it does not change the test of
        // the columns after it; the next pass uses the smaller share.
        const int share = left / sharing;
        for (std::size_t c = 0; c < need.size(); ++c)
            if (!kept[c] && need[c] > share) {
                kept[c] = true;
                left -= need[c];
                --sharing;
                changed = true;
            }
    }
    if (sharing == 0)
        return widths;
    // Integer division leaves the remainder unused: 101 pixels for two columns give each 50.
    const int share = left / sharing;
    for (std::size_t c = 0; c < need.size(); ++c)
        if (!kept[c])
            widths[c] = share;
    return widths;
}

platform::Currency indicatorprice(const store::StockSeries& series)
{
    // Walks back from daily_count to 1, passing over positions the vector lacks and bars without
    // data; position 0 is never looked at.
    for (int d = series.daily_count; d >= 1; --d) {
        if (static_cast<std::size_t>(d) >= series.daily_bars.size())
            continue;
        const store::Bar& bar = series.daily_bars[static_cast<std::size_t>(d)];
        if (bar.hasdata())
            return bar.close;
    }
    return platform::Currency {};
}

} // namespace company
