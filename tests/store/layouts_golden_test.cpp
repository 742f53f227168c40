// The record layouts against bytes spelt out field by field from the file tables, not from the store's own
// encoders: the master's header and stock records, an index entry, a price file's day headers and the
// open-high-low-close-volume order of a day, and the ranking header. The test builder's files are checked
// against the same bytes, so the tests built on its folders do not merely read back what the encoders wrote.
#include <gtest/gtest.h>

#include "golden.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/industries.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/rank_file.h"
#include "store/series.h"
#include "support/db_builder.h"
#include "support/le_bytes.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace layouts_golden_test {

using namespace store;
using namespace testing_support;
using platform::makedate;

namespace {

// Half-width katakana "ｱｲﾋﾞｰ" as CP932 bytes.
const std::string kReadingCp932 = "\xB1\xB2\xCB\xDE\xB0";
const std::string kReadingUtf8 = "ｱｲﾋﾞｰ";

// vemo.sys header: date code, date record, first and last price file, days in the last, first and last
// margin file, then the reserved fields (a double, an integer, a double and 14 blanks).
golden::Bytes sysheader()
{
    golden::Bytes b(52);
    b.text(0, 8, "20240306").i16(8, 5).i16(10, 3).i16(12, 4).i16(14, 17).i16(16, 2).i16(18, 6);
    b.f64(20, 1.5).i16(28, -2).f64(30, 2.25).text(38, 14, "RESERVED");
    return b;
}

// A stock record: code, data record, listing code, kind, industry, rank, registered name, deleted flag
// (stored, never read by the loader), name reading.
golden::Bytes stockrecord(const std::string& code, std::int16_t record, std::int16_t market)
{
    golden::Bytes b(52);
    b.text(0, 8, code).i16(8, record).i16(10, market).i16(12, 3).i16(14, 40).i16(16, 9);
    b.text(18, 16, "INTL BUSINESS MA").i16(34, 0).text(36, 16, kReadingCp932);
    return b;
}

// A price day: open, high, low, close, volume, each a currency value (×10⁴).
void priceday(golden::Bytes& b, std::size_t at, std::int64_t open, std::int64_t high, std::int64_t low,
    std::int64_t close, std::int64_t volume)
{
    b.cy(at, open).cy(at + 8, high).cy(at + 16, low).cy(at + 24, close).cy(at + 32, volume);
}

} // namespace

TEST(Layouts, MasterRecordsFieldByField)
{
    const golden::Bytes header = sysheader();
    platform::Record raw(52);
    raw.bytes() = header.str();
    SysHeader h = decodesysheader(raw);
    EXPECT_EQ(h.first_price_file, 3);
    EXPECT_EQ(h.last_price_file, 4);
    EXPECT_EQ(h.last_file_days, 17);
    EXPECT_EQ(h.first_margin_file, 2);
    EXPECT_EQ(h.last_margin_file, 6);
    EXPECT_TRUE(golden::samebytes(encodesysheader(h).bytes(), header.str(), "sys-header"));
    // A writer's change of one field leaves every other byte, the reserved ones too, as read.
    h.last_margin_file = 7;
    golden::Bytes raised = sysheader();
    raised.i16(18, 7);
    EXPECT_TRUE(golden::samebytes(encodesysheader(h).bytes(), raised.str(), "sys-header-raised"));

    golden::Bytes stock = stockrecord("IBM", 7, 2);
    stock.i16(34, -1);
    raw.bytes() = stock.str();
    StockRec s = decodestockrec(raw);
    EXPECT_EQ(s.code, "IBM     ");
    EXPECT_EQ(s.data_record, 7);
    EXPECT_EQ(s.market, 2);
    EXPECT_EQ(s.kind, 3);
    EXPECT_EQ(s.industry, 40);
    EXPECT_EQ(s.rank, 9);
    EXPECT_EQ(s.name, "INTL BUSINESS MA");
    EXPECT_EQ(s.deleted, -1);
    EXPECT_EQ(s.reading, kReadingUtf8 + std::string(11, ' '));
    EXPECT_TRUE(golden::samebytes(encodestockrec(s).bytes(), stock.str(), "stock-record"));
}

TEST(Layouts, MasterFileLoadsFromHandMadeBytes)
{
    TempDir dir;
    write_bytes(dir / "vemo.sys", sysheader().str() + stockrecord("AAPL", 3, 2).str() + stockrecord("IBM", 2, 1).str());
    StoreOptions o;
    o.system_dir = o.random_dir = dir.path();
    Database db;
    loaddelfile(db, dir.path());
    ScriptedPrompter prompter;
    ScriptedWindows windows;
    ASSERT_EQ(loadsysfile(
                  db, [o] { return o; }, prompter, windows),
        LoadOutcome::Loaded);
    EXPECT_EQ(db.stock_count, 3);
    EXPECT_EQ(db.chart.daily_count, 117); // (4 − 3) × 100 + 17
    EXPECT_EQ(db.sys_header.first_margin_file, 2);
    EXPECT_EQ(db.stock_table[2].code, "AAPL    ");
    EXPECT_EQ(db.stock_table[2].data_record, 3);
    EXPECT_EQ(db.stock_table[3].market, 1);
    EXPECT_EQ(db.stock_table[3].deleted, 0); // from the deleted list, not from the record
}

TEST(Layouts, IndexEntryFieldByField)
{
    // Registered name (50), name reading (50), code (8), master index (16-bit).
    golden::Bytes entry(110);
    entry.text(0, 50, "INTERNATIONAL BUSINESS MACHINES").text(50, 50, kReadingCp932).text(100, 8, "IBM").i16(108, 4);
    platform::Record raw(110);
    raw.bytes() = entry.str();
    IndexRec e = decodeindexrec(raw);
    EXPECT_EQ(e.name, "INTERNATIONAL BUSINESS MACHINES" + std::string(19, ' '));
    EXPECT_EQ(e.reading, kReadingUtf8 + std::string(45, ' '));
    EXPECT_EQ(e.code, "IBM     ");
    EXPECT_EQ(e.stock_index, 4);
    IndexRec made { "INTERNATIONAL BUSINESS MACHINES", kReadingUtf8, "IBM", 4 };
    EXPECT_TRUE(golden::samebytes(encodeindexrec(made).bytes(), entry.str(), "index-entry"));
}

// An entry or a master record encoded into a record that held something else (nothing, a longer record, a record of
// the same length full of other bytes) gives the spelt-out bytes, as a fresh encode does.
TEST(Layouts, EncodingIntoAHeldRecordGivesTheSameBytes)
{
    golden::Bytes entry(110);
    entry.text(0, 50, "INTERNATIONAL BUSINESS MACHINES").text(50, 50, kReadingCp932).text(100, 8, "IBM").i16(108, 4);
    platform::Record raw(110);
    raw.bytes() = entry.str();
    const IndexRec read = decodeindexrec(raw);
    const IndexRec made { "INTERNATIONAL BUSINESS MACHINES", kReadingUtf8, "IBM", 4 };
    IndexRec renamed = read;
    renamed.name = "IBM";
    golden::Bytes renamed_bytes = entry;
    renamed_bytes.text(0, 50, "IBM");
    golden::Bytes stock = stockrecord("IBM", 7, 2);
    raw.bytes() = stock.str();
    StockRec s = decodestockrec(raw);
    StockRec unknown = s;
    unknown.industry = kNoIndustry;
    golden::Bytes unknown_bytes = stockrecord("IBM", 7, 2);
    unknown_bytes.i16(14, 0);
    for (const std::string& held : { std::string(), std::string(200, 'x'), std::string(110, '\xFF') }) {
        platform::Record record;
        record.bytes() = held;
        encodeindexrec(read, record);
        EXPECT_TRUE(golden::samebytes(record.bytes(), entry.str(), "read-entry"));
        record.bytes() = held;
        encodeindexrec(made, record);
        EXPECT_TRUE(golden::samebytes(record.bytes(), entry.str(), "made-entry"));
        encodeindexrec(renamed, record);
        EXPECT_TRUE(golden::samebytes(record.bytes(), renamed_bytes.str(), "renamed-entry"));
        record.bytes() = held;
        store::stockrecord(s, record);
        EXPECT_TRUE(golden::samebytes(record.bytes(), stock.str(), "stock-record"));
        store::stockrecord(unknown, record);
        EXPECT_TRUE(golden::samebytes(record.bytes(), unknown_bytes.str(), "no-industry-record"));
    }
}

// A field whose bytes do not convert back (a name cut inside a two-byte character) keeps them while the entry's text
// is the one read from it, and is written anew once the text changes, to a shorter text as to one of the field's
// own length.
TEST(Layouts, AFieldThatDoesNotConvertBackIsKeptUntilItsTextChanges)
{
    golden::Bytes entry(110);
    entry.text(0, 50, std::string(49, 'N') + "\x93").text(50, 50, "R").text(100, 8, "IBM").i16(108, 4);
    platform::Record raw(110);
    raw.bytes() = entry.str();
    const IndexRec read = decodeindexrec(raw);
    ASSERT_EQ(read.name, std::string(49, 'N') + "\xEF\xBF\xBD");
    EXPECT_TRUE(golden::samebytes(encodeindexrec(read).bytes(), entry.str(), "read-entry"));
    for (const std::string& name : { std::string("N"), std::string(50, 'M') }) {
        IndexRec renamed = read;
        renamed.name = name;
        golden::Bytes expected = entry;
        expected.text(0, 50, name);
        EXPECT_TRUE(golden::samebytes(encodeindexrec(renamed).bytes(), expected.str(), "renamed-entry")) << name;
    }
}

// A field is taken as plain ASCII only when none of its bytes is 0x80 or more: one half-width katakana byte at any
// place of a name, a reading or a master name is converted, and a field without one is kept as read.
TEST(Layouts, OneNonAsciiByteAnywhereInAFieldIsConverted)
{
    for (std::size_t at = 0; at < 50; ++at) {
        std::string name(50, 'N');
        name[at] = '\xB1'; // ｱ
        std::string expected(50, 'N');
        expected.replace(at, 1, "ｱ");
        golden::Bytes entry(110);
        entry.text(0, 50, name).text(50, 50, std::string(50, 'R')).text(100, 8, "IBM").i16(108, 4);
        platform::Record raw(110);
        raw.bytes() = entry.str();
        const IndexRec e = decodeindexrec(raw);
        EXPECT_EQ(e.name, expected) << at;
        EXPECT_EQ(e.reading, std::string(50, 'R')) << at;
        if (at < 16) {
            golden::Bytes stock(52);
            stock.text(0, 8, "IBM").text(18, 16, name.substr(0, 16)).text(36, 16, std::string(16, 'R'));
            platform::Record record(52);
            record.bytes() = stock.str();
            EXPECT_EQ(decodestockrec(record).name, expected.substr(0, 18)) << at;
        }
        // Encoding the entry back keeps the bytes read.
        EXPECT_EQ(encodeindexrec(e).bytes(), entry.str()) << at;
    }
}

TEST(Layouts, PriceDayHeadersAndTheOrderOfADaysValues)
{
    // vemo001.dat of 3 records: the day headers (date, slot number as a currency value, two reserved
    // currency values), the header's own record, and the stock at data record 3. Slot 1 holds open 10.5,
    // high 12.25, low 9.75, close 11 and volume 1234.5; slot 2 is empty (prices 0, volume −1).
    TempDir dir;
    const double monday = makedate(2024, 3, 4);
    golden::Bytes file(3 * 4000);
    file.f64(0, monday).cy(8, 10000).f64(32, monday + 1).cy(40, 20000);
    for (int s = 0; s < 100; ++s)
        priceday(file, 4000 + 40 * static_cast<std::size_t>(s), 0, 0, 0, 0, -10000);
    priceday(file, 8000, 105000, 122500, 97500, 110000, 12345000);
    priceday(file, 8040, 0, 0, 0, 0, -10000);
    for (int s = 2; s < 100; ++s)
        priceday(file, 8000 + 40 * static_cast<std::size_t>(s), 0, 0, 0, 0, -10000);

    Bar day = decodepriceday(file.str().data() + 8000);
    EXPECT_EQ(day.open, Currency::from_double(10.5));
    EXPECT_EQ(day.high, Currency::from_double(12.25));
    EXPECT_EQ(day.low, Currency::from_double(9.75));
    EXPECT_EQ(day.close, Currency(11));
    EXPECT_EQ(day.volume, Currency::from_double(1234.5));
    std::string encoded(40, '\0');
    encodepriceday(day, encoded.data());
    EXPECT_TRUE(golden::samebytes(encoded, file.str().substr(8000, 40), "price-day"));
    EXPECT_TRUE(golden::samebytes(emptypricerecord(), file.str().substr(4000, 4000), "empty-price-record"));

    // The builder's price file for the same days and values is these bytes.
    DbBuilder b;
    b.dates({ monday, monday + 1 });
    b.stock("AAA", "A").record(3).bar(1, 10.5, 12.25, 9.75, 11, 1234.5).nodata(2, 2);
    b.stock("BBB", "B").record(2).nodata();
    b.write(dir.path());
    EXPECT_TRUE(golden::samebytes(read_bytes(dir / "vemo001.dat"), file.str(), "builder-price-file"));

    // The loader reads them in that order.
    StoreOptions o;
    o.system_dir = o.random_dir = dir.path();
    Database db;
    loaddelfile(db, dir.path());
    ScriptedPrompter prompter;
    ScriptedWindows windows;
    ASSERT_EQ(loadsysfile(
                  db, [o] { return o; }, prompter, windows),
        LoadOutcome::Loaded);
    loaddailybars(db, o, 3, 99999);
    ASSERT_EQ(db.chart.daily_count, 2);
    EXPECT_EQ(db.chart.daily_bars[1].date, monday);
    EXPECT_EQ(db.chart.daily_bars[1].high, Currency::from_double(12.25));
    EXPECT_EQ(db.chart.daily_bars[1].volume, Currency::from_double(1234.5));
    EXPECT_FALSE(db.chart.daily_bars[2].hasdata());
}

TEST(Layouts, BuilderMasterAndIndexAreTheTablesBytes)
{
    TempDir dir;
    DbBuilder b;
    b.days(17, makedate(2024, 3, 4));
    b.stock("IBM", "INTL BUSINESS MACHINES").market(2).kind(3).industry(40).rank(9).reading(kReadingUtf8);
    b.write(dir.path());
    // The builder's header: blank date code and reserved text, one price file of 17 days, margin file 1.
    golden::Bytes header(52);
    header.text(0, 8, "").i16(10, 1).i16(12, 1).i16(14, 17).i16(16, 1).i16(18, 1).text(38, 14, "");
    EXPECT_TRUE(golden::samebytes(
        read_bytes(dir / "vemo.sys"), header.str() + stockrecord("IBM", 2, 2).str(), "builder-master"));
    golden::Bytes entry(110);
    entry.text(0, 50, "INTL BUSINESS MACHINES").text(50, 50, kReadingCp932).text(100, 8, "IBM").i16(108, 2);
    EXPECT_TRUE(golden::samebytes(read_bytes(dir / "vemo.ind"), entry.str(), "builder-index"));
}

TEST(Layouts, RankingHeaderFieldByField)
{
    // Stock count, date, period (one byte), seven item flags, seven titles of 10 bytes, two reserved texts.
    golden::Bytes bytes(154);
    bytes.i16(0, 321).f64(2, makedate(2024, 3, 8)).put<std::uint8_t>(10, 2);
    for (std::size_t k = 1; k <= 7; ++k)
        bytes.i16(11 + 2 * (k - 1), k % 2 == 1 ? -1 : 0);
    const char* titles[] = { "UP", "DOWN", "VOLUME", "", "RSI", "", "GAP" };
    for (std::size_t k = 1; k <= 7; ++k)
        bytes.text(25 + 10 * (k - 1), 10, titles[k - 1]);
    bytes.text(95, 4, "ABCD").text(99, 55, "NOTE");

    platform::Record raw(154);
    raw.bytes() = bytes.str();
    RankHeader h = decoderankheader(raw);
    EXPECT_EQ(h.stock_count, 321);
    EXPECT_EQ(h.date, makedate(2024, 3, 8));
    EXPECT_EQ(h.period, 2);
    EXPECT_EQ(h.item_flags[1], -1);
    EXPECT_EQ(h.item_flags[2], 0);
    EXPECT_EQ(h.item_flags[7], -1);
    EXPECT_EQ(h.item_titles[3], "VOLUME");
    EXPECT_EQ(h.item_titles[7], "GAP");
    EXPECT_EQ(h.text4, "ABCD");
    EXPECT_EQ(h.text55, "NOTE");
    EXPECT_TRUE(golden::samebytes(encoderankheader(h).bytes(), bytes.str(), "ranking-header"));
}

TEST(Layouts, SpeltCurrencyValuesRoundToTheNearestTenThousandth)
{
    // 0.29 × 10⁴ is 2899.9999… in binary: a cut would spell 2899.
    struct Case {
        double value;
        std::int64_t raw;
    } cases[] = { { 0.29, 2900 }, { -0.29, -2900 }, { 1.0001, 10001 }, { 123.4567, 1234567 }, { -1, -10000 } };
    for (const auto& c : cases)
        EXPECT_EQ(LeBytes().cy(c.value).str(), LeBytes().i64(c.raw).str()) << c.value;
}

} // namespace layouts_golden_test
