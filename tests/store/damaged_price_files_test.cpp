// Damaged price files through the series loaders: day headers with dates no calendar holds, a file of a few
// bytes, volumes whose sums overflow, and split ratios out of range. Nothing throws or hangs; the damaged
// days are left out and each file is named once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/date.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/series.h"
#include "store/split_list.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace damaged_price_files_test {

using namespace store;
using namespace testing_support;
using platform::makedate;

namespace {

constexpr double kFuture = 99999;
const Currency kLargest = Currency::from_raw(std::numeric_limits<std::int64_t>::max());

// Sets the date of day header `slot` of a price file.
void setheaderdate(const std::filesystem::path& file, int slot, double date)
{
    std::string bytes = read_bytes(file);
    std::memcpy(bytes.data() + static_cast<std::size_t>(slot - 1) * 32, &date, sizeof date);
    write_bytes(file, bytes);
}

class DamagedPriceFiles : public ::testing::Test {
protected:
    // 250 weekdays from Monday 2020/01/06 in vemo001.dat to vemo003.dat; IBM with data every day.
    DamagedPriceFiles() { b.days(250); }
    void open()
    {
        b.write(folder);
        options.system_dir = options.random_dir = folder;
        loaddelfile(db, folder);
        ScriptedPrompter none;
        ScriptedWindows windows;
        ASSERT_EQ(loadsysfile(
                      db, [this] { return options; }, none, windows),
            LoadOutcome::Loaded);
        loadsplitlist(db, folder);
    }
    SeriesLoad load(const std::string& code = "IBM")
    {
        int p = findstockrecord(db, code);
        EXPECT_NE(p, kNoValue) << code;
        db.cur_slot.index = p;
        return loadpriceseries(db, options, db.stock_table[static_cast<std::size_t>(p)].data_record, kFuture);
    }
    // Every bar of every series carries a calendar date, in strictly increasing order.
    void expectcalendardates(const char* name)
    {
        auto check = [&](const std::vector<Bar>& bars, int n, const char* series) {
            for (int i = 1; i <= n; ++i) {
                const double date = bars[static_cast<std::size_t>(i)].date;
                ASSERT_TRUE(isslotdate(date)) << name << " " << series << " " << i;
                if (i > 1) {
                    ASSERT_GT(date, bars[static_cast<std::size_t>(i - 1)].date) << name << " " << series << " " << i;
                }
            }
        };
        check(db.chart.daily_bars, db.chart.daily_count, "daily");
        check(db.chart.weekly_bars, db.chart.weekly_count, "weekly");
        check(db.chart.monthly_bars, db.chart.monthly_count, "monthly");
    }

    TempDir dir;
    std::filesystem::path folder = dir.path();
    DbBuilder b;
    StoreOptions options;
    Database db;
};

} // namespace

TEST_F(DamagedPriceFiles, SlotDatesMustBeCalendarDatesFrom1900To9999)
{
    struct Case {
        double date;
        bool usable;
    } cases[] = {
        { std::nan(""), false },
        { std::numeric_limits<double>::infinity(), false },
        { -std::numeric_limits<double>::infinity(), false },
        { 1e300, false },
        { -1e300, false },
        { 0, false }, // a slot not yet used
        { makedate(1899, 12, 31), false },
        { makedate(1900, 1, 1), true },
        { makedate(2024, 3, 8), true },
        { makedate(9999, 12, 31), true },
        { makedate(9999, 12, 31) + 1, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isslotdate(c.date), c.usable) << c.date;
}

TEST_F(DamagedPriceFiles, DaysWithDamagedDatesAreLeftOutAndTheFileNamedOnce)
{
    b.stock("IBM", "IBM");
    b.stock("MSFT", "MSFT");
    open();
    const std::vector<Bar> stored = b.bars("IBM");
    // A NaN and a huge date in file 2, one before 1900 in file 1.
    setheaderdate(folder / "vemo002.dat", 5, std::nan(""));
    setheaderdate(folder / "vemo002.dat", 6, 1e300);
    setheaderdate(folder / "vemo001.dat", 100, 1.5);
    SeriesLoad loaded = load();
    EXPECT_TRUE(loaded.missing_files.empty());
    EXPECT_EQ(
        loaded.damaged_files, (std::vector<std::filesystem::path> { folder / "vemo001.dat", folder / "vemo002.dat" }));
    ASSERT_EQ(db.chart.daily_count, 247);
    expectcalendardates("three damaged slots");
    // Day 99 is followed by day 101, day 104 by day 107.
    EXPECT_EQ(db.chart.daily_bars[99].date, stored[99].date);
    EXPECT_EQ(db.chart.daily_bars[100].date, stored[101].date);
    EXPECT_EQ(db.chart.daily_bars[103].date, stored[104].date);
    EXPECT_EQ(db.chart.daily_bars[104].close, stored[107].close);
    EXPECT_EQ(db.chart.daily_bars[247].date, stored[250].date);

    ScriptedPrompter prompter;
    reportseriesload(db, prompter, loaded);
    const std::string text = (folder / "vemo001.dat").string()
        + "の日付が壊れています。壊れた日付の日の株価は表示しません。\r\n" + (folder / "vemo002.dat").string()
        + "の日付が壊れています。壊れた日付の日の株価は表示しません。";
    EXPECT_EQ(prompter.texts(), std::vector<std::string> { text });
    reportseriesload(db, prompter, load("MSFT"));
    EXPECT_EQ(prompter.texts().size(), 1u);
}

TEST_F(DamagedPriceFiles, DaysNotAfterTheDayKeptBeforeAreLeftOutAndTheFileNamedOnce)
{
    b.stock("IBM", "IBM");
    open();
    const std::vector<Bar> stored = b.bars("IBM");
    // Headers that go back in time: day 110 dated as day 105, day 120 as day 119 (the same day twice), the
    // first day of file 3 as day 50; and day 50 dated as day 52, so that days 51 and 52 no longer come after it.
    setheaderdate(folder / "vemo002.dat", 10, b.date(105));
    setheaderdate(folder / "vemo002.dat", 20, b.date(119));
    setheaderdate(folder / "vemo003.dat", 1, b.date(50));
    setheaderdate(folder / "vemo001.dat", 50, b.date(52));
    SeriesLoad loaded = load();
    EXPECT_TRUE(loaded.missing_files.empty());
    EXPECT_EQ(loaded.damaged_files,
        (std::vector<std::filesystem::path> {
            folder / "vemo001.dat", folder / "vemo002.dat", folder / "vemo003.dat" }));
    ASSERT_EQ(db.chart.daily_count, 245);
    expectcalendardates("days back in time");
    struct Kept {
        int bar; // in the loaded series
        int day; // in the files
    } kept[] = { { 49, 49 }, { 51, 53 }, { 106, 108 }, { 107, 109 }, { 108, 111 }, { 116, 119 }, { 117, 121 },
        { 196, 200 }, { 197, 202 }, { 245, 250 } };
    for (const Kept& k : kept) {
        EXPECT_EQ(
            db.chart.daily_bars[static_cast<std::size_t>(k.bar)].date, stored[static_cast<std::size_t>(k.day)].date)
            << "bar " << k.bar;
        EXPECT_EQ(
            db.chart.daily_bars[static_cast<std::size_t>(k.bar)].close, stored[static_cast<std::size_t>(k.day)].close)
            << "bar " << k.bar;
    }
    // Day 50 stays under the date its header gives.
    EXPECT_EQ(db.chart.daily_bars[50].date, b.date(52));
    EXPECT_EQ(db.chart.daily_bars[50].close, stored[50].close);

    ScriptedPrompter prompter;
    reportseriesload(db, prompter, loaded);
    ASSERT_EQ(prompter.texts().size(), 1u);
    for (const char* file : { "vemo001.dat", "vemo002.dat", "vemo003.dat" }) {
        EXPECT_NE(prompter.texts()[0].find((folder / file).string() + "の日付が壊れています。"), std::string::npos)
            << file;
    }
}

TEST_F(DamagedPriceFiles, AFileOfEightBytesHoldingANaNDate)
{
    b.stock("IBM", "IBM");
    open();
    const double nan = std::nan("");
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &nan, sizeof nan);
    write_bytes(folder / "vemo003.dat", bytes);
    SeriesLoad loaded = load();
    EXPECT_EQ(loaded.damaged_files, std::vector<std::filesystem::path> { folder / "vemo003.dat" });
    EXPECT_EQ(db.chart.daily_count, 200);
    expectcalendardates("eight bytes");

    // The same file with a real date in its one slot: that day stays, without data (the file holds no
    // record of the stock), and the rest of its slots are dated 0, so damaged.
    const double date = b.date(201);
    std::memcpy(bytes.data(), &date, sizeof date);
    write_bytes(folder / "vemo003.dat", bytes);
    loaded = load();
    EXPECT_EQ(db.chart.daily_count, 201);
    EXPECT_EQ(db.chart.daily_bars[201].date, date);
    EXPECT_FALSE(db.chart.daily_bars[201].hasdata());
    EXPECT_EQ(loaded.damaged_files.size(), 1u);
}

TEST_F(DamagedPriceFiles, VolumeSumsTooLargeAreCappedAndTheFileNamed)
{
    // Days 102 and 103 (Tuesday and Wednesday of one week, in vemo002.dat) each hold a volume near the
    // largest a Currency holds: their weekly and monthly sums overflow.
    b.stock("IBM", "IBM").bar(102, 10, 11, 9, 10, 9e14).bar(103, 10, 11, 9, 10, 9e14);
    open();
    SeriesLoad loaded = load();
    EXPECT_EQ(loaded.capped_files, std::vector<std::filesystem::path> { folder / "vemo002.dat" });
    EXPECT_TRUE(loaded.damaged_files.empty());
    const int w = 21; // days 101 to 105, Monday 2020/05/25 to Friday
    ASSERT_EQ(db.chart.weekly_bars[static_cast<std::size_t>(w)].date, b.date(101));
    EXPECT_EQ(db.chart.weekly_bars[static_cast<std::size_t>(w)].volume, kLargest);
    bool month_capped = false;
    for (int m = 1; m <= db.chart.monthly_count; ++m)
        month_capped = month_capped || db.chart.monthly_bars[static_cast<std::size_t>(m)].volume == kLargest;
    EXPECT_TRUE(month_capped);
    EXPECT_EQ(db.chart.daily_bars[102].volume, Currency::from_double(9e14)); // the days themselves as stored

    ScriptedPrompter prompter;
    reportseriesload(db, prompter, loaded);
    EXPECT_EQ(prompter.texts(),
        std::vector<std::string> {
            (folder / "vemo002.dat").string() + "の出来高または株価が大きすぎます。扱える最大の値で表示します。" });
}

TEST_F(DamagedPriceFiles, SplitRatiosOutsideOneThousandthToOneThousandAreSkipped)
{
    struct Case {
        const char* code;
        double ratio;
        bool kept;
    } cases[] = {
        { "AAA", 1e12, false },
        { "BBB", 1000.0001, false },
        { "CCC", 1000, true },
        { "DDD", 0.001, true },
        { "EEE", 0.0009, false },
        { "FFF", 0, false },
        { "GGG", -2, false },
        { "HHH", 2, true },
    };
    for (const auto& c : cases)
        b.stock(c.code, c.code).split(c.ratio, b.date(50));
    open();
    for (const auto& c : cases) {
        std::string code = c.code;
        int found = findsplit(db, code);
        EXPECT_EQ(found != kNoValue, c.kept) << c.code;
    }
}

TEST_F(DamagedPriceFiles, SplitAdjustmentsTooLargeAreCappedNotThrown)
{
    // A ratio of 1000 on a volume near the largest, and a 1e12 ratio that reached the table by another road:
    // the adjusted values are capped and the file named.
    b.stock("IBM", "IBM").bar(10, 10, 11, 9, 10, 9e14).split(1000, b.date(20));
    open();
    SeriesLoad loaded;
    EXPECT_NO_THROW(loaded = load());
    EXPECT_EQ(loaded.capped_files, std::vector<std::filesystem::path> { folder / "vemo001.dat" });
    EXPECT_EQ(db.chart.daily_bars[10].volume, kLargest);
    EXPECT_EQ(db.chart.daily_bars[10].close, Currency::from_double(0.01));
    EXPECT_EQ(db.chart.daily_bars[11].volume, Currency(1011 * 1000));

    db.split_table[static_cast<std::size_t>(db.cur_split)].splits[1].ratio = Currency::from_double(1e12);
    EXPECT_NO_THROW(loaded = load());
    EXPECT_EQ(loaded.capped_files.size(), 1u);
    EXPECT_EQ(db.chart.daily_bars[11].volume, kLargest);
}

} // namespace damaged_price_files_test
