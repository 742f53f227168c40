// The viewer's in-grid edits: which press opens which list, and what each choice writes to vemo.del and vemo.sys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/maintenance_folder.h"
#include "maintenance/viewer_edits.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "store/master.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"

namespace viewer_edits_test {

namespace fs = std::filesystem;
using maintenance::EditCell;
using maintenance::EditResult;
using maintenance::EditWindow;
using maintenance::ViewKind;
using maintenance_testing::LoadedFolder;

namespace {

// Width handed to viewlayout for every grid these tests build; each page the tests compare is
// built with this same width.
constexpr int kWidth = 8400;
// Byte offset of the 16-bit flag field inside each vemo.del record; the record's start is its
// index times store::kDelAddRecordLength, so the first entry's flag is at 1 * kDelAddRecordLength
// + 26.
constexpr std::size_t kFlagOffset = 26;
// Offset of the first-price-file field in vemo.sys, and below it the offset of the newest file's
// day count; each is a 16-bit field that withfield rewrites.
constexpr std::size_t kFirstFileOffset = 10;
constexpr std::size_t kLastFileDaysOffset = 14;

// A missing file reads as "<missing>", so a comparison against a file that was deleted fails
// instead of matching an empty one.
std::string bytes(const fs::path& path) { return platform::read_file_bytes(path).value_or("<missing>"); }

// The grid of a kind's first page, as the viewer shows it.
platform::GridData page(const store::Database& db, ViewKind kind)
{
    // An unknown kind leaves an empty grid; showpage then fills page 1, which is the only page the
    // tests look at.
    platform::GridData grid = maintenance::viewlayout(kind, kWidth).value_or(platform::GridData {});
    maintenance::showpage(db, kind, grid, 1);
    return grid;
}

// A folder with the deleted entries AAA (True), BBB (False), CCC (True) and ZZZ (no stock of the master).
struct DeletedFolder {
    DeletedFolder()
        : folder(
            [](testing_support::DbBuilder& b) {
                // Entries are added in order, so AAA is deleted_table[1], file record 1 and grid
                // row 3; row r shows table index r - 2, which puts CCC on row 5 and ZZZ on row 6.
                b.stock("AAA", "Alpha").deleted(1, -1);
                b.stock("BBB", "Beta").deleted(2, 0);
                b.stock("CCC", "Gamma").deleted(3, -1);
                // ZZZ is added only to the deleted list, with no master stock, so the delete
                // question must take its name from the entry.
                b.deleted_entry("ZZZ", "Zombie", 4, 0);
            },
            10)
    {
    }
    // The test reads last_data_date back after applychoice, so an edit reaches this member through
    // the context.
    maintenance::EditContext context() { return { folder.db, folder.options, prompter, clock, last_data_date }; }
    fs::path del() const { return folder.options.system_dir / "vemo.del"; }
    // The list a left press on row `row`'s flag cell opens.
    maintenance::EditList flaglist(int row)
    {
        // Button 1 is the left press; the cases of OnlyALeftPressOnAnEditableCellOpensAList show
        // that buttons 2 and 4 open nothing.
        return maintenance::gridpress(EditWindow::User, ViewKind::Del, folder.db, page(folder.db, ViewKind::Del), row,
            maintenance::kFlagColumn, 1);
    }

    LoadedFolder folder;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    double last_data_date = 0;
};

// A folder of `days` trading days (100 a price file), with ^DJI and margin dates every fifth day.
struct HeaderFolder {
    // At 100 days a file, 1050 days make files 1 to 11 with 50 days in the newest, 260 make files
    // 1 to 3 with 60, and 2450 make 25 files with 50.
    explicit HeaderFolder(int days)
        : folder(
            [days](testing_support::DbBuilder& b) {
                b.stock("^DJI", "Dow");
                b.stock("IBM", "IBM");
                std::vector<double> margin;
                // Margin dates are the weekdays at indexes 0, 5, 10 and so on, so each price
                // file's span also has margin dates.
                const std::vector<double> all = testing_support::weekdays(platform::makedate(2020, 1, 6), days);
                for (std::size_t i = 0; i < all.size(); i += 5)
                    margin.push_back(all[i]);
                b.margin_dates(margin);
            },
            days)
    {
    }
    maintenance::EditContext context() { return { folder.db, folder.options, prompter, clock, last_data_date }; }
    fs::path sys() const { return folder.options.system_dir / "vemo.sys"; }
    maintenance::EditList headerlist(EditWindow window, int col)
    {
        // kHeaderRow is row 2 of the Sys grid; a column picks the header field, with 2 as first
        // file and 4 as current record.
        return maintenance::gridpress(
            window, ViewKind::Sys, folder.db, page(folder.db, ViewKind::Sys), maintenance::kHeaderRow, col, 1);
    }

    LoadedFolder folder;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    double last_data_date = 0;
};

// Writes `value` as a little-endian 16-bit field at `offset` and `offset + 1`, so 15 becomes the
// bytes 0x0F then 0x00; this gives the file bytes expected after a single field changes.
std::string withfield(std::string data, std::size_t offset, int value)
{
    data[offset] = static_cast<char>(value & 0xFF);
    data[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
    return data;
}

} // namespace

TEST(ViewerEdits, OnlyALeftPressOnAnEditableCellOpensAList)
{
    DeletedFolder d;
    // 1100 days give 11 price files with 100 days in the newest.
    HeaderFolder h(1100);
    const platform::GridData del = page(d.folder.db, ViewKind::Del);
    const platform::GridData sys = page(h.folder.db, ViewKind::Sys);
    const platform::GridData add = page(d.folder.db, ViewKind::Add);
    // Each case is one press: `button` is 1, 2 or 4, and `cell` is the editable cell gridpress
    // must report, None when no list opens.
    struct Case {
        const char* name;
        EditWindow window;
        ViewKind kind;
        int row;
        int col;
        int button;
        EditCell cell;
    } cases[] = {
        { "flag of the first entry", EditWindow::User, ViewKind::Del, 3, 3, 1, EditCell::Flag },
        { "flag in the system window", EditWindow::System, ViewKind::Del, 4, 3, 1, EditCell::Flag },
        { "right click on a flag", EditWindow::User, ViewKind::Del, 3, 3, 2, EditCell::None },
        { "middle click on a flag", EditWindow::User, ViewKind::Del, 3, 3, 4, EditCell::None },
        { "header row of the list", EditWindow::User, ViewKind::Del, 2, 3, 1, EditCell::None },
        { "caption row 0", EditWindow::User, ViewKind::Del, 0, 3, 1, EditCell::None },
        { "caption row 1", EditWindow::User, ViewKind::Del, 1, 3, 1, EditCell::None },
        { "column 0", EditWindow::User, ViewKind::Del, 3, 0, 1, EditCell::None },
        { "column 1", EditWindow::User, ViewKind::Del, 3, 1, 1, EditCell::None },
        { "column 2", EditWindow::User, ViewKind::Del, 3, 2, 1, EditCell::None },
        { "empty flag cell past the list", EditWindow::User, ViewKind::Del, 7, 3, 1, EditCell::None },
        { "first file", EditWindow::User, ViewKind::Sys, 2, 2, 1, EditCell::FirstFile },
        { "first file, system window", EditWindow::System, ViewKind::Sys, 2, 2, 1, EditCell::FirstFile },
        { "current record", EditWindow::User, ViewKind::Sys, 2, 4, 1, EditCell::CurrentRecord },
        { "current record, system window", EditWindow::System, ViewKind::Sys, 2, 4, 1, EditCell::None },
        { "last file", EditWindow::User, ViewKind::Sys, 2, 3, 1, EditCell::None },
        { "a stock's market", EditWindow::User, ViewKind::Sys, 3, 2, 1, EditCell::None },
        { "right click on first file", EditWindow::User, ViewKind::Sys, 2, 2, 2, EditCell::None },
        { "added list", EditWindow::User, ViewKind::Add, 3, 1, 1, EditCell::None },
        { "outside the grid", EditWindow::User, ViewKind::Del, -1, -1, 1, EditCell::None },
    };
    for (const Case& c : cases) {
        // Sys presses use the header folder; Del and Add presses both use the deleted folder.
        const store::Database& db = c.kind == ViewKind::Sys ? h.folder.db : d.folder.db;
        const platform::GridData& grid = c.kind == ViewKind::Sys ? sys : c.kind == ViewKind::Add ? add : del;
        EXPECT_EQ(maintenance::gridpress(c.window, c.kind, db, grid, c.row, c.col, c.button).cell, c.cell) << c.name;
    }
}

TEST(ViewerEdits, EachListHasItsItemsItsSelectionAndItsPlace)
{
    DeletedFolder d;
    maintenance::EditList flag = d.flaglist(3);
    // Items carry five leading spaces; their index is the choice given to applychoice, so 0 is
    // True, 1 is False and 2 is Delete.
    EXPECT_EQ(flag.items, (std::vector<std::string> { "     True", "     False", "     Delete" }));
    EXPECT_EQ(flag.selected, 0);
    EXPECT_EQ(flag.code, "AAA");
    EXPECT_EQ(flag.row, 3);
    EXPECT_EQ(flag.column, maintenance::kFlagColumn);
    // BBB holds mark 0, so its list opens on False.
    EXPECT_EQ(d.flaglist(4).selected, 1);
    EXPECT_EQ(d.flaglist(4).code, "BBB");

    // The newest file holds 50 days, so the current-record list selects index 49.
    HeaderFolder h(1050); // files 1 to 11, 50 days in the newest
    maintenance::EditList first = h.headerlist(EditWindow::User, maintenance::kFirstFileColumn);
    // The first-file list has one item per price file, and item i names file i + 1.
    ASSERT_EQ(first.items.size(), static_cast<std::size_t>(h.folder.db.sys_header.last_price_file));
    EXPECT_EQ(first.items.front(), "     1");
    EXPECT_EQ(first.selected, 0);
    EXPECT_EQ(first.row, 2);
    EXPECT_EQ(first.column, maintenance::kFirstFileColumn);
    maintenance::EditList current = h.headerlist(EditWindow::User, maintenance::kCurrentRecordColumn);
    // The current-record list always offers 100 slots, one per day a file holds, whatever the
    // newest file's day count.
    ASSERT_EQ(current.items.size(), 100u);
    EXPECT_EQ(current.items.back(), "     100");
    EXPECT_EQ(current.selected, h.folder.db.sys_header.last_file_days - 1);
    EXPECT_EQ(current.column, maintenance::kCurrentRecordColumn);

    // A header value outside its list selects nothing.
    h.folder.db.sys_header.first_price_file = h.folder.db.sys_header.last_price_file + 1;
    // With first_price_file set past the last file, no item matches and selection is -1.
    EXPECT_EQ(h.headerlist(EditWindow::User, maintenance::kFirstFileColumn).selected, -1);
}

TEST(ViewerEdits, AFlagChoiceRewritesThatFlagAndLeavesEveryOtherByte)
{
    DeletedFolder d;
    const std::string before = bytes(d.del());
    maintenance::EditContext c = d.context();
    // Choice 1 is False: only the two flag bytes of record 1 change, to 0, and the table's mark
    // changes with them.
    EXPECT_EQ(maintenance::applychoice(c, EditWindow::User, d.flaglist(3), 1), EditResult::FlagWritten);
    EXPECT_EQ(bytes(d.del()), withfield(before, 1 * store::kDelAddRecordLength + kFlagOffset, 0));
    EXPECT_EQ(d.folder.db.deleted_table[1].mark, 0);
    EXPECT_EQ(page(d.folder.db, ViewKind::Del).at(3, 3).text, "False");

    // True on an entry already True writes the same bytes again.
    const std::string now = bytes(d.del());
    // The context is reused: row 5 is CCC, already True, so choosing True again in the system
    // window still reports FlagWritten while the bytes stay as they were.
    EXPECT_EQ(maintenance::applychoice(c, EditWindow::System, d.flaglist(5), 0), EditResult::FlagWritten);
    EXPECT_EQ(bytes(d.del()), now);
    // A flag choice never asks anything, in either window.
    EXPECT_TRUE(d.prompter.shown().empty());
}

TEST(ViewerEdits, DeleteAsksAndRemovesOnYesOrKeepsTheEntryFalseOnNo)
{
    {
        DeletedFolder d;
        d.prompter.answer(platform::Answer::Yes);
        maintenance::EditContext c = d.context();
        // Choice 2 is Delete; Yes removes AAA from the table, from the file and from the page.
        EXPECT_EQ(maintenance::applychoice(c, EditWindow::User, d.flaglist(3), 2), EditResult::ListClosed);
        ASSERT_EQ(d.prompter.shown().size(), 1u);
        EXPECT_EQ(d.prompter.shown()[0].text,
            "削除ファイルからAlpha(AAA)を削除しますか？\r\n一時売買停止銘柄になっていた場合、[はい]"
            "をクリックして下さい。");
        EXPECT_EQ(d.prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(d.prompter.shown()[0].style.buttons, platform::Buttons::YesNo);
        // Button 2, No, is the default, so Enter keeps the entry.
        EXPECT_EQ(d.prompter.shown()[0].style.default_button, 2);
        EXPECT_EQ(d.folder.db.deleted_header.count, 3);
        store::Database reread;
        store::loaddelfile(reread, d.folder.options.system_dir);
        EXPECT_EQ(reread.deleted_header.count, 3);
        // Codes are read back padded with spaces to eight characters, and BBB moves up into slot
        // 1.
        EXPECT_EQ(reread.deleted_table[1].code, "BBB     ");
        // The last row of the page turns empty.
        const platform::GridData grid = page(d.folder.db, ViewKind::Del);
        // After the removal the three remaining entries take rows 3 to 5, so row 6 is empty in
        // both its code and flag cells.
        EXPECT_EQ(grid.at(5, 0).text, "ZZZ");
        EXPECT_EQ(grid.at(6, 0).text, "");
        EXPECT_EQ(grid.at(6, 3).text, "");
    }
    {
        DeletedFolder d;
        d.prompter.answer(platform::Answer::No);
        maintenance::EditContext c = d.context();
        // On No the entry stays in the file with its count still 4, but its flag is written as
        // False (mark 0).
        EXPECT_EQ(maintenance::applychoice(c, EditWindow::System, d.flaglist(3), 2), EditResult::ListClosed);
        store::Database reread;
        store::loaddelfile(reread, d.folder.options.system_dir);
        ASSERT_EQ(reread.deleted_header.count, 4);
        EXPECT_EQ(reread.deleted_table[1].code, "AAA     ");
        EXPECT_EQ(reread.deleted_table[1].mark, 0);
    }
}

TEST(ViewerEdits, TheDeleteQuestionNamesTheEntryWhoseCodeTheMasterLacks)
{
    DeletedFolder d;
    d.prompter.answer(platform::Answer::No);
    maintenance::EditContext c = d.context();
    // Row 6 holds ZZZ, the entry that has no master stock.
    const maintenance::EditList zombie = d.flaglist(6);
    ASSERT_EQ(zombie.code, "ZZZ");
    maintenance::applychoice(c, EditWindow::User, zombie, 2);
    ASSERT_EQ(d.prompter.shown().size(), 1u);
    EXPECT_EQ(d.prompter.shown()[0].text,
        "削除ファイルからZombie(ZZZ)を削除しますか？\r\n一時売買停止銘柄になっていた場合、[はい]"
        "をクリックして下さい。");
}

TEST(ViewerEdits, AMissingDeletedListRefusesTheEditAndCreatesNothing)
{
    DeletedFolder d;
    // The list is taken while vemo.del still exists, so only applychoice sees the missing file.
    const maintenance::EditList list = d.flaglist(3);
    fs::remove(d.del());
    maintenance::EditContext c = d.context();
    // The refusal shows one message naming vemo.del and leaves the in-memory mark at -1 (True).
    EXPECT_EQ(maintenance::applychoice(c, EditWindow::User, list, 1), EditResult::Kept);
    EXPECT_FALSE(fs::exists(d.del()));
    ASSERT_EQ(d.prompter.shown().size(), 1u);
    EXPECT_NE(d.prompter.shown()[0].text.find("vemo.del"), std::string::npos);
    EXPECT_EQ(d.folder.db.deleted_table[1].mark, -1);
}

TEST(ViewerEdits, TheFirstFileNeedsTenFilesAfterIt)
{
    struct Case {
        const char* name;
        int days;
        EditWindow window;
        int choice; // the file number chosen
        // `written` is true when the choice leaves at least ten files after the chosen one: with
        // 25 files, 15 passes (15 + 10 = 25) and 16 fails; with 10 files even file 1 fails.
        bool written;
    } cases[] = {
        { "25 files, 15", 2450, EditWindow::User, 15, true },
        { "25 files, 16", 2450, EditWindow::User, 16, false },
        { "25 files, 15, system window", 2450, EditWindow::System, 15, true },
        { "25 files, 16, system window", 2450, EditWindow::System, 16, false },
        { "10 files, 1", 1000, EditWindow::User, 1, false },
        { "10 files, 1, system window", 1000, EditWindow::System, 1, false },
    };
    for (const Case& k : cases) {
        HeaderFolder h(k.days);
        const maintenance::EditList list = h.headerlist(k.window, maintenance::kFirstFileColumn);
        const std::string before = bytes(h.sys());
        maintenance::EditContext c = h.context();
        // Item index is the file number minus one.
        const EditResult result = maintenance::applychoice(c, k.window, list, k.choice - 1);
        if (k.written) {
            EXPECT_EQ(result, EditResult::HeaderWritten) << k.name;
            EXPECT_EQ(bytes(h.sys()), withfield(before, kFirstFileOffset, k.choice)) << k.name;
            EXPECT_EQ(h.folder.db.sys_header.first_price_file, k.choice) << k.name;
            EXPECT_TRUE(h.prompter.shown().empty()) << k.name;
        } else {
            EXPECT_EQ(result, EditResult::Kept) << k.name;
            EXPECT_EQ(bytes(h.sys()), before) << k.name;
            // A refused choice leaves first_price_file at 1, shows only kTooFewFiles with the
            // Information icon, and leaves vemo.sys unchanged.
            EXPECT_EQ(h.folder.db.sys_header.first_price_file, 1) << k.name;
            EXPECT_EQ(h.prompter.texts(), std::vector<std::string> { std::string(maintenance::kTooFewFiles) })
                << k.name;
            EXPECT_EQ(h.prompter.shown()[0].style.icon, platform::Icon::Information) << k.name;
        }
    }
}

TEST(ViewerEdits, AMissingMarginFileRefusesTheFirstFileInTheUserWindowOnly)
{
    HeaderFolder h(2450);
    // Margin file 3 is one of the files that follow a first file of 15.
    const fs::path margin = h.folder.options.random_dir / store::marginfilename(3);
    ASSERT_TRUE(fs::exists(margin));
    fs::remove(margin);
    const std::string before = bytes(h.sys());
    maintenance::EditContext c = h.context();
    // Index 14 is file 15; the user window refuses it with kMarginFilesMissing and writes nothing.
    EXPECT_EQ(maintenance::applychoice(c, EditWindow::User, h.headerlist(EditWindow::User, 2), 14), EditResult::Kept);
    EXPECT_EQ(h.prompter.texts(), std::vector<std::string> { std::string(maintenance::kMarginFilesMissing) });
    EXPECT_EQ(bytes(h.sys()), before);
    EXPECT_FALSE(fs::exists(margin));
    // The system window writes the same choice without the margin file and does not create it.
    EXPECT_EQ(maintenance::applychoice(c, EditWindow::System, h.headerlist(EditWindow::System, 2), 14),
        EditResult::HeaderWritten);
    EXPECT_FALSE(fs::exists(margin));
}

TEST(ViewerEdits, AHeaderEditChangesOnlyItsFieldOnDiskAndInMemory)
{
    HeaderFolder h(2450);
    // A day added in memory only (as for intraday prices) must not become a stored day.
    h.folder.db.sys_header.last_file_days += 1;
    const std::string before = bytes(h.sys());
    maintenance::EditContext c = h.context();
    ASSERT_EQ(
        maintenance::applychoice(c, EditWindow::User, h.headerlist(EditWindow::User, 2), 4), EditResult::HeaderWritten);
    // Index 4 is file 5; only the first-file field changes on disk, so the stored day count stays
    // 50 while memory keeps 51.
    EXPECT_EQ(bytes(h.sys()), withfield(before, kFirstFileOffset, 5));
    EXPECT_EQ(h.folder.db.sys_header.first_price_file, 5);
    EXPECT_EQ(h.folder.db.sys_header.last_file_days, 51);
}

TEST(ViewerEdits, TheCurrentRecordTakesOnlyDatedSlotsAndSetsTheNewestDayFromDow)
{
    // Day indexes 200 to 259 fall in file 3, so slot n of the newest file has the date dates[199 +
    // n].
    HeaderFolder h(260); // files 1 to 3, 60 dated slots in the newest
    const std::vector<double> dates = testing_support::weekdays(platform::makedate(2020, 1, 6), 260);
    const fs::path newest = h.folder.options.random_dir / store::pricefilename(3);
    const std::string prices = bytes(newest);
    h.folder.db.cur_slot.code = "IBM";
    // 59 hides day 60: asked first, and answered Yes.
    h.prompter.answer(platform::Answer::Yes);
    for (int days : { 60, 59 }) {
        const std::string before = bytes(h.sys());
        maintenance::EditContext c = h.context();
        ASSERT_EQ(maintenance::applychoice(c, EditWindow::User, h.headerlist(EditWindow::User, 4), days - 1),
            EditResult::HeaderWritten)
            << days;
        EXPECT_EQ(bytes(h.sys()), withfield(before, kLastFileDaysOffset, days)) << days;
        EXPECT_EQ(h.folder.db.sys_header.last_file_days, days) << days;
        // last_data_date becomes the chosen slot's date: 59 gives dates[258].
        EXPECT_EQ(h.last_data_date, dates[static_cast<std::size_t>(200 + days - 1)]) << days;
    }
    // A current-record edit writes only the header, leaving the price bytes and the chart's stock
    // unchanged.
    EXPECT_EQ(bytes(newest), prices);
    EXPECT_EQ(h.folder.db.cur_slot.code, "IBM");
    EXPECT_EQ(h.prompter.shown().size(), 1u);
    h.prompter.clear();

    const std::string before = bytes(h.sys());
    maintenance::EditContext c = h.context();
    // Index 60 is slot 61, which has no date, so the edit is refused and both the header and the
    // in-memory day count stay at 59.
    EXPECT_EQ(maintenance::applychoice(c, EditWindow::User, h.headerlist(EditWindow::User, 4), 60), EditResult::Kept);
    EXPECT_EQ(bytes(h.sys()), before);
    EXPECT_EQ(h.folder.db.sys_header.last_file_days, 59);
    EXPECT_EQ(h.prompter.texts(),
        std::vector<std::string> { "最新の株価ファイル（vemo003.dat）の61日目には日付がありません。" });
}

// A lower current record hides the newest days of every stock, which the next update writes over: the question names
// them, No (the default) leaves every file as it was, Yes writes the header; a higher one asks nothing.
TEST(ViewerEdits, ALowerCurrentRecordAsksNamingTheDaysItHides)
{
    const std::vector<double> dates = testing_support::weekdays(platform::makedate(2020, 1, 6), 260);
    // dates[259] is day 60 of vemo003.dat, the last day each question names.
    const std::string day = platform::formatdate(dates[259]);
    const struct {
        int days;
        std::string question;
    } cases[] = {
        { 57,
            "ｶﾚﾝﾄﾚｺｰﾄﾞを60から57に下げると、vemo003.datの58～60日目（" + platform::formatdate(dates[257]) + "～" + day
                + "、3日分）が全銘柄で表示されなくなり、次の株価更新で上書きされます。\r\n変更してもいいですか？" },
        { 59,
            "ｶﾚﾝﾄﾚｺｰﾄﾞを60から59に下げると、vemo003.datの60日目（" + day
                + "）が全銘柄で表示されなくなり、次の株価更新で上書きされます。\r\n変更してもいいですか？" },
    };
    for (const auto& k : cases) {
        for (const platform::Answer answer : { platform::Answer::No, platform::Answer::Yes }) {
            SCOPED_TRACE(std::to_string(k.days) + (answer == platform::Answer::Yes ? " Yes" : " No"));
            HeaderFolder h(260); // files 1 to 3, 60 dated slots in the newest
            // Every file in the folder is snapshotted, so a No that touched any file, not only
            // vemo.sys, would show up.
            const auto before = maintenance_testing::folderbytes(h.folder.dir.path());
            h.prompter.answer(answer);
            maintenance::EditContext c = h.context();
            const EditResult result
                = maintenance::applychoice(c, EditWindow::User, h.headerlist(EditWindow::User, 4), k.days - 1);
            ASSERT_EQ(h.prompter.shown().size(), 1u);
            EXPECT_EQ(h.prompter.shown()[0].text, k.question);
            EXPECT_EQ(h.prompter.shown()[0].title, "ポルカナ");
            EXPECT_EQ(h.prompter.shown()[0].style.buttons, platform::Buttons::YesNo);
            EXPECT_EQ(h.prompter.shown()[0].style.icon, platform::Icon::Question);
            EXPECT_EQ(h.prompter.shown()[0].style.default_button, 2);
            const auto after = maintenance_testing::folderbytes(h.folder.dir.path());
            if (answer == platform::Answer::No) {
                EXPECT_EQ(result, EditResult::Kept);
                EXPECT_TRUE(after == before);
                EXPECT_EQ(h.folder.db.sys_header.last_file_days, 60);
            } else {
                EXPECT_EQ(result, EditResult::HeaderWritten);
                // Yes changes exactly one file, data/vemo.sys.
                EXPECT_EQ(
                    maintenance_testing::changedfiles(before, after), std::vector<std::string> { "data/vemo.sys" });
                EXPECT_EQ(h.folder.db.sys_header.last_file_days, k.days);
            }
        }
    }
}

// A vemo.del whose last entry is torn is refused, as its loader names it, before any question or write: a flag
// choice would have padded the entry with zeros and written it back.
TEST(ViewerEdits, ATornDeletedListIsRefusedAndLeftAsItIs)
{
    // Index 1 is False and 2 is Delete; both are refused, and Delete is refused before its
    // question even with Yes queued.
    for (int index : { 1, 2 }) {
        SCOPED_TRACE(index);
        DeletedFolder d;
        const maintenance::EditList list = d.flaglist(3);
        std::string torn = bytes(d.del());
        // Cutting ten bytes leaves the fourth entry incomplete, so the file holds 3 whole entries
        // against a count of 4.
        torn.resize(torn.size() - 10);
        testing_support::write_bytes(d.del(), torn);
        d.prompter.answer(platform::Answer::Yes);
        maintenance::EditContext c = d.context();
        EXPECT_EQ(maintenance::applychoice(c, EditWindow::User, list, index), EditResult::Kept);
        EXPECT_EQ(bytes(d.del()), torn);
        EXPECT_EQ(d.prompter.texts(),
            std::vector<std::string> {
                "ファイルが壊れています：" + d.del().string() + "（件数4に対して3件しかありません）" });
        // The in-memory table keeps its count of 4 because the refusal changes nothing.
        EXPECT_EQ(d.folder.db.deleted_header.count, 4);
    }
}

TEST(ViewerEdits, AMissingMasterRefusesAHeaderEditAndCreatesNothing)
{
    HeaderFolder h(1100);
    // The list is taken before vemo.sys is removed, so the press still finds its header cell.
    const maintenance::EditList list = h.headerlist(EditWindow::System, 2);
    fs::remove(h.sys());
    maintenance::EditContext c = h.context();
    // Choice 0, file 1, is refused with one message naming vemo.sys, and the file is not
    // recreated.
    EXPECT_EQ(maintenance::applychoice(c, EditWindow::System, list, 0), EditResult::Kept);
    EXPECT_FALSE(fs::exists(h.sys()));
    ASSERT_EQ(h.prompter.shown().size(), 1u);
    EXPECT_NE(h.prompter.shown()[0].text.find("vemo.sys"), std::string::npos);
}

} // namespace viewer_edits_test
