// The intraday files: making the missing ones, never wiping stored bars, and loading one stock's bars.
#include <gtest/gtest.h>

#include "golden.h"
#include "platform/date.h"
#include "store/intraday_files.h"
#include "support/killed_write.h"
#include "support/temp_dir.h"

namespace intraday_files_test {

using namespace store;
using platform::makedate;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace {

// Daily bars on five consecutive weekdays from 2024-03-04.
void loaddays(Database& db)
{
    // Tests the intraday files. makerealtimefiles writes one .dat and one .adm file per recent
    // trading day, keeps files that exist, copies missing or cut-short ones from the price folder,
    // and leaves whole files after a kill at any write. loadintradaybars fills 80 bars per day for
    // one stock record. A .dat file is a 3200-byte grid record of 80 slots of 40 bytes, then one
    // record of the same shape per stock. An .adm file is 212-byte records whose first record
    // stays zero.
    db.chart.daily_count = 5;
    // Size 6 so that bars 1 to 5 use 1-based indexes; bar i is dated i−1 days after the first
    // weekday.
    db.chart.daily_bars.assign(6, Bar {});
    for (int i = 1; i <= 5; ++i)
        db.chart.daily_bars[static_cast<std::size_t>(i)].date = makedate(2024, 3, 3 + i);
}

// An intraday .dat image for a date: the time grid, then `stocks` records built by `fill`.
template <typename Fill> std::string datimage(double date, int stocks, Fill fill)
{
    // Record 1 is the time grid, and the stocks follow as records 2 to stocks+1.
    golden::Bytes b(3200 * (static_cast<std::size_t>(stocks) + 1));
    for (int j = 1; j <= 80; ++j) {
        // Slot 1 starts at 570 minutes, 9:30, and each slot adds 5, so slot 80 is at 570 + 395 =
        // 965 minutes, 16:05.
        int minutes = 570 + 5 * (j - 1);
        std::size_t o = 40 * static_cast<std::size_t>(j - 1);
        // Each grid slot holds the date and time as an 8-byte double and the slot number as a
        // float at +8.
        b.f64(o, date + platform::maketime(minutes / 60, minutes % 60, 0)).f32(o + 8, static_cast<float>(j));
    }
    for (int r = 2; r <= stocks + 1; ++r)
        for (int j = 1; j <= 80; ++j)
            fill(b, 3200 * static_cast<std::size_t>(r - 1) + 40 * static_cast<std::size_t>(j - 1), r, j);
    return b.str();
}

// Only the volume at +32 is set, to raw −10000, that is −1, the no-data mark; the prices stay 0.
void emptyslot(golden::Bytes& b, std::size_t o, int, int) { b.cy(o + 32, -10000); }

// Slot j of record r holds open r*100+j, high +2, low −2, close +1, volume j*10, except slot 80: no data.
void priceslot(golden::Bytes& b, std::size_t o, int r, int j)
{
    if (j == 80)
        return emptyslot(b, o, r, j);
    // For example, record 3 slot 1 gives open 301, high 303, low 299, close 302 and volume 10.
    std::int64_t open = (r * 100 + j) * 10000LL;
    b.cy(o, open).cy(o + 8, open + 20000).cy(o + 16, open - 20000).cy(o + 24, open + 10000).cy(o + 32, j * 100000LL);
}

std::string admimage(int stocks)
{
    golden::Bytes b(212 * (static_cast<std::size_t>(stocks) + 1));
    for (int r = 2; r <= stocks + 1; ++r) {
        std::size_t o = 212 * static_cast<std::size_t>(r - 1);
        // Every stock record gets 16 blanks at +4 and the float −1 at +36.
        b.fill(o + 4, 16, ' ').f32(o + 36, -1.0f);
    }
    return b.str();
}

} // namespace

TEST(IntradayFiles, MissingFilesAreMadeForTheLastTradingDays)
{
    TempDir dir;
    Database db;
    loaddays(db);
    // The last argument counts records with the grid record included, so 3 gives two stock
    // records; file n is dated like daily bar n+2, which makes file 3 the newest day.
    makerealtimefiles(db, 3, dir.path(), dir.path(), 3);
    for (int n = 1; n <= 3; ++n) {
        std::string name = intradayfilename(n, ".dat");
        EXPECT_TRUE(golden::samebytes(read_bytes(dir / name), datimage(makedate(2024, 3, 5 + n), 2, emptyslot),
            "intraday-made-" + std::to_string(n)));
        EXPECT_TRUE(golden::samebytes(
            read_bytes(dir / intradayfilename(n, ".adm")), admimage(2), "intraday-adm-" + std::to_string(n)));
    }
    // File numbers are zero-padded to three digits, and a four-digit number is written as it is.
    EXPECT_EQ(intradayfilename(12, ".adm"), "vemot012.adm");
    EXPECT_EQ(intradayfilename(1000, ".dat"), "vemot1000.dat");
}

// With the days' dates given, file n takes the n-th of the last `days` dates; with fewer dates than days the oldest
// files get date 0; the loaded series plays no part.
TEST(IntradayFiles, GivenDatesDateTheFilesFromTheNewest)
{
    const struct {
        std::vector<double> dates;
        std::vector<double> want; // files 1..3
    } cases[] = {
        { { makedate(2024, 2, 28), makedate(2024, 2, 29), makedate(2024, 3, 1), makedate(2024, 3, 4) },
            { makedate(2024, 2, 29), makedate(2024, 3, 1), makedate(2024, 3, 4) } },
        { { makedate(2024, 3, 1), makedate(2024, 3, 4) }, { 0, makedate(2024, 3, 1), makedate(2024, 3, 4) } },
        { {}, { 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        TempDir dir;
        Database db;
        loaddays(db);
        makerealtimefiles(db, 3, c.dates, dir.path(), dir.path(), 3);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(read_bytes(dir / intradayfilename(n, ".dat")),
                datimage(c.want[static_cast<std::size_t>(n - 1)], 2, emptyslot))
                << c.dates.size() << " dates, file " << n;
    }
}

TEST(IntradayFiles, StoredIntradayBarsAreNeverWiped)
{
    TempDir dir;
    std::string day1 = datimage(makedate(2024, 3, 1), 2, priceslot);
    std::string day3 = datimage(makedate(2024, 3, 5), 2, priceslot);
    write_bytes(dir / "vemot001.dat", day1);
    write_bytes(dir / "vemot003.dat", day3);
    write_bytes(dir / "vemot001.adm", "adm one");
    write_bytes(dir / "vemot002.adm", "adm two");
    write_bytes(dir / "vemot003.adm", "adm three");
    Database db;
    loaddays(db);
    // Files 1 and 3 and all three .adm files are already there, so only vemot002.dat is made.
    makerealtimefiles(db, 3, dir.path(), dir.path(), 3);
    EXPECT_EQ(read_bytes(dir / "vemot001.dat"), day1);
    EXPECT_EQ(read_bytes(dir / "vemot003.dat"), day3);
    // An existing .adm file is kept whatever its content.
    EXPECT_EQ(read_bytes(dir / "vemot002.adm"), "adm two");
    EXPECT_TRUE(golden::samebytes(
        read_bytes(dir / "vemot002.dat"), datimage(makedate(2024, 3, 7), 2, emptyslot), "intraday-day-2"));
    // Indexed from 1, one entry per file.
    ASSERT_EQ(db.realtime_file_dates.size(), 4u);
    EXPECT_GT(db.realtime_file_dates[1], 40000);
    EXPECT_EQ(db.realtime_file_dates[2], 0); // made now, not found
    // The file made now still gets its date in realtime_file_dates2.
    EXPECT_GT(db.realtime_file_dates2[2], 40000);
}

TEST(IntradayFiles, MissingFilesAreCopiedFromThePriceFolder)
{
    TempDir prices, intraday;
    std::string stored = datimage(makedate(2024, 3, 1), 1, priceslot);
    write_bytes(prices / "vemot001.dat", stored);
    write_bytes(prices / "vemot002.dat", "not copied: the intraday folder has its own");
    write_bytes(intraday / "vemot002.dat", "its own");
    Database db;
    loaddays(db);
    // The price folder comes first and the intraday folder second; 2 records means one stock.
    makerealtimefiles(db, 2, prices.path(), intraday.path(), 2);
    EXPECT_EQ(read_bytes(intraday / "vemot001.dat"), stored);
    EXPECT_EQ(read_bytes(intraday / "vemot002.dat"), "its own");
    // The price folder has no .adm for day 1, so one is made to match the copy's single stock.
    EXPECT_EQ(read_bytes(intraday / "vemot001.adm"), admimage(1));
    // A copied file counts as not found, like a made one, while file 2 was found.
    EXPECT_EQ(db.realtime_file_dates[1], 0);
    EXPECT_GT(db.realtime_file_dates[2], 40000);
}

TEST(IntradayFiles, ACopyCutShortIsCopiedAgain)
{
    // Older versions copied in place, so a kill part-way left a short (or empty) file that was kept for good:
    // no bar of that day loaded again.
    TempDir prices, intraday;
    std::string stored = datimage(makedate(2024, 3, 1), 3, priceslot);
    write_bytes(prices / "vemot001.dat", stored);
    write_bytes(prices / "vemot001.adm", admimage(3));
    struct Case {
        const char* name;
        std::string dat; // the intraday folder's vemot001.dat before
        std::string adm;
        bool recopied;
    } cases[] = {
        { "an empty file", "", admimage(3).substr(0, 100), true },
        { "the first records of the copy", stored.substr(0, 3200 * 2 + 17), "", true },
        { "a shorter file of its own", datimage(makedate(2024, 3, 4), 1, priceslot), admimage(1) + "x", false },
    };
    for (const auto& c : cases) {
        write_bytes(intraday / "vemot001.dat", c.dat);
        write_bytes(intraday / "vemot001.adm", c.adm);
        Database db;
        loaddays(db);
        // 4 records match the three stocks of the stored copy.
        makerealtimefiles(db, 1, prices.path(), intraday.path(), 4);
        // The first two cases are an empty file and a prefix of the stored copy, and both are
        // copied again; a complete file of the folder's own is kept even though it is shorter.
        EXPECT_EQ(read_bytes(intraday / "vemot001.dat"), c.recopied ? stored : c.dat) << c.name;
        EXPECT_EQ(read_bytes(intraday / "vemot001.adm"), c.recopied ? admimage(3) : c.adm) << c.name;
    }
}

TEST(IntradayFiles, ACopyKilledAtAnyWriteIsWholeAfterTheNextStart)
{
    TempDir prices, intraday;
    std::string stored = datimage(makedate(2024, 3, 1), 3, priceslot);
    write_bytes(prices / "vemot001.dat", stored);
    write_bytes(prices / "vemot001.adm", admimage(3));
    auto start = [&] {
        Database db;
        loaddays(db);
        makerealtimefiles(db, 1, prices.path(), intraday.path(), 4);
    };
    int kills = testing_support::killateverywrite(1000, 4 * stored.size(), start, [&](std::uint64_t limit) {
        // A second start after the cut must complete the copy, whatever the cut left.
        start();
        EXPECT_EQ(read_bytes(intraday / "vemot001.dat"), stored) << "killed at " << limit;
        EXPECT_EQ(read_bytes(intraday / "vemot001.adm"), admimage(3)) << "killed at " << limit;
        // Empties the intraday folder, so the next kill starts from nothing.
        for (const auto& entry : std::filesystem::directory_iterator(intraday.path()))
            std::filesystem::remove(entry.path());
    });
    EXPECT_GE(kills, 10);
}

TEST(IntradayFiles, LoadingOneStockOfEveryDay)
{
    TempDir dir;
    for (int n = 1; n <= 3; ++n)
        write_bytes(dir / intradayfilename(n, ".dat"), datimage(makedate(2024, 3, 5 + n), n == 2 ? 2 : 3, priceslot));
    struct Case {
        const char* name;
        int record;
        bool wicks;
        int day; // day looked at
        bool has_prices;
    } cases[] = {
        { "record 3 with wicks", 3, true, 1, true },
        { "record 3 without wicks", 3, false, 3, true },
        { "record 4, past the end of day 2's file", 4, true, 2, false },
        { "record 4 on day 3", 4, false, 3, true },
        { "a code not in the master", -999, true, 1, false },
        { "the grid record itself", 1, true, 1, false },
    };
    for (const auto& c : cases) {
        Database db;
        loadintradaybars(db, c.record, 3, dir.path(), c.wicks);
        // Three days of 80 slots, plus the unused index 0.
        ASSERT_EQ(db.intraday_bars.size(), 241u) << c.name;
        EXPECT_EQ(db.intraday_pos, 3) << c.name;
        std::size_t base = 80 * static_cast<std::size_t>(c.day - 1);
        const Bar& first = db.intraday_bars[base + 1];
        const Bar& last = db.intraday_bars[base + 80];
        EXPECT_EQ(first.date, makedate(2024, 3, 5 + c.day) + platform::maketime(9, 30, 0)) << c.name;
        EXPECT_EQ(last.date, makedate(2024, 3, 5 + c.day) + platform::maketime(16, 5, 0)) << c.name;
        // Slot 80 is empty in every file, so it carries the no-data volume.
        EXPECT_EQ(last.volume, Currency(-1)) << c.name;
        if (!c.has_prices) {
            EXPECT_EQ(first.open, Currency(0)) << c.name;
            EXPECT_EQ(first.high, Currency(0)) << c.name;
            EXPECT_EQ(first.volume, Currency(-1)) << c.name;
            continue;
        }
        Currency open(c.record * 100 + 1);
        EXPECT_EQ(first.open, open) << c.name;
        EXPECT_EQ(first.close, open + Currency(1)) << c.name;
        // Without wicks, high and low come from open and close: open 301 and close 302 give high
        // 302 and low 301.
        EXPECT_EQ(first.high, c.wicks ? open + Currency(2) : open + Currency(1)) << c.name;
        EXPECT_EQ(first.low, c.wicks ? open - Currency(2) : open) << c.name;
        EXPECT_EQ(first.volume, Currency(10)) << c.name;
    }
}

TEST(IntradayFiles, AMissingDayLoadsEmptyWithoutMakingAFile)
{
    TempDir dir;
    write_bytes(dir / "vemot001.dat", datimage(makedate(2024, 3, 6), 2, priceslot));
    Database db;
    loadintradaybars(db, 2, 2, dir.path(), true);
    // Two days of 80 slots plus index 0, although only day 1's file exists.
    ASSERT_EQ(db.intraday_bars.size(), 161u);
    EXPECT_EQ(db.intraday_bars[1].open, Currency(201));
    // The missing day keeps date 0 and the no-data volume.
    EXPECT_EQ(db.intraday_bars[81].date, 0);
    EXPECT_EQ(db.intraday_bars[81].volume, Currency(-1));
    EXPECT_FALSE(std::filesystem::exists(dir / "vemot002.dat"));
}

TEST(IntradayFiles, ACutStockRecordLoadsWithoutDataNotAsTradesAtZero)
{
    TempDir dir;
    // Record 4 is cut after 1000 of its 3200 bytes: its first 25 slots are there, the rest is missing.
    std::string bytes = datimage(makedate(2024, 3, 6), 3, priceslot);
    write_bytes(dir / "vemot001.dat", bytes.substr(0, 3 * 3200 + 1000));
    Database db;
    loadintradaybars(db, 4, 1, dir.path(), true);
    // Slots 1 and 25 were whole on disk, yet they load as no data: the cut record counts as
    // missing throughout.
    for (int j : { 1, 25, 26, 79 }) {
        const Bar& bar = db.intraday_bars[static_cast<std::size_t>(j)];
        EXPECT_EQ(bar.volume, Currency(-1)) << "slot " << j;
        EXPECT_EQ(bar.close, Currency(0)) << "slot " << j;
    }
    loadintradaybars(db, 3, 1, dir.path(), true);
    EXPECT_EQ(db.intraday_bars[1].open, Currency(301)); // the whole record before it loads
}

} // namespace intraday_files_test
