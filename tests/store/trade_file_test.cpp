// The trade file: the saver's bytes and the records it leaves past the entries; the loader's closes, read
// beside the chart stock.
#include <gtest/gtest.h>

#include "golden.h"
#include "store/file_support.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/series.h"
#include "store/text_helpers.h"
#include "store/trade_file.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace trade_file_test {

using namespace store;
using namespace testing_support;

namespace {

// Derives each field from number so entries differ predictably. For example, number 3 gives
// trade_date 45003, price 30 and kind 1, while even numbers get kind 101.
TradeRec entry(int number, const std::string& code)
{
    TradeRec e;
    e.trade_number = static_cast<std::int16_t>(number);
    e.trade_date = 45000 + number;
    e.code = code;
    e.name = code + " name";
    e.price = Currency(10 * number);
    e.shares = Currency(100);
    e.kind = number % 2 ? 1 : 101;
    return e;
}

} // namespace

// The saver writes an 84-byte header record followed by one 84-byte record per entry, with each
// field at a fixed offset. Decoding the saved entry record must give back the same TradeRec.
TEST(TradeFile, SaveWritesEachFieldAtItsOffset)
{
    TempDir dir;
    Database db;
    db.trade_header.count = 1;
    db.trade_header.last_trade_number = 1;
    db.trade_header.cash = 1000000;
    TradeRec e;
    e.trade_number = 1;
    e.local_number = 2;
    e.trade_date = 45000;
    e.code = "IBM";
    e.name = "ＩＢＭ";
    e.price = Currency::from_raw(1502500);
    e.shares = Currency(100);
    e.kind = 1;
    e.close_date = 45010;
    e.close = Currency::from_raw(1605000);
    e.tax_mode = 2;
    e.fee_plan = 3;
    // Slot 0 of trade_table is an empty placeholder, so entries start at index 1, in line with
    // count.
    db.trade_table = { TradeRec {}, e };
    savetradefile(db, dir / "vemo.trn");

    // 168 bytes is the header record plus one entry record; any byte that is not set stays zero.
    golden::Bytes expected(168);
    expected.i16(0, 1).i16(2, 1).i32(4, 1000000);
    expected.i16(84, 1).i16(86, 2).f64(88, 45000).text(96, 8, "IBM").text(104, 16, "\x82\x68\x82\x61\x82\x6c");
    // Shares of Currency(100) are expected as raw 1000000, on the same raw scale that from_raw
    // gives the price and close.
    expected.cy(120, 1502500).cy(128, 1000000).i16(136, 1).f64(138, 45010).cy(146, 1605000).i16(154, 2).i16(156, 3);
    std::string bytes = read_bytes(dir / "vemo.trn");
    EXPECT_TRUE(golden::samebytes(bytes, expected.str(), "trade-one-entry"));
    platform::Record r(84);
    r.bytes() = bytes.substr(84);
    EXPECT_EQ(decodetraderec(r), e);
}

// The file length follows the header count: 6 records for 5 entries, 4 for 3 and the header alone
// for 0. Entries beyond the count are not left behind from the longer file.
TEST(TradeFile, SavingFewerEntriesShrinksTheFile)
{
    TempDir dir;
    Database db;
    db.trade_header.count = 5;
    db.trade_table = { TradeRec {}, entry(1, "A"), entry(2, "A"), entry(3, "B"), entry(4, "B"), entry(5, "C") };
    savetradefile(db, dir / "vemo.trn");
    std::string five = read_bytes(dir / "vemo.trn");
    ASSERT_EQ(five.size(), 6u * 84);
    db.trade_header.count = 3;
    db.trade_table.resize(4);
    db.trade_table[3].name = "changed";
    savetradefile(db, dir / "vemo.trn");
    std::string three = read_bytes(dir / "vemo.trn");
    ASSERT_EQ(three.size(), 4u * 84); // the header and the three counted entries, nothing of the longer ledger
    // The count is stored little-endian, so 3 reads as the bytes 03 00.
    EXPECT_EQ(three.substr(0, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(three.substr(84, 2 * 84), five.substr(84, 2 * 84));
    // Only the third entry's record differs, because only its name was changed.
    EXPECT_NE(three.substr(3 * 84, 84), five.substr(3 * 84, 84));
    platform::Record r(84);
    r.bytes() = three.substr(3 * 84);
    EXPECT_EQ(decodetraderec(r).name, "changed");

    db.trade_header.count = 0; // every trade deleted: the header alone
    savetradefile(db, dir / "vemo.trn");
    const std::string header_only = read_bytes(dir / "vemo.trn");
    EXPECT_EQ(header_only.size(), 84u);

    db.trade_header.count = 4; // more than the table holds
    // A count larger than the table throws, and the file from the previous save is left as it was.
    EXPECT_THROW(savetradefile(db, dir / "vemo.trn"), std::out_of_range);
    EXPECT_EQ(read_bytes(dir / "vemo.trn"), header_only);
}

namespace {

class TradeLoadTest : public ::testing::Test {
protected:
    // Builds five days and four stocks, loads the master and puts ^DJI on the chart with its daily
    // bars and a daily position of 3. Clearing the prompter leaves only each test's own messages.
    void SetUp() override
    {
        b.days(5);
        b.stock("^DJI", "DOW").market(3);
        b.stock("AAA", "ALPHA").market(1);
        b.stock("BBB", "BETA INC").market(2); // the ledger shows the name up to its first blank
        b.stock("CCC", "GAMMA").market(1).nodata(5, 5);
        b.write(dir.path());
        options.system_dir = dir.path();
        options.random_dir = dir.path();
        StoreOptions o = options;
        loaddelfile(db, dir.path());
        ASSERT_EQ(loadsysfile(
                      db, [o] { return o; }, prompter, windows),
            LoadOutcome::Loaded);
        // The chart shows ^DJI.
        db.cur_slot.index = findstockrecord(db, "^DJI");
        db.cur_slot.code = "^DJI";
        // An end date one past day 5 loads all five days.
        loaddailybars(db, options, b.record_of("^DJI"), b.date(5) + 1);
        db.daily_pos = 3;
        prompter.clear();
    }

    // Writes the entries through the saver, then overwrites the header's two count bytes (low,
    // then high), so the count can disagree with how many entries the file holds. For example, -1
    // becomes the bytes ff ff.
    void writetrades(int count, const std::vector<TradeRec>& entries)
    {
        Database file;
        file.trade_header.count = static_cast<std::int16_t>(entries.size());
        file.trade_table.push_back({});
        for (const TradeRec& e : entries)
            file.trade_table.push_back(e);
        savetradefile(file, dir / "vemo.trn");
        std::string bytes = read_bytes(dir / "vemo.trn");
        bytes[0] = static_cast<char>(count & 0xff); // the header's count, as the test wants it
        bytes[1] = static_cast<char>((count >> 8) & 0xff);
        testing_support::write_bytes(dir / "vemo.trn", bytes);
    }

    TempDir dir;
    DbBuilder b;
    StoreOptions options;
    Database db;
    ScriptedPrompter prompter;
    ScriptedWindows windows;
};

// Gives the entry a name, close and close date that the loader replaces when it finds the code, so
// any value still present shows an entry the loader left alone.
TradeRec stale(int number, const std::string& code)
{
    TradeRec e = entry(number, code);
    e.name = "stale name";
    e.close_date = 40000;
    e.close = Currency(1);
    return e;
}

} // namespace

// Codes the master holds take the name up to its first blank and their stock's latest close. CCC
// has no data on day 5, so it takes day 4. Codes the master lacks keep the file's values and are
// named together in a single message. The chart state saved beforehand must come through the load
// unchanged.
TEST_F(TradeLoadTest, EntriesGetTheirStocksLatestCloseAndTheChartStockStays)
{
    std::vector<Bar> chart = db.chart.daily_bars;
    int count = db.chart.daily_count, pos = db.daily_pos, index = db.cur_slot.index, split = db.cur_split;
    writetrades(7,
        { stale(1, "AAA"), stale(2, "AAA"), stale(3, "BBB"), stale(5, "GONE"), stale(7, "CCC"), stale(9, "GONE2"),
            stale(11, "AAA") });
    loadtradefile(db, options, dir / "vemo.trn", b.date(5) + 1, prompter);

    EXPECT_EQ(prompter.texts(), std::vector<std::string> { "銘柄コード：GONE、GONE2が見つかりません。" });
    ASSERT_EQ(db.trade_table.size(), 8u);
    struct Case {
        std::size_t entry;
        const char* name;
        int day; // the day whose close the entry takes; 0 keeps the file's
    } cases[] = { { 1, "ALPHA", 5 }, { 2, "ALPHA", 5 }, { 3, "BETA", 5 }, { 4, "stale name", 0 }, { 5, "GAMMA", 4 },
        { 6, "stale name", 0 }, { 7, "ALPHA", 5 } };
    for (const auto& c : cases) {
        const TradeRec& e = db.trade_table[c.entry];
        EXPECT_EQ(e.name, c.name) << c.entry;
        if (c.day == 0) {
            EXPECT_EQ(e.close, Currency(1)) << c.entry;
            EXPECT_EQ(e.close_date, 40000) << c.entry;
        } else {
            // Indexing by day from 1 follows the bar tables; the code is stripped of blanks before
            // the lookup.
            EXPECT_EQ(e.close, b.bars(removeblanks(e.code))[static_cast<std::size_t>(c.day)].close) << c.entry;
            EXPECT_EQ(e.close_date, b.date(c.day)) << c.entry;
        }
    }

    EXPECT_EQ(db.chart.daily_count, count);
    EXPECT_EQ(db.daily_pos, pos);
    EXPECT_EQ(db.cur_slot.index, index);
    EXPECT_EQ(db.cur_slot.code, "^DJI");
    EXPECT_EQ(db.cur_split, split);
    ASSERT_EQ(db.chart.daily_bars.size(), chart.size());
    for (std::size_t d = 1; d < chart.size(); ++d) {
        EXPECT_EQ(db.chart.daily_bars[d].date, chart[d].date) << d;
        EXPECT_EQ(db.chart.daily_bars[d].close, chart[d].close) << d;
        EXPECT_EQ(db.chart.daily_bars[d].volume, chart[d].volume) << d;
    }
}

// The header count alone decides how many entries are read. A count of 0 leaves the earlier table
// in place, and 2 reads only the first two of the three written. A count above the records
// present, or a negative one, throws DamagedFile and leaves the table from the last good load. A
// missing file changes nothing and shows no message.
TEST_F(TradeLoadTest, CountsDecideWhatIsRead)
{
    db.trade_table = { TradeRec {}, entry(1, "KEPT") };
    writetrades(0, { stale(1, "AAA"), stale(2, "BBB") });
    loadtradefile(db, options, dir / "vemo.trn", b.date(5) + 1, prompter);
    EXPECT_EQ(db.trade_header.count, 0);
    ASSERT_EQ(db.trade_table.size(), 2u);
    EXPECT_EQ(db.trade_table[1].code, "KEPT");

    writetrades(2, { stale(1, "AAA"), stale(2, "BBB"), stale(3, "CCC") });
    loadtradefile(db, options, dir / "vemo.trn", b.date(5) + 1, prompter);
    ASSERT_EQ(db.trade_table.size(), 3u);
    EXPECT_EQ(db.trade_table[2].name, "BETA");

    for (int bad : { 4, -1 }) {
        writetrades(bad, { stale(1, "AAA"), stale(2, "BBB") });
        EXPECT_THROW(loadtradefile(db, options, dir / "vemo.trn", b.date(5) + 1, prompter), DamagedFile) << bad;
        EXPECT_EQ(db.trade_table.size(), 3u) << bad;
    }

    TempDir empty;
    loadtradefile(db, options, empty / "vemo.trn", b.date(5) + 1, prompter);
    EXPECT_EQ(read_bytes(empty / "vemo.trn"), "");
    EXPECT_EQ(db.trade_table.size(), 3u);
    EXPECT_TRUE(prompter.shown().empty());
}

} // namespace trade_file_test
