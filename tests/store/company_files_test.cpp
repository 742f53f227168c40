// The company data files: field offsets, the blank spare entry, reloads, missing and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "golden.h"
#include "store/company_files.h"
#include "store/file_support.h"
#include "support/temp_dir.h"

namespace company_files_test {

using namespace store;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace {

const char* const kCodes[] = { "AAPL", "IBM", "MSFT", "^DJI" };

// A "vemo.fin" image: header count, then `entries` records whose value k (0..8) of entry i is i*100+k.
std::string finimage(int count, int entries)
{
    golden::Bytes b(80 * (static_cast<std::size_t>(entries) + 1));
    b.i16(0, static_cast<std::int16_t>(count)).text(2, 4, "abcd");
    for (int i = 1; i <= entries; ++i) {
        std::size_t o = 80 * static_cast<std::size_t>(i);
        b.text(o, 8, kCodes[i - 1]);
        for (int k = 0; k < 9; ++k)
            b.cy(o + 8 + 8 * static_cast<std::size_t>(k), (i * 100 + k) * 10000LL + 5);
    }
    return b.str();
}

// A "vemo.acc" image: array k, period p of entry i holds i*10000 + k*10 + p (dates in arrays 0 and 1).
std::string accimage(int count, int entries)
{
    golden::Bytes b(1448 * (static_cast<std::size_t>(entries) + 1));
    b.i16(0, static_cast<std::int16_t>(count));
    for (int i = 1; i <= entries; ++i) {
        std::size_t o = 1448 * static_cast<std::size_t>(i);
        b.text(o, 8, kCodes[i - 1]);
        for (int k = 0; k < 30; ++k)
            for (int p = 0; p < 6; ++p) {
                std::size_t at = o + 8 + 48 * static_cast<std::size_t>(k) + 8 * static_cast<std::size_t>(p);
                int v = i * 10000 + k * 10 + p;
                if (k < 2)
                    b.f64(at, v);
                else
                    b.cy(at, v * 10000LL);
            }
    }
    return b.str();
}

} // namespace

TEST(CompanyFiles, MissingFilesAreCreatedEmptyAndFindNothing)
{
    TempDir dir;
    Database db;
    loadfinfile(db, dir.path());
    loadaccfile(db, dir.path());
    EXPECT_EQ(read_bytes(dir / "vemo.fin"), "");
    EXPECT_EQ(read_bytes(dir / "vemo.acc"), "");
    EXPECT_EQ(db.fin_header.count, 0);
    EXPECT_EQ(db.acc_header.count, 0);
    EXPECT_TRUE(db.fin_table.empty());
    EXPECT_TRUE(db.acc_table.empty());
}

TEST(CompanyFiles, IndicatorsLoadInOrderWithABlankSpareEntry)
{
    TempDir dir;
    std::string image = finimage(3, 3);
    write_bytes(dir / "vemo.fin", image);
    Database db;
    loadfinfile(db, dir.path());
    ASSERT_EQ(db.fin_table.size(), 5u);
    EXPECT_EQ(db.fin_header.count, 3);
    const FinRec& ibm = db.fin_table[2];
    EXPECT_EQ(ibm.code, "IBM");
    const Currency FinRec::*members[] = { &FinRec::shares_outstanding, &FinRec::dividend_per_share,
        &FinRec::earnings_per_share, &FinRec::equity_per_share, &FinRec::equity_ratio, &FinRec::return_on_equity,
        &FinRec::return_on_assets, &FinRec::fiscal_month, &FinRec::unit_shares };
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(ibm.*members[k], Currency::from_raw((200 + k) * 10000LL + 5)) << "value " << k;
    EXPECT_EQ(db.fin_table[4], FinRec {});
    // The record forms give the file's bytes back, so a builder writes the same layout.
    std::string again = encodefinheader(db.fin_header).bytes();
    for (int i = 1; i <= 3; ++i)
        again += encodefinrec(db.fin_table[static_cast<std::size_t>(i)]).bytes();
    EXPECT_TRUE(golden::samebytes(again, image, "fin-records"));
}

// An entry written into a record of another length fills what fits of its 80-byte form and leaves the rest of the
// record as it was; a value cut by the record's end keeps its first bytes.
TEST(CompanyFiles, AnIndicatorEntryFillsWhatFitsOfAnyRecord)
{
    FinRec e;
    e.code = "BRK.B";
    Currency FinRec::*members[] = { &FinRec::shares_outstanding, &FinRec::dividend_per_share,
        &FinRec::earnings_per_share, &FinRec::equity_per_share, &FinRec::equity_ratio, &FinRec::return_on_equity,
        &FinRec::return_on_assets, &FinRec::fiscal_month, &FinRec::unit_shares };
    golden::Bytes whole(80);
    whole.text(0, 8, "BRK.B   ");
    for (int k = 0; k < 9; ++k) {
        // Every byte of each value differs, so a value stored at a wrong place or cut wrongly shows.
        const std::int64_t raw = static_cast<std::int64_t>(0x0102030405060708ULL * static_cast<std::uint64_t>(k + 1))
            * (k % 2 == 0 ? 1 : -1);
        e.*members[k] = Currency::from_raw(raw);
        whole.cy(8 + 8 * static_cast<std::size_t>(k), raw);
    }
    const std::string image = whole.str();
    for (const std::size_t length : { 0, 3, 8, 12, 16, 43, 79, 80, 81, 96 }) {
        platform::Record r(length);
        r.bytes().assign(length, '\xee');
        encodefinrec(e, r);
        const std::size_t filled = std::min<std::size_t>(length, 80);
        EXPECT_EQ(r.bytes(), image.substr(0, filled) + std::string(length - filled, '\xee')) << "length " << length;
    }
    EXPECT_TRUE(golden::samebytes(encodefinrec(e).bytes(), image, "fin-record"));
}

TEST(CompanyFiles, StatementsKeepEveryArrayAndPeriod)
{
    TempDir dir;
    std::string image = accimage(2, 2);
    write_bytes(dir / "vemo.acc", image);
    Database db;
    loadaccfile(db, dir.path());
    ASSERT_EQ(db.acc_table.size(), 4u);
    const AccRec& second = db.acc_table[2];
    EXPECT_EQ(second.code, "IBM");
    EXPECT_EQ(second.closing_dates[0][0], 20000.0);
    EXPECT_EQ(second.closing_dates[1][3], 20013.0);
    EXPECT_EQ(second.items[2][0], Currency(20020));
    EXPECT_EQ(second.items[14][2], Currency(20142));
    EXPECT_EQ(second.items[29][5], Currency(20295)); // periods 4 and 5 load as they are
    EXPECT_EQ(db.acc_table[3], AccRec {});
    std::string again = encodeaccheader(db.acc_header).bytes();
    for (int i = 1; i <= 2; ++i)
        again += encodeaccrec(db.acc_table[static_cast<std::size_t>(i)]).bytes();
    EXPECT_TRUE(golden::samebytes(again, image, "acc-records"));
}

TEST(CompanyFiles, ReloadReplacesTheTableUnlessTheCountIsZero)
{
    TempDir dir;
    Database db;
    write_bytes(dir / "vemo.fin", finimage(4, 4));
    loadfinfile(db, dir.path());
    ASSERT_EQ(db.fin_table.size(), 6u);
    write_bytes(dir / "vemo.fin", finimage(2, 2));
    loadfinfile(db, dir.path());
    ASSERT_EQ(db.fin_table.size(), 4u);
    EXPECT_EQ(db.fin_table[3], FinRec {});
    write_bytes(dir / "vemo.fin", finimage(0, 3));
    loadfinfile(db, dir.path());
    EXPECT_EQ(db.fin_header.count, 0);
    ASSERT_EQ(db.fin_table.size(), 4u);
    EXPECT_EQ(db.fin_table[2].code, "IBM");
}

TEST(CompanyFiles, ACountPastTheEntriesKeepsTheEntriesHeld)
{
    // An empty table would later be saved back over the file: the entries it holds are kept.
    struct Case {
        const char* name;
        bool fin;
        std::string image;
        int held;
    } cases[] = {
        { "indicators naming more than held", true, finimage(4, 2), 2 },
        { "indicators with a negative count", true, finimage(-1, 2), 2 },
        { "statements naming more than held", false, accimage(3, 1), 1 },
        { "statements with a negative count", false, accimage(-7, 1), 1 },
    };
    for (const auto& c : cases) {
        TempDir dir;
        Database db;
        write_bytes(dir / (c.fin ? "vemo.fin" : "vemo.acc"), c.image);
        EXPECT_FALSE(c.fin ? loadfinfile(db, dir.path()) : loadaccfile(db, dir.path())) << c.name;
        EXPECT_EQ(c.fin ? db.fin_header.count : db.acc_header.count, c.held) << c.name;
        EXPECT_EQ(c.fin ? db.fin_table.size() : db.acc_table.size(), static_cast<std::size_t>(c.held) + 2) << c.name;
        EXPECT_EQ(read_bytes(dir / (c.fin ? "vemo.fin" : "vemo.acc")), c.image) << c.name;
    }
    TempDir whole;
    Database db;
    write_bytes(whole / "vemo.fin", finimage(2, 2));
    EXPECT_TRUE(loadfinfile(db, whole.path()));
}

} // namespace company_files_test
