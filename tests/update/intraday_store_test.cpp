// The intraday files and today's bar: quotes stored as five-minute slots, the rotation of the day files, the market
// lists and the code lists, and today's bar in the newest price file.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "market.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/intraday_files.h"
#include "store/layouts.h"
#include "store/series.h"
#include "support/fixed_clock.h"
#include "support/killed_write.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"
#include "update/intraday_store.h"

namespace intraday_store_test {

namespace fs = std::filesystem;
using platform::Currency;
using testing_support::FixedClock;
using testing_support::read_bytes;
using testing_support::TempDir;
using namespace update;

namespace {

// Day count given to every intraday call, so intradayfilename(kDays, ".dat") names today's file,
// the newest of the three files writedays makes.
constexpr int kDays = 3;

// Five values of a slot or a quote, in whole units (volume in thousands; −1 no data).
struct Five {
    // Kept in whole units so a slot read back through slotof compares directly with literal
    // expectations.
    int open, high, low, close, volume;
    bool operator==(const Five&) const = default;
};

// Prints a Five as slash-separated fields so a failed EXPECT_EQ shows all five values.
std::ostream& operator<<(std::ostream& os, const Five& f)
{
    return os << f.open << "/" << f.high << "/" << f.low << "/" << f.close << "/" << f.volume;
}

// Builds a quote for one slot, always dated 2024-01-15 to match the grid todayfile writes. Every
// whole number, volume included, becomes a Currency.
QuoteValue quote(int slot, Five f)
{
    QuoteValue q;
    q.slot = slot;
    q.date = platform::makedate(2024, 1, 15);
    q.open = Currency(f.open);
    q.high = Currency(f.high);
    q.low = Currency(f.low);
    q.close = Currency(f.close);
    q.volume = Currency(f.volume);
    return q;
}

// Today's intraday file of `records` records: the grid, then empty stock records.
void todayfile(const fs::path& folder, int records)
{
    // The grid is record 1, so stock records start at 2. For example, records = 4 gives the grid
    // plus empty records 2 to 4.
    std::string bytes = store::gridrecord(platform::makedate(2024, 1, 15)).bytes();
    for (int r = 2; r <= records; ++r)
        bytes += store::emptystockrecord().bytes();
    platform::write_file_atomically(folder / store::intradayfilename(kDays, ".dat"), bytes);
}

// Opens today's file read-only as fixed-length records, so each check sees what reached the disk.
Five slotof(const fs::path& folder, int record, int slot)
{
    platform::RecordFile f(folder / store::intradayfilename(kDays, ".dat"), store::kIntradayRecordLength,
        platform::RecordFile::Mode::Read);
    const platform::Record r = f.read(static_cast<std::uint64_t>(record));
    // Each slot is 40 bytes of five 8-byte Currency fields. Slot 3 starts at byte 80 and its
    // volume sits at byte 112.
    const std::size_t o = static_cast<std::size_t>(slot - 1) * 40;
    // raw() holds ten-thousandths, as the realset test shows with 10.25 giving 102500. Dividing by
    // 10000 yields whole units and drops any fraction.
    const auto units = [&](std::size_t at) { return static_cast<int>(r.cy(o + at).raw() / 10000); };
    return { units(0), units(8), units(16), units(24), units(32) };
}

// An untouched slot reads as zero prices with volume −1.
const Five kEmpty { 0, 0, 0, 0, -1 };

} // namespace

// Volume stored in a slot is the day's cumulative total less the volumes already stored in earlier
// slots. Slot 4 gets 8 − 5 = 3, and its rewrite gets 9 − 5 = 4. Slot 6 gets 12 − 9 = 3. Slot 7's
// total 10 is below the earlier 12, and slot 8's 11 is one below; both store 0, not a negative
// volume.
TEST(IntradayStore, QuotesFillTheirSlotsFromTheDaysCumulativeVolume)
{
    TempDir dir;
    todayfile(dir.path(), 4);
    struct Step {
        const char* name;
        int slot;
        Five quote; // open, high, low, last, cumulative volume
        Five stored;
    };
    // Prices follow the last trade, not the quote's high and low. Slot 4 opens at slot 3's close,
    // 101, and its rewrite with a last price of 100 lowers its low to 100; the quote's low of 98
    // never appears. Slot 7 opens at slot 6's close, 102.
    const Step steps[] = {
        { "9:42, the day's first trade", 3, { 100, 102, 99, 101, 5 }, { 100, 102, 99, 101, 5 } },
        { "9:47, a new slot", 4, { 100, 103, 99, 103, 8 }, { 101, 103, 101, 103, 3 } },
        { "9:49, the same slot again", 4, { 100, 104, 98, 100, 9 }, { 101, 103, 100, 100, 4 } },
        { "after an empty slot", 6, { 100, 104, 98, 102, 12 }, { 100, 102, 100, 102, 3 } },
        { "a total below the earlier sum", 7, { 100, 104, 98, 99, 10 }, { 102, 102, 99, 99, 0 } },
        { "a total one below the earlier sum", 8, { 100, 104, 98, 99, 11 }, { 99, 99, 99, 99, 0 } },
    };
    for (const Step& st : steps) {
        // ASSERT stops at the first refusal because each later step relies on the volumes summed
        // from earlier steps.
        ASSERT_TRUE(intradaystore(3, quote(st.slot, st.quote), dir.path(), kDays)) << st.name;
        EXPECT_EQ(slotof(dir.path(), 3, st.slot), st.stored) << st.name;
    }
    // The slot left out keeps no data; the other stocks are untouched.
    EXPECT_EQ(slotof(dir.path(), 3, 5), kEmpty);
    EXPECT_EQ(slotof(dir.path(), 3, 2), kEmpty);
    // Records 2 and 4 sit on either side of record 3, so scanning all 80 of their slots shows no
    // write spilled into a neighbour.
    for (int record : { 2, 4 })
        for (int slot = 1; slot <= 80; ++slot)
            ASSERT_EQ(slotof(dir.path(), record, slot), kEmpty) << record << " " << slot;
}

// intradaystore refuses slots outside 1 to 80 and leaves the day file alone. The bar write still
// takes a quote with slot 0 and stores it.
TEST(IntradayStore, SlotsOutsideTradingHoursLeaveTheFileButTodaysBarIsStored)
{
    testing_support::DbBuilder b;
    b.days(3);
    b.stock("IBM", "IBM CORP").closes(1, { 10, 11, 12 });
    update_testing::Market m(b);
    todayfile(m.data(), 3);
    const fs::path day_file = m.data() / store::intradayfilename(kDays, ".dat");
    const std::string before = read_bytes(day_file);
    const int record = b.record_of("IBM");
    for (int slot : { 0, 81, -3 }) {
        EXPECT_FALSE(intradaystore(record, quote(slot, { 1, 2, 1, 2, 3 }), m.data(), kDays)) << slot;
        EXPECT_EQ(read_bytes(day_file), before) << slot;
    }
    EXPECT_EQ(intradaydaystore(record, quote(0, { 20, 22, 19, 21, 7 }), m.data(), m.db.sys_header), DayStore::Stored);
    // Reloads before reading, so the bar comes from the price file on disk.
    m.reload();
    store::loadpriceseries(m.db, m.options, record, platform::makedate(2100, 1, 1));
    // The bar at index daily_count carries the values just stored. Index 2, still holding the
    // builder's close 11, shows the earlier day was left alone.
    const store::Bar& today = m.db.chart.daily_bars[static_cast<std::size_t>(m.db.chart.daily_count)];
    EXPECT_EQ(today.open, Currency(20));
    EXPECT_EQ(today.high, Currency(22));
    EXPECT_EQ(today.low, Currency(19));
    EXPECT_EQ(today.close, Currency(21));
    EXPECT_EQ(today.volume, Currency(7));
    EXPECT_EQ(m.db.chart.daily_bars[2].close, Currency(11)); // the day before kept
}

TEST(IntradayStore, ARecordPastTheEndOfTodaysFileIsReachedThroughEmptyRecords)
{
    TempDir dir;
    todayfile(dir.path(), 3);
    // Record 5 lies past the file's end (records 1 to 3). The store appends record 4 as an empty
    // stock record and then record 5, growing the file to 5 records of 3200 bytes (80 slots × 40).
    ASSERT_TRUE(intradaystore(5, quote(2, { 10, 12, 9, 11, 4 }), dir.path(), kDays));
    const std::string bytes = read_bytes(dir / store::intradayfilename(kDays, ".dat"));
    ASSERT_EQ(bytes.size(), 5u * 3200u);
    // Record 4 begins at byte 3 × 3200 because record 1 sits at offset 0.
    EXPECT_EQ(bytes.substr(3 * 3200, 3200), store::emptystockrecord().bytes()) << "record 4 is empty, not zeros";
    EXPECT_EQ(slotof(dir.path(), 5, 2), (Five { 10, 12, 9, 11, 4 }));
    EXPECT_EQ(slotof(dir.path(), 5, 1), kEmpty);

    // Without today's file nothing is made.
    fs::remove(dir / store::intradayfilename(kDays, ".dat"));
    try {
        // Without today's file the store throws IntradayError carrying kIntradayFilesMissing
        // rather than creating the file.
        intradaystore(2, quote(2, { 1, 1, 1, 1, 1 }), dir.path(), kDays);
        ADD_FAILURE() << "no failure";
    } catch (const IntradayError& e) {
        EXPECT_EQ(std::string(e.what()), kIntradayFilesMissing);
    }
    EXPECT_FALSE(fs::exists(dir / store::intradayfilename(kDays, ".dat")));
}

// Runs each step twice: once through stores built once and reused, and once through the per-quote
// functions on an identical folder. After every step the results must match and the two folder
// snapshots must be byte-equal.
TEST(IntradayStore, StoresHeldOpenWriteWhatAStoreOpenedPerQuoteWrites)
{
    // Two equal data folders: today's intraday file of records 2 to 3 and a price file of three stocks, the last
    // registered after it was made (its record lies past the file's end).
    int past_prices = 0;
    const auto folder = [&past_prices] {
        testing_support::DbBuilder b;
        b.days(3);
        b.stock("AA", "AA CORP").closes(1, { 10, 11, 12 });
        b.stock("BB", "BB CORP").closes(1, { 20, 21, 22 });
        b.stock("CC", "CC CORP").closes(1, { 30, 31, 32 }).since_file(2);
        auto m = std::make_unique<update_testing::Market>(b);
        todayfile(m->data(), 3);
        past_prices = b.record_of("CC");
        return m;
    };
    // Two separate folders let each path write only its own files, so any difference between reuse
    // and per-quote opening shows in the snapshots.
    const auto held = folder();
    const auto each = folder();
    const store::SysHeader& header = held->db.sys_header;
    struct Step {
        int record;
        int slot;
        Five quote;
    };
    // Records past today's file's end in rising order and then below them, a slot filled again, slots outside
    // the day, the stock past the price file's end.
    const Step steps[]
        = { { 5, 4, { 10, 12, 9, 11, 4 } }, { 7, 2, { 20, 21, 19, 20, 6 } }, { 2, 3, { 30, 31, 29, 30, 8 } },
              { 5, 4, { 10, 13, 8, 9, 9 } }, { 5, 6, { 9, 10, 9, 10, 12 } }, { 3, 0, { 1, 1, 1, 1, 1 } },
              { 3, 81, { 2, 2, 2, 2, 2 } }, { past_prices, 5, { 40, 41, 39, 40, 3 } }, { 6, 1, { 5, 5, 5, 5, 5 } } };
    // Built once before any quote. The step list then drives growth, rewrites, refusals and the
    // record past the price file through the same objects.
    IntradaySlotStore slots(held->data(), kDays);
    TodayBarStore bars(held->data(), header);
    for (const Step& st : steps) {
        const QuoteValue q = quote(st.slot, st.quote);
        EXPECT_EQ(slots.write(st.record, q), intradaystore(st.record, q, each->data(), kDays)) << st.record;
        EXPECT_EQ(bars.write(st.record, q), intradaydaystore(st.record, q, each->data(), header)) << st.record;
        EXPECT_EQ(update_testing::snapshot(held->data()), update_testing::snapshot(each->data()))
            << st.record << " " << st.slot;
    }
    // Slot 4 of record 5 took two quotes. Volume 9 is the second total, with no earlier slot to
    // subtract, and close 9 is the new last price. High 12 and low 9 stay from the first quote
    // because the last price 9 moves neither.
    EXPECT_EQ(slotof(held->data(), 5, 4), (Five { 10, 12, 9, 9, 9 }));
    // Record 4 was only filled in as an empty record when the first step appended record 5.
    EXPECT_EQ(slotof(held->data(), 4, 1), kEmpty);
    // After all the steps above, the reused bar store still answers NoRecord for the record past
    // the price file's end.
    EXPECT_EQ(bars.write(past_prices, quote(1, { 1, 1, 1, 1, 1 })), DayStore::NoRecord);
}

// In an empty folder neither store makes a file. The slot store throws IntradayError, the bar
// store throws FileError, and the folder stays empty.
TEST(IntradayStore, StoresHeldOpenFailAsOneStoreFailsAndMakeNoFile)
{
    TempDir dir;
    store::SysHeader header;
    // These fields point the bar store at price file 1. With no such file, the write fails with
    // FileError.
    header.last_price_file = 1;
    header.last_file_days = 3;
    IntradaySlotStore slots(dir.path(), kDays);
    TodayBarStore bars(dir.path(), header);
    // Nothing is opened for a quote outside the day's slots.
    EXPECT_FALSE(slots.write(2, quote(0, { 1, 1, 1, 1, 1 })));
    EXPECT_THROW(slots.write(2, quote(2, { 1, 1, 1, 1, 1 })), IntradayError);
    EXPECT_THROW(bars.write(2, quote(2, { 1, 1, 1, 1, 1 })), platform::FileError);
    EXPECT_TRUE(fs::is_empty(dir.path()));
    // A header without a day slot is refused before the file is opened.
    platform::write_file_atomically(dir / store::pricefilename(1), std::string(3 * store::kPriceRecordLength, '\0'));
    header.last_file_days = 0;
    TodayBarStore no_day(dir.path(), header);
    EXPECT_THROW(no_day.write(2, quote(2, { 1, 1, 1, 1, 1 })), platform::FileError);
    EXPECT_EQ(read_bytes(dir / store::pricefilename(1)), std::string(3 * store::kPriceRecordLength, '\0'));
}

TEST(IntradayStore, TodaysBarNeedsTheStocksRecordAndAPriceFile)
{
    testing_support::DbBuilder b;
    b.days(3);
    b.stock("IBM", "IBM CORP").closes(1, { 10, 11, 12 });
    update_testing::Market m(b);
    const fs::path prices = m.data() / store::pricefilename(m.db.sys_header.last_price_file);
    const std::string before = read_bytes(prices);
    store::Bar bar;
    bar.open = bar.high = bar.low = bar.close = bar.volume = Currency(1);
    // A record five past IBM's lies beyond the price file, so storetodaybar answers NoRecord and
    // the file stays byte-identical.
    EXPECT_EQ(storetodaybar(m.data(), m.db.sys_header, b.record_of("IBM") + 5, bar), DayStore::NoRecord);
    EXPECT_EQ(read_bytes(prices), before);

    TempDir empty;
    // With the price file absent, storetodaybar throws FileError and creates nothing.
    EXPECT_THROW(storetodaybar(empty.path(), m.db.sys_header, 2, bar), platform::FileError);
    EXPECT_FALSE(fs::exists(empty / store::pricefilename(m.db.sys_header.last_price_file)));
}

namespace {

// Day file n holds the grid of 2024-01-n and records whose first slot's open is n.
std::string dayimage(int n, int stocks)
{
    std::string bytes = store::gridrecord(platform::makedate(2024, 1, n)).bytes();
    platform::Record r = store::emptystockrecord();
    // Offset 0 is slot 1's open, so each day's records carry n there and the rotation tests can
    // tell days apart by their bytes.
    r.set_cy(0, Currency(n));
    for (int i = 0; i < stocks; ++i)
        bytes += r.bytes();
    return bytes;
}

void writedays(const fs::path& folder, int stocks)
{
    for (int n = 1; n <= kDays; ++n)
        platform::write_file_atomically(folder / store::intradayfilename(n, ".dat"), dayimage(n, stocks));
}

// Maps each file name in the folder to its bytes, so a leftover journal or side file shows up as
// an extra entry.
std::map<std::string, std::string> dayfiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = read_bytes(e.path());
    return files;
}

} // namespace

TEST(IntradayStore, TheRotationMovesEachDayDownAndMakesTodaysEmptyFile)
{
    TempDir dir;
    writedays(dir.path(), 2);
    // The clock's date, 2024-01-16, becomes the grid date of the new today file.
    FixedClock clock(platform::makedate(2024, 1, 16) + platform::maketime(15, 0, 0));
    // File 1 now holds what was day 2 and file 2 what was day 3. File 3 is new: the grid plus
    // empty records 2 through 4, the first argument.
    intradayfilemake(4, dir.path(), kDays, clock); // the master has grown by one stock
    EXPECT_EQ(read_bytes(dir / "vemot001.dat"), dayimage(2, 2));
    EXPECT_EQ(read_bytes(dir / "vemot002.dat"), dayimage(3, 2));
    std::string today = store::gridrecord(platform::makedate(2024, 1, 16)).bytes();
    for (int r = 2; r <= 4; ++r)
        today += store::emptystockrecord().bytes();
    EXPECT_EQ(read_bytes(dir / "vemot003.dat"), today);
    EXPECT_EQ(dayfiles(dir.path()).size(), 3u) << "no journal or side file is left";
}

TEST(IntradayStore, ARotationWithADayFileMissingChangesNothing)
{
    // Removes each of the three day files in turn. The rotation must throw IntradayError and leave
    // the remaining files exactly as they were.
    for (int missing = 1; missing <= kDays; ++missing) {
        TempDir dir;
        writedays(dir.path(), 2);
        fs::remove(dir / store::intradayfilename(missing, ".dat"));
        const auto before = dayfiles(dir.path());
        FixedClock clock;
        EXPECT_THROW(intradayfilemake(3, dir.path(), kDays, clock), IntradayError) << missing;
        EXPECT_EQ(dayfiles(dir.path()), before) << missing;
    }
}

TEST(IntradayStore, ARotationKilledPartWayLeavesTheDaysAsTheyWere)
{
    TempDir dir;
    writedays(dir.path(), 2);
    const auto before = dayfiles(dir.path());
    FixedClock clock(platform::makedate(2024, 1, 16) + platform::maketime(15, 0, 0));
    // killateverywrite reruns the rotation, stopping it at successive write limits. After each
    // stop, recoverfolders runs on the folder, and the day files must equal the starting set.
    const int kills = testing_support::killateverywrite(
        1600, 40000, [&] { intradayfilemake(3, dir.path(), kDays, clock); },
        [&](std::uint64_t limit) {
            // What the next start does with a journal left behind.
            platform::recoverfolders({ dir.path() });
            EXPECT_EQ(dayfiles(dir.path()), before) << limit;
        });
    // More than two kills shows the rotation was cut at several points, not only at its first
    // write.
    EXPECT_GT(kills, 2);
    EXPECT_EQ(read_bytes(dir / "vemot001.dat"), dayimage(2, 2)) << "the last run finished";
}

namespace {

// IBM and KO on New York (kinds 1 and 2), MSFT on Nasdaq (kind 3), ZZ on other markets but deleted, ^DJI other
// (kind 4); IBM twice in the name index.
struct ListMarket {
    testing_support::DbBuilder b;
    std::unique_ptr<update_testing::Market> m;
    ListMarket()
    {
        b.days(2);
        b.stock("IBM", "IBM CORP").market(1).kind(1).industry(40).rank(2).reading("IBMREAD X");
        b.stock("KO", "COCA COLA").market(1).kind(2).industry(20).rank(1);
        b.stock("MSFT", "MICROSOFT").market(2).kind(3).industry(30).rank(3);
        b.stock("ZZ", "ZED").market(3).kind(4).deleted();
        b.stock("^DJI", "DOW").market(3).kind(4).industry(10).rank(0);
        b.index_entry({ "IBM AGAIN", "IBMREAD Y", "IBM     ", 2, {} });
        m = std::make_unique<update_testing::Market>(b);
        testing_support::ScriptedPrompter prompter;
        testing_support::ScriptedWindows windows;
        // Loads the name index with a scripted prompter and windows, so no dialog waits for input.
        // The options callback captures this and reads m once it is set.
        store::loadindfile(
            m->db, 0, [this] { return m->options; }, prompter, windows);
    }
};

} // namespace

TEST(IntradayStore, TheMarketListsHoldEachStockOnceByListingAndKind)
{
    ListMarket lm;
    store::Database& db = lm.m->db;
    // Records the readings in index order before the call, because the test requires the same
    // order afterwards.
    const std::vector<std::string> names_before = [&] {
        std::vector<std::string> v;
        for (int k = 1; k <= db.index_count; ++k)
            v.push_back(db.index_table[static_cast<std::size_t>(k)].reading);
        return v;
    }();
    FixedClock clock;
    IntradayState state;
    std::vector<double> shown;
    // Eight list files are written: one per market (1 to 3), one of all stocks, and one per kind
    // (1 to 4). The callback gets one percentage per index entry, ending at 100.
    marketlistfiles(state, db, lm.m->data(), clock, [&shown](double p) { shown.push_back(p); });

    // Each line holds code, market, three quoted name fields, industry, kind and rank. The names
    // keep only the text before the first space: COCA COLA becomes COCA, and IBMREAD X becomes
    // IBMREAD.
    const std::string ibm = "IBM,1,\"IBM\",\"IBM\",\"IBMREAD\",40,1,2";
    const std::string ko = "KO,1,\"COCA\",\"COCA\",\"COCA\",20,2,1";
    const std::string msft = "MSFT,2,\"MICROSOFT\",\"MICROSOFT\",\"MICROSOFT\",30,3,3";
    const std::string dji = "^DJI,3,\"DOW\",\"DOW\",\"DOW\",10,4,0";
    const std::string date = "20240115";
    // ZZ, being deleted, is in no list. IBM appears once in each list that holds it, despite its
    // two index entries.
    const std::vector<std::vector<std::string>> expected { { date, ibm, ko }, { date, msft }, { date, dji },
        { date, ibm, ko, msft, dji }, { date, ibm }, { date, ko }, { date, msft }, { date, dji } };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(state.list_files[i], lm.m->data() / kMarketListNames[i]);
        EXPECT_EQ(platform::read_text_lines(state.list_files[i]), expected[i]) << kMarketListNames[i];
    }
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(db.index_count));
    EXPECT_EQ(shown.back(), 100.0);
    // The name order is back.
    for (int k = 1; k <= db.index_count; ++k)
        EXPECT_EQ(db.index_table[static_cast<std::size_t>(k)].reading, names_before[static_cast<std::size_t>(k - 1)]);

    // An empty index writes the date lines and never divides by its count.
    db.index_count = 0;
    shown.clear();
    marketlistfiles(state, db, lm.m->data(), clock, [&shown](double p) { shown.push_back(p); });
    EXPECT_TRUE(shown.empty());
    // The all-stocks list is left with only its date line.
    EXPECT_EQ(platform::read_text_lines(state.list_files[3]), std::vector<std::string> { date });
}

TEST(IntradayStore, TheCodeListSkipsLinesWithoutACodeAndTellsOfAnUnknownCode)
{
    ListMarket lm;
    const fs::path file = lm.m->data() / "codes.txt";
    // Only IBM, MSFT and KO become entries. The date, header and blank lines give none, NOPE alone
    // is reported, and IBM's text after the comma is ignored.
    platform::write_text_lines(file, { "20240115", "コード,名前", "IBM,whatever", "NOPE", "  ", "MSFT", "KO" });
    IntradayState state;
    // get_max caps how many codes are taken; the stock count here exceeds the three codes found.
    state.get_max = lm.m->db.stock_count;
    testing_support::ScriptedPrompter prompter;
    intradaycodecheck(state, file, true, lm.m->db, prompter);
    ASSERT_EQ(state.get_count, 3);
    // Entries start at index 1, so indexes 1 to 3 hold the codes in file order.
    const std::vector<std::string> codes(state.get_codes.begin() + 1, state.get_codes.begin() + 4);
    const std::vector<std::string> markets(state.get_markets.begin() + 1, state.get_markets.begin() + 4);
    const std::vector<std::string> names(state.get_names.begin() + 1, state.get_names.begin() + 4);
    EXPECT_EQ(codes, (std::vector<std::string> { "IBM", "MSFT", "KO" }));
    EXPECT_EQ(markets, (std::vector<std::string> { "1", "2", "1" }));
    // For a plain code list, the market and the quoted name come from the database.
    EXPECT_EQ(names, (std::vector<std::string> { "\"IBM\"", "\"MICROSOFT\"", "\"COCA\"" }));
    EXPECT_EQ(prompter.texts(),
        std::vector<std::string> {
            "不当な銘柄コードがあります。\r\n銘柄コード（NOPE）の銘柄を除いて株価取得します。" });

    // A market list gives its own fields; the count stops at get_max.
    const fs::path list = lm.m->data() / "list.txt";
    // A market list line brings its own market and name fields. KO's line has none, so its market
    // stays empty, and with get_max 2 the MSFT line is never taken.
    platform::write_text_lines(list, { "20240115", "IBM,1,\"IBM\",\"IBM\"", "KO", "MSFT,2,\"MICROSOFT\"" });
    state.get_max = 2;
    prompter.clear();
    intradaycodecheck(state, list, false, lm.m->db, prompter);
    EXPECT_EQ(state.get_count, 2);
    EXPECT_EQ(state.get_markets[1], "1");
    EXPECT_EQ(state.get_names[1], "\"IBM\"");
    EXPECT_EQ(state.get_codes[2], "KO");
    EXPECT_EQ(state.get_markets[2], "");
    EXPECT_TRUE(prompter.texts().empty());

    // A missing file throws IntradayError, as does a list whose only line is 100 commas.
    EXPECT_THROW(intradaycodecheck(state, lm.m->data() / "none.txt", true, lm.m->db, prompter), IntradayError);
    platform::write_text_lines(list, { std::string(100, ',') });
    EXPECT_THROW(intradaycodecheck(state, list, false, lm.m->db, prompter), IntradayError);
}

// realsetentry takes five typed strings as open, high, low, close and volume. Blank-only text and
// a thousands separator count as not a number, while an empty string is reported as empty.
// Negatives, a high below open, low or close, and a low above open or close are wrong. Each
// refusal leaves values empty.
TEST(IntradayStore, HandTypedFieldsAreRefusedUnlessTheyMakeADay)
{
    struct Case {
        std::array<std::string, 5> fields;
        std::string_view refusal; // empty: accepted
    };
    const Case cases[] = {
        { { "10", "12", "9", "11", "1.5" }, {} }, { { "10", "10", "10", "10", "0" }, {} },
        { { "", "12", "9", "11", "1" }, kRealsetEmptyText }, { { "10", "12", "9", "11", "" }, kRealsetEmptyText },
        { { "10", "  ", "9", "11", "1" }, kRealsetNotNumberText },
        { { "10", "12", "abc", "11", "1" }, kRealsetNotNumberText },
        { { "10", "12", "9", "11", "1,000" }, kRealsetNotNumberText },
        { { "-10", "12", "9", "11", "1" }, kRealsetWrongText }, { { "10", "12", "9", "11", "-1" }, kRealsetWrongText },
        { { "10", "8", "9", "9", "1" }, kRealsetWrongText }, // high below low and open
        { { "10", "12", "9", "13", "1" }, kRealsetWrongText }, // high below close
        { { "10", "12", "10.5", "11", "1" }, kRealsetWrongText }, // low above open
        { { "10", "12", "9", "8", "1" }, kRealsetWrongText }, // low above close
    };
    for (const Case& c : cases) {
        const RealsetEntry e = realsetentry(c.fields);
        EXPECT_EQ(e.refusal, c.refusal) << c.fields[0] << "," << c.fields[1] << "," << c.fields[2];
        EXPECT_EQ(e.values.has_value(), c.refusal.empty());
    }
    const RealsetEntry ok = realsetentry({ "10.25", "12", "9", "11", "1.5" });
    ASSERT_TRUE(ok.values);
    // 10.25 is held as raw 102500 and 1.5 as 15000, so Currency keeps four decimal places.
    EXPECT_EQ(ok.values->open.raw(), 102500);
    EXPECT_EQ(ok.values->volume.raw(), 15000);
}

} // namespace intraday_store_test
