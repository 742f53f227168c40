// The market statistics file: field offsets, read-back of every element, a missing file and a longer one.
#include <gtest/gtest.h>

#include "golden.h"
#include "store/market_stats_file.h"
#include "support/temp_dir.h"

namespace market_stats_file_test {

using namespace store;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

// The offsets trace a packed record with no padding: the date as an 8-byte double at 0, the period
// byte at 8, six int16 arrays from 9, then six 8-byte currency arrays from 317. For example,
// rise_by_industry starts at 25, so element 50 sits at 25 + 50*2 = 125. turnover_by_band starts at
// 1373, so element 21 sits at 1373 + 21*8 = 1541 and the record ends at 1549.
TEST(MarketStatsFile, SaveWritesEachFieldAtItsOffset)
{
    TempDir dir;
    Database db;
    AnaRec& s = db.ana_state;
    s.ana_date = 45300;
    s.ana_period = 2;
    s.rise_by_market[0] = 1;
    s.fall_by_market[3] = 2;
    s.rise_by_industry[50] = 3;
    s.fall_by_industry[0] = 4;
    s.rise_by_band[21] = 5;
    s.fall_by_band[1] = 6;
    s.volume_by_market[0] = Currency::from_raw(7);
    s.volume_by_industry[50] = Currency::from_raw(8);
    s.volume_by_band[21] = Currency::from_raw(9);
    s.turnover_by_market[3] = Currency::from_raw(10);
    s.turnover_by_industry[0] = Currency::from_raw(11);
    // A negative raw value checks that the sign survives in the last currency field.
    s.turnover_by_band[21] = Currency::from_raw(-12);
    saveanafile(db, dir.path());

    golden::Bytes expected(1549);
    expected.f64(0, 45300).put<std::uint8_t>(8, 2);
    expected.i16(9, 1).i16(23, 2).i16(125, 3).i16(127, 4).i16(271, 5).i16(275, 6);
    expected.cy(317, 7).cy(749, 8).cy(925, 9).cy(957, 10).cy(965, 11).cy(1541, -12);
    EXPECT_TRUE(golden::samebytes(read_bytes(dir / "vemo.ana"), expected.str(), "ana-fields"));
}

TEST(MarketStatsFile, EveryElementReadsBack)
{
    TempDir dir;
    Database db;
    AnaRec& s = db.ana_state;
    s.ana_date = 45301.5;
    s.ana_period = 1;
    // Distinct counters give every element its own value, so a field read from the wrong offset
    // fails the comparison; the 154 int16 values stay well inside the type's range.
    std::int16_t n = 1;
    for (auto* arr : { &s.rise_by_market, &s.fall_by_market })
        for (auto& x : *arr)
            x = n++;
    for (auto* arr : { &s.rise_by_industry, &s.fall_by_industry })
        for (auto& x : *arr)
            x = n++;
    for (auto* arr : { &s.rise_by_band, &s.fall_by_band })
        for (auto& x : *arr)
            x = n++;
    // Raw values start above the 32-bit range, so a currency field kept in four bytes would not
    // compare equal.
    std::int64_t raw = 1000000000000LL;
    for (auto* arr : { &s.volume_by_market, &s.turnover_by_market })
        for (auto& x : *arr)
            x = Currency::from_raw(raw++);
    for (auto* arr : { &s.volume_by_industry, &s.turnover_by_industry })
        for (auto& x : *arr)
            x = Currency::from_raw(raw++);
    for (auto* arr : { &s.volume_by_band, &s.turnover_by_band })
        for (auto& x : *arr)
            x = Currency::from_raw(raw++);
    saveanafile(db, dir.path());
    Database back;
    loadanafile(back, dir.path());
    EXPECT_TRUE(back.ana_state == s);
}

TEST(MarketStatsFile, MissingFileGivesZerosAndALongerFileKeepsItsTail)
{
    TempDir dir;
    Database db;
    loadanafile(db, dir.path());
    // Loading a missing file creates none: reading the path gives no bytes, and the state stays
    // all zeros.
    EXPECT_EQ(read_bytes(dir / "vemo.ana"), "");
    EXPECT_TRUE(db.ana_state == AnaRec {});

    golden::Bytes longer(1600);
    // The date is at 0 and rise_by_market[1] at 9 + 2 = 11; 51 'z' bytes follow the 1549-byte
    // record.
    longer.f64(0, 45000).i16(9 + 2, 40).fill(1549, 51, 'z');
    write_bytes(dir / "vemo.ana", longer.str());
    loadanafile(db, dir.path());
    EXPECT_EQ(db.ana_state.ana_date, 45000);
    EXPECT_EQ(db.ana_state.rise_by_market[1], 40);
    db.ana_state.ana_date = 45001;
    // The save overwrites the record in place: the file keeps its 1600 bytes and its tail, and
    // only the date differs in the head.
    saveanafile(db, dir.path());
    std::string after = read_bytes(dir / "vemo.ana");
    ASSERT_EQ(after.size(), 1600u);
    EXPECT_EQ(after.substr(1549), std::string(51, 'z'));
    golden::Bytes head(1549);
    head.f64(0, 45001).i16(11, 40);
    EXPECT_TRUE(golden::samebytes(after.substr(0, 1549), head.str(), "ana-longer"));
}

} // namespace market_stats_file_test
