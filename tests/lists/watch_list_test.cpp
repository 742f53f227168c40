// The watch lists: the sort's order among equal keys, the files after each change, failed writes, the limits,
// reading a stock list text, and the ten-row page.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lists/watch_list.h"
#include "platform/date.h"
#include "platform/files.h"
#include "sample_market.h"
#include "store/golden.h"
#include "store/list_files.h"
#include "store/text_helpers.h"
#include "support/killed_write.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace watch_list_test {

using namespace lists;

namespace {

// A fixed date serial used as today in every context; entries added without a date take it.
constexpr double kToday = 45100;

std::filesystem::path fixture(const std::string& name)
{
    return std::filesystem::path(PORUKANA_FIXTURES_DIR) / "lists" / name;
}

// Right-pads a code with blanks to eight characters, so "KO" becomes "KO" followed by six blanks.
std::string padded(const std::string& code) { return code + std::string(8 - code.size(), ' '); }

class WatchListTest : public ::testing::Test {
protected:
    // The context refers to the fixture's members, so the test can read afterwards what a call did
    // to db, lists, the prompter's messages and position.
    WatchContext context() { return { db, lists, dir.path(), prompter, kToday, position }; }

    // Puts entries (code, date) on the current list in memory only.
    void setlist(const std::vector<std::pair<std::string, double>>& entries)
    {
        // currentwatch picks the list by lists.watch.personal_list_kind, so callers set the kind
        // before calling setlist.
        std::optional<WatchList> list = currentwatch(db, lists);
        ASSERT_TRUE(list);
        // Entry 0 stays a blank record, so the given entries start at 1, as in a loaded list.
        list->entries.assign(1, {});
        for (const auto& [code, date] : entries)
            list->entries.push_back({ code, date });
        // The header count has to match, because watchcount reads it when bounding the list.
        list->header.count = static_cast<std::int16_t>(entries.size());
    }

    std::string codes()
    {
        std::optional<WatchList> list = currentwatch(db, lists);
        std::string out;
        // Joins the codes of entries 1 through watchcount with commas and blanks removed. A
        // missing list gives "".
        for (int i = 1; list && i <= watchcount(list->header, list->entries); ++i)
            out += std::string(out.empty() ? "" : ",")
                + store::removeblanks(list->entries[static_cast<std::size_t>(i)].code);
        return out;
    }

    // Copies a fixture into the data folder as a list file and loads it as the start-up does.
    void loadfile(const std::string& name, int kind)
    {
        // The file name comes from the kind, so the loader finds the file where it looks.
        std::filesystem::copy_file(fixture(name), dir / store::listfilename(kind));
        ASSERT_TRUE(store::loadlistfile(db, dir.path(), kind));
    }

    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    store::Database db;
    ListsState lists;
    // position starts at 5, so a test can tell whether a call reset it to 0 or left it alone.
    int position = 5;
};

TEST_F(WatchListTest, HeapSortOrdersEqualKeysAsItsStepsDo)
{
    // personalsort is a heap sort, so equal keys come out in the order its sift steps leave. Two
    // equal dates give B,A in either direction, and four give B,C,D,A. Codes compare byte by byte,
    // so "AB" comes before "ABC", and '^' before "ab". The comparison list, key 2, and lists of
    // one or no entries keep their order.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, double>> entries;
        int kind;
        int key;
        int order;
        std::string expected;
    } cases[] = {
        { "two equal dates ascending", { { "A", 1 }, { "B", 1 } }, kWatchPick, kSortByDate, kAscending, "B,A" },
        { "two equal dates descending", { { "A", 1 }, { "B", 1 } }, kWatchPick, kSortByDate, kDescending, "B,A" },
        { "four equal dates", { { "A", 7 }, { "B", 7 }, { "C", 7 }, { "D", 7 } }, kWatchPick, kSortByDate, kAscending,
            "B,C,D,A" },
        { "dates 3 1 2 1 ascending", { { "A", 3 }, { "B", 1 }, { "C", 2 }, { "D", 1 } }, kWatchPick, kSortByDate,
            kAscending, "B,D,C,A" },
        { "dates 3 1 2 1 descending", { { "A", 3 }, { "B", 1 }, { "C", 2 }, { "D", 1 } }, kWatchPick, kSortByDate,
            kDescending, "A,C,D,B" },
        { "a shorter code before a longer one it begins", { { "ABC", 1 }, { "AB", 2 }, { "^DJI", 3 }, { "ab", 4 } },
            kWatchSelected, kSortByCode, kAscending, "AB,ABC,^DJI,ab" },
        { "code descending on the consecutive work list", { { "KO", 1 }, { "AA", 2 }, { "IBM", 3 } }, kWatchSerial,
            kSortByCode, kDescending, "KO,IBM,AA" },
        { "the comparison list is never sorted", { { "KO", 3 }, { "AA", 2 }, { "IBM", 1 } }, kWatchCompare, kSortByCode,
            kAscending, "KO,AA,IBM" },
        { "an unknown key sorts nothing", { { "KO", 3 }, { "AA", 2 } }, kWatchPick, 2, kAscending, "KO,AA" },
        { "one entry", { { "KO", 3 } }, kWatchPick, kSortByCode, kDescending, "KO" },
        { "no entry", {}, kWatchPick, kSortByCode, kAscending, "" },
    };
    for (const Case& c : cases) {
        lists.watch.personal_list_kind = c.kind;
        lists.watch.personal_edit_mode = kEditMake;
        // setlist replaces the whole list, so each case starts without the previous case's
        // entries.
        setlist(c.entries);
        personalsort(db, lists, c.key, c.order);
        EXPECT_EQ(codes(), c.expected) << c.name;
    }
}

TEST_F(WatchListTest, EveryChangeRewritesTheFileWholeInListOrder)
{
    // Each case loads the same start file, makes one change and compares the rewritten file byte
    // for byte with a golden file. Loader kind 3 fills per_list and kind 1 fills swk_list.
    struct Case {
        const char* name;
        int kind; // the list file's kind for the loader
        int list_kind; // personal_list_kind
        std::function<void(WatchContext&, store::Database&, ListsState&)> change;
        const char* golden;
    } cases[] = {
        { "add", 3, kWatchSelected,
            [](WatchContext& c, store::Database&, ListsState&) { personaladd(c, "MSFT", "MICROSOFT"); },
            "watch_after_add.per" },
        { "delete", 3, kWatchPick, [](WatchContext& c, store::Database&, ListsState&) { personaldelete(c, "AA"); },
            "watch_after_delete.per" },
        { "re-date", 3, kWatchPick,
            [](WatchContext& c, store::Database&, ListsState&) { personalsave(c, "KO", 45200.75); },
            "watch_after_redate.per" },
        { "sort then re-date writes the sorted order", 3, kWatchPick,
            [](WatchContext& c, store::Database& d, ListsState& l) {
                // The sort itself writes nothing; the save after it writes the whole list in its
                // sorted order.
                personalsort(d, l, kSortByCode, kAscending);
                personalsave(c, "IBM", 45300);
            },
            "watch_after_sort_redate.per" },
        { "consecutive work list: add and delete", 1, kWatchSerial,
            [](WatchContext& c, store::Database&, ListsState&) {
                personaladd(c, "MSFT", "MICROSOFT");
                personaldelete(c, "AA");
            },
            "watch_after_add_delete.swk" },
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, database and state; only the prompter is shared, which is
        // what the last check reads.
        SCOPED_TRACE(c.name);
        testing_support::TempDir folder;
        store::Database d;
        ListsState l;
        l.watch.personal_list_kind = c.list_kind;
        l.watch.personal_edit_mode = kEditMake;
        std::filesystem::copy_file(fixture("watch_start.per"), folder / store::listfilename(c.kind));
        ASSERT_TRUE(store::loadlistfile(d, folder.path(), c.kind));
        WatchContext ctx { d, l, folder.path(), prompter, kToday, position };
        c.change(ctx, d, l);
        const std::string actual = testing_support::read_bytes(folder / store::listfilename(c.kind));
        EXPECT_TRUE(golden::samebytes(actual, testing_support::read_bytes(fixture(c.golden)), c.golden));
        // What was written is what the next start loads.
        store::Database reloaded;
        ASSERT_TRUE(store::loadlistfile(reloaded, folder.path(), c.kind));
        std::optional<WatchList> list = currentwatch(d, l);
        ASSERT_TRUE(list);
        // The reloaded records must equal entries 0 through count of the list in memory, blank
        // slot 0 included.
        EXPECT_EQ(c.kind == 3 ? reloaded.per_list : reloaded.swk_list,
            std::vector<store::WatchRec>(
                list->entries.begin(), list->entries.begin() + watchcount(list->header, list->entries) + 1));
    }
    // None of the changes showed a message.
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(WatchListTest, UnwritableFileLeavesFileAndListWithOneMessage)
{
    // The loaded list holds three entries, the count the failure check expects to find unchanged.
    loadfile("watch_start.per", 3);
    const std::string before = testing_support::read_bytes(dir / "vemo.per");
    const std::vector<store::WatchRec> list_before = db.per_list;
    const std::function<void(WatchContext&)> changes[] = {
        [](WatchContext& c) { personaladd(c, "MSFT", "MICROSOFT"); },
        [](WatchContext& c) { personaldelete(c, "AA"); },
        [](WatchContext& c) { personalsave(c, "KO", 45200); },
    };
    for (const auto& change : changes) {
        // The change runs in a child process whose files may not grow at all. It reports the failure instead of
        // throwing, so the child throws afterwards for its state to be checked.
        const bool kept = testing_support::failedwrite(
            0,
            [&] {
                WatchContext c = context();
                change(c);
                throw std::runtime_error("changed");
            },
            [&] {
                // Checked in the child after the throw: the list and its count are as before, and
                // exactly one message starts with the write-failure text.
                return db.per_list == list_before && db.per_header.count == 3 && prompter.shown().size() == 1
                    && prompter.shown()[0].text.starts_with("リストファイルに書き込めませんでした。");
            });
        EXPECT_TRUE(kept);
        // The file bytes are unchanged as well.
        EXPECT_EQ(testing_support::read_bytes(dir / "vemo.per"), before);
    }
}

TEST_F(WatchListTest, AddDeleteAndRedateFollowTheirRules)
{
    // The consecutive work list in revise mode lives only in memory: changes alter
    // serial_stock_list but write no file and leave personal_modified false.
    lists.watch.personal_list_kind = kWatchSerial;
    lists.watch.personal_edit_mode = kEditRevise; // the memory-only consecutive file list
    // KO appears twice, so add, save and delete show which entries they touch.
    setlist({ { "KO", 1 }, { "AA", 2 }, { "KO", 3 } });

    WatchContext c = context();
    // A code already there: the first one is found and named.
    EXPECT_EQ(personaladd(c, "KO", "COCA COLA"), AddOutcome::AlreadyThere);
    // The message carries "COCA" for the name "COCA COLA", along with the code.
    EXPECT_EQ(prompter.texts(), std::vector<std::string> { "銘柄名：COCA（KO）は登録済みです。" });
    // A refused add leaves position where it was.
    EXPECT_EQ(position, 5);

    // Saving with 9.5 stores 9 on entry 3, the later KO, so the fraction of the date is dropped.
    // Entry 1 keeps its date of 1.
    EXPECT_TRUE(personalsave(c, "KO", 9.5));
    EXPECT_EQ(lists.watch.serial_stock_list[1].date, 1); // the later of two equal codes is dated
    EXPECT_EQ(lists.watch.serial_stock_list[3].date, 9);
    EXPECT_FALSE(personalsave(c, "IBM", 20)) << "a code not on the list changes nothing";
    EXPECT_FALSE(personalsave(c, "KO      X", 20)) << "a code longer than 8 characters matches none";
    EXPECT_FALSE(lists.watch.personal_modified);

    // Deleting KO removes both of its entries, leaving AA.
    EXPECT_TRUE(personaldelete(c, "KO"));
    EXPECT_EQ(codes(), "AA");
    // An added stock goes at the end, dated today, and position is reset to 0.
    EXPECT_EQ(personaladd(c, "IBM", "IBM"), AddOutcome::Added);
    EXPECT_EQ(codes(), "AA,IBM");
    EXPECT_EQ(lists.watch.serial_stock_list[2].date, kToday);
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(lists.watch.personal_modified) << "only the selected stocks are marked";
    EXPECT_FALSE(std::filesystem::exists(dir / "vemo.swk")) << "a memory-only list writes no file";

    // The selected stocks: a delete on an empty list marks them changed but writes nothing.
    lists.watch.personal_list_kind = kWatchSelected;
    EXPECT_FALSE(personaldelete(c, "KO"));
    EXPECT_TRUE(lists.watch.personal_modified);
    EXPECT_FALSE(std::filesystem::exists(dir / "vemo.per"));

    // Any other kind is no list at all.
    lists.watch.personal_list_kind = 4;
    EXPECT_EQ(personaladd(c, "IBM", "IBM"), AddOutcome::NoList);
}

TEST_F(WatchListTest, FullListRefusesAnotherEntryWithAMessage)
{
    // A list holding kMaxWatchEntries entries refuses another with one message. The count stays at
    // the limit and no file is written.
    lists.watch.personal_list_kind = kWatchSelected;
    std::vector<std::pair<std::string, double>> entries;
    for (int i = 0; i < kMaxWatchEntries; ++i)
        entries.emplace_back("C" + std::to_string(i), 1);
    setlist(entries);
    WatchContext c = context();
    EXPECT_EQ(personaladd(c, "IBM", "IBM"), AddOutcome::Full);
    EXPECT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(db.per_header.count, kMaxWatchEntries);
    EXPECT_FALSE(std::filesystem::exists(dir / "vemo.per"));
}

// T: and D: lines add no entry. A code is upper-cased, and a code already on the list is skipped,
// keeping IBM's date of 1. The fourth field is the date, and today's date is used when that field
// is missing or unreadable. Fields past the fourth are ignored, and the line coded 12345 adds
// nothing.
TEST_F(WatchListTest, StockListTextAddsUpperCasedCodesWithTheirDates)
{
    lists.watch.personal_list_kind = kWatchSelected;
    setlist({ { "IBM", 1 } });
    const std::filesystem::path text = dir / "list.txt";
    platform::write_text_lines(text,
        {
            "T:テスト",
            "D:2024/01/15",
            "ibm,IBM,100,2024/01/10", // already there once upper-cased: skipped silently
            "ko,COCA COLA,,2024/02/01",
            "AA",
            "MSFT,MICROSOFT,,not a date",
            "AXP,AMEX,,2024/03/01,5,6,7,8,9,10,11,12",
            "12345,NUMBER,,2024/03/01",
        });
    WatchContext c = context();
    personalfileread(c, text);
    EXPECT_EQ(codes(), "IBM,KO,AA,MSFT,AXP");
    const std::vector<double> dates { 1, platform::makedate(2024, 2, 1), kToday, kToday,
        platform::makedate(2024, 3, 1) };
    for (std::size_t i = 0; i < dates.size(); ++i)
        EXPECT_EQ(db.per_list[i + 1].date, dates[i]) << "entry " << i + 1;
    EXPECT_TRUE(prompter.shown().empty());
    // The changed list of selected stocks is written to vemo.per.
    EXPECT_TRUE(std::filesystem::exists(dir / "vemo.per"));

    // A missing text file shows one message and leaves the list as it was.
    personalfileread(c, dir / "missing.txt");
    EXPECT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(codes(), "IBM,KO,AA,MSFT,AXP");
}

TEST_F(WatchListTest, PagesShowTenEntriesWithoutMovingTheChartStock)
{
    lists_testing::samplemarket().write(dir.path());
    lists_testing::loadmarket(db, dir.path());
    lists.watch.personal_list_kind = kWatchPick;
    // The chart stock is set here and must still be AAPL after every page is filled.
    db.cur_slot.code = padded("AAPL");
    MenuColors colors;
    colors.text = 0x20;
    colors.nyse = 0x01;
    colors.new_york = 0x12;
    colors.nyse_other = 0x11;

    // Odd positions hold AA, which the master has; even positions hold NOPE plus the position,
    // which it lacks. Each entry's date equals its position. The maximum is count - 10 + 1, but at
    // least 1, so 25 entries give 16. Asking for 5 of 10, or 20 of 25, clamps back.
    struct Case {
        int count;
        int maximum;
        int first; // a page asked for
        int shown_first; // its first entry after the scroll bar's correction
        int filled; // rows holding entries
    } cases[] = {
        { 0, 1, 1, 1, 0 },
        { 9, 1, 1, 1, 9 },
        { 10, 1, 5, 1, 10 },
        { 25, 16, 16, 16, 10 },
        { 25, 16, 20, 16, 10 },
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, double>> entries;
        for (int i = 1; i <= c.count; ++i)
            entries.emplace_back(i % 2 ? "AA" : "NOPE" + std::to_string(i), i);
        setlist(entries);
        const PageRange range = watchrange(db, lists);
        EXPECT_EQ(range.maximum(), c.maximum) << c.count;
        const int first = range.clamp(c.first);
        EXPECT_EQ(first, c.shown_first) << c.count;
        platform::GridData grid = watchgrid(colors);
        fillwatchpage(db, colors, lists, first, grid);
        for (int r = 1; r <= kWatchPageRows; ++r) {
            // p is the list position shown in row r.
            const int p = first + r - 1;
            SCOPED_TRACE(std::to_string(c.count) + " entries, row " + std::to_string(r));
            if (r > c.filled) {
                EXPECT_EQ(grid.at(r, kCodeColumn).text, "");
                EXPECT_EQ(grid.at(r, kDateColumn).text, "");
                continue;
            }
            // The date column shows formatdate of the position, because setlist dated entry i with
            // i.
            EXPECT_EQ(grid.at(r, kDateColumn).text, platform::formatdate(p));
            if (p % 2) {
                EXPECT_EQ(grid.at(r, kCodeColumn).text, "AA");
                EXPECT_EQ(grid.at(r, kNameColumn).text, "ALCOA");
                // AA's code takes colors.nyse and its name colors.nyse_other, chosen from the
                // master's listing and kind codes.
                EXPECT_EQ(grid.at(r, kCodeColumn).fore_color, colors.nyse);
                EXPECT_EQ(grid.at(r, kNameColumn).fore_color, colors.nyse_other);
            } else {
                // A code the master lacks never shows the row above's name or colours.
                EXPECT_EQ(grid.at(r, kCodeColumn).text, "NOPE" + std::to_string(p));
                EXPECT_EQ(grid.at(r, kNameColumn).text, "未登録");
                EXPECT_EQ(grid.at(r, kNameColumn).fore_color, colors.text);
                EXPECT_EQ(grid.at(r, kCodeColumn).fore_color, colors.text);
            }
        }
    }
    EXPECT_EQ(db.cur_slot.code, padded("AAPL"));
    // Row 0 of a fresh grid holds the header.
    EXPECT_EQ(watchgrid(colors).at(0, kDateColumn).text, "登　録　日");
}

TEST_F(WatchListTest, MouseUpHighlightsTheClickedRowOrPair)
{
    // On the comparison list, positions pair as 1 and 2, 3 and 4, and so on, and a click
    // highlights the on-screen rows of its pair. With top 2, row 1 is position 2, whose partner is
    // above the page, so only row 1 lights. Row 10 is position 11, whose partner is below. Five
    // entries leave position 5 without a partner. Rows past the list give an empty highlight.
    struct Case {
        const char* name;
        int count;
        int top;
        int row;
        RowHighlight expected;
    } cases[] = {
        { "scroll 1, row 4: rows 3 and 4", 12, 1, 4, { 3, 4, false } },
        { "scroll 2, row 1: its first member is above", 12, 2, 1, { 1, 1, false } },
        { "scroll 2, row 2: rows 2 and 3", 12, 2, 2, { 2, 3, false } },
        { "12 entries, scroll 1, row 9", 12, 1, 9, { 9, 10, false } },
        { "12 entries, scroll 1, row 10", 12, 1, 10, { 9, 10, false } },
        { "12 entries, scroll 2, row 10: partner below", 12, 2, 10, { 10, 10, false } },
        { "13 entries, scroll 2, row 10: an odd count", 13, 2, 10, { 0, 0, true } },
        { "5 entries, row 5: no partner", 5, 1, 5, { 0, 0, true } },
        { "5 entries, row 6: empty", 5, 1, 6, {} },
        { "empty list", 0, 1, 1, {} },
    };
    lists.watch.personal_list_kind = kWatchCompare;
    lists.watch.personal_edit_mode = kEditRevise;
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, double>> entries;
        for (int i = 1; i <= c.count; ++i)
            entries.emplace_back("C" + std::to_string(i), i);
        setlist(entries);
        MenuColors colors;
        platform::GridData grid = watchgrid(colors);
        // The page is filled first because pairhighlight reads the grid's rows.
        fillwatchpage(db, colors, lists, watchrange(db, lists).clamp(c.top), grid);
        const RowHighlight h = pairhighlight(grid, c.count, c.top, c.row);
        EXPECT_EQ(h, c.expected) << c.name << ": " << h.first << "-" << h.last << (h.partner_missing ? " missing" : "");
    }
    platform::GridData grid = watchgrid(MenuColors {});
    // rowhighlight lights a single row only when its code cell holds text.
    EXPECT_EQ(rowhighlight(grid, 1), RowHighlight {}) << "an empty row highlights nothing";
    grid.at(2, kCodeColumn).text = "KO";
    EXPECT_EQ(rowhighlight(grid, 2), (RowHighlight { 2, 2, false }));
}

} // namespace

TEST_F(WatchListTest, ListFileWriteLooksNamesUpAndEmptiesTheWorkList)
{
    lists_testing::samplemarket().write(dir.path());
    lists_testing::loadmarket(db, dir.path());
    db.cur_slot.code = padded("KO");
    db.cur_slot.name = "COCA";
    // The output starts with a T: title line and a D: date line. Each stock then gives its code,
    // its name from the master, an empty field and its date. The comparison list puts a pair on
    // each line: two codes and names, then two dates. A date of 0 is written as 1899/12/30.
    // Afterwards the work list is emptied and its work file removed.
    struct Case {
        const char* name;
        int kind;
        std::vector<std::pair<std::string, double>> entries;
        std::vector<std::string> lines;
    } cases[] = {
        { "three stocks give five lines", kWatchSerial,
            { { "AAPL", platform::makedate(2024, 1, 15) }, { "QQQQ", 0 }, { "BRK.B", platform::makedate(2024, 2, 1) } },
            { "T:連続", "D:2024/03/01", "AAPL,APPLE,,2024/01/15", "QQQQ,未登録,,1899/12/30",
                "BRK.B,BERKSHIRE,,2024/02/01" } },
        { "four comparison entries give two pairs", kWatchCompare,
            { { "AAPL", platform::makedate(2024, 1, 15) }, { "AMZN", platform::makedate(2024, 1, 16) },
                { "AA", platform::makedate(2024, 1, 17) }, { "AXP", 0 } },
            { "T:連続", "D:2024/03/01", "AAPL,APPLE,AMZN,AMAZON,2024/01/15,2024/01/16",
                "AA,ALCOA,AXP,AMERICAN,2024/01/17,1899/12/30" } },
    };
    for (const Case& c : cases) {
        lists.watch.personal_list_kind = c.kind;
        lists.watch.personal_edit_mode = kEditMake;
        setlist(c.entries);
        const std::filesystem::path work = dir / store::listfilename(c.kind);
        // An old work file is put in place so the test can see the write remove it.
        platform::write_file_atomically(work, "old");
        WatchContext ctx = context();
        // The title and date given here become the T: and D: lines.
        EXPECT_EQ(serialfileput(ctx, "連続", "2024/03/01", dir / "out.txt"), SerialPut::Written) << c.name;
        EXPECT_EQ(platform::read_text_lines(dir / "out.txt").value(), c.lines) << c.name;
        EXPECT_EQ(codes(), "") << c.name;
        EXPECT_FALSE(std::filesystem::exists(work)) << c.name;
    }
    // The chart stock slot is not used for names, and never moves.
    EXPECT_EQ(db.cur_slot.code, padded("KO"));
    EXPECT_EQ(db.cur_slot.name, "COCA");
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(WatchListTest, ListFileWriteRefusesWhatNoReaderCouldReadBack)
{
    lists_testing::samplemarket().write(dir.path());
    lists_testing::loadmarket(db, dir.path());
    // A refused write leaves no output file, keeps the list and leaves personal_modified false. An
    // odd comparison count and a title containing a comma are each refused with one message. The
    // selected stocks give NothingToWrite with no message.
    struct Case {
        const char* name;
        int kind;
        int mode;
        std::vector<std::pair<std::string, double>> entries;
        const char* title;
        SerialPut outcome;
        const char* message; // the start of the one message, "" for none
    } cases[] = {
        { "an odd last comparison entry", kWatchCompare, kEditRevise, { { "AA", 0 }, { "AXP", 0 }, { "KO", 0 } },
            "比較", SerialPut::Refused, "銘柄数がたりません。\r\n比較ファイルを作成するためには偶数" },
        { "a title with a comma", kWatchSerial, kEditRevise, { { "AA", 0 } }, "a,b", SerialPut::Refused,
            "「,」を含む文字は書き込めません。\r\na,b" },
        { "the selected stocks", kWatchSelected, kEditRevise, { { "AA", 0 } }, "t", SerialPut::NothingToWrite, "" },
    };
    for (const Case& c : cases) {
        // The prompter is cleared so each case counts only its own message.
        prompter.clear();
        lists.watch.personal_list_kind = c.kind;
        lists.watch.personal_edit_mode = c.mode;
        lists.watch.personal_modified = false;
        setlist(c.entries);
        const std::string before = codes();
        WatchContext ctx = context();
        EXPECT_EQ(serialfileput(ctx, c.title, "2024/03/01", dir / "out.txt"), c.outcome) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.txt")) << c.name;
        EXPECT_EQ(codes(), before) << c.name;
        EXPECT_FALSE(lists.watch.personal_modified) << c.name;
        if (*c.message == '\0') {
            EXPECT_TRUE(prompter.texts().empty()) << c.name;
        } else {
            ASSERT_EQ(prompter.texts().size(), 1u) << c.name;
            // rfind at offset 0 returning 0 means the message starts with the expected text.
            EXPECT_EQ(prompter.texts()[0].rfind(c.message, 0), 0u) << c.name << ": " << prompter.texts()[0];
        }
    }
}

TEST_F(WatchListTest, ListFileWriteFailureKeepsTheRevisedList)
{
    // A folder that does not exist makes the write fail: NotWritten, the list kept,
    // personal_modified still false, and one message.
    lists.watch.personal_list_kind = kWatchSerial;
    lists.watch.personal_edit_mode = kEditRevise;
    setlist({ { "AA", 0 }, { "KO", 0 } });
    WatchContext ctx = context();
    EXPECT_EQ(serialfileput(ctx, "t", "d", dir / "no such folder" / "out.txt"), SerialPut::NotWritten);
    EXPECT_EQ(codes(), "AA,KO");
    EXPECT_FALSE(lists.watch.personal_modified);
    ASSERT_EQ(prompter.texts().size(), 1u);

    // The same call to a writable path then succeeds, empties the list and sets personal_modified.
    EXPECT_EQ(serialfileput(ctx, "t", "d", dir / "out.txt"), SerialPut::Written);
    EXPECT_EQ(codes(), "");
    EXPECT_TRUE(lists.watch.personal_modified);
}

namespace {

// The two low bytes of v, low byte first.
std::string int16bytes(int v) { return { static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff) }; }

// The double's bytes in memory order.
std::string doublebytes(double d)
{
    std::string out(sizeof d, '\0');
    std::memcpy(out.data(), &d, sizeof d);
    return out;
}

} // namespace

TEST_F(WatchListTest, ChartStockAddGoesToTheWorkListOfItsKindByteForByte)
{
    // addmeigaralist adds the chart stock to the work file of the current kind and resets position
    // to 0. Only the selected stocks set personal_modified.
    struct Case {
        int kind;
        const char* file;
        bool modified; // personal_modified after the add
    } cases[] = {
        { kWatchSerial, "vemo.swk", false },
        { kWatchCompare, "vemo.cwk", false },
        { kWatchSelected, "vemo.per", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing_support::TempDir folder;
        store::Database d;
        ListsState l;
        l.watch.personal_list_kind = c.kind;
        l.watch.personal_edit_mode = kEditRevise; // the key sets the work list's mode itself
        int pos = 4;
        // Today carries half a day, so the file shows that the stored dates drop the fraction.
        WatchContext ctx { d, l, folder.path(), prompter, kToday + 0.5, pos };
        EXPECT_EQ(addmeigaralist(ctx, "AA"), AddOutcome::Added);
        EXPECT_EQ(addmeigaralist(ctx, "IBM"), AddOutcome::Added);
        // Equal once padded to 8 characters: a duplicate, without a word.
        EXPECT_EQ(addmeigaralist(ctx, "AA   "), AddOutcome::AlreadyThere);
        EXPECT_EQ(addmeigaralist(ctx, "IBM"), AddOutcome::AlreadyThere);
        // The expected file has a 16-bit count of 2, a second 16-bit value of 1 and twelve zero
        // bytes. Each entry follows as an eight-character padded code and an eight-byte date.
        const std::string expected = int16bytes(2) + int16bytes(1) + std::string(12, '\0') + "AA      "
            + doublebytes(kToday) + "IBM     " + doublebytes(kToday);
        EXPECT_EQ(testing_support::read_bytes(folder / c.file), expected);
        EXPECT_EQ(l.watch.personal_modified, c.modified);
        EXPECT_EQ(pos, 0);
    }
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(WatchListTest, ChartStockAddWithNoWorkListKindDoesNothing)
{
    // None of these kinds has a work list, so nothing is written, position stays 5 and per_list
    // holds at most its blank slot.
    for (int kind : { kWatchPick, 4, -1 }) {
        lists.watch.personal_list_kind = kind;
        WatchContext c = context();
        EXPECT_EQ(addmeigaralist(c, "IBM"), AddOutcome::NoList) << kind;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(position, 5);
    EXPECT_TRUE(db.per_list.size() <= 1);
}

TEST_F(WatchListTest, RevisionReadSkipsUnknownCodesSilentlyAndLeavesTheChartSlot)
{
    lists_testing::samplemarket().write(dir.path());
    lists_testing::loadmarket(db, dir.path());
    db.cur_slot.code = padded("KO");
    db.cur_slot.name = "COCA";
    const double jan15 = platform::makedate(2024, 1, 15);
    const double feb1 = platform::makedate(2024, 2, 1);
    // Titles are cut at the first comma, so "Weekly,x" gives Weekly, and the D: line becomes the
    // file date. Codes are upper-cased. Codes the master lacks, or that start with a digit, are
    // skipped without a message. A missing or unreadable date gives 0 here. Pair lines are kept or
    // dropped whole, so the pair list holds an even count.
    struct Case {
        const char* name;
        int kind;
        std::vector<std::string> lines;
        std::vector<store::WatchRec> entries;
    } cases[] = {
        { "stocks", kWatchSerial,
            { "T:Weekly,x", "D:2024/03/01", "aapl,APPLE,,2024/01/15", "NOPE,X,,2024/01/15", "1A,X", "KO,COCA",
                "BRK.B,B,,not a date" },
            { {}, { "AAPL", jan15 }, { "KO", 0 }, { "BRK.B", 0 } } },
        { "pairs", kWatchCompare,
            { "T:Weekly,x", "D:2024/03/01", "AA,A,KO,K,2024/01/15,2024/02/01", "AA,A,NOPE,N,2024/01/15,2024/02/01",
                "AA,A,KO", "KO,K,AAPL,A,2024/01/15,", "NOPE,N,KO,K" },
            { {}, { "AA", jan15 }, { "KO", feb1 }, { "KO", 0 }, { "AAPL", 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = dir / "list.txt";
        std::string text;
        for (const std::string& line : c.lines)
            text += line + "\r\n";
        testing_support::write_bytes(path, text);
        WatchContext ctx = context();
        ASSERT_TRUE(revisionfileread(ctx, c.kind, path));
        const WatchState& w = lists.watch;
        const bool pairs = c.kind == kWatchCompare;
        EXPECT_EQ(pairs ? w.compare_stock_list : w.serial_stock_list, c.entries);
        // The header count is the entry count minus blank slot 0.
        EXPECT_EQ((pairs ? w.compare_stock_header : w.serial_stock_header).count,
            static_cast<std::int16_t>(c.entries.size() - 1));
        EXPECT_EQ(pairs ? w.compare_file_title : w.serial_file_title, "Weekly");
        EXPECT_EQ(pairs ? w.compare_file_date : w.serial_file_date, "2024/03/01");
    }
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(db.cur_slot.code, padded("KO"));
    EXPECT_EQ(db.cur_slot.name, "COCA");
}

TEST_F(WatchListTest, RevisionReadStopsAtTheSixteenBitCountWithOneMessage)
{
    lists_testing::samplemarket().write(dir.path());
    lists_testing::loadmarket(db, dir.path());
    // One line past the room: a stock list fills the count exactly; a pair list stops at the last whole pair.
    struct Case {
        const char* name;
        int kind;
        const char* line;
        int lines;
        int kept;
    } cases[] = {
        { "stocks", kWatchSerial, "KO,COCA\r\n", kMaxWatchEntries + 1, kMaxWatchEntries },
        { "pairs", kWatchCompare, "AA,A,KO,K\r\n", kMaxWatchEntries / 2 + 1, kMaxWatchEntries - 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        const std::filesystem::path path = dir / "long.txt";
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += c.line;
        testing_support::write_bytes(path, text);
        WatchContext ctx = context();
        ASSERT_TRUE(revisionfileread(ctx, c.kind, path));
        const WatchState& w = lists.watch;
        const bool pairs = c.kind == kWatchCompare;
        EXPECT_EQ((pairs ? w.compare_stock_header : w.serial_stock_header).count, c.kept);
        EXPECT_EQ(static_cast<int>((pairs ? w.compare_stock_list : w.serial_stock_list).size()), c.kept + 1);
        ASSERT_EQ(prompter.shown().size(), 1u);
        // The single message names the limit, 32767.
        EXPECT_NE(prompter.shown()[0].text.find("32767"), std::string::npos);
    }
}

TEST_F(WatchListTest, RevisionReadOfAMissingFileIsReportedAndKeepsTheList)
{
    // A list already in place, so the test can check that a failed read leaves it as it was.
    lists.watch.serial_stock_list = { {}, { "KO", 1 } };
    lists.watch.serial_stock_header.count = 1;
    WatchContext c = context();
    // A missing file returns false and shows one message naming the file, with the list and its
    // count unchanged.
    EXPECT_FALSE(revisionfileread(c, kWatchSerial, dir / "gone.txt"));
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_TRUE(prompter.shown()[0].text.starts_with("連続表示ファイルが見つかりません。"));
    EXPECT_NE(prompter.shown()[0].text.find("gone.txt"), std::string::npos);
    EXPECT_EQ(lists.watch.serial_stock_list, (std::vector<store::WatchRec> { {}, { "KO", 1 } }));
    EXPECT_EQ(lists.watch.serial_stock_header.count, 1);
}

} // namespace watch_list_test
