// The trend-line writers: a stock's record of vemo.lin byte for byte, and what a failed write leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "golden.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/trend_lines.h"
#include "support/killed_write.h"
#include "support/temp_dir.h"

namespace trend_lines_test {

using namespace store;
using platform::Currency;
using testing_support::read_bytes;
using testing_support::TempDir;

namespace {

// Line i: from day 45000 + i at i + 0.5 to day 45100 + i at 2i + 0.25.
TrendLine line(int i)
{
    return { 45000.0 + i, Currency::from_double(i + 0.5), 45100.0 + i, Currency::from_double(2 * i + 0.25) };
}

std::vector<TrendLine> lines(int n)
{
    std::vector<TrendLine> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(line(i));
    return out;
}

// Record 2 of a file whose records 1 and 3 are filled with 0x5A: entries from line `first` to `last`, zeros
// after them.
std::string image(int first, int last)
{
    golden::Bytes b(3 * kTrendRecordLength);
    b.fill(0, kTrendRecordLength, 0x5A).fill(2 * kTrendRecordLength, kTrendRecordLength, 0x5A);
    std::size_t o = kTrendRecordLength;
    for (int i = first; i <= last; ++i, o += kTrendEntryLength)
        b.f64(o, 45000.0 + i)
            .cy(o + 8, static_cast<std::int64_t>(i) * 10000 + 5000)
            .f64(o + 16, 45100.0 + i)
            .cy(o + 24, static_cast<std::int64_t>(2 * i) * 10000 + 2500);
    return b.str();
}

void prefill(const std::filesystem::path& file)
{
    testing_support::write_bytes(file,
        std::string(kTrendRecordLength, '\x5A') + std::string(kTrendRecordLength, '\x11')
            + std::string(kTrendRecordLength, '\x5A'));
}

} // namespace

// A list is written as its ten newest lines, oldest first, in the stock's record alone; the rest of the record
// is zeros, and the list in memory becomes what the record holds.
TEST(TrendLineWriter, TheRecordHoldsTheTenNewestLines)
{
    struct Case {
        const char* name;
        int count;
        int first, last; // the lines in the record
    };
    for (Case k : { Case { "twelve lines", 12, 3, 12 }, Case { "three lines", 3, 1, 3 }, Case { "none", 0, 1, 0 },
             Case { "ten lines", 10, 1, 10 } }) {
        TempDir dir;
        prefill(dir / "vemo.lin");
        Database db;
        savetrendline(db, dir.path(), 2, lines(k.count));
        EXPECT_TRUE(golden::samebytes(read_bytes(dir / "vemo.lin"), image(k.first, k.last), "vemo-lin-record"))
            << k.name;
        EXPECT_EQ(db.trend_line_count, k.last - k.first + 1) << k.name;
        ASSERT_EQ(db.trend_lines.size(), 11u) << k.name;
        if (k.count > 0) {
            EXPECT_EQ(db.trend_lines[1].start_date, 45000.0 + k.first) << k.name;
        }
        EXPECT_EQ(db.second_trend_line_count, 0) << k.name;

        Database second;
        savesecondtrendline(second, dir.path(), 2, lines(k.count));
        EXPECT_EQ(second.second_trend_line_count, k.last - k.first + 1) << k.name;
        EXPECT_EQ(second.trend_line_count, 0) << k.name;
        loadtrendlinessecond(second, dir.path(), 2);
        EXPECT_EQ(second.second_trend_line_count, k.last - k.first + 1) << k.name;
    }
}

// A missing file is created with the record at its place; records before it read as empty.
TEST(TrendLineWriter, AMissingFileIsCreated)
{
    TempDir dir;
    Database db;
    savetrendline(db, dir.path(), 3, lines(2));
    EXPECT_EQ(std::filesystem::file_size(dir / "vemo.lin"), 3 * kTrendRecordLength);
    Database reread;
    loadtrendlines(reread, dir.path(), 3);
    EXPECT_EQ(reread.trend_line_count, 2);
    EXPECT_EQ(reread.trend_lines[2].end_price, Currency::from_double(4.25));
    loadtrendlines(reread, dir.path(), 1);
    EXPECT_EQ(reread.trend_line_count, 0);
}

// A file that cannot be opened, a write that fails, and a stock without a record: the call throws and leaves the
// list in memory, and the file, as they were.
TEST(TrendLineWriter, AFailedWriteLeavesMemoryAndFileAsTheyWere)
{
    {
        TempDir dir;
        std::filesystem::create_directory(dir / "vemo.lin");
        Database db;
        db.trend_lines = { TrendLine {}, line(7) };
        db.trend_line_count = 1;
        EXPECT_THROW(savetrendline(db, dir.path(), 1, lines(3)), std::runtime_error);
        EXPECT_EQ(db.trend_line_count, 1);
        EXPECT_EQ(db.trend_lines.size(), 2u);
        EXPECT_THROW(savetrendline(db, dir.path(), 0, lines(3)), std::runtime_error);
        EXPECT_EQ(db.trend_line_count, 1);
    }
    {
        TempDir dir;
        prefill(dir / "vemo.lin");
        const std::string before = read_bytes(dir / "vemo.lin");
        // The file may not grow: writing record 4 past its end fails.
        Database db;
        db.trend_lines = { TrendLine {}, line(7) };
        db.trend_line_count = 1;
        bool unchanged = testing_support::failedwrite(
            before.size(), [&] { savetrendline(db, dir.path(), 4, lines(3)); },
            [&] { return db.trend_line_count == 1 && db.trend_lines.size() == 2u; });
        EXPECT_TRUE(unchanged) << "the write did not fail, or it changed the list";
        EXPECT_EQ(read_bytes(dir / "vemo.lin"), before);
    }
}

} // namespace trend_lines_test
