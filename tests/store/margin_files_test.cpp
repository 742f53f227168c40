// The margin-balance files: slot searches, the newest usable slot, and opening a new slot or file.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/margin_files.h"
#include "store/master.h"
#include "support/db_builder.h"
#include "support/le_bytes.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace margin_files_test {

using namespace store;
using namespace testing_support;
using platform::makedate;

namespace {

// Weekly Fridays from 2020/01/03.
std::vector<double> fridays(int n)
{
    // 2020/01/03 is a Friday, and each later date adds 7 days.
    std::vector<double> out;
    for (int i = 0; i < n; ++i)
        out.push_back(makedate(2020, 1, 3) + 7 * i);
    return out;
}

class MarginTest : public ::testing::Test {
protected:
    // Writes a database with two stocks and the given margin dates, starting at file first_file.
    // It points both option folders at the temp folder, then loads the del file and the sys file.
    // The sys load must report Loaded before any test runs.
    void build(std::vector<double> dates, int first_file = 1)
    {
        DbBuilder b;
        b.stock("IBM", "IBM");
        b.stock("MSFT", "MSFT");
        b.margin_dates(std::move(dates), first_file);
        b.write(folder);
        options.system_dir = options.random_dir = folder;
        loaddelfile(db, folder);
        ScriptedPrompter prompter;
        ScriptedWindows windows;
        ASSERT_EQ(loadsysfile(
                      db, [this] { return options; }, prompter, windows),
            LoadOutcome::Loaded);
    }
    // Bar 0 is left unused and bar 2 becomes the last weekly bar through weekly_count 2. Callers
    // may then set weekly_count again.
    void lastweek(std::vector<Bar>& weekly, double date)
    {
        weekly.assign(3, Bar {});
        weekly[2].date = date;
        db.chart.weekly_count = 2;
    }

    TempDir dir;
    std::filesystem::path folder = dir.path();
    StoreOptions options;
    Database db;
};

} // namespace

// The cases show 100 slots per file: dates[100] is slot 1 of file 2. With dates[120] set equal to
// dates[20], the date is in slot 21 of both files, and file 1 must be reported.
TEST_F(MarginTest, FindSlotTakesTheOldestFileThatHasTheDate)
{
    std::vector<double> dates = fridays(150);
    dates[120] = dates[20]; // slot 21 of file 2 repeats slot 21 of file 1
    build(dates);
    struct Case {
        double date;
        int slot;
        int file;
    } cases[] = {
        { dates[0], 1, 1 },
        { dates[20], 21, 1 },
        { dates[99], 100, 1 },
        { dates[100], 1, 2 },
        { dates[149], 50, 2 },
    };
    for (const auto& c : cases) {
        db.margin_file_found = 0;
        EXPECT_EQ(findmarginslot(db, options, c.date, kNoValue), c.slot) << platform::formatdate(c.date);
        EXPECT_EQ(db.margin_file_found, c.file) << platform::formatdate(c.date);
    }
    // An unknown date returns kNoValue and leaves margin_file_found at its previous value.
    db.margin_file_found = 7;
    EXPECT_EQ(findmarginslot(db, options, makedate(2030, 1, 1), kNoValue), kNoValue);
    EXPECT_EQ(db.margin_file_found, 7);
}

TEST_F(MarginTest, FilesExistOnlyWhenEveryFileHasContent)
{
    // 250 dates fill files 1 and 2 and put 50 slots in file 3.
    build(fridays(250));
    EXPECT_TRUE(marginfilesexist(db, options));
    std::filesystem::remove(folder / "vemos002.dat");
    EXPECT_FALSE(marginfilesexist(db, options));
    EXPECT_FALSE(platform::isfile(folder / "vemos002.dat")); // reading creates no file
    // A file that exists but holds zero bytes still counts as missing content.
    write_bytes(folder / "vemos002.dat", "");
    EXPECT_FALSE(marginfilesexist(db, options));
    // A missing file in the range reads as one without dates.
    std::filesystem::remove(folder / "vemos002.dat");
    // dates[220] is slot 21 of file 3, still found with file 2 gone. dates[150] lived in file 2,
    // so it is now not found.
    EXPECT_EQ(findmarginslot(db, options, fridays(250)[220], kNoValue), 21);
    EXPECT_EQ(findmarginslot(db, options, fridays(250)[150], kNoValue), kNoValue);
}

TEST_F(MarginTest, LastSlotIsTheLatestUsableWithTheLastWeek)
{
    // 105 dates fill file 1 and put slots 1 to 5 in file 2.
    std::vector<double> dates = fridays(105);
    build(dates);
    const std::vector<double> newest(dates.begin() + 100, dates.end()); // slots 1 to 5 of file 2
    // The answer is the newest slot dated on or before the last weekly bar. When no slot
    // qualifies, or there is no weekly bar, the newest slot, 5, is used.
    struct Case {
        const char* name;
        int weekly_count;
        double last_week;
        int slot;
    } cases[] = {
        { "last week between slots 3 and 4", 2, newest[2] + 3, 3 },
        { "last week on slot 4", 2, newest[3], 4 },
        { "last week after every slot", 2, newest[4] + 10, 5 },
        { "last week before every slot", 2, newest[0] - 10, 5 },
        { "no weekly bar", 0, 0, 5 },
    };
    for (const auto& c : cases) {
        lastweek(db.chart.weekly_bars, c.last_week);
        db.chart.weekly_count = c.weekly_count;
        db.margin_file_found = 0;
        EXPECT_EQ(findlastmarginslot(db, options, kNoValue), c.slot) << c.name;
        EXPECT_EQ(db.margin_file_found, 2) << c.name;
        lastweek(db.second.weekly_bars, c.last_week);
        db.second.weekly_count = c.weekly_count;
        EXPECT_EQ(findlastmarginslotsecond(db, options, kNoValue), c.slot) << c.name << " (second stock)";
    }
    // With margin_data_present cleared, no slot is given even though the files hold dates.
    db.margin_data_present = 0;
    EXPECT_EQ(findlastmarginslot(db, options, kNoValue), kNoValue);
}

TEST_F(MarginTest, LastSlotOfAFullFileAndOfAnEmptyOne)
{
    build(fridays(100));
    // A last week before every stored date falls back to the newest slot, which in a full file is
    // 100.
    lastweek(db.chart.weekly_bars, makedate(2019, 1, 1));
    EXPECT_EQ(findlastmarginslot(db, options, kNoValue), 100);
    // A header naming file 1 over a folder with no margin files gives kNoValue.
    Database none;
    none.sys_header.first_margin_file = 1;
    none.sys_header.last_margin_file = 1;
    TempDir empty;
    StoreOptions o;
    o.random_dir = empty.path();
    EXPECT_EQ(findlastmarginslot(none, o, kNoValue), kNoValue);
}

TEST_F(MarginTest, MakeSlotKeepsTheSlotsInDateOrder)
{
    std::vector<double> dates = fridays(140);
    // 140 dates fill file 1 (dates[0] to dates[99]) and put dates[100] to dates[139] in file 2.
    build(dates); // file 2 holds slots 1 to 40
    struct Case {
        const char* name;
        double date;
        int slot;
    } cases[] = {
        { "a later date takes the next empty slot", dates[139] + 7, 41 },
        { "a stored date gives its slot", dates[110], 11 },
        { "the newest date gives its slot", dates[139], 40 },
        { "an earlier date is refused", dates[139] - 3, kNoValue },
        { "a date before the newest file is refused", dates[50] + 1, kNoValue },
    };
    const std::string before = read_bytes(folder / "vemos002.dat");
    for (const auto& c : cases) {
        db.margin_file_found = 0;
        EXPECT_EQ(makemarginslot(db, options, c.date, kNoValue), c.slot) << c.name;
        if (c.slot != kNoValue) {
            EXPECT_EQ(db.margin_file_found, 2) << c.name;
        }
    }
    EXPECT_EQ(read_bytes(folder / "vemos002.dat"), before); // the caller writes the date
    EXPECT_FALSE(platform::isfile(folder / "vemos003.dat"));
}

TEST_F(MarginTest, MakeSlotAfterAFullFileCreatesTheNextFile)
{
    std::vector<double> dates = fridays(100);
    build(dates);
    // A date older than the last slot of a full file is refused before any new file is made.
    EXPECT_EQ(makemarginslot(db, options, dates[99] - 1, kNoValue), kNoValue);
    EXPECT_FALSE(platform::isfile(folder / "vemos002.dat"));

    db.sys_header.last_file_days = 77; // a day added in this run stays in memory
    const std::string master = read_bytes(folder / "vemo.sys");
    // A later date after a full file creates file 2 and hands out its slot 1.
    EXPECT_EQ(makemarginslot(db, options, dates[99] + 7, kNoValue), 1);
    EXPECT_EQ(db.margin_file_found, 2);
    EXPECT_EQ(db.sys_header.last_margin_file, 2);
    EXPECT_EQ(db.sys_header.last_file_days, 77);
    // The new file holds 100 slots, each written as f64(0) then cy(slot number), followed by 1600
    // zero bytes per stock.
    LeBytes golden;
    for (int i = 1; i <= 100; ++i)
        golden.f64(0).cy(i);
    golden.zeros(1600 * 2); // the two stocks' records, all balances 0
    EXPECT_EQ(read_bytes(folder / "vemos002.dat"), golden.str());
    // Only byte 18 of the master changes, the low byte of the 16-bit last margin file number. The
    // in-memory last_file_days of 77 is kept and not written to disk.
    std::string raised = master;
    raised[18] = 2;
    EXPECT_EQ(read_bytes(folder / "vemo.sys"), raised);

    // The new file is empty, so the next date continues after the full one.
    EXPECT_EQ(makemarginslot(db, options, dates[99] + 14, kNoValue), 1);
    EXPECT_EQ(makemarginslot(db, options, dates[99] - 7, kNoValue), kNoValue);
}

// Start-up removes a newest file that holds no week. Its slot 1 was once given while the file stayed missing, so
// the caller's write of the date failed.
TEST_F(MarginTest, MakeSlotInANewestFileThatStartUpRemovedMakesTheFileAgain)
{
    const std::vector<double> full = fridays(100);
    struct Case {
        const char* name;
        std::vector<double> dates; // file 1's
        int newest; // the removed file: 1, or 2 after a full file 1
        double date;
        int slot;
    } cases[] = {
        { "the only file", {}, 1, makedate(2024, 1, 5), 1 },
        { "after a full file, a later date", full, 2, full[99] + 7, 1 },
        { "after a full file, an earlier date", full, 2, full[99] - 7, kNoValue },
    };
    // Each case gets its own temp folder and a reset Database, so files and header changes from
    // one case cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir fresh;
        folder = fresh.path();
        db = Database {};
        build(c.dates);
        // Sets the newest file number both in the master's record 1 at offset 18 and in memory, so
        // the two agree before the file is removed.
        if (c.newest != db.sys_header.last_margin_file) {
            platform::RecordFile sys(folder / "vemo.sys", kSysRecordLength, platform::RecordFile::Mode::ReadWrite);
            platform::Record header = sys.read(1);
            header.set_i16(18, static_cast<std::int16_t>(c.newest));
            sys.write(1, header);
            db.sys_header.last_margin_file = c.newest;
        }
        const std::filesystem::path removed = folder / marginfilename(c.newest);
        std::filesystem::remove(removed);
        const std::string master = read_bytes(folder / "vemo.sys");
        db.margin_file_found = 0;

        // The missing newest file is remade under its own number, so the master stays byte for
        // byte the same.
        EXPECT_EQ(makemarginslot(db, options, c.date, kNoValue), c.slot);
        EXPECT_EQ(read_bytes(folder / "vemo.sys"), master) << "the file keeps its number";
        EXPECT_EQ(db.sys_header.last_margin_file, c.newest);
        if (c.slot == kNoValue) {
            EXPECT_FALSE(platform::isfile(removed)) << "a refused date makes nothing";
            EXPECT_EQ(db.margin_file_found, 0);
            continue;
        }
        EXPECT_EQ(db.margin_file_found, c.newest);
        LeBytes golden;
        for (int i = 1; i <= 100; ++i)
            golden.f64(0).cy(i);
        golden.zeros(1600 * 2); // the two stocks' records, all balances 0
        EXPECT_EQ(read_bytes(removed), golden.str());
        // The second call finds the slot in the remade file and rewrites nothing.
        EXPECT_EQ(makemarginslot(db, options, c.date, kNoValue), 1) << "made once, then found";
        EXPECT_EQ(read_bytes(removed), golden.str());
    }
}

TEST_F(MarginTest, MakeSlotWithoutAMasterToNameTheNewFileMakesNoFile)
{
    std::vector<double> dates = fridays(100);
    build(dates);
    std::filesystem::remove(folder / "vemo.sys");
    // With the master gone, the slot request throws. Its message names the master's path, and it
    // is raised before file 2 is created or the header number is raised.
    try {
        makemarginslot(db, options, dates[99] + 7, kNoValue);
        ADD_FAILURE() << "a slot was made without a master";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
            "ファイルに書き込めません：" + (folder / "vemo.sys").string() + "（ファイルがありません）");
    }
    EXPECT_FALSE(platform::isfile(folder / "vemos002.dat"));
    EXPECT_EQ(db.sys_header.last_margin_file, 1);
}

// A damaged master header once sent every margin walk from file −27135 through 27,000 missing files. No writer
// numbers a margin file below 1, so a file numbered 0 is never read, even when it is there.
TEST_F(MarginTest, DamagedFirstMarginFileBelowOneStartsTheWalksAtFileOne)
{
    build(fridays(150));
    // A copy of file 1 saved as file 0 holds the same dates. If a walk read file 0, it would
    // report file 0 as found.
    std::filesystem::copy_file(folder / "vemos001.dat", folder / "vemos000.dat");
    for (int damaged : { 0, -27135 }) {
        db.sys_header.first_margin_file = damaged;
        EXPECT_EQ(firstmarginfile(db.sys_header), 1);
        db.margin_file_found = 0;
        EXPECT_EQ(findmarginslot(db, options, fridays(150)[20], kNoValue), 21);
        EXPECT_EQ(db.margin_file_found, 1) << damaged;
        // Removing file 0 must not change marginfilesexist. The copy is put back for the next
        // damaged value.
        std::filesystem::remove(folder / "vemos000.dat");
        EXPECT_TRUE(marginfilesexist(db, options)) << "a missing file 0 is outside the walk";
        std::filesystem::copy_file(folder / "vemos001.dat", folder / "vemos000.dat");
    }
}

} // namespace margin_files_test
