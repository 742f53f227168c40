// The day price store: traded days, days without trading, the index lines, the first day, and what fails.
#include <gtest/gtest.h>

#include "platform/date.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "support/le_bytes.h"
#include "update/day_prices.h"
#include "update/market.h"

namespace day_prices_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;
using testing_support::LeBytes;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

DayLine line(const std::string& text)
{
    // splittext splits on every comma and returns the field count that dayline checks; the quoted
    // names here contain no comma.
    std::vector<std::string> parts;
    int count = store::splittext(text, ",", parts);
    return dayline(parts, count);
}

// Slot `slot` of record `record` of a price file as its 40 bytes.
std::string daybytes(const fs::path& file, int record, int slot)
{
    // Opened read-only with the price record length; record numbers count from 1, as in the
    // offsets the other helpers use.
    platform::RecordFile f(file, store::kPriceRecordLength, platform::RecordFile::Mode::Read);
    return f.read(static_cast<std::uint64_t>(record))
        .bytes()
        .substr(static_cast<std::size_t>(slot - 1) * store::kPriceDayLength, store::kPriceDayLength);
}

std::string day(double open, double high, double low, double close, double volume)
{
    // Five 8-byte little-endian Currency values, open, high, low, close and volume, make the 40
    // bytes of one day; 12.5 is held as 125000.
    return LeBytes().cy(open).cy(high).cy(low).cy(close).cy(volume);
}

// 101 trading days: file 1 holds days 1–100, file 2 day 101 in slot 1. Stock A's day d has close
// 100 + (7d + 3r) mod 20, open close − 0.5, high close + 1, low close − 1.
class DayPriceTest : public ::testing::Test {
protected:
    // Static and handed the builder, so the market can be built in the constructor's initializer
    // list; builder is declared before market, so it is complete by then.
    static testing_support::DbBuilder& build(testing_support::DbBuilder& b)
    {
        b.days(101, makedate(2023, 6, 1));
        b.stock("A", "ALPHA");
        // E has no stored data, so the slot before any of its days reads empty.
        b.stock("E", "EMPTY").nodata();
        b.stock("^DJI", "DOW");
        b.stock("^GSPC", "S&P");
        return b;
    }
    DayPriceTest()
        : market(build(builder))
    {
    }
    int record(const char* code) { return builder.record_of(code); }
    // The stored day as the test expects it: the bar of day d with volume 0.
    std::string held(const char* code, int d)
    {
        // For example held("A", 101) is day 101, the bar in file 2 slot 1, the slot before file 2
        // slot 2.
        store::Bar b = builder.bars(code)[static_cast<std::size_t>(d)];
        return day(b.open.to_double(), b.high.to_double(), b.low.to_double(), b.close.to_double(), 0);
    }
    fs::path file(int n) const { return market.data() / store::pricefilename(n); }

    testing_support::DbBuilder builder;
    Market market;
};

} // namespace

TEST_F(DayPriceTest, EachLineKindStoresItsDay)
{
    struct Case {
        const char* name;
        std::string text;
        int file, slot;
        std::string expected;
    };
    // An ordinary stock with volume "-" or "0" repeats the slot before with volume 0, and slot 1
    // of a file looks at slot 100 of the file before; ^DJI keeps the prices given, while ^GSPC
    // with all prices 0 repeats too.
    const Case cases[] = {
        { "a traded stock", "A,1,\"ALPHA\",12.5,13,12.25,12.75,1200", 2, 2, day(12.5, 13, 12.25, 12.75, 1200) },
        { "an ordinary stock with \"-\" repeats the slot before", "A,1,\"ALPHA\",1,2,3,4,-", 2, 2, held("A", 101) },
        { "an ordinary stock with \"0\" repeats the slot before", "A,1,\"ALPHA\",1,2,3,4,0", 2, 2, held("A", 101) },
        { "slot 1 of a file repeats slot 100 of the file before", "A,1,\"ALPHA\",1,2,3,4,-", 2, 1, held("A", 100) },
        { "a slot before without data gives 0", "E,1,\"EMPTY\",1,2,3,4,-", 2, 2, day(0, 0, 0, 0, 0) },
        { "^DJI with \"0\" keeps its prices", "^DJI,3,\"DOW\",33000,33200,32900,33100,0", 2, 2,
            day(33000, 33200, 32900, 33100, 0) },
        { "^DJI with \"-\" keeps its prices", "^DJI,3,\"DOW\",33000,33200,32900,33100,-", 2, 2,
            day(33000, 33200, 32900, 33100, 0) },
        { "^GSPC with \"-\" and all prices 0 repeats the slot before", "^GSPC,3,\"S&P\",0,0,0,0,-", 2, 2,
            held("^GSPC", 101) },
        { "a rewritten day in an older file", "A,1,\"ALPHA\",1,2,3,4,-", 1, 50, held("A", 49) },
    };
    for (const Case& c : cases) {
        const auto before = snapshot(market.data());
        DayLine l = line(c.text);
        const int r = record(l.code.c_str());
        daypricestore(market.db, market.options, r, c.file, c.slot, l);
        EXPECT_EQ(daybytes(file(c.file), r, c.slot), c.expected) << c.name;
        // Nothing else changed: put the slot back and compare every file.
        auto after = snapshot(market.data());
        std::string& changed = after[store::pricefilename(c.file)];
        const std::size_t at = static_cast<std::size_t>(r - 1) * store::kPriceRecordLength
            + static_cast<std::size_t>(c.slot - 1) * store::kPriceDayLength;
        changed.replace(
            at, store::kPriceDayLength, before.at(store::pricefilename(c.file)), at, store::kPriceDayLength);
        EXPECT_EQ(differing(before, after), std::vector<std::string> {}) << c.name;
        // Every file is written back, so each case starts from the builder's bytes.
        for (const auto& [name, bytes] : before)
            write_bytes(market.data() / name, bytes);
    }
    EXPECT_EQ(day(12.5, 0, 0, 0, 0).substr(0, 8), LeBytes().i64(125000).str()) << "12.5 is held as 125000";
}

TEST_F(DayPriceTest, WithoutAPreviousFileTheDayWithoutTradingIsZero)
{
    const DayLine dash = line("A,1,\"ALPHA\",1,2,3,4,-");
    const int r = record("A");

    // The file before has been removed: it is not made again.
    fs::remove(file(1));
    daypricestore(market.db, market.options, r, 2, 1, dash);
    EXPECT_EQ(daybytes(file(2), r, 1), day(0, 0, 0, 0, 0));
    EXPECT_FALSE(fs::exists(file(1)));

    // The file before is too short to hold the stock's record.
    write_bytes(file(1), std::string(store::kPriceRecordLength, '\0'));
    // The one-record file holds only record 1, so A's record lies beyond it and reads as no data.
    daypricestore(market.db, market.options, r, 2, 1, dash);
    EXPECT_EQ(daybytes(file(2), r, 1), day(0, 0, 0, 0, 0));
}

TEST(DayPrices, TheDatabasesFirstDayLooksAtNoEarlierFile)
{
    testing_support::DbBuilder b;
    b.days(1, makedate(2024, 1, 2));
    // The database starts at file 3, so file 2 is not one of its files, even though it exists on
    // disk.
    b.first_price_file(3);
    b.stock("A", "ALPHA");
    Market market(b);
    // A file left from before the database's first day is not part of it.
    const std::string stray = std::string(3 * store::kPriceRecordLength, '\x11');
    write_bytes(market.data() / "vemo002.dat", stray);
    daypricestore(market.db, market.options, b.record_of("A"), 3, 1, line("A,1,\"ALPHA\",1,2,3,4,-"));
    EXPECT_EQ(daybytes(market.data() / "vemo003.dat", b.record_of("A"), 1), day(0, 0, 0, 0, 0));
    EXPECT_EQ(read_bytes(market.data() / "vemo002.dat"), stray);
    EXPECT_FALSE(fs::exists(market.data() / "vemo001.dat"));
}

TEST_F(DayPriceTest, AFailureWritesNothing)
{
    struct Case {
        const char* name;
        std::string text;
        int record, file, slot;
        const char* kind;
    };
    const int a = record("A");
    const Case cases[] = {
        { "an open that is no number", "A,1,\"ALPHA\",abc,13,12,12.5,1200", a, 2, 2, "invalid_argument" },
        { "a bad price on a day without trading", "A,1,\"ALPHA\",1,2,x,4,-", a, 2, 2, "invalid_argument" },
        { "a traded volume that is no number", "A,1,\"ALPHA\",1,2,3,4,many", a, 2, 2, "invalid_argument" },
        { "an empty close", "A,1,\"ALPHA\",1,2,3,,5", a, 2, 2, "invalid_argument" },
        { "record 1, the day headers", "A,1,\"ALPHA\",1,2,3,4,5", 1, 2, 2, "out_of_range" },
        { "a record past the file", "A,1,\"ALPHA\",1,2,3,4,5", 99, 2, 2, "out_of_range" },
        { "slot 0", "A,1,\"ALPHA\",1,2,3,4,5", a, 2, 0, "out_of_range" },
        { "slot 101", "A,1,\"ALPHA\",1,2,3,4,5", a, 2, 101, "out_of_range" },
        { "a price file that is not there", "A,1,\"ALPHA\",1,2,3,4,5", a, 3, 1, "runtime_error" },
    };
    // Taken once before all cases, so every case is compared with the original files and any
    // leftover change from an earlier case shows.
    const auto before = snapshot(market.data());
    for (const Case& c : cases) {
        const DayLine l = line(c.text);
        std::string kind = "none";
        // out_of_range and invalid_argument derive from logic_error, not runtime_error, so each
        // catch matches only its own kind; any other exception escapes and fails the test.
        try {
            daypricestore(market.db, market.options, c.record, c.file, c.slot, l);
        } catch (const std::invalid_argument&) {
            kind = "invalid_argument";
        } catch (const std::out_of_range&) {
            kind = "out_of_range";
        } catch (const std::runtime_error&) {
            kind = "runtime_error";
        }
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(differing(before, snapshot(market.data())), std::vector<std::string> {}) << c.name;
    }
    std::vector<std::string> parts;
    // Seven fields, one fewer than the eight of a stock line, are refused by dayline itself.
    EXPECT_THROW(dayline(parts, store::splittext("A,1,\"ALPHA\",1,2,3,4", ",", parts)), std::invalid_argument)
        << "a line of 7 fields";
}

} // namespace day_prices_test
