// Day numbering of the price files, and adding today's trading day around the full-file boundary.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/files.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/price_files.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/le_bytes.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace price_files_test {

using namespace store;
using namespace testing_support;
using platform::makedate;

namespace {

// An empty day: prices 0 and the volume −1 as its raw 64-bit value.
std::string emptydays(int n)
{
    // Each empty day is 40 bytes: 32 zero bytes for the prices, then the volume as an 8-byte
    // integer. emptydays(100) is one stock's 4000-byte block.
    LeBytes b;
    for (int i = 0; i < n; ++i)
        b.zeros(32).i64(-10000);
    return b;
}

// A day header is 32 bytes: the date as a double, the slot as a currency value, then 16 zero
// bytes.
std::string dayheader(double date, int slot) { return LeBytes().f64(date).cy(slot).zeros(16); }

class AddDayTest : public ::testing::Test {
protected:
    // A database of `days` trading days ending on Friday 2024/03/08 (the clock's day is Monday 2024/03/11).
    void build(int days, DbBuilder& b)
    {
        // Starts from weekdays after 2023/01/02, drops those after the Friday and keeps the last
        // `days`, so the newest stored day is the last weekday before the clock's day.
        std::vector<double> dates = weekdays(makedate(2023, 1, 2), 400);
        std::erase_if(dates, [](double d) { return d > makedate(2024, 3, 8); });
        dates.erase(dates.begin(), dates.end() - days);
        b.dates(dates);
        b.write(folder);
        options.system_dir = folder;
        options.random_dir = folder;
        loaddelfile(db, folder);
        ScriptedPrompter prompter;
        ScriptedWindows windows;
        ASSERT_EQ(loadsysfile(
                      db, [this] { return options; }, prompter, windows),
            LoadOutcome::Loaded);
    }
    // Reads price file n whole. pricefilename(2) is the "vemo002.dat" that other checks name
    // directly.
    std::string file(int n) { return read_bytes(folder / pricefilename(n)); }

    TempDir dir;
    std::filesystem::path folder = dir.path();
    StoreOptions options;
    Database db;
    FixedClock clock { makedate(2024, 3, 11) + platform::maketime(15, 0, 0) }; // 10:00 in New York
    const double today = makedate(2024, 3, 11);
};

} // namespace

TEST(DayToFileSlot, DaysCountFromTheFirstFile)
{
    Database db;
    db.sys_header.first_price_file = 3;
    struct Case {
        int day, file, slot;
    } cases[] = { { 1, 3, 1 }, { 100, 3, 100 }, { 101, 4, 1 }, { 250, 5, 50 }, { 32567, 328, 67 } };
    for (const auto& c : cases) {
        int file = 0, slot = 0;
        daytofileslot(db, c.day, file, slot);
        EXPECT_EQ(file, c.file) << c.day;
        EXPECT_EQ(slot, c.slot) << c.day;
    }
    // Day 32567 is file 328 slot 67. The next day would need slot 68 of that file and must throw
    // overflow_error instead.
    int file = 0, slot = 0;
    try {
        daytofileslot(db, 32568, file, slot);
        ADD_FAILURE() << "a day past the numbering was given a slot";
    } catch (const std::overflow_error& e) {
        EXPECT_EQ(std::string(e.what()), "株価ファイルの番号の範囲を超える日付番号です（32568日目）。");
    }
}

TEST_F(AddDayTest, TodayAlreadyStoredAddsNothingAndLetsALaterCallTryAgain)
{
    DbBuilder b;
    b.stock("IBM", "IBM");
    std::vector<double> dates = weekdays(makedate(2024, 1, 1), 50);
    // The newest stored date is set to today, so the day header on disk already holds the clock's
    // date.
    dates.back() = today;
    b.dates(dates);
    b.write(folder);
    options.system_dir = options.random_dir = folder;
    loaddelfile(db, folder);
    ScriptedPrompter prompter;
    ScriptedWindows windows;
    ASSERT_EQ(loadsysfile(
                  db, [this] { return options; }, prompter, windows),
        LoadOutcome::Loaded);
    const std::string before = file(1);
    // The chart stock's bars are empty right after the master loads; the day header on disk decides.
    addtradingday(db, options, clock);
    // today_exists -1 with day_added 0 means today was found: nothing is written and the master's
    // count stays at 50.
    EXPECT_EQ(db.today_exists, -1);
    EXPECT_EQ(db.day_added, 0);
    EXPECT_EQ(db.sys_header.last_file_days, 50);
    EXPECT_EQ(file(1), before);

    // Moving the clock a day on shows the first call left nothing that blocks a later one. Day 51
    // is added and day_added becomes -1.
    clock.set_utc(2024, 3, 12, 15);
    addtradingday(db, options, clock);
    EXPECT_EQ(db.today_exists, 0);
    EXPECT_EQ(db.day_added, -1);
    EXPECT_EQ(db.sys_header.last_file_days, 51);
}

TEST_F(AddDayTest, SlotNinetyNineTakesSlotOneHundredOfTheSameFile)
{
    DbBuilder b;
    b.stock("IBM", "IBM");
    build(99, b);
    const std::string before = file(1);
    addtradingday(db, options, clock);
    EXPECT_EQ(db.day_added, -1);
    EXPECT_EQ(db.today_exists, 0);
    EXPECT_EQ(db.sys_header.last_price_file, 1);
    EXPECT_EQ(db.sys_header.last_file_days, 100);
    EXPECT_FALSE(platform::isfile(folder / "vemo002.dat"));
    std::string expected = before;
    // Slot 100 is the last slot of file 1, so its header goes at byte 99 * 32 and no second file
    // is made.
    expected.replace(99 * 32, 32, dayheader(today, 100));
    EXPECT_EQ(file(1), expected);
    // The master on disk keeps the old day count: the day belongs to this run until a price update.
    Database reread;
    ScriptedPrompter prompter;
    ScriptedWindows windows;
    ASSERT_EQ(loadsysfile(
                  reread, [this] { return options; }, prompter, windows),
        LoadOutcome::Loaded);
    EXPECT_EQ(reread.sys_header.last_file_days, 99);

    addtradingday(db, options, clock); // a second call in the same run does nothing
    EXPECT_EQ(db.today_exists, 0);
    EXPECT_EQ(db.sys_header.last_file_days, 100);
}

TEST_F(AddDayTest, MissingNewestFileFailsWithoutLeavingAStub)
{
    DbBuilder b;
    b.stock("IBM", "IBM");
    build(150, b);
    // 150 days put 100 in file 1 and 50 in file 2. Removing file 2 leaves the master pointing at a
    // file that is not there.
    std::filesystem::remove(folder / "vemo002.dat");
    try {
        addtradingday(db, options, clock);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
            "本日の取引日を追加できません。価格ファイルがありません：" + (folder / "vemo002.dat").string());
    }
    // The failed add must not create an empty file 2, and the in-memory counts keep their values.
    EXPECT_FALSE(platform::isfile(folder / "vemo002.dat"));
    EXPECT_EQ(db.day_added, 0);
    EXPECT_EQ(db.sys_header.last_file_days, 50);
}

TEST_F(AddDayTest, FullFileWithoutNextFileCreatesIt)
{
    DbBuilder b;
    b.stock("IBM", "IBM");
    b.stock("MSFT", "MSFT");
    build(100, b);
    addtradingday(db, options, clock);
    EXPECT_EQ(db.sys_header.last_price_file, 2);
    EXPECT_EQ(db.sys_header.last_file_days, 1);
    const std::string golden
        = LeBytes().raw(dayheader(today, 1)).zeros(4000 - 32).raw(emptydays(100)).raw(emptydays(100));
    EXPECT_EQ(file(2), golden);
}

TEST_F(AddDayTest, FullFileWithNextFilePresentChangesOnlyItsFirstHeader)
{
    DbBuilder b;
    b.stock("IBM", "IBM");
    build(100, b);
    const std::string next = LeBytes().zeros(4000).raw(emptydays(100)).str();
    write_bytes(folder / "vemo002.dat", next);
    addtradingday(db, options, clock);
    std::string expected = next;
    // An existing next file keeps every byte except its first day header.
    expected.replace(0, 32, dayheader(today, 1));
    EXPECT_EQ(file(2), expected);
    EXPECT_EQ(db.sys_header.last_price_file, 2);
}

TEST_F(AddDayTest, SlotLeftByAnUnconfirmedEarlierRunIsEmptiedForEveryStock)
{
    // Day 42 was added and priced by an earlier run, but the master still says 41 days.
    DbBuilder b;
    b.stock("IBM", "IBM");
    b.stock("MSFT", "MSFT");
    b.stock("LATE", "LATE").since_file(2); // no record in file 1
    build(42, b);
    // The in-memory master is set one day behind the 42 days on disk, so the add reuses slot 42,
    // which already holds prices.
    db.sys_header.last_file_days = 41;
    const std::string before = file(1);
    // The first stock block starts at byte 4000 and its slot 42 at 41 * 40 past that. The check
    // proves the day was priced before the add.
    ASSERT_NE(before.substr(4000 + 41 * 40, 40), emptydays(1));
    addtradingday(db, options, clock);
    std::string expected = before;
    expected.replace(41 * 32, 32, dayheader(today, 42));
    for (int r : { 2, 3 })
        expected.replace(static_cast<std::size_t>(r - 1) * 4000 + 41 * 40, 40, emptydays(1));
    EXPECT_EQ(file(1), expected);
    EXPECT_EQ(db.sys_header.last_file_days, 42);

    // The same across the boundary: slot 1 of a next file that an earlier run made.
    Database db2 = db;
    // With day_added cleared and file 1 full, the copy's next add goes to slot 1 of file 2.
    db2.day_added = 0;
    db2.sys_header.last_file_days = 100;
    std::string next = LeBytes().raw(dayheader(today - 3, 1)).zeros(4000 - 32).raw(emptydays(100)).str();
    // Five 8-byte currency values fill the 40 bytes of the first stock's slot 1 with a priced day.
    next.replace(4000, 40, LeBytes().cy(10).cy(11).cy(9).cy(10).cy(500).str());
    write_bytes(folder / "vemo002.dat", next);
    addtradingday(db2, options, clock);
    std::string expected2 = LeBytes().raw(dayheader(today, 1)).zeros(4000 - 32).raw(emptydays(100));
    // The older header is redated to today, the priced day is emptied, and no blocks are added.
    EXPECT_EQ(file(2), expected2);
}

TEST(AddDay, PastTheDayNumberingFailsAndChangesNothing)
{
    TempDir dir;
    Database db;
    // This is the same end as above, file 328 slot 67, here day 327 * 100 + 67 = 32767. One more
    // day must fail.
    db.sys_header.first_price_file = 1;
    db.sys_header.last_price_file = 328;
    db.sys_header.last_file_days = 67;
    db.stock_count = 2;
    StoreOptions options;
    options.random_dir = dir.path();
    FixedClock clock;
    try {
        addtradingday(db, options, clock);
        ADD_FAILURE() << "a day past the numbering was added";
    } catch (const std::overflow_error& e) {
        EXPECT_EQ(std::string(e.what()), "株価ファイルの番号が上限に達したため、これ以上の日付を追加できません。");
    }
    EXPECT_EQ(db.day_added, 0);
    EXPECT_EQ(db.sys_header.last_price_file, 328);
    EXPECT_EQ(db.sys_header.last_file_days, 67);
    // The random folder stays empty, so no price file is created before the failure.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(AddDayTest, TheNewestStoredDayIsTheOneTheMasterOnDiskCounts)
{
    DbBuilder b;
    b.stock("A", "ALPHA");
    build(150, b);
    const double newest = makedate(2024, 3, 8);
    // Called with options, the date comes from the master on disk: 150 days end in slot 50 of file
    // 2 on 2024/03/08.
    EXPECT_EQ(neweststoreddate(options), newest);
    SysHeader h = db.sys_header;
    const struct {
        const char* name;
        int last_price_file, last_file_days;
        double date;
    } cases[] = {
        { "slot 50 of file 2", 2, 50, newest },
        { "slot 20 of file 2", 2, 20, dayheaderdate(folder / pricefilename(2), 20) },
        { "no day in file 2 yet: slot 100 of file 1", 2, 0, dayheaderdate(folder / pricefilename(1), 100) },
        { "no day at all", 1, 0, 0 },
        { "a file that is not there", 3, 1, 0 },
    };
    // With no day in the last file, the newest is slot 100 of the file before. With no day at all,
    // or a last file that is absent, the result is 0.
    for (const auto& c : cases) {
        h.last_price_file = c.last_price_file;
        h.last_file_days = c.last_file_days;
        EXPECT_EQ(neweststoreddate(folder, h), c.date) << c.name;
    }
    // Slot 20 of file 2 holds a real date, so the second case cannot pass by reading 0.
    EXPECT_GT(dayheaderdate(folder / pricefilename(2), 20), 0.0);
    // A day added for intraday prices is dated in the price file only: the master on disk does not count it.
    addtradingday(db, options, clock);
    ASSERT_EQ(db.day_added, -1);
    EXPECT_EQ(neweststoreddate(options), newest);
    std::filesystem::remove(folder / "vemo.sys");
    EXPECT_EQ(neweststoreddate(options), 0.0);
}

} // namespace price_files_test
