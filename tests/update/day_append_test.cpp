// Appending a trading day: the new slot or the new price file, new listings and reused records, the change log,
// skipped lines, the transaction that a failure rolls back, and the slot dated for intraday prices.
#include <gtest/gtest.h>

#include <optional>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/price_files.h"
#include "store/text_helpers.h"
#include "support/fixed_clock.h"
#include "update/day_append.h"
#include "update/day_steps.h"
#include "update/market.h"
#include "update/update_run.h"

namespace day_append_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;
using platform::RecordFile;
using testing_support::read_bytes;

namespace {

// Price files are opened here with the day header's length as the record size, so record `slot` is
// that slot's header inside the file's first record. Its date is the double at offset 0.
double dayheaderdate(const fs::path& price_file, int slot)
{
    RecordFile f(price_file, store::kDayHeaderLength, RecordFile::Mode::Read);
    return f.read(static_cast<std::uint64_t>(slot)).f64(0);
}

// In the same header, the slot's own number is stored as a currency at offset 8. For example, the
// header of slot 38 holds Currency(38).
Currency dayheaderslot(const fs::path& price_file, int slot)
{
    RecordFile f(price_file, store::kDayHeaderLength, RecordFile::Mode::Read);
    return f.read(static_cast<std::uint64_t>(slot)).cy(8);
}

store::Bar storedday(const fs::path& price_file, int record, int slot)
{
    // Each stock has one record in the price file. Its days lie in slot order inside that record,
    // each kPriceDayLength bytes long.
    RecordFile f(price_file, store::kPriceRecordLength, RecordFile::Mode::Read);
    platform::Record r = f.read(static_cast<std::uint64_t>(record));
    // Slot numbers start at 1, so slot 38 begins 37 day lengths into the record.
    return store::decodepriceday(r.bytes().data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
}

store::SysHeader diskheader(const fs::path& data)
{
    // Record 1 of vemo.sys is the header. It holds the newest price file's number, its count of
    // filled days and the newest margin file's number.
    RecordFile f(data / "vemo.sys", store::kSysRecordLength, RecordFile::Mode::Read);
    return store::decodesysheader(f.read(1));
}

// The master's stocks as the file holds them: code without blanks and data record number, in file order.
std::vector<std::pair<std::string, int>> masterfile(const fs::path& data)
{
    RecordFile f(data / "vemo.sys", store::kSysRecordLength, RecordFile::Mode::Read);
    std::vector<std::pair<std::string, int>> stocks;
    // The loop starts at 2 because record 1 is the header. Every later record is a stock entry,
    // read in the order the file keeps.
    for (std::uint64_t r = 2; r <= f.record_count(); ++r) {
        store::StockRec s = store::decodestockrec(f.read(r));
        stocks.emplace_back(store::removeblanks(s.code), s.data_record);
    }
    return stocks;
}

std::string stockline(const std::string& code, const std::string& name, const std::string& volume = "1500",
    const std::string& listing = "1", const std::string& close = "20.5")
{
    // Fields in order: code, listing code, quoted name, open 20, high 21, low 19, close, volume.
    // The defaults give a traded day of volume 1500 at close 20.5.
    return code + "," + listing + ",\"" + name + "\",20,21,19," + close + "," + volume;
}

// Each test calls build() or sets up the market itself, then feeds one update file through the day
// steps. The fixture records every progress percent and can stop the run at a chosen code.
class DayAppendTest : public ::testing::Test, protected DayRun {
protected:
    // `days` stored trading days from Monday 2024/01/01; stocks A (one-word name), C ("ABC CORP"), M, OLD (delisted
    // long ago and reusable) and Q, in that code order.
    void build(int days)
    {
        builder.days(days, makedate(2024, 1, 1));
        builder.stock("A", "ALPHA");
        builder.stock("C", "ABC CORP");
        builder.stock("M", "MIKE").market(2).industry(30);
        builder.stock("OLD", "OLD CO").deleted(11, -1);
        builder.stock("Q", "QUEBEC");
        // The market is made from the builder only after every stock is added. Tests that add
        // deleted entries or margin dates must do so before calling build().
        market.emplace(builder);
        paths.systemsave_dir = *market / "backup";
        // The run's idea of the newest stored day starts at the last built day. Tests that repeat
        // a run reset it, because a run leaves it at the day applied.
        last_data_date = builder.date(days);
        // The file's day is the first weekday after the last stored one. So with 37 stored days it
        // goes into slot 38, and with 100 it goes into slot 1 of the next file.
        date = testing_support::weekdays(builder.date(days) + 1, 1)[0];
        // The fixed local time names the day's change log (see changelog()). It is later moved
        // only by the intraday test.
        clock.set_local(2025, 6, 2, 12);
    }
    std::string dateline() const { return platform::formatdate8(date); }
    fs::path data() const { return market->data(); }
    fs::path updatefile(const std::vector<std::string>& lines)
    {
        fs::path p = *market / "in" / "day.txt";
        writeupdatefile(p, lines);
        return p;
    }
    FileReport apply(const std::vector<std::string>& lines)
    {
        // The progress callback returns true to stop the run. It does so only when stop_at is set
        // and the stock being shown has that code.
        return runfile(
            updatefile(lines), daysteps(),
            [this](const Progress& p) {
                percents.push_back(p.percent);
                return stop_at && p.code == *stop_at;
            },
            3);
    }
    fs::path changelog() const { return data() / changelogname(platform::dateonly(clock.now_local())); }
    std::vector<std::string> logged() const
    {
        // A missing change log reads as no lines. So "nothing logged" holds whether the log was
        // never made or was made empty.
        auto lines = platform::read_text_lines(changelog());
        return lines ? *lines : std::vector<std::string> {};
    }

    double date = 0;
    std::vector<int> percents;
    std::optional<std::string> stop_at; // the user stops the run when this code is shown
};

} // namespace

TEST_F(DayAppendTest, ThirtySevenStoredDaysTakeSlotThirtyEight)
{
    build(37);
    // Odd values are set for the chart position so that the append can be seen to leave them
    // untouched.
    market->db.cur_slot.index = 3;
    market->db.daily_pos = 12;
    const int record_a = builder.record_of("A");
    // Q's volume "-" means no trade, so its prices must come from slot 37. No other stock has a
    // line.
    const FileReport r = apply({ dateline(), stockline("A", "ALPHA"), stockline("Q", "QUEBEC", "-") });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    const fs::path prices = data() / "vemo001.dat";
    EXPECT_EQ(dayheaderdate(prices, 38), date);
    // The slot number in the header equals the slot: slot 38 holds 38.
    EXPECT_EQ(dayheaderslot(prices, 38), Currency(38));
    EXPECT_EQ(diskheader(data()).last_file_days, 38);
    EXPECT_EQ(diskheader(data()).last_price_file, 1);
    EXPECT_EQ(storedday(prices, record_a, 38).close, Currency::from_double(20.5));
    EXPECT_EQ(storedday(prices, record_a, 38).volume, Currency(1500));
    const store::Bar q37 = storedday(prices, builder.record_of("Q"), 37);
    EXPECT_EQ(storedday(prices, builder.record_of("Q"), 38).close, q37.close) << "no trade repeats the day before";
    EXPECT_EQ(last_data_date, date) << "taken from the day headers: the master has no ^DJI";
    EXPECT_EQ(market->db.cur_slot.index, 3) << "the chart stock stays";
    EXPECT_EQ(market->db.daily_pos, 12);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    for (int p : percents)
        EXPECT_LE(p, 100);
    // Before the day is written, a backup of the master, the three lists and the newest price and
    // margin files is taken.
    for (const char* name : { "vemo.sys", "vemo.ind", "vemo.del", "vemo.add", "vemo001.dat", "vemos001.dat" })
        EXPECT_TRUE(fs::exists(paths.systemsave_dir / name)) << name;
    EXPECT_FALSE(fs::exists(changelog())) << "nothing changed in the master";
}

TEST_F(DayAppendTest, AFullNewestFileOpensTheNextPriceFile)
{
    // With 100 stored days the first price file is full. The new day must open vemo002.dat at slot
    // 1 and reset the day count to 1.
    build(100);
    const FileReport r = apply({ dateline(), stockline("A", "ALPHA"), stockline("Q", "QUEBEC", "0") });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    const fs::path next = data() / "vemo002.dat";
    ASSERT_TRUE(fs::exists(next));
    // The new file has as many records as stock_count, the header record included, and each record
    // starts empty.
    EXPECT_EQ(fs::file_size(next), static_cast<std::uintmax_t>(market->db.stock_count) * store::kPriceRecordLength);
    EXPECT_EQ(dayheaderdate(next, 1), date);
    EXPECT_EQ(dayheaderdate(next, 2), 0.0) << "the other day headers are empty";
    EXPECT_EQ(diskheader(data()).last_price_file, 2);
    EXPECT_EQ(diskheader(data()).last_file_days, 1);
    EXPECT_EQ(storedday(next, builder.record_of("A"), 1).close, Currency::from_double(20.5));
    // Q's volume "0" is another no-trade day. The previous day now lies in slot 100 of the older
    // file, so its close is carried across files.
    EXPECT_EQ(storedday(next, builder.record_of("Q"), 1).close,
        storedday(data() / "vemo001.dat", builder.record_of("Q"), 100).close);
    EXPECT_EQ(storedday(next, builder.record_of("M"), 1).volume, Currency(-1)) << "a stock without a line";
    EXPECT_EQ(storedday(next, builder.record_of("M"), 2).volume, Currency(-1));
    EXPECT_TRUE(fs::exists(paths.systemsave_dir / "vemo002.dat")) << "backed up under the number a restore uses";
}

TEST_F(DayAppendTest, AppendedCodesAreMergedInCodeOrderAfterTheLastRecord)
{
    // DEL is put in the deleted list before the market is built. A line for it is then not a new
    // listing.
    builder.deleted_entry("DEL", "DEL CO");
    build(37);
    const int n = market->db.stock_count;
    const std::string add_before = read_bytes(data() / "vemo.add");
    // ZZZ appears twice and NOP has no trade. Neither the repeat nor NOP may produce a new record
    // or a second added-list entry.
    const FileReport r = apply({ dateline(), stockline("ZZZ", "ZED"), stockline("NOP", "NONE", "-"),
        stockline("DEL", "DEL CO"), stockline("ZZZ", "ZED"), stockline("AAA", "ACE") });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    // ZZZ took OLD's record; AAA is the first one appended.
    const std::vector<std::pair<std::string, int>> expected { { "A", builder.record_of("A") }, { "AAA", n + 1 },
        { "C", builder.record_of("C") }, { "M", builder.record_of("M") }, { "Q", builder.record_of("Q") },
        { "ZZZ", builder.record_of("OLD") } };
    // The master is kept in code order: AAA sorts between A and C even though it was the last
    // line. ZZZ, listed first, took the reusable record.
    EXPECT_EQ(masterfile(data()), expected);
    store::Database lists;
    store::loadaddfile(lists, data());
    ASSERT_EQ(lists.added_header.count, 2) << "ZZZ once, AAA; not NOP without trading, not DEL in vemo.del";
    EXPECT_EQ(store::removeblanks(lists.added_table[1].code), "ZZZ");
    EXPECT_EQ(store::removeblanks(lists.added_table[2].code), "AAA");
    EXPECT_NE(read_bytes(data() / "vemo.add"), add_before);
    // AAA's record is n+1, past the old end of vemo001.dat. The file is lengthened to it, and the
    // new day's slot 38 holds its close.
    EXPECT_EQ(storedday(data() / "vemo001.dat", n + 1, 38).close, Currency::from_double(20.5));
    EXPECT_EQ(storedday(data() / "vemo001.dat", n + 1, 1).volume, Currency(-1)) << "its record starts blank";
    // The run's master is reloaded, so AAA sits in the in-memory table at index 3, right after A.
    EXPECT_EQ(store::findstockrecord(market->db, "AAA"), 2 + 1) << "the run's master is reloaded";
}

TEST_F(DayAppendTest, TwoAppendedCodesGetTheNextRecordsInFileOrder)
{
    // This market is built by hand without OLD, so there is no reusable record and both new codes
    // must be appended.
    builder.stock("A", "ALPHA");
    builder.stock("B", "BRAVO");
    builder.days(37, makedate(2024, 1, 1));
    market.emplace(builder);
    clock.set_local(2025, 6, 2, 12);
    paths.systemsave_dir = *market / "backup";
    last_data_date = builder.date(37);
    date = testing_support::weekdays(builder.date(37) + 1, 1)[0];
    const int n = market->db.stock_count;
    ASSERT_EQ(apply({ dateline(), stockline("ZZZ", "ZED"), stockline("AAA", "ACE") }).outcome, Outcome::Applied);
    const std::vector<std::pair<std::string, int>> expected { { "A", builder.record_of("A") }, { "AAA", n + 2 },
        { "B", builder.record_of("B") }, { "ZZZ", n + 1 } };
    EXPECT_EQ(masterfile(data()), expected);
    // The price file grows by exactly the two appended records.
    EXPECT_EQ(fs::file_size(data() / "vemo001.dat"), static_cast<std::uintmax_t>(n + 2) * store::kPriceRecordLength);
}

TEST_F(DayAppendTest, AReusedRecordIsBlankedInEveryFileLongEnoughAndItsCodeLeavesTheIndex)
{
    // With margin dates given, the margin file holds weeks as well.
    builder.margin_dates({ makedate(2024, 1, 5), makedate(2024, 1, 12) });
    // GONE is reusable but in no master: it is passed over and keeps its entry.
    builder.deleted_entry("GONE", "GONE CO", 20, -1);
    // 150 stored days fill file 1 and put 50 days in file 2, so the new day is slot 51 of
    // vemo002.dat.
    build(150);
    const int old = builder.record_of("OLD");
    // OLD's record must hold traded data first. Otherwise a blank record after the run would show
    // nothing.
    ASSERT_GT(storedday(data() / "vemo001.dat", old, 5).volume, Currency(0));
    const FileReport r = apply({ dateline(), stockline("NEW", "NEW CO") });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    // Slots 1, 50 and 100 of both files are checked: file 1 is full and file 2 was only half used.
    // The blanking must cover the whole record in each.
    for (const char* file : { "vemo001.dat", "vemo002.dat" })
        for (int slot : { 1, 50, 100 })
            EXPECT_EQ(storedday(data() / file, old, slot).volume, Currency(-1)) << file << " slot " << slot;
    // NEW took OLD's record, so the new day lands in that record's slot 51.
    EXPECT_EQ(storedday(data() / "vemo002.dat", old, 51).close, Currency::from_double(20.5));
    store::Database lists;
    store::loaddelfile(lists, data());
    // The deleted list loses OLD's entry because its record was reused. GONE, with no record in
    // the master, stays.
    ASSERT_EQ(lists.deleted_header.count, 1);
    EXPECT_EQ(store::removeblanks(lists.deleted_table[1].code), "GONE");
    std::vector<std::string> codes;
    for (const auto& [code, record] : masterfile(data()))
        codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<std::string> { "A", "C", "M", "NEW", "Q" }));
    EXPECT_FALSE(store::findindexcode(market->db, "OLD     ")) << "vemo.ind drops the code that left the master";
}

TEST_F(DayAppendTest, OnlyRealChangesOfAKnownStockAreLoggedAndWritten)
{
    build(37);
    struct Case {
        const char* name;
        std::string line;
        std::vector<std::string> log; // after the code and the quoted name
        bool sys_written;
    } cases[] = {
        { "one-word name unchanged", stockline("A", "ALPHA"), {}, false },
        { "multi-word name unchanged", stockline("C", "ABC CORP"), {}, false },
        { "listing code changed", stockline("A", "ALPHA", "100", "2"), { ",上場コード変更,旧：1,新：2" }, true },
        { "listing code and name changed", stockline("Q", "QUEBEC INC", "100", "3"),
            { ",上場コード変更,旧：1,新：3", ",社名変更,旧：QUEBEC,新：QUEBEC INC" }, true },
        { "industry changed", stockline("M", "MIKE", "100", "2") + ",40", { ",業種コード変更,旧：30,新：40" }, true },
        { "industry unchanged", stockline("M", "MIKE", "100", "2") + ",30", {}, false },
    };
    // Only the bytes after the header record are compared. Every append rewrites the header's day
    // count, but a stock entry changes only on a real change.
    const std::string stocks = read_bytes(data() / "vemo.sys").substr(store::kSysRecordLength);
    // Each case appends the same day to the data folder as built (the same day again would be a rewrite of it).
    const auto built = snapshot(data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the folder exactly as built and reloads the market. Otherwise the
        // day stored by an earlier case would send this one down the rewrite route.
        fs::remove_all(data());
        for (const auto& [name, bytes] : built)
            testing_support::write_bytes(data() / name, bytes);
        market->reload();
        last_data_date = builder.date(37);
        ASSERT_EQ(apply({ dateline(), c.line }).outcome, Outcome::Applied);
        // The code is everything before the first comma, for example "Q".
        const std::string code = c.line.substr(0, c.line.find(','));
        // The quoted name spans the first to the last quote, quotes included, for example
        // "\"QUEBEC INC\"". Each expected log line is the code, that quoted name and the case's
        // tail.
        const std::string quoted = c.line.substr(c.line.find('"'), c.line.rfind('"') - c.line.find('"') + 1);
        std::vector<std::string> expected;
        for (const std::string& tail : c.log)
            expected.push_back(code + "," + quoted + tail);
        EXPECT_EQ(logged(), expected);
        EXPECT_EQ(read_bytes(data() / "vemo.sys").substr(store::kSysRecordLength) != stocks, c.sys_written);
    }
}

TEST_F(DayAppendTest, MalformedLinesAreSkippedBeforeTheLookupAndReported)
{
    build(37);
    const std::string sys = read_bytes(data() / "vemo.sys");
    const std::string add = read_bytes(data() / "vemo.add");
    // This line has seven fields, with no volume.
    const std::string seven = "NEWA,1,\"SEVEN\",20,21,19,20.5";
    // This code is nine characters long. Both lines must be dropped before the code is looked up,
    // so neither one registers a stock.
    const std::string long_code = stockline("ABCDEFGHI", "TOO LONG");
    const FileReport r = apply({ dateline(), seven, long_code, seven });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    // Every skipped line is reported in file order, including the repeat of the same text.
    EXPECT_EQ(r.skipped_lines, (std::vector<std::string> { seven, long_code, seven }));
    EXPECT_EQ(read_bytes(data() / "vemo.sys").substr(store::kSysRecordLength), sys.substr(store::kSysRecordLength));
    EXPECT_EQ(read_bytes(data() / "vemo.add"), add);
    // The price file keeps its length, which shows no record was appended for NEWA.
    EXPECT_EQ(fs::file_size(data() / "vemo001.dat"),
        static_cast<std::uintmax_t>(market->db.stock_count) * store::kPriceRecordLength);
}

TEST_F(DayAppendTest, AWriteThatFailsHalfwayLeavesEveryFileAsItWasAndTheRerunAppendsOnce)
{
    build(37);
    const std::vector<std::string> good { dateline(), stockline("NEW", "NEW CO"), stockline("ZZZ", "ZED"),
        stockline("A", "ALPHA", "100", "2"), stockline("Q", "QUEBEC") };
    std::vector<std::string> bad = good;
    // The bad file is the good one plus a last line whose close "abc" cannot be read. It fails
    // only after every earlier line has been taken in.
    bad.push_back(stockline("M", "MIKE", "100", "2", "abc"));
    const auto before = snapshot(data());
    // The in-memory store is copied so that its rollback can be compared entry by entry.
    const store::Database db_before = market->db;
    const FileReport failed = apply(bad);
    ASSERT_EQ(failed.outcome, Outcome::Failed);
    EXPECT_EQ(failed.step, ErrorStep::Append);
    // The failed run must leave every data file byte for byte as before, even though earlier lines
    // meant a reused record and a new listing.
    EXPECT_EQ(differing(before, snapshot(data())), std::vector<std::string> {});
    EXPECT_FALSE(fs::exists(paths.systemsave_dir / "vemo.sys")) << "nor is a backup taken";
    EXPECT_FALSE(fs::exists(changelog()));
    EXPECT_EQ(market->db.stock_count, db_before.stock_count);
    EXPECT_EQ(market->db.stock_table[6].code, db_before.stock_table[6].code) << "the run's store goes back too";
    EXPECT_EQ(market->db.deleted_header.count, db_before.deleted_header.count);
    // The newest day in memory goes back too. Otherwise the rerun below would be taken for a
    // rewrite.
    EXPECT_EQ(last_data_date, builder.date(37));

    // After the failure the good file must append normally, giving 38 stored days.
    ASSERT_EQ(apply(good).outcome, Outcome::Applied);
    EXPECT_EQ(diskheader(data()).last_file_days, 38);
    const auto once = snapshot(data());
    // The same file once more, even with a newest day in memory that lags behind: the day is stored, so the file
    // rewrites it into the same slot, and the master, already changed, changes no more.
    last_data_date = builder.date(37);
    const FileReport again = apply(good);
    ASSERT_EQ(again.outcome, Outcome::Applied);
    EXPECT_EQ(again.route, Route::Rewrite);
    // The rewrite keeps the day count at 38, so no second slot is opened.
    EXPECT_EQ(diskheader(data()).last_file_days, 38);
    EXPECT_EQ(differing(once, snapshot(data())), std::vector<std::string> {});
}

TEST_F(DayAppendTest, AStoppedAppendLeavesEveryFileAsItWas)
{
    build(37);
    const auto before = snapshot(*market / "data");
    // Q is the last line, so every other line has been looked at before the stop.
    stop_at = "Q";
    const FileReport r = apply({ dateline(), stockline("NEW", "NEW CO"), stockline("AAA", "ACE"),
        stockline("A", "ALPHA", "100", "2"), stockline("Q", "QUEBEC") });
    EXPECT_EQ(r.outcome, Outcome::Stopped);
    // Stopping at the last line still writes nothing, not even the NEW and AAA listings found
    // earlier.
    EXPECT_EQ(differing(before, snapshot(*market / "data")), std::vector<std::string> {});
    EXPECT_TRUE(state.appended_stock_list.empty());
    // OLD still owns record 5 in memory: its reuse by NEW was not kept.
    EXPECT_EQ(store::findstockrecord(market->db, "OLD"), 5) << "the run's store is as it was";
}

TEST_F(DayAppendTest, ASlotDatedTodayForIntradayPricesIsFilledAndNoBackupRestored)
{
    build(37);
    // A stale backup set from an earlier day: restoring it would undo a good day.
    fs::create_directories(paths.systemsave_dir);
    // The backup set holds the text "stale" in place of real files, so a restore would overwrite
    // good data with it.
    for (const char* name : { "vemo.sys", "vemo.ind", "vemo.del", "vemo.add", "vemo001.dat" })
        platform::write_file_atomically(paths.systemsave_dir / name, "stale");
    // The US date is the update's date: 14 hours behind Japan in winter.
    const platform::YMD day = platform::dateparts(date);
    // The clock is set to the day's own date at 20:00 local, which puts the US date on the
    // update's date.
    clock.set_local(day.year, day.month, day.day, 20);
    // The asserts that follow show the effect of this call. It raises the in-memory day count to
    // 38 and writes slot 38's date into the price file, while vemo.sys on disk still says 37.
    store::addtradingday(market->db, market->options, clock);
    ASSERT_EQ(market->db.sys_header.last_file_days, 38);
    ASSERT_EQ(dayheaderdate(data() / "vemo001.dat", 38), date);
    ASSERT_EQ(diskheader(data()).last_file_days, 37);
    const FileReport r = apply({ dateline(), stockline("A", "ALPHA") });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    // The append fills the slot already dated rather than opening slot 39, so the count on disk
    // becomes 38 and slot 39 stays empty.
    EXPECT_EQ(diskheader(data()).last_file_days, 38);
    EXPECT_EQ(dayheaderdate(data() / "vemo001.dat", 39), 0.0);
    EXPECT_EQ(storedday(data() / "vemo001.dat", builder.record_of("A"), 38).close, Currency::from_double(20.5));
    EXPECT_NE(read_bytes(paths.systemsave_dir / "vemo.sys"), "stale") << "a fresh backup, not a restore";
    EXPECT_EQ(masterfile(data()).size(), 5u);
}

TEST_F(DayAppendTest, ALaterLineWithAnotherDateRefusesTheFileBeforeAnyWrite)
{
    build(37);
    const auto before = snapshot(*market / "data");
    // The stray date line comes after a line for the new code NEW. The file must still be refused
    // before NEW is registered or any file is touched.
    const FileReport r = apply({ dateline(), stockline("NEW", "NEW CO"), "20991231", stockline("A", "ALPHA") });
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.step, ErrorStep::Append);
    // The error text must name the conflicting date.
    EXPECT_NE(r.error.find("別の日付"), std::string::npos) << r.error;
    EXPECT_EQ(differing(before, snapshot(*market / "data")), std::vector<std::string> {});
}

TEST_F(DayAppendTest, ANewMarginWeekBeginsAfterAWeekendOrAGap)
{
    struct Case {
        const char* name;
        int days; // stored weekdays from Monday 2024/01/01
        bool new_week;
    } cases[] = {
        { "Monday after Friday", 5, true },
        { "Tuesday after Monday", 6, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh builder is made for each case, because build() adds its stocks to whatever the
        // builder already holds.
        builder = testing_support::DbBuilder {};
        // The one margin week on file is Friday 2023/12/29, so the appended day either begins a
        // second week entry or leaves it empty.
        builder.margin_dates({ makedate(2023, 12, 29) });
        // Five stored days put the new day on Monday 2024/01/08. Six put it on Tuesday 2024/01/09,
        // after a Monday already stored.
        build(c.days);
        ASSERT_EQ(apply({ dateline(), stockline("A", "ALPHA") }).outcome, Outcome::Applied);
        RecordFile margins(data() / "vemos001.dat", store::kMarginRecordLength, RecordFile::Mode::Read);
        const platform::Record header = margins.read(1);
        // The second week entry starts kMarginEntryLength bytes into the header. Its date is the
        // day for a Monday and 0 for a Tuesday.
        EXPECT_EQ(header.f64(store::kMarginEntryLength), c.new_week ? date : 0.0);
    }
}

// Start-up removes a newest margin file that holds no week. A new margin week appended after that once found slot 1
// of the missing file and failed, so a database without margin data could not take a Monday, nor two days in a row.
TEST_F(DayAppendTest, AMarginWeekAfterStartUpRemovedTheEmptyMarginFileMakesItAnew)
{
    build(5); // Monday 2024/01/01 to Friday 2024/01/05, no margin date
    // The margin file is removed here in place of start-up removing it.
    fs::remove(data() / "vemos001.dat");
    const double monday = date;
    // Monday begins a week, which makes the file anew. Tuesday must then find and extend that new
    // file.
    for (double day : { monday, monday + 1 }) {
        date = day;
        const FileReport r = apply({ dateline(), stockline("A", "ALPHA") });
        ASSERT_EQ(r.outcome, Outcome::Applied) << platform::formatdate8(day) << ": " << r.error;
    }
    EXPECT_EQ(last_data_date, monday + 1);
    // Neither day may show the user any message.
    EXPECT_TRUE(prompter.shown().empty()) << testing::PrintToString(prompter.texts());

    const fs::path margins = data() / "vemos001.dat";
    ASSERT_TRUE(fs::exists(margins));
    // The made file has one record for every stock, like a new margin file.
    EXPECT_EQ(fs::file_size(margins), static_cast<std::uintmax_t>(market->db.stock_count) * store::kMarginRecordLength)
        << "a record for every stock, as a new margin file has";
    RecordFile file(margins, store::kMarginRecordLength, RecordFile::Mode::Read);
    const platform::Record header = file.read(1);
    // The first week entry holds Monday's date and the number 1.
    EXPECT_EQ(header.f64(0), monday);
    EXPECT_EQ(header.cy(8), Currency(1));
    EXPECT_EQ(header.f64(store::kMarginEntryLength), 0.0) << "Tuesday begins no week";
    // The second entry holds no date but the number 2.
    EXPECT_EQ(header.cy(store::kMarginEntryLength + 8), Currency(2));
    // A's margin record stays all zeros, since the day lines carry no margin data.
    EXPECT_EQ(file.read(static_cast<std::uint64_t>(builder.record_of("A"))).bytes(),
        std::string(store::kMarginRecordLength, '\0'));
    EXPECT_EQ(diskheader(data()).last_margin_file, 1) << "the same file number, made anew";
}

} // namespace day_append_test
