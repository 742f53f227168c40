// The ranking window's logic: value texts, file and key lists, caption, scroll range, column widths and the ten
// grid rows on a ranking loaded from a file.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/ranking_grid.h"
#include "ranking_fixture.h"
#include "store/sorts.h"

namespace ranking_grid_test {

using namespace analysis;
using ranking_testing::RankStock;

namespace {

// Whole numbers keep their digits with no decimal point, and any other finite value is rounded to
// two decimals, half away from zero, with trailing zeros dropped. A value that rounds to zero
// shows "0", even when it is negative, and NaN or infinity gives an empty text. For example,
// 12.345 gives "12.35", -1.235 gives "-1.24" and 99.999 gives "100".
TEST(RankValueText, WholeNumbersAsTheyAreOthersToTwoDecimalsHalfAwayFromZero)
{
    struct Case {
        double value;
        std::string text;
    };
    const Case cases[] = {
        { 12, "12" },
        { 3, "3" },
        { -3, "-3" },
        { 0, "0" },
        { -0.0, "0" },
        { 12.345, "12.35" },
        { 12.344, "12.34" },
        { 0.5, "0.5" },
        { 2.5, "2.5" },
        { 1.234, "1.23" },
        { 1.235, "1.24" },
        { 123.456, "123.46" },
        { 456.789, "456.79" },
        { 0.004, "0" },
        { -0.004, "0" },
        { -0.001, "0" },
        { 2.999, "3" },
        { -2.5, "-2.5" },
        { -1.234, "-1.23" },
        { -1.235, "-1.24" },
        { 99.999, "100" },
        { 1e-9, "0" },
        { 2147483647, "2147483647" },
        { -2147483647, "-2147483647" },
        // Past 32 bits: the two-decimal form, in plain digits, and the fill goes on.
        { 2147483648.0, "2147483648" },
        { 3000000000.5, "3000000000.5" },
        { -5e12, "-5000000000000" },
        { 1e20, "100000000000000000000" },
        { 1.7e308, "170000000000000" + std::string(294, '0') },
        { 123456789012.345, "123456789012.35" },
        { std::nan(""), "" },
        { HUGE_VAL, "" },
    };
    // The value goes into the failure message, so a broken case can be told apart in a table this
    // long.
    for (const Case& c : cases)
        EXPECT_EQ(rankvaluetext(c.value), c.text) << c.value;
}

TEST(RankWindowLists, FileListKeyListAndCaption)
{
    // The argument is the count of history copies less one, so 0 lists vemom000 and 2 lists
    // vemom000 to vemom002, and the current file vemo.rnk always comes last. With -1 only vemo.rnk
    // is listed.
    EXPECT_EQ(rankfilelist(0), (std::vector<std::string> { "vemom000.rnk", "vemo.rnk" }));
    EXPECT_EQ(
        rankfilelist(2), (std::vector<std::string> { "vemom000.rnk", "vemom001.rnk", "vemom002.rnk", "vemo.rnk" }));
    EXPECT_EQ(rankfilelist(-1), (std::vector<std::string> { "vemo.rnk" })) << "before start-up counted the copies";
    // An entry index within the copy range names that copy. With two as the second argument, entry
    // 3 lies past vemom002, and these cases expect vemo.rnk for it.
    EXPECT_EQ(rankfileofentry(1, 2), "vemom001.rnk");
    EXPECT_EQ(rankfileofentry(3, 2), "vemo.rnk");
    // The copy number is written as three digits.
    EXPECT_EQ(rankcopyname(123), "vemom123.rnk");

    store::RankHeader h;
    // The titles cover a long one, a short one, an empty one and ASCII text. Each key entry is
    // five characters of the title, padded with blanks, so "出来高ランキング" becomes "出来高ラン", "ab"
    // becomes "ab   " and "" becomes five blanks. Entry 0 is always the code key.
    h.item_titles = { "", "出来高ランキング", "ab", "", "ABCDEFGHIJ", "α値", "β", "γ値xyz" };
    EXPECT_EQ(rankkeylist(h),
        (std::vector<std::string> {
            "銘柄コード", "出来高ラン", "ab   ", "     ", "ABCDE", "α値   ", "β    ", "γ値xyz" }))
        << "five characters of the 10-byte field, its blanks included";

    struct Case {
        int period;
        int key;
        int direction;
        std::optional<std::string> caption;
    };
    // By these cases, period 0 has no prefix, 1 gives 週間 and 2 or 7 gives 月間. Direction 0 is
    // ascending and any other value, 5 included, is descending. A key outside 0..7 gives no
    // caption at all.
    const Case cases[] = {
        { 0, 0, 0, "株価ランキング（銘柄コード：昇順）" },
        { 1, 0, 1, "週間株価ランキング（銘柄コード：降順）" },
        { 2, 1, 0, "月間株価ランキング（出来高ラン：昇順）" },
        { 7, 2, 5, "月間株価ランキング（ab   ：降順）" },
        { 0, 7, 1, "株価ランキング（γ値xyz：降順）" },
        { 0, 8, 0, std::nullopt },
        { 0, -1, 0, std::nullopt },
    };
    for (const Case& c : cases) {
        // Only the period changes between cases; the titles set above stay on the shared header.
        h.period = static_cast<std::uint8_t>(c.period);
        EXPECT_EQ(rankcaption(h, c.key, c.direction), c.caption) << c.period << " " << c.key << " " << c.direction;
    }
}

TEST(RankWindowLists, ColumnWidthsShareTheGridWidth)
{
    // The expected widths equal 5.5%, 9% and 15.5% of 9852 and then 10% for each of the seven
    // items, each rounded to the nearest integer. For example, 0.055 × 9852 = 541.86 gives 542 and
    // 0.1 × 9852 = 985.2 gives 985.
    EXPECT_EQ(rankcolumnwidths(9852), (std::vector<int> { 542, 887, 1527, 985, 985, 985, 985, 985, 985, 985 }));
    // A zero width still gives ten columns, each of width 0.
    EXPECT_EQ(rankcolumnwidths(0), std::vector<int>(10, 0));
}

// Fifteen stocks: ten of the NY market, three of the NA market, two of the other markets.
std::vector<RankStock> fifteen()
{
    std::vector<RankStock> stocks;
    const char* ny[] = { "AA", "AB", "AC", "AD", "AE", "AF", "AG", "AH", "AI", "AJ" };
    for (int i = 0; i < 10; ++i)
        stocks.push_back({ ny[i], std::string("NY NAME ") + ny[i], 1, i % 4 + 1, false, {} });
    // The first two names test the name cut: one has sixteen characters and no blanks, and the
    // other contains a blank.
    stocks[0].name = "ABCDEFGHIJKLMNOP";
    stocks[1].name = "AB CD";
    stocks.push_back({ "NA", "NA ONE", 2, 2, false, {} });
    stocks.push_back({ "NB", "NA TWO", 2, 3, false, {} });
    stocks.push_back({ "NC", "NA THREE", 2, 1, false, {} });
    stocks.push_back({ "OA", "OTHER ONE", 3, 4, false, {} });
    stocks.push_back({ "OB", "OTHER TWO", 3, 4, false, {} });
    // Item k of the stock at 0-based index i is (i + 1) × 10 + k + 0.125. The .125 is exact in
    // binary, so the rounding to two decimals is a true half case. For example, item 3 of the
    // thirteenth stock, NC, is 133.125 and shows as "133.13".
    for (std::size_t i = 0; i < stocks.size(); ++i)
        for (std::size_t k = 1; k <= 7; ++k)
            stocks[i].values[k] = static_cast<double>(i + 1) * 10 + static_cast<double>(k) + 0.125;
    return stocks;
}

// Every colour of the list settings distinct, so that a cell's colour names its rule.
lists::MenuColors distinctcolors()
{
    lists::MenuColors c;
    c.base = 1;
    c.text = 2;
    c.line = 3;
    c.fixbase = 4;
    c.fixtext = 5;
    // These three colour the code column by listing code 1, 2 and 3; the next four colour the name
    // column by kind.
    c.nyse = 11;
    c.nasdaq = 12;
    c.nasdaq_nm = 13;
    c.nyse_other = 21;
    c.new_york = 22;
    c.nasdaq_sc = 23;
    c.new_york_other = 24;
    return c;
}

class RankGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ranking file is written from the loaded master, because each record goes at its
        // stock's data record in that master.
        ranking_testing::writemaster(fifteen(), dir.path());
        ASSERT_NO_FATAL_FAILURE(ranking_testing::loadmaster(db, dir.path()));
        ASSERT_NO_FATAL_FAILURE(ranking_testing::writeranking(db, dir / "vemo.rnk", fifteen()));
        store::loadrankfile(db, dir.path(), "vemo.rnk", prompter, 0, 0);
        // The last element counts all markets together: 10 + 3 + 2 = 15.
        ASSERT_EQ(db.rank_market_counts, (std::array<int, 4> { 10, 3, 2, 15 }));
        // Every item gets a formula so that no item column is hidden. One test clears a formula to
        // show the hiding.
        for (std::size_t k = 1; k <= 7; ++k)
            items.formula[k] = "formula";
        store::RankHeader h = db.rank_header;
        // Only the header row and the column setup come from rankgrid; data rows stay empty until
        // showrankfile fills them.
        grid = rankgrid(h, colors);
    }

    // Grid row 0 is the header, so the data rows run from 1 to kRankPageRows.
    std::vector<std::string> column(int c) const
    {
        std::vector<std::string> texts;
        for (int r = 1; r <= kRankPageRows; ++r)
            texts.push_back(grid.at(r, c).text);
        return texts;
    }

    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    store::Database db;
    RankItems items;
    lists::MenuColors colors = distinctcolors();
    platform::GridData grid;
};

TEST_F(RankGridTest, TheHeaderRowAndTheEmptyGrid)
{
    // One header row plus ten data rows.
    ASSERT_EQ(grid.rows(), 11);
    ASSERT_EQ(grid.cols(), 10);
    const std::vector<std::string> header { "順位", "ｺｰﾄﾞ", "銘　柄　名", "出来高", "前日比率", "乖離率", "ＰＥＲ",
        "α値", "β値", "γ値" };
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(grid.at(0, c).text, header[static_cast<std::size_t>(c)]) << c;
        EXPECT_EQ(grid.at(0, c).back_color, colors.fixbase) << c;
        // Column 0 keeps the fixed background in the data rows too, not just in the header.
        EXPECT_EQ(grid.at(1, c).back_color, c == 0 ? colors.fixbase : colors.base) << "column 0 is fixed";
        // The position, code and name columns are centred, and the seven item columns are
        // right-aligned.
        EXPECT_EQ(
            grid.col_align[static_cast<std::size_t>(c)], c < 3 ? platform::Align::Center : platform::Align::Right);
    }
}

TEST_F(RankGridTest, AFillFromPositionFiveShowsFiveToFourteenColouredByListingAndKind)
{
    // rank_table is indexed by position, so entry 7 shows on row 3 of a fill that starts at
    // position 5.
    db.rank_table[7].code = "QQQQ"; // a code the master does not hold (between NA and OA in code order)
    // A fill from position 5 shows positions 5 through 14.
    showrankfile(db, items, colors, 5, grid);
    EXPECT_EQ(column(0), (std::vector<std::string> { "5", "6", "7", "8", "9", "10", "11", "12", "13", "14" }));
    EXPECT_EQ(column(1), (std::vector<std::string> { "AE", "AF", "QQQQ", "AH", "AI", "AJ", "NA", "NB", "NC", "OA" }));
    // Listing codes 1, 2 and 3 map to the nyse, nasdaq and nasdaq_nm colours (11, 12 and 13). The
    // unknown code QQQQ also gets 13 in its code cell.
    const std::vector<platform::Color> code_colours { 11, 11, 13, 11, 11, 11, 12, 12, 12, 13 };
    // Kinds 1, 2, 3, 4 of the NY stocks in turn; the unknown code takes the default text colour.
    const std::vector<platform::Color> name_colours { 21, 22, 2, 24, 21, 22, 22, 23, 21, 24 };
    for (int r = 1; r <= kRankPageRows; ++r) {
        EXPECT_EQ(grid.at(r, 1).fore_color, code_colours[static_cast<std::size_t>(r - 1)]) << r;
        EXPECT_EQ(grid.at(r, 2).fore_color, name_colours[static_cast<std::size_t>(r - 1)]) << r;
    }
    // Stock 5 (AE): item k = 50 + k + 0.125, two decimals half away from zero; the last text ends in a blank.
    const std::vector<std::string> row1 { "5", "AE", "NY NAME ", "51.13", "52.13", "53.13", "54.13", "55.13", "56.13",
        "57.13 " };
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(grid.at(1, c).text, row1[static_cast<std::size_t>(c)]) << c;

    // A name shows its first min(12, number of non-blank characters) characters. For example, "AB
    // CD" has four non-blank characters and shows "AB C", and "NY NAME AC" has eight and shows "NY
    // NAME ".
    showrankfile(db, items, colors, 1, grid);
    EXPECT_EQ(grid.at(1, 2).text, "ABCDEFGHIJKL") << "a 16-character name without blanks: its first 12";
    EXPECT_EQ(grid.at(2, 2).text, "AB C") << "as many characters as the name has without its blanks";
    EXPECT_EQ(grid.at(3, 2).text, "NY NAME ") << "NY NAME AC: eight characters, as many as it has without blanks";
}

TEST_F(RankGridTest, AShortMarketGivesBlankRowsPastItsEndAndAScrollRangeFromOne)
{
    db.rank_market = kRankNa;
    // Only the NA market's list is sorted, by item 1 descending, so that its order differs from
    // the code order.
    store::sortranktable(db, 1, 1);
    // Fill the rows first with another list, so that blank rows are seen to be written.
    db.rank_market = kRankAll;
    showrankfile(db, items, colors, 1, grid);
    db.rank_market = kRankNa;
    // Item 2 is shown in grid column 4: position, code and name come first, then items 1 to 7.
    items.formula[2] = "";
    showrankfile(db, items, colors, 1, grid);
    EXPECT_EQ(column(0), (std::vector<std::string> { "1", "2", "3", "", "", "", "", "", "", "" }));
    EXPECT_EQ(column(1), (std::vector<std::string> { "NC", "NB", "NA", "", "", "", "", "", "", "" }))
        << "descending by item 1";
    for (int r = 4; r <= kRankPageRows; ++r)
        for (int c = 0; c < kRankColumns; ++c)
            EXPECT_EQ(grid.at(r, c).text, "") << r << "," << c << ": no position, no zeros";
    EXPECT_EQ(grid.at(1, 4).text, "") << "a single market hides an item without a formula";
    // NC is the thirteenth stock, so its item 3 is 130 + 3 + 0.125, which shows as "133.13".
    EXPECT_EQ(grid.at(1, 5).text, "133.13");

    const lists::PageRange na = rankrange(db);
    // Three entries fit on one page, so position 1 is the only start.
    EXPECT_EQ(na.maximum(), 1);
    EXPECT_EQ(na.clamp(5), 1) << "the first position stays 1";
    db.rank_market = kRankAll;
    showrankfile(db, items, colors, 1, grid);
    EXPECT_EQ(grid.at(1, 4).text, "12.13") << "all markets show every item";
    const lists::PageRange all = rankrange(db);
    // The last start is 15 − 9 = 6, so that the final page ends exactly at the fifteenth entry.
    EXPECT_EQ(all.maximum(), 6);
    EXPECT_EQ(all.clamp(10), 6) << "the last page starts at n − 9";
    showrankfile(db, items, colors, all.clamp(10), grid);
    // Positions 6 to 15 fill the page, and the last row is OB, the fifteenth stock.
    EXPECT_EQ(grid.at(10, 1).text, "OB");
}

TEST_F(RankGridTest, NoRankingAVanishedCopyOrARefusedFileShowsBlankRows)
{
    struct Case {
        const char* name;
        std::function<void()> load;
    };
    const Case cases[] = {
        { "a vanished history copy", [&] { store::loadrankfile(db, dir.path(), "vemom003.rnk", prompter, 0, 0); } },
        { "a file refused for a larger master",
            [&] {
                ranking_testing::RankFileHeading heading;
                // The header claims as many stocks as the loaded master holds, which includes
                // ^DJI. The load is expected to refuse such a file.
                heading.count = db.stock_count;
                ranking_testing::writeranking(db, dir / "vemom000.rnk", fifteen(), heading);
                store::loadrankfile(db, dir.path(), "vemom000.rnk", prompter, 0, 0);
            } },
        { "a market outside the list", [&] { db.rank_market = 4; } },
    };
    for (const Case& c : cases) {
        // Each case starts from the good current file on all markets and confirms that row 1 shows
        // AA. That way, the blank grid can only come from the case's own action.
        db.rank_market = kRankAll;
        store::loadrankfile(db, dir.path(), "vemo.rnk", prompter, 0, 0);
        showrankfile(db, items, colors, 1, grid);
        ASSERT_EQ(grid.at(1, 1).text, "AA") << c.name;
        c.load();
        showrankfile(db, items, colors, 1, grid);
        for (int r = 1; r <= kRankPageRows; ++r)
            for (int col = 0; col < kRankColumns; ++col)
                EXPECT_EQ(grid.at(r, col).text, "") << c.name << " " << r << "," << col;
        EXPECT_EQ(rankrange(db).maximum(), 1) << c.name;
    }
    // The failed read of the missing copy must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "vemom003.rnk")) << "reading never creates a copy";
}

} // namespace

} // namespace ranking_grid_test
