// The system-file viewer: the kind a path names, each kind's layout, its pages and their last positions, the
// help topics and the file dialog's filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/maintenance_folder.h"
#include "maintenance/viewer.h"

namespace viewer_test {

using maintenance::ViewKind;
using maintenance_testing::LoadedFolder;
using maintenance_testing::numbered;

namespace {

// The column widths of every layout add up to this width: seven of 1200 for the master,
// 2800+2800+1400+1400 for the index, 1680+3360+1680+1680 for the deleted list, and 1680+6720 for
// the added list.
constexpr int kWidth = 8400;

// The texts of column `col` in rows first..last.
std::vector<std::string> column(const platform::GridData& g, int col, int first, int last)
{
    std::vector<std::string> texts;
    // Both ends are included, so rows 3 to 9 give seven texts.
    for (int r = first; r <= last; ++r)
        texts.push_back(g.at(r, col).text);
    return texts;
}

platform::GridData layout(ViewKind kind)
{
    std::optional<platform::GridData> g = maintenance::viewlayout(kind, kWidth);
    // A kind with no layout fails the test here but still yields an empty grid, so the test goes
    // on instead of throwing from value().
    EXPECT_TRUE(g.has_value());
    return g.value_or(platform::GridData {});
}

// Stocks S001.. with names N001.., which the index orders as the codes.
void stocks(testing_support::DbBuilder& b, int n)
{
    // The loop runs from 1 to n inclusive, so n = 499 gives S001 to S499.
    for (int i = 1; i <= n; ++i)
        b.stock(numbered('S', i), numbered('N', i));
}

} // namespace

TEST(SystemFileViewer, TheFileNameAloneChoosesTheTableLetterCaseAndBlanksIncluded)
{
    struct Case {
        const char* path;
        ViewKind kind;
    } cases[] = {
        { "C:\\porukana\\vemo.sys", ViewKind::Sys },
        { "D:\\backup\\vemo.sys", ViewKind::Sys },
        { "other/vemo.del", ViewKind::Del },
        { "/data/vemo.ind", ViewKind::Ind },
        { "vemo.add", ViewKind::Add },
        { "VEMO.SYS", ViewKind::None },
        { "vemo.sys ", ViewKind::None },
        { "C:\\vemo.sys\\vemo.lin", ViewKind::None },
        { "", ViewKind::None },
    };
    // Only the exact lower-case names are recognised. A trailing blank, upper case, a folder named
    // vemo.sys and the empty path all give None.
    for (const Case& c : cases)
        EXPECT_EQ(maintenance::viewkind(c.path), c.kind) << c.path;
    // The message keeps the file name exactly as typed, with its case and its trailing blank, and
    // drops the folder part.
    EXPECT_EQ(maintenance::notsystemfiletext("D:\\backup\\VEMO.SYS"), "VEMO.SYSはシステムファイルではありません。");
    EXPECT_EQ(maintenance::notsystemfiletext("a/vemo.sys "), "vemo.sys はシステムファイルではありません。");
}

TEST(SystemFileViewer, EachKindHasItsOwnColumnsCaptionsWidthsAndAlignment)
{
    struct Case {
        ViewKind kind;
        int fixed_rows;
        std::vector<std::string> row0;
        std::vector<std::string> row1;
        std::vector<int> widths;
    } cases[] = {
        { ViewKind::Sys, 2, { "日付ｺｰﾄﾞ", "日付ﾚｺｰﾄﾞ", "先頭ﾌｧｲﾙ", "ｶﾚﾝﾄﾌｧｲﾙ", "ｶﾚﾝﾄﾚｺｰﾄﾞ", "信用先頭", "信用ｶﾚﾝﾄ" },
            { "銘柄ｺｰﾄﾞ", "銘柄ﾚｺｰﾄﾞ", "上場ｺｰﾄﾞ", "種別ｺｰﾄﾞ", "業種ｺｰﾄﾞ", "銘柄ﾗﾝｸ", "銘柄名" },
            { 1200, 1200, 1200, 1200, 1200, 1200, 1200 } },
        { ViewKind::Ind, 1, { "登記社名", "銘柄名（読み）", "銘柄ｺｰﾄﾞ", "ｶﾚﾝﾄﾚｺｰﾄﾞ" }, { "", "", "", "" },
            { 2800, 2800, 1400, 1400 } },
        { ViewKind::Del, 2, { "削除銘柄数", "予備１", "予備２", "予備３" },
            { "銘柄ｺｰﾄﾞ", "銘柄名", "削除カウンタ", "削除銘柄" }, { 1680, 3360, 1680, 1680 } },
        { ViewKind::Add, 2, { "追加銘柄数", "予備１" }, { "銘柄ｺｰﾄﾞ", "銘柄名" }, { 1680, 6720 } },
    };
    for (const Case& c : cases) {
        const platform::GridData g = layout(c.kind);
        // The number of columns comes from the length of the caption row, so row0 must list one
        // caption for every column.
        const int cols = static_cast<int>(c.row0.size());
        SCOPED_TRACE(c.row0[0]);
        // Every kind has ten rows. The rows below the fixed ones are the page that the show
        // functions fill.
        EXPECT_EQ(g.rows(), 10);
        EXPECT_EQ(g.cols(), cols);
        EXPECT_EQ(g.fixed_rows, c.fixed_rows);
        for (int col = 0; col < cols; ++col) {
            EXPECT_EQ(g.at(0, col).text, c.row0[static_cast<std::size_t>(col)]);
            EXPECT_EQ(g.at(1, col).text, c.row1[static_cast<std::size_t>(col)]);
            EXPECT_EQ(g.fixed_align[static_cast<std::size_t>(col)], platform::Align::Center);
            // Only the master's last column, 銘柄名, is left-aligned. Every other data column of
            // every kind is centred.
            const bool left = c.kind == ViewKind::Sys && col == 6;
            EXPECT_EQ(
                g.col_align[static_cast<std::size_t>(col)], left ? platform::Align::Left : platform::Align::Center);
        }
        EXPECT_EQ(g.col_widths, c.widths);
    }
    // None has no layout at all, not even an empty one.
    EXPECT_FALSE(maintenance::viewlayout(ViewKind::None, kWidth).has_value());
}

// 500 records, 499 stocks: the last page starts at position 493 with records 494 to 500, also when the scroll bar
// is taken to its bottom before any other step, and the header record stays in row 2.
TEST(SystemFileViewer, TheMasterOf499StocksEndsAtPosition493)
{
    LoadedFolder f([](testing_support::DbBuilder& b) { stocks(b, 499); }, 2);
    // The master holds one record more than its stocks. Record 1 is the header shown in row 2, and
    // the stocks follow from record 2.
    ASSERT_EQ(f.db.stock_count, 500);
    const lists::PageRange range = maintenance::pagerange(f.db, ViewKind::Sys);
    // The seven rows are rows 3 to 9, below the two caption rows and the header row.
    EXPECT_EQ(range.rows, 7);
    // A page at position p shows stocks p to p+6, so the last start is 499 - 7 + 1 = 493.
    EXPECT_EQ(range.maximum(), 493);
    EXPECT_EQ(range.clamp(500), 493) << "the thumb at the bottom before any scroll";
    platform::GridData g = layout(ViewKind::Sys);
    // The clamped position shows S493 to S499, which are records 494 to 500.
    maintenance::showsysfile(f.db, g, range.clamp(500));
    EXPECT_EQ(
        column(g, 0, 3, 9), (std::vector<std::string> { "S493", "S494", "S495", "S496", "S497", "S498", "S499" }));
    EXPECT_EQ(column(g, 6, 3, 4), (std::vector<std::string> { "N493", "N494" }));
    const std::vector<std::string> header { g.at(2, 0).text, g.at(2, 2).text, g.at(2, 3).text, g.at(2, 4).text };
    EXPECT_EQ(header[1], "1") << "first price file";
    EXPECT_EQ(header[2], "1") << "last price file";
    EXPECT_EQ(header[3], "2") << "days of the last price file";
    // Position 1 puts the first stock, S001, in row 3, right under the header.
    maintenance::showsysfile(f.db, g, 1);
    EXPECT_EQ(g.at(3, 0).text, "S001");
    EXPECT_EQ(g.at(3, 2).text, "1") << "listing code";
    EXPECT_EQ(g.at(3, 3).text, "1") << "kind code";
    EXPECT_EQ(g.at(3, 4).text, "10") << "industry code";
}

TEST(SystemFileViewer, TheIndexOf100EntriesEndsAtPosition92)
{
    LoadedFolder f([](testing_support::DbBuilder& b) { stocks(b, 100); }, 2);
    // The index has no header record, so its count equals the number of stocks.
    ASSERT_EQ(f.db.index_count, 100);
    const lists::PageRange range = maintenance::pagerange(f.db, ViewKind::Ind);
    // The index has one fixed row, so it pages nine entries, in rows 1 to 9. That gives a last
    // start of 100 - 9 + 1 = 92.
    EXPECT_EQ(range.maximum(), 92);
    EXPECT_EQ(range.clamp(100), 92);
    platform::GridData g = layout(ViewKind::Ind);
    maintenance::showindfile(f.db, g, 92);
    std::vector<std::string> codes;
    // Entries 92 to 100 are nine codes, one for each of rows 1 to 9.
    for (int i = 92; i <= 100; ++i)
        codes.push_back(numbered('S', i));
    EXPECT_EQ(column(g, 2, 1, 9), codes);
    EXPECT_EQ(g.at(1, 0).text, "N092");
    // Row 9 at position 92 shows entry 92 + 9 - 1 = 100, and its last column holds that entry's
    // stock_index.
    EXPECT_EQ(g.at(9, 3).text, std::to_string(f.db.index_table[100].stock_index));
}

// The deleted list pages seven entries at a time; a list that fits one page does not scroll, and the rows past its
// end are empty.
TEST(SystemFileViewer, TheDeletedListPagesWithinItsCount)
{
    struct Case {
        int entries;
        int maximum;
        int position;
        // Row 3 shows the entry at the position. With 8 entries and 7 rows the last start is 8 - 7
        // + 1 = 2, while a shorter list stays at 1.
        std::vector<std::string> codes; // rows 3 to 9
    } cases[] = {
        { 3, 1, 1, { "D001", "D002", "D003", "", "", "", "" } },
        { 7, 1, 1, { "D001", "D002", "D003", "D004", "D005", "D006", "D007" } },
        { 8, 2, 2, { "D002", "D003", "D004", "D005", "D006", "D007", "D008" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        LoadedFolder f(
            [&](testing_support::DbBuilder& b) {
                // One stock keeps the master non-empty while only the deleted list varies.
                b.stock("IBM", "IBM CORP");
                for (int i = 1; i <= c.entries; ++i)
                    b.deleted_entry(numbered('D', i), numbered('X', i), i, 0);
            },
            2);
        ASSERT_EQ(f.db.deleted_header.count, c.entries);
        const lists::PageRange range = maintenance::pagerange(f.db, ViewKind::Del);
        EXPECT_EQ(range.maximum(), c.maximum);
        EXPECT_EQ(range.clamp(c.position), c.position);
        platform::GridData g = layout(ViewKind::Del);
        maintenance::showdelfile(f.db, g, c.position);
        EXPECT_EQ(g.at(2, 0).text, std::to_string(c.entries)) << "the header row holds the count";
        EXPECT_EQ(g.at(2, 1).text, "");
        EXPECT_EQ(column(g, 0, 3, 9), c.codes);
        // Each name was built as X with the code's number, so the expected name is derived from
        // the code in the same row. A blank code means a blank name.
        EXPECT_EQ(g.at(9, 1).text, c.codes[6].empty() ? "" : "X" + c.codes[6].substr(1));
    }
}

// Tables shorter than a page: the master's and the index's pages end in empty rows and do not scroll.
TEST(SystemFileViewer, TablesShorterThanAPageShowEmptyRows)
{
    LoadedFolder f([](testing_support::DbBuilder& b) { stocks(b, 4); }, 2);
    ASSERT_EQ(f.db.stock_count, 5);
    // Shortening the count after loading shows that the index pages by index_count and not by the
    // entries present.
    f.db.index_count = 3; // a shorter index than the master: entries beyond its count are not shown
    // Four stocks fit in seven rows, so the maximum stays at 1 and does not drop to 0 or below.
    EXPECT_EQ(maintenance::pagerange(f.db, ViewKind::Sys).maximum(), 1);
    EXPECT_EQ(maintenance::pagerange(f.db, ViewKind::Ind).maximum(), 1);
    platform::GridData sys = layout(ViewKind::Sys);
    maintenance::showsysfile(f.db, sys, 1);
    EXPECT_EQ(column(sys, 0, 3, 9), (std::vector<std::string> { "S001", "S002", "S003", "S004", "", "", "" }));
    // The name column is emptied in the rows past the end as well, not just the code column.
    EXPECT_EQ(column(sys, 6, 7, 9), (std::vector<std::string> { "", "", "" }));
    platform::GridData ind = layout(ViewKind::Ind);
    maintenance::showindfile(f.db, ind, 1);
    EXPECT_EQ(column(ind, 2, 1, 5), (std::vector<std::string> { "S001", "S002", "S003", "", "" }));
    EXPECT_EQ(column(ind, 0, 4, 9), (std::vector<std::string>(6, "")));
}

// Cell forms: names up to their first blank, codes without blanks, the deleted flag as True or False, and the
// added list beside it.
TEST(SystemFileViewer, CellsShowNamesToTheirFirstBlankAndFlagsAsTrueOrFalse)
{
    LoadedFolder f(
        [](testing_support::DbBuilder& b) {
            b.stock("ABC", "ABC HOLDINGS").added();
            b.stock("XYZ", "XYZ").added();
            b.deleted_entry("OLD", "OLD CO", 4, 1);
            b.deleted_entry("GONE", "GONE", 2, 0);
        },
        2);
    platform::GridData sys = layout(ViewKind::Sys);
    maintenance::showsysfile(f.db, sys, 1);
    EXPECT_EQ(sys.at(3, 0).text, "ABC");
    // A name is cut at its first blank, so ABC HOLDINGS shows as ABC.
    EXPECT_EQ(sys.at(3, 6).text, "ABC");
    platform::GridData ind = layout(ViewKind::Ind);
    maintenance::showindfile(f.db, ind, 1);
    EXPECT_EQ(ind.at(1, 0).text, "ABC");
    platform::GridData del = layout(ViewKind::Del);
    maintenance::showdelfile(f.db, del, 1);
    std::vector<std::vector<std::string>> rows;
    for (int r = 3; r <= 4; ++r)
        rows.push_back({ del.at(r, 0).text, del.at(r, 1).text, del.at(r, 2).text, del.at(r, 3).text });
    // The flag shows as True for 1 and False for 0. The test below shows -1 as True too, so any
    // non-zero value reads as True.
    EXPECT_EQ(rows[0], (std::vector<std::string> { "OLD", "OLD", "4", "True" }));
    EXPECT_EQ(rows[1], (std::vector<std::string> { "GONE", "GONE", "2", "False" }));
    platform::GridData add = layout(ViewKind::Add);
    maintenance::showaddfile(f.db, add, 1);
    // The added list's header row holds its count, the two stocks marked added().
    EXPECT_EQ(add.at(2, 0).text, "2");
    EXPECT_EQ(column(add, 0, 3, 5), (std::vector<std::string> { "ABC", "XYZ", "" }));
    EXPECT_EQ(add.at(3, 1).text, "ABC");
}

// A name typed without the chooser pages its own table inside the layout of the last choice: only the cells that
// layout has are written.
TEST(SystemFileViewer, ATypedNamePagesItsTableInTheOldLayout)
{
    LoadedFolder f(
        [](testing_support::DbBuilder& b) {
            stocks(b, 3);
            b.deleted_entry("OLD", "OLD CO", 4, -1);
        },
        2);
    platform::GridData g = layout(ViewKind::Sys);
    maintenance::showsysfile(f.db, g, 1);
    // Writing the deleted list into the master's grid leaves its captions and column count in
    // place.
    ASSERT_TRUE(maintenance::showpage(f.db, maintenance::viewkind("x/vemo.del"), g, 1));
    EXPECT_EQ(g.cols(), 7);
    EXPECT_EQ(g.at(1, 0).text, "銘柄ｺｰﾄﾞ") << "the captions stay those of the master";
    EXPECT_EQ(g.at(2, 0).text, "1");
    EXPECT_EQ(g.at(3, 0).text, "OLD");
    EXPECT_EQ(g.at(3, 3).text, "True");
    // The master's seventh column was filled by the earlier showsysfile call, and the deleted
    // list, having only four columns, leaves it alone.
    EXPECT_EQ(g.at(3, 6).text, "N001") << "columns the list does not have keep what they showed";

    platform::GridData add = layout(ViewKind::Add);
    // In the two-column added layout only the deleted list's code and name columns are written.
    ASSERT_TRUE(maintenance::showpage(f.db, ViewKind::Del, add, 1));
    EXPECT_EQ(add.cols(), 2);
    EXPECT_EQ(add.at(3, 0).text, "OLD");
    EXPECT_EQ(add.at(3, 1).text, "OLD");
    // None shows no table and reports false.
    EXPECT_FALSE(maintenance::showpage(f.db, ViewKind::None, add, 1));
}

TEST(SystemFileViewer, TheHelpTopicFollowsTheTabAndOnTheViewerTheFile)
{
    struct Case {
        int tab;
        const char* showtext;
        std::optional<int> topic;
    } cases[] = {
        { 0, "vemo.sys", 600050 },
        { 1, "vemo.sys", 600060 },
        { 2, "vemo.sys", std::nullopt },
        { 3, "C:\\a\\vemo.sys", 600010 },
        { 3, "vemo.add", 600015 },
        { 3, "vemo.del", 600020 },
        { 3, "vemo.ind", 600025 },
        { 3, "vemo.lin", std::nullopt },
        { 4, "vemo.lin", 600030 },
        { 5, "", 600040 },
        { 6, "", 600010 },
        { -1, "", 600010 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(maintenance::helptopic(c.tab, c.showtext), c.topic) << c.tab << " " << c.showtext;
}

TEST(SystemFileViewer, AFilterBecomesANameAndItsPatterns)
{
    struct Case {
        const char* filter;
        const char* name;
        const char* patterns;
    } cases[] = {
        { "表示用システムファイル|*.sys;*.ind;*.del;*.add|", "表示用システムファイル", "*.sys *.ind *.del *.add" },
        { "テキスト|*.txt|", "テキスト", "*.txt" },
        { "名前だけ", "名前だけ", "" },
    };
    for (const Case& c : cases) {
        const maintenance::FileFilter f = maintenance::splitfilter(c.filter);
        EXPECT_EQ(f.name, c.name) << c.filter;
        EXPECT_EQ(f.patterns, c.patterns) << c.filter;
    }
}

} // namespace viewer_test
