// The display patterns, the financial results grid and the indicator panel's texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "company/display_formats.h"
#include "company/statement_grid.h"
#include "platform/date.h"

namespace statement_grid_test {

using company::Pattern;
using platform::Currency;

struct PatternCase {
    double value;
    Pattern pattern;
    const char* expected;
};

// Each case is formatted once with formatpattern. For example, 1234567.5 under Grouped0 rounds
// away from zero to 1234568 and is then grouped as "1,234,568", while -0.004 under Grouped2 rounds
// to zero and shows no sign. Month drops the number when it rounds to 0, leaving "月" alone, and
// FiscalDate of 0 reads as December 1899.
TEST(DisplayPatterns, RoundHalvesAwayFromZeroAndGroupByThrees)
{
    // Values such as 2.675 or 0.4999999 are held just off a half in binary, so these cases show
    // that rounding follows the decimal the value prints as and happens only once.
    const PatternCase cases[] = {
        { 1234567.5, Pattern::Grouped0, "1,234,568" },
        { -0.5, Pattern::Grouped0, "-1" },
        { 0.49, Pattern::Grouped0, "0" },
        { -1234567, Pattern::Grouped0, "-1,234,567" },
        { 999.5, Pattern::Grouped0, "1,000" },
        { 123456, Pattern::Grouped0, "123,456" },
        { 12.345, Pattern::Grouped2, "12.35" },
        { 1234.005, Pattern::Grouped2, "1,234.01" },
        { -0.004, Pattern::Grouped2, "0.00" },
        { 12.345, Pattern::Plain2, "12.35" },
        { 12345.678, Pattern::Plain2, "12345.68" },
        { 0.05, Pattern::Plain1, "0.1" },
        { -45.25, Pattern::Plain1, "-45.3" },
        // One rounding, on the decimal the value reads as: nothing just below a half goes up.
        { 0.4999999, Pattern::Grouped0, "0" },
        { -0.4999999, Pattern::Grouped0, "0" },
        { 2.4999996, Pattern::Grouped0, "2" },
        { 0.0499999, Pattern::Plain1, "0.0" },
        { 0.994999, Pattern::Plain2, "0.99" },
        { 0.995, Pattern::Plain2, "1.00" },
        { 2.675, Pattern::Plain2, "2.68" },
        { 9.9999996, Pattern::Plain2, "10.00" },
        { 1e-9, Pattern::Plain2, "0.00" },
        { 1e20, Pattern::Grouped0, "100,000,000,000,000,000,000" },
        { 0.4999999, Pattern::Month, "月" },
        { 0, Pattern::Month, "月" },
        { 3, Pattern::Month, "3月" },
        { 12, Pattern::Month, "12月" },
        { 0, Pattern::FiscalDate, "1899年12月期　" },
        { platform::makedate(2004, 3, 31), Pattern::FiscalDate, "2004年03月期　" },
    };
    // The streamed value and expected text name the failing case, since the cases share one loop.
    for (const auto& c : cases)
        EXPECT_EQ(company::formatpattern(c.value, c.pattern), c.expected) << c.value << " " << c.expected;
}

// A record whose every amount of item k, period p is a distinct number, so a wrong item or period shows.
store::AccRec statements()
{
    // The code is padded with blanks to eight characters.
    store::AccRec entry;
    entry.code = "IBM     ";
    // There are six periods p, counting back from 2004. Row [0] holds the March closing dates,
    // which the consolidated list shows, and row [1] holds the December dates, which the single
    // list shows.
    for (std::size_t p = 0; p < 6; ++p) {
        entry.closing_dates[0][p] = platform::makedate(2004 - static_cast<int>(p), 3, 31);
        entry.closing_dates[1][p] = platform::makedate(2004 - static_cast<int>(p), 12, 31);
        // Items 0 and 1 keep their defaults. Item k of period p holds k × 1000 + p, so item 3 of
        // period 0 is 3000 and shows as "3,000百万円" in the single list's 売上高 row.
        for (std::size_t k = 2; k < 30; ++k)
            entry.items[k][p] = Currency(static_cast<int>(k * 1000 + p));
    }
    return entry;
}

// The cells of row r are joined with "|" and no trailing bar, so a row of five empty cells reads
// "||||".
std::string row(const platform::GridData& grid, int r)
{
    std::string text;
    for (int c = 0; c < grid.cols(); ++c)
        text += grid.at(r, c).text + (c + 1 < grid.cols() ? "|" : "");
    return text;
}

// `rows` pairs a chosen row number with its joined text. `first_empty` is the row from which every
// row up to 22 is blank.
struct GridCase {
    const char* name;
    bool with_entry;
    company::Statements statements;
    std::vector<std::pair<int, std::string>> rows;
    int first_empty;
};

// The single list fills 17 rows and the consolidated list 15. Without an entry, dates read
// "----年--月期" and amounts "---". With one, column c shows period c − 1, and some rows show "---"
// in the 中間期決算 column instead of period 0's amount.
TEST(StatementGrid, RowsOfEachListWithAndWithoutStatements)
{
    const store::AccRec entry = statements();
    const GridCase cases[] = {
        { "single", true, company::Statements::Single,
            {
                { 1, "　決算年月日|2004年12月期　|2003年12月期　|2002年12月期　|2001年12月期　" },
                { 2, "　売上高|3,000百万円　|3,001百万円　|3,002百万円　|3,003百万円　" },
                { 6, "　一株当たり利益|11,000.00円　|11,001.00円　|11,002.00円　|11,003.00円　" },
                { 8, "　発行済み株式総数|---千株　|14,001千株　|14,002千株　|14,003千株　" },
                { 13, "　繰越損益|---百万円　|23,001百万円　|23,002百万円　|23,003百万円　" },
                { 14, "　株主資本比率|25000.0％　|25001.0％　|25002.0％　|25003.0％　" },
                { 16, "　総資産経常利益率|---％　|29001.00％　|29002.00％　|29003.00％　" },
            },
            17 },
        { "consolidated", true, company::Statements::Consolidated,
            {
                { 1, "　決算年月日|2004年03月期　|2003年03月期　|2002年03月期　|2001年03月期　" },
                { 8, "　総資産|15,000百万円　|15,001百万円　|15,002百万円　|15,003百万円　" },
                { 14, "　総資産経常利益率|---％　|28001.00％　|28002.00％　|28003.00％　" },
            },
            15 },
        { "none single", false, company::Statements::Single,
            {
                { 1, "　決算年月日|----年--月期　|----年--月期　|----年--月期　|----年--月期　" },
                { 8, "　発行済み株式総数|---千株　|---千株　|---千株　|---千株　" },
                { 14, "　株主資本比率|---％　|---％　|---％　|---％　" },
            },
            17 },
        { "none consolidated", false, company::Statements::Consolidated,
            { { 2, "　売上高|---百万円　|---百万円　|---百万円　|---百万円　" } }, 15 },
    };
    for (const auto& c : cases) {
        // The two numbers are colours. Cell (0,3) of the header takes 111 as its back colour, and
        // cell (5,0) of the labels takes 222 as its fore colour; cell (5,1), which holds data,
        // does not take 111 as its back colour.
        const auto grid = company::statementgrid(c.with_entry ? &entry : nullptr, c.statements, 111, 222);
        ASSERT_EQ(grid.rows(), 22) << c.name;
        ASSERT_EQ(grid.cols(), 5) << c.name;
        EXPECT_EQ(row(grid, 0), "決算推移|中間期決算|１期前決算|２期前決算|３期前決算") << c.name;
        for (const auto& [r, text] : c.rows)
            EXPECT_EQ(row(grid, r), text) << c.name << " row " << r;
        // The label row just above `first_empty` must be filled, so the list ends exactly there.
        EXPECT_FALSE(grid.at(c.first_empty - 1, 0).text.empty()) << c.name;
        for (int r = c.first_empty; r < 22; ++r)
            EXPECT_EQ(row(grid, r), "||||") << c.name << " row " << r;
        EXPECT_EQ(grid.at(0, 3).back_color, 111) << c.name;
        EXPECT_EQ(grid.at(5, 0).fore_color, 222) << c.name;
        EXPECT_NE(grid.at(5, 1).back_color, 111) << c.name;
    }
}

TEST(StatementGrid, ZeroPeriodAndNegativeAmount)
{
    // A closing date of 0 shows as 1899, as FiscalDate does, not as dashes. An amount of 0 shows
    // as "0", not "---", and a negative amount keeps its sign and grouping.
    store::AccRec entry = statements();
    entry.closing_dates[1][1] = 0;
    entry.items[3][1] = Currency(0);
    entry.items[3][2] = Currency(-1234567);
    const auto grid = company::statementgrid(&entry, company::Statements::Single, 0, 0);
    EXPECT_EQ(grid.at(1, 2).text, "1899年12月期　");
    EXPECT_EQ(grid.at(2, 2).text, "0百万円　");
    EXPECT_EQ(grid.at(2, 3).text, "-1,234,567百万円　");
}

TEST(StatementGrid, EntryOutsideTheLoadedCountIsNone)
{
    store::Database db;
    // Only entries 1 to acc_header.count count as loaded. Index 0 and the entries past the count
    // give nullptr, although the table holds three entries.
    db.acc_header.count = 1;
    db.acc_table.resize(3);
    EXPECT_EQ(company::statemententry(db, 1), &db.acc_table[1]);
    for (int index : { -999, 0, 2, 3 })
        EXPECT_EQ(company::statemententry(db, index), nullptr) << index;
}

// shares, dividend, EPS, BPS, equity ratio, ROE, ROA, fiscal month, unit shares
std::array<Currency, 9> fin(double shares, double dividend, double eps, double bps, int month = 3, int unit = 1000)
{
    // The equity ratio, ROE and ROA are fixed at 45.5, 12.345 and -3.2, so the cases differ only
    // in shares, dividend, EPS, BPS, month and unit.
    return { Currency::from_double(shares), Currency::from_double(dividend), Currency::from_double(eps),
        Currency::from_double(bps), Currency::from_double(45.5), Currency::from_double(12.345),
        Currency::from_double(-3.2), Currency(month), Currency(unit) };
}

// The columns share the grid's width equally; a column whose text needs more keeps its need and the others share the
// rest, never below their own need; needs beyond the room are kept as they are.
TEST(StatementGrid, ColumnsSpreadOverTheGridAndKeepWhatTheirTextsNeed)
{
    // `need` is what each column's text needs, `room` is the grid's width, and `widths` is the
    // result expected from spreadwidths.
    struct Case {
        const char* name;
        std::vector<int> need;
        int room;
        std::vector<int> widths;
    };
    // 560 / 5 = 112 is below 160, so the first column keeps 160 and the rest share 400 / 4 = 100.
    // In the third case 100 is below 140, so the second column keeps 140, and the last three get
    // 260 / 3 = 86, the fraction dropped. In the fourth case the needs total 600, more than 500,
    // so they come back unchanged.
    const Case cases[] = {
        { "all fit an equal share", { 90, 80, 80, 80, 80 }, 700, { 140, 140, 140, 140, 140 } },
        { "the labels need more than a share", { 160, 80, 80, 80, 80 }, 560, { 160, 100, 100, 100, 100 } },
        { "a second column then needs more than what is left", { 160, 140, 80, 80, 80 }, 560,
            { 160, 140, 86, 86, 86 } },
        { "more needed than the room", { 300, 200, 100 }, 500, { 300, 200, 100 } },
        { "no columns", {}, 500, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(company::spreadwidths(c.need, c.room), c.widths) << c.name;
}

TEST(IndicatorPanel, DerivedValuesAndZeroDivisors)
{
    struct Case {
        const char* name;
        std::array<Currency, 9> values;
        double price;
        std::array<const char*, 13> expected;
    };
    // In "full", 1.5e9 shares × 90 gives 135,000百万円, 1.2 / 90 gives 1.33％, 90 / 4.5 gives 20.00倍
    // and 90 / 25 gives 3.60倍. A zero EPS or BPS shows "---倍", a price of 0 makes the yield
    // "---％", a month of 0 gives "月", and 30 / -2 gives -15.00倍.
    const Case cases[] = {
        { "full", fin(1500000000, 1.2, 4.5, 25), 90,
            { "135,000百万円　", "1,500,000,000株　", "1.33％　", "1.20円　", "20.00倍　", "4.50円　", "3.60倍　",
                "25.00円　", "45.50％　", "12.35％　", "-3.20％　", "3月　", "1,000株　" } },
        { "no fin record",
            { Currency(0), Currency(0), Currency(0), Currency(0), Currency(0), Currency(0), Currency(0), Currency(3),
                Currency(1000) },
            50,
            { "0百万円　", "0株　", "0.00％　", "0.00円　", "---倍　", "0.00円　", "---倍　", "0.00円　", "0.00％　",
                "0.00％　", "0.00％　", "3月　", "1,000株　" } },
        { "price 0", fin(2000000, 1, 4, 8, 0, 100), 0,
            { "0百万円　", "2,000,000株　", "---％　", "1.00円　", "0.00倍　", "4.00円　", "0.00倍　", "8.00円　",
                "45.50％　", "12.35％　", "-3.20％　", "月　", "100株　" } },
        { "negative EPS", fin(1000000, 0, -2, 10), 30,
            { "30百万円　", "1,000,000株　", "0.00％　", "0.00円　", "-15.00倍　", "-2.00円　", "3.00倍　", "10.00円　",
                "45.50％　", "12.35％　", "-3.20％　", "3月　", "1,000株　" } },
    };
    for (const auto& c : cases) {
        // The nine values come in the order of the comment above `fin`, and the price is the
        // divisor for the yield.
        const auto texts = company::indicatortexts(c.values, Currency::from_double(c.price));
        for (std::size_t i = 0; i < 13; ++i)
            EXPECT_EQ(texts[i], c.expected[i]) << c.name << " row " << i;
    }
}

// A volume of -1 marks a bar without data.
store::Bar bar(double close, bool data = true)
{
    store::Bar b;
    b.close = Currency::from_double(close);
    b.volume = Currency(data ? 100 : -1);
    return b;
}

TEST(IndicatorPanel, PriceIsTheLastCloseWithData)
{
    store::StockSeries series;
    // Bar 0 is an empty slot and bars count from 1. With a count of 3, bar 3 has no data, so the
    // last close with data is bar 2's 11. When no bar up to the count has data, or the count is 0,
    // the price is 0.
    series.daily_bars = { store::Bar {}, bar(10), bar(11), bar(0, false), bar(99) };
    series.daily_count = 3; // bar 4 lies beyond the series' end
    EXPECT_EQ(company::indicatorprice(series), Currency(11));
    series.daily_count = 4;
    EXPECT_EQ(company::indicatorprice(series), Currency(99));
    series.daily_bars = { store::Bar {}, bar(0, false), bar(0, false) };
    series.daily_count = 2;
    EXPECT_EQ(company::indicatorprice(series), Currency(0));
    series.daily_count = 0;
    EXPECT_EQ(company::indicatorprice(series), Currency(0));
}

} // namespace statement_grid_test
