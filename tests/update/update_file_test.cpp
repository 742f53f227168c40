// The Stockdat format: the date line, saved file names, the first line, and moving a file without losing it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "config/index_codes.h"
#include "platform/date.h"
#include "platform/files.h"
#include "support/killed_write.h"
#include "support/temp_dir.h"
#include "update/update_file.h"

namespace update_file_test {

using namespace update;
using platform::makedate;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace fs = std::filesystem;

// Each case goes through datelinedate, and a missing value is compared as 0, so only a real
// calendar date in exactly eight digits passes: 20240229 is a date as 2024 is a leap year, while
// 20230229, month 13, day 00, seven or nine digits or a trailing blank give none.
TEST(StockdatFormat, OnlyARealYyyymmddDateIsADateLine)
{
    struct Case {
        const char* line;
        double date; // 0: not a date line
    } cases[] = {
        { "20240105", makedate(2024, 1, 5) },
        { "20240229", makedate(2024, 2, 29) },
        { "20230229", 0 },
        { "20241305", 0 },
        { "20240100", 0 },
        { "2024015", 0 },
        { "202401050", 0 },
        { "20240105 ", 0 },
        { "2024/1/5", 0 },
        { "+2024010", 0 },
        { "IBM,1,\"INTL\",1,1,1,1,5", 0 },
        { "", 0 },
    };
    for (const auto& c : cases) {
        std::optional<double> d = datelinedate(c.line);
        EXPECT_EQ(d.value_or(0), c.date) << "\"" << c.line << "\"";
    }
    // The saved name is K, then the eight-digit date line as given, then .txt.
    EXPECT_EQ(kfilename("20240105"), "K20240105.txt");
}

// isdateline counts characters, not bytes: eight full-width digits of three bytes, or eight
// characters of four bytes (32 bytes), still make a date line, while seven or nine characters do
// not.
TEST(StockdatFormat, ADateLinesPlaceIsALineOfEightCharacters)
{
    const std::string four_bytes = "\xF0\x9F\x93\x85"; // a character of four bytes in UTF-8
    std::string eight_wide;
    for (int i = 0; i < 8; ++i)
        eight_wide += four_bytes;
    const struct {
        std::string line;
        bool date;
    } cases[] = {
        { "20240105", true },
        { "２０２４０１０５", true }, // eight characters of three bytes
        { eight_wide, true }, // 32 bytes, the longest a date line can be
        { eight_wide + "1", false },
        { "2024010", false },
        { "202401051", false },
        { "", false },
        { "AAPL,1,\"A\",\"B\",\"ｴｰ\",10,1,0", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isdateline(c.line), c.date) << c.line;
}

// Both the six-digit and the eight-digit date after an uppercase K mark a saved update file; month
// 13, a short date, a lowercase k or letters in place of the date do not.
TEST(StockdatFormat, SavedUpdateFilesAreKnownByBothDateForms)
{
    struct Case {
        const char* name;
        bool saved;
    } cases[] = {
        { "K240105.txt", true },
        { "K20240105.txt", true },
        { "K991231.txt", true },
        { "K241305.txt", false },
        { "K2401.txt", false },
        { "k240105.txt", false },
        { "KABC.txt", false },
        { "YahooHtm.txt", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(issavedupdatefile(c.name), c.saved) << c.name;
}

// Codes and no-trade marks match exactly: a lowercase code, a leading or trailing blank, or "0.0"
// instead of "0" are not recognised.
TEST(StockdatFormat, IndexCodesAndNoTradeMarksAreExact)
{
    EXPECT_TRUE(config::isindexcode("^DJI"));
    EXPECT_TRUE(config::isindexcode("^GSPC"));
    EXPECT_TRUE(config::isindexcode("^IXIC"));
    EXPECT_FALSE(config::isindexcode("^dji"));
    EXPECT_FALSE(config::isindexcode("^DJI "));
    EXPECT_TRUE(isnotrade("-"));
    EXPECT_TRUE(isnotrade("0"));
    EXPECT_FALSE(isnotrade("0.0"));
    EXPECT_FALSE(isnotrade(" -"));
    EXPECT_FALSE(isnotrade(""));
}

// A CR LF, a lone LF or a lone CR each ends the first line; a file without a line end gives all
// its text, and an empty file gives an empty line rather than no value.
TEST(StockdatFormat, TheFirstLineIsReadWithoutItsLineEnd)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::string line;
    } cases[] = {
        { "CR LF", "20240105\r\nA,1\r\n", "20240105" },
        { "LF", "20240105\nA,1\n", "20240105" },
        { "CR", "20240105\rA,1", "20240105" },
        { "no line end", "20240105", "20240105" },
        { "empty", "", "" },
    };
    for (const auto& c : cases) {
        write_bytes(dir / "f.txt", c.bytes);
        EXPECT_EQ(readfirstline(dir / "f.txt").value_or("(none)"), c.line) << c.name;
    }
    EXPECT_FALSE(readfirstline(dir / "missing.txt"));
    EXPECT_FALSE(readfirstline(dir.path())) << "a folder is no update file";
}

// samefile matches paths that reach one file through a symlinked folder or a "." part; a missing
// file in the same folder reached both ways still matches, while two names in one folder do not.
TEST(SavingUpdateFiles, TheSameFileIsKnownThroughAnyPath)
{
    TempDir dir;
    write_bytes(dir / "save" / "K20240105.txt", "x");
    fs::create_directory_symlink(dir / "save", dir / "link");
    EXPECT_TRUE(samefile(dir / "save" / "K20240105.txt", dir / "link" / "K20240105.txt"));
    EXPECT_TRUE(samefile(dir / "save" / "K20240105.txt", dir / "save" / "." / "K20240105.txt"));
    EXPECT_TRUE(samefile(dir / "save" / "missing.txt", dir / "link" / "missing.txt"));
    EXPECT_FALSE(samefile(dir / "save" / "K20240105.txt", dir / "save" / "K20240108.txt"));
}

TEST(SavingUpdateFiles, AMoveToAnotherFileSystemCopiesBeforeItRemoves)
{
    TempDir dir;
    const fs::path shm = "/dev/shm";
    struct stat here {
    }, there {};
    // The move only crosses devices when /dev/shm has a different st_dev from the temporary
    // folder; on one file system the test has nothing to show and is skipped.
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat(shm.c_str(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    TempDir target(shm);
    write_bytes(dir / "YahooHtm.txt", "20240105\r\nA,1\r\n");
    write_bytes(target.path() / "K20240105.txt", "an older copy");
    movefile(dir / "YahooHtm.txt", target.path() / "K20240105.txt");
    EXPECT_FALSE(fs::exists(dir / "YahooHtm.txt"));
    EXPECT_EQ(read_bytes(target.path() / "K20240105.txt"), "20240105\r\nA,1\r\n");
    // One entry in the target folder shows the older copy was replaced and no temporary file
    // stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.path()), fs::directory_iterator()), 1);
}

TEST(SavingUpdateFiles, ACopyKilledAtAnyPointNeverLosesTheUpdateFile)
{
    TempDir dir;
    std::string bytes = "20240105\r\n";
    // About 2000 lines make a file of tens of kilobytes, so the copy needs many writes and can be
    // killed more than once.
    for (int i = 0; i < 2000; ++i)
        bytes += "S" + std::to_string(i) + ",1,\"STOCK\",10,11,9,10.5,1200\r\n";
    write_bytes(dir / "in" / "YahooHtm.txt", bytes);
    write_bytes(dir / "save" / "K20240105.txt", "an older copy");
    // After each killed copy the source must be whole and the target still the older copy; the
    // temporary files the killed copy left are removed so the next attempt starts from the same
    // folder.
    int kills = testing_support::killateverywrite(
        16384, 4 * bytes.size(), [&] { copythenremove(dir / "in" / "YahooHtm.txt", dir / "save" / "K20240105.txt"); },
        [&](std::uint64_t limit) {
            EXPECT_EQ(read_bytes(dir / "in" / "YahooHtm.txt"), bytes) << limit;
            EXPECT_EQ(read_bytes(dir / "save" / "K20240105.txt"), "an older copy") << limit;
            platform::remove_temporary_files(dir / "save");
        });
    EXPECT_GT(kills, 1);
    // The last, unkilled copy completes the move: the source is gone and the target holds its
    // bytes.
    EXPECT_FALSE(fs::exists(dir / "in" / "YahooHtm.txt"));
    EXPECT_EQ(read_bytes(dir / "save" / "K20240105.txt"), bytes);
}

} // namespace update_file_test
