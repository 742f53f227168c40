// The stock search lists on a builder-made market: the page of each mode, the scroll range, the industry
// lists and where a search moves the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/stock_search.h"
#include "sample_market.h"
#include "support/temp_dir.h"

namespace stock_search_test {

using namespace lists;

namespace {

// Master positions of the sample market (code order): 2 AA, 3 AAPL, 4 ABT, 5 ACN, 6 AMZN, 7 AXP, 8 BRK.B,
// 9 KO, 10 LONGNAME, 11 NOIND, 12 ZZZ, 13 ^DJI. Index (reading order): ABBOTT, ACCENTURE, ALCOA, AMAZON,
// AMERICAN EXPRESS, APPLE, LONG NAME, NO INDUSTRY, ZED, coca cola, バークシャー, ＮＹダウ.
class StockSearchTest : public ::testing::Test {
protected:
    // Writes the sample market into the temporary folder and loads it into db before each test. It
    // then gives every colour role its own value, so a test can tell from a cell's fore_color
    // which role the code chose.
    void SetUp() override
    {
        // Writing has to come first, because loadmarket reads the files the builder has just put
        // in dir.
        lists_testing::samplemarket().write(dir.path());
        lists_testing::loadmarket(db, dir.path());
        colors.text = 0x20;
        colors.nyse = 0x01;
        colors.nasdaq = 0x02;
        colors.nasdaq_nm = 0x03;
        colors.nyse_other = 0x11;
        colors.new_york = 0x12;
        colors.nasdaq_sc = 0x13;
        colors.new_york_other = 0x14;
    }

    // Builds a fresh search grid and fills one page of the given mode, starting at list position
    // first. It returns the text of the three columns for rows 1 to kSearchPageRows; row 0 is the
    // header and is left out.
    std::vector<std::vector<std::string>> page(SearchMode mode, int first)
    {
        platform::GridData grid = searchgrid(colors);
        fillsearchpage(db, colors, state, mode, first, grid);
        std::vector<std::vector<std::string>> rows;
        for (int r = 1; r <= kSearchPageRows; ++r)
            rows.push_back({ grid.at(r, 0).text, grid.at(r, 1).text, grid.at(r, 2).text });
        // The filled grid is kept so tests can check colours and the header of the same page after
        // page returns.
        last_grid = grid;
        return rows;
    }

    // dir is declared first, so it is destroyed after the database and state that were loaded from
    // it.
    testing_support::TempDir dir;
    store::Database db;
    ListsState state;
    MenuColors colors;
    platform::GridData last_grid;
};

using Rows = std::vector<std::vector<std::string>>;
// A blank row, which is what a page shows below the end of its list.
const std::vector<std::string> kEmpty { "", "", "" };

TEST_F(StockSearchTest, PagesShowNinePositionsOfEachList)
{
    // Each case gives a mode, the first position to show and the nine rows expected. Code pages
    // start at master position 2 because position 1 holds no stock; from 5 they show positions 5
    // to 13. The name page from 1 ends at ZED, index position 9.
    struct Case {
        const char* name;
        SearchMode mode;
        int industry; // built first in industry mode
        int first;
        Rows rows;
    } cases[] = {
        { "code list from its first stock", SearchMode::Code, 0, 2,
            { { "AA", "ALCOA", "ALCOA" }, { "AAPL", "APPLE", "APPLE" }, { "ABT", "ABBOTT", "ABBOTT" },
                { "ACN", "ACCENTURE", "ACCENTURE" }, { "AMZN", "AMAZON", "AMAZON" }, { "AXP", "AMERICAN", "AMERICAN" },
                { "BRK.B", "BERKSHIRE", "バークシャー" }, { "KO", "COCA", "coca" },
                { "LONGNAME", "ABCDEFGHIJKLMNOP", "LONG" } } },
        { "code list's last page", SearchMode::Code, 0, 5,
            { { "ACN", "ACCENTURE", "ACCENTURE" }, { "AMZN", "AMAZON", "AMAZON" }, { "AXP", "AMERICAN", "AMERICAN" },
                { "BRK.B", "BERKSHIRE", "バークシャー" }, { "KO", "COCA", "coca" },
                { "LONGNAME", "ABCDEFGHIJKLMNOP", "LONG" }, { "NOIND", "NO", "NO" }, { "ZZZ", "ZED", "ZED" },
                { "^DJI", "NYダウ", "ＮＹダウ" } } },
        { "name list", SearchMode::Name, 0, 1,
            { { "ABT", "ABBOTT", "ABBOTT" }, { "ACN", "ACCENTURE", "ACCENTURE" }, { "AA", "ALCOA", "ALCOA" },
                { "AMZN", "AMAZON", "AMAZON" }, { "AXP", "AMERICAN", "AMERICAN" }, { "AAPL", "APPLE", "APPLE" },
                { "LONGNAME", "ABCDEFGHIJKLMNOP", "LONG" }, { "NOIND", "NO", "NO" }, { "ZZZ", "ZED", "ZED" } } },
        { "industry 10 keeps its stored codes and takes every listing code", SearchMode::Industry, 10, 1,
            { { "AA      ", "ALCOA", "ALCOA" }, { "ZZZ     ", "ZED", "ZED" }, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
                kEmpty, kEmpty } },
        { "stocks without an industry", SearchMode::Industry, kNoIndustry, 1,
            { { "NOIND   ", "NO", "NO" }, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty } },
        { "an industry without stocks", SearchMode::Industry, 90, 1,
            { kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty } },
    };
    // Only industry cases build a list first; code and name pages read the master and index
    // directly.
    for (const auto& c : cases) {
        if (c.mode == SearchMode::Industry)
            makegyousyu(db, state, c.industry);
        // The case name goes with a failure to show which page differed.
        EXPECT_EQ(page(c.mode, c.first), c.rows) << c.name;
    }
}

// A page from position 5 puts master positions 5 to 13 on rows 1 to 9. The code column's colour
// follows the listing code, while the name and reading columns share a colour chosen by the kind
// code.
TEST_F(StockSearchTest, RowColoursFollowListingAndKindCodes)
{
    page(SearchMode::Code, 5);
    struct Case {
        int row;
        platform::Color code, name;
    } cases[] = {
        { 1, 0x01, 0x11 }, // ACN: NY, kind 1
        { 2, 0x02, 0x12 }, // AMZN: NA, kind 2
        { 4, 0x01, 0x13 }, // BRK.B: kind 3
        { 5, 0x01, 0x20 }, // KO: kind 0
        { 8, 0x03, 0x11 }, // ZZZ: listing code 4
        { 9, 0x03, 0x14 }, // ^DJI: other market, kind 4
    };
    for (const auto& c : cases) {
        EXPECT_EQ(last_grid.at(c.row, 0).fore_color, c.code) << "row " << c.row;
        EXPECT_EQ(last_grid.at(c.row, 1).fore_color, c.name) << "row " << c.row;
        // The reading column must take the same colour as the name column.
        EXPECT_EQ(last_grid.at(c.row, 2).fore_color, c.name) << "row " << c.row;
    }
    EXPECT_EQ(last_grid.at(0, 0).text, "銘柄ｺｰﾄﾞ");
    EXPECT_EQ(last_grid.at(0, 2).text, "登記社名（読み）");
}

// An index entry whose stock left the master: its row says so, in the text colour, without the name or
// colours of the row before it.
TEST_F(StockSearchTest, EntryMissingFromTheMasterShowsUnregistered)
{
    // The record's code GONE is not in the master. Inserting at begin() + 2 makes it index
    // position 2, right after ABBOTT at position 1.
    store::IndexRec gone { "GONE CORP", "ABBOTS GONE", "GONE    ", 5 };
    db.index_table.insert(db.index_table.begin() + 2, gone);
    // index_count bounds the list, so it must grow with the table or the last entry would drop
    // off.
    ++db.index_count;
    Rows rows = page(SearchMode::Name, 1);
    EXPECT_EQ(rows[0], (std::vector<std::string> { "ABT", "ABBOTT", "ABBOTT" }));
    EXPECT_EQ(rows[1], (std::vector<std::string> { "GONE", "未登録", "ABBOTS" }));
    EXPECT_EQ(rows[2], (std::vector<std::string> { "ACN", "ACCENTURE", "ACCENTURE" }));
    // Grid row 2 holds rows[1], the missing entry. All three cells must use colors.text rather
    // than ABBOTT's colours from the row above.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(last_grid.at(2, c).fore_color, 0x20) << c;
}

// The code list runs from master position 2 to 13, so its last full nine-row page starts at 13 - 9
// + 1 = 5. The twelve-entry index gives 12 - 9 + 1 = 4. Industry 10 has two stocks, fewer than a
// page, so its range is just 1.
TEST_F(StockSearchTest, ScrollValuesStayWithinTheList)
{
    // Builds industry 10's list so the industry case and picker_industry_count have something to
    // read.
    makegyousyu(db, state, 10);
    struct Case {
        const char* name;
        SearchMode mode;
        int value;
        int clamped;
        int maximum;
    } cases[] = {
        { "code list never shows the header", SearchMode::Code, 1, 2, 5 },
        { "code list's last full page", SearchMode::Code, 9, 5, 5 },
        { "name list", SearchMode::Name, 3, 3, 4 },
        { "name list past its end", SearchMode::Name, 50, 4, 4 },
        { "short industry list stays at its first position", SearchMode::Industry, 5, 1, 1 },
    };
    for (const auto& c : cases) {
        PageRange range = searchrange(db, state, c.mode);
        EXPECT_EQ(range.clamp(c.value), c.clamped) << c.name;
        EXPECT_EQ(range.maximum(), c.maximum) << c.name;
    }
    // makegyousyu counted industry 10's two stocks, AA and ZZZ.
    EXPECT_EQ(state.picker_industry_count, 2);
    // A master of the header alone and an empty index: an empty page at the first position.
    db.stock_count = 1;
    db.index_count = 0;
    for (SearchMode mode : { SearchMode::Code, SearchMode::Name }) {
        PageRange range = searchrange(db, state, mode);
        // An empty list's range collapses to its first position, so every value clamps there.
        EXPECT_EQ(range.clamp(7), range.first);
        EXPECT_EQ(range.maximum(), range.first);
        EXPECT_EQ(page(mode, range.first), Rows(9, kEmpty));
    }
    // Rebuilding industry 10 on the emptied master finds no stocks, so the count drops to 0.
    makegyousyu(db, state, 10);
    EXPECT_EQ(state.picker_industry_count, 0);
}

// A code search folds case and drops blanks, so " a b t" finds ABT at 4. A missing code gives the
// last stock before it ("AB" gives AAPL at 3). Results past the last page clamp to 5, as KO at 9
// does. Readings match as typed, so "alc" sorts past every upper-case reading and clamps to 4.
TEST_F(StockSearchTest, SearchesMoveTheFoundStockToTheTopRow)
{
    struct Case {
        const char* name;
        SearchMode mode;
        const char* text;
        int value;
    } cases[] = {
        { "code found", SearchMode::Code, "AAPL", 3 },
        { "typed in lower case with blanks", SearchMode::Code, " a b t", 4 },
        { "missing code: the last stock before it", SearchMode::Code, "AB", 3 },
        { "before every code: the first stock", SearchMode::Code, "0", 2 },
        { "empty text: the first stock", SearchMode::Code, "", 2 },
        { "within the last page", SearchMode::Code, "KO", 5 },
        { "after every code: the last page", SearchMode::Code, "~", 5 },
        { "reading prefix", SearchMode::Name, "ACC", 2 },
        { "reading as typed: lower case is not folded", SearchMode::Name, "alc", 4 },
        { "reading before every entry", SearchMode::Name, "0", 1 },
        { "empty reading: nothing happens", SearchMode::Name, "", 7 },
        { "industry mode does not search", SearchMode::Industry, "AA", 7 },
    };
    // 7 is the current scroll value; a search that does nothing returns it unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(searchvalue(db, state, c.mode, c.text, 7), c.value) << c.name;
}

TEST(StockSearchIndustries, EntriesAndCodesCorrespond)
{
    for (int entry = 0; entry < kIndustryEntries; ++entry) {
        int code = industryofentry(entry);
        // Codes run 10, 20, and so on as (entry + 1) * 10, except entry 10, whose code is 500.
        // entryofindustry must invert industryofentry for every entry.
        EXPECT_EQ(code, entry == 10 ? 500 : (entry + 1) * 10) << entry;
        EXPECT_EQ(entryofindustry(code), entry) << entry;
    }
}

} // namespace

} // namespace stock_search_test
