// The trade file: the saver's bytes and the records it leaves past the entries.
#include <gtest/gtest.h>

#include "golden.h"
#include "store/trade_file.h"
#include "support/temp_dir.h"

using namespace store;
using testing_support::read_bytes;
using testing_support::TempDir;

namespace {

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
    db.trade_table = { TradeRec {}, e };
    savetradefile(db, dir / "vemo.trn");

    golden::Bytes expected(168);
    expected.i16(0, 1).i16(2, 1).i32(4, 1000000);
    expected.i16(84, 1).i16(86, 2).f64(88, 45000).text(96, 8, "IBM").text(104, 16, "\x82\x68\x82\x61\x82\x6c");
    expected.cy(120, 1502500).cy(128, 1000000).i16(136, 1).f64(138, 45010).cy(146, 1605000).i16(154, 2).i16(156, 3);
    std::string bytes = read_bytes(dir / "vemo.trn");
    EXPECT_TRUE(golden::samebytes(bytes, expected.str(), "trade-one-entry"));
    platform::Record r(84);
    r.bytes() = bytes.substr(84);
    EXPECT_EQ(decodetraderec(r), e);
}

TEST(TradeFile, SavingFewerEntriesLeavesTheOldRecords)
{
    TempDir dir;
    Database db;
    db.trade_header.count = 5;
    db.trade_table = { TradeRec {}, entry(1, "A"), entry(2, "A"), entry(3, "B"), entry(4, "B"), entry(5, "C") };
    savetradefile(db, dir / "vemo.trn");
    std::string five = read_bytes(dir / "vemo.trn");
    db.trade_header.count = 3;
    db.trade_table.resize(4);
    db.trade_table[3].name = "changed";
    savetradefile(db, dir / "vemo.trn");
    std::string three = read_bytes(dir / "vemo.trn");
    ASSERT_EQ(three.size(), 6u * 84);
    EXPECT_EQ(three.substr(4 * 84), five.substr(4 * 84));
    EXPECT_EQ(three.substr(0, 2), std::string("\x03\x00", 2));
    EXPECT_NE(three.substr(3 * 84, 84), five.substr(3 * 84, 84));

    db.trade_header.count = 4; // more than the table holds
    EXPECT_THROW(savetradefile(db, dir / "vemo.trn"), std::out_of_range);
    EXPECT_EQ(read_bytes(dir / "vemo.trn"), three);
}
