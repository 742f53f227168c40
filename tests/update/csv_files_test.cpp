// The per-stock CSV price files: a week of days against golden files, new listings and their log, the lines that
// write nothing, and the last line read from a file's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "platform/date.h"
#include "platform/files.h"
#include "store/golden.h"
#include "support/fixed_clock.h"
#include "update/csv_files.h"
#include "update/market.h"
#include "update/update_run.h"

namespace csv_files_test {

using namespace update;
using namespace update_testing;
using platform::makedate;
using testing_support::read_bytes;

namespace {

// Reads the expected bytes of a golden file from the update folder of the test fixtures.
std::string fixture(const std::string& name) { return read_bytes(fs::path(PORUKANA_FIXTURES_DIR) / "update" / name); }

// Same market and folders as in the days test, but apply here runs every step of programsteps and
// sets choices to true, false, false, false.
class CsvFilesTest : public ::testing::Test {
protected:
    CsvFilesTest()
    {
        builder.days(5, makedate(2024, 1, 1));
        builder.stock("A", "ALPHA");
        market.emplace(builder);
        paths.csvday_dir = *market / "day";
        paths.csvweek_dir = *market / "week";
        paths.systemsave_dir = *market / "save";
    }
    FileReport apply(double date, std::vector<std::string> stocks)
    {
        std::vector<std::string> lines { platform::formatdate8(date) };
        lines.insert(lines.end(), stocks.begin(), stocks.end());
        fs::path p = *market / "in" / "day.txt";
        writeupdatefile(p, lines);
        UpdateContext ctx { market->db, market->options, paths, choices, state, prompter, clock, {}, builder.date(5),
            0 };
        UpdateRun run(ctx, programsteps());
        return run.updatefromfile(p);
    }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    UpdatePaths paths;
    UpdateChoices choices { true, false, false, false };
    UpdateState state;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
};

TEST_F(CsvFilesTest, MondayToFridayGiveOneWeeklyRowAndTheNextMondayStartsAnother)
{
    const struct {
        double date;
        std::vector<std::string> lines;
    } days[] = {
        { makedate(2024, 1, 8), { "AAA,1,\"AAA CORP\",10,12,9,11,1000", "NEWB,1,\"NEW B\",5,5,5,5,0" } },
        { makedate(2024, 1, 9), { "AAA,1,\"AAA CORP\",11,13,10,12,2000" } },
        { makedate(2024, 1, 10), { "AAA,1,\"AAA CORP\",12,15,11,14,1500" } },
        { makedate(2024, 1, 11), { "AAA,1,\"AAA CORP\",13,16,7,15,0" } },
        { makedate(2024, 1, 12), { "AAA,1,\"AAA CORP\",14,14,8,13,500" } },
        { makedate(2024, 1, 15), { "AAA,1,\"AAA CORP\",0,0,0,0,-" } },
    };
    // Each date is a run of its own. ASSERT stops at the first failing day, so later checks never
    // see files that are only partly built.
    for (const auto& d : days) {
        const FileReport r = apply(d.date, d.lines);
        ASSERT_EQ(r.outcome, Outcome::Applied) << platform::formatdate(d.date) << ": " << r.error;
    }
    // Both files are compared byte for byte: the daily file with six rows, and the weekly file
    // where Monday the 15th starts a second row.
    EXPECT_TRUE(golden::samebytes(
        read_bytes(paths.csvday_dir / "AAA.csv"), fixture("week_of_days_daily.csv"), "week_of_days_daily"));
    EXPECT_TRUE(golden::samebytes(
        read_bytes(paths.csvweek_dir / "AAA.csv"), fixture("week_of_days_weekly.csv"), "week_of_days_weekly"));
    // The untraded new listing leaves no file but is logged; the log lands in the daily folder.
    EXPECT_FALSE(fs::exists(paths.csvday_dir / "NEWB.csv"));
    EXPECT_FALSE(fs::exists(paths.csvweek_dir / "NEWB.csv"));
    EXPECT_TRUE(golden::samebytes(read_bytes(paths.csvday_dir / "K20240108.LOG"), fixture("week_of_days_K20240108.LOG"),
        "week_of_days_K20240108"));
    // The log is checked for in the current folder too, so a log written only there would fail the
    // test.
    EXPECT_FALSE(fs::exists(fs::current_path() / "K20240108.LOG"));
    EXPECT_FALSE(fs::exists(paths.csvday_dir / "K20240109.LOG")) << "a run without new stocks writes no log";
    EXPECT_EQ(prompter.texts(), std::vector<std::string> {});
}

TEST_F(CsvFilesTest, LinesThatCannotBeWrittenWriteNothingAndAreListedOnce)
{
    // The daily folder has to exist before HDR.csv can be written into it.
    fs::create_directories(paths.csvday_dir);
    // A daily file whose last line is its heading: an untraded day has no prices to copy.
    platform::write_text_lines(paths.csvday_dir / "HDR.csv", { "HDR,\"HDR\"", std::string(kCsvHeading) });
    // The whole market root is snapshotted, so a file written anywhere, even outside the CSV
    // folders, shows up in differing.
    const auto before = snapshot(market->root.path());
    const std::vector<std::string> bad {
        "..\\x,1,\"UP\",1,2,1,2,100",
        "A/B,1,\"SLASH\",1,2,1,2,100",
        "HDR,1,\"HDR\",1,2,1,2,0",
        "SHORT,1,\"SHORT\",1,2,1",
    };
    const FileReport r = apply(makedate(2024, 1, 8), bad);
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    // The only change is the update file that apply itself writes.
    EXPECT_EQ(differing(before, snapshot(market->root.path())), (std::vector<std::string> { "in/day.txt" }));
    // All four lines appear in a single message, not one message for each line.
    ASSERT_EQ(prompter.texts().size(), 1u);
    for (const std::string& line : bad)
        EXPECT_NE(prompter.texts()[0].find(line), std::string::npos) << line;
    EXPECT_EQ(r.csv_unwritten_lines, bad);
    EXPECT_EQ(r.skipped_lines, std::vector<std::string> {}) << "the database step was not run";
}

TEST_F(CsvFilesTest, ABadDateLineRefusesTheFileBeforeTheFirstPass)
{
    // The bad date line comes after a good stock line, so the refusal has to come before that
    // stock is written.
    const FileReport r = apply(makedate(2024, 1, 8), { "AAA,1,\"AAA CORP\",10,12,9,11,1000", "2024x109" });
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.step, ErrorStep::Csv);
    EXPECT_FALSE(fs::exists(paths.csvday_dir / "AAA.csv"));
    EXPECT_FALSE(fs::exists(paths.csvweek_dir / "AAA.csv"));
}

TEST_F(CsvFilesTest, AFullDiskFailsTheFileAndTheRunSaysSo)
{
    // A full disk used to leave the daily file short while the file was reported as applied. A daily file that is
    // no regular file (here a link to a full device) now fails the file before the first write, when the day's
    // transaction journals it; the kill tests fail each of the step's writes as a full disk does.
    fs::create_directories(paths.csvday_dir);
    const fs::path daily = paths.csvday_dir / "AAA.csv";
    // The daily file is a link to a device, not a regular file.
    fs::create_symlink("/dev/full", daily);
    const FileReport r = apply(makedate(2024, 1, 8), { "AAA,1,\"AAA CORP\",10,12,9,11,1000" });
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.step, ErrorStep::Csv);
    // The expected error text is the failing path followed by the system's not_supported message
    // in brackets.
    const std::string why = "ファイル操作に失敗しました：" + daily.string() + "（"
        + std::make_error_code(std::errc::not_supported).message() + "）";
    EXPECT_EQ(r.error, why);
    // The error log is in the program folder, and the single message names its path.
    const fs::path log = market->options.program_dir / kUpdateErrorFile;
    EXPECT_EQ(prompter.texts(),
        std::vector<std::string> { "株価更新中のエラー情報が" + log.string() + "に出力されています。" });
    const auto lines = platform::read_text_lines(log);
    ASSERT_TRUE(lines.has_value());
    EXPECT_NE(std::find(lines->begin(), lines->end(), "エラー文字列：" + why), lines->end());
}

TEST(CsvLastLineTest, TheLastLineIsFoundInShortAndLongFiles)
{
    testing_support::TempDir dir;
    const fs::path p = dir.path() / "x.csv";
    // At 2000 bytes, the last line is longer than the tail that lastline reads first.
    const std::string long_line(2000, 'x');
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::string> last;
    } cases[] = {
        { "empty", "", std::nullopt },
        { "one line without its end", "abc", "abc" },
        { "two lines", "a,b\r\nc,d\r\n", "c,d" },
        { "a long file", std::string(3000, 'y') + "\r\n2024/01/05,1,2,3,4,5\r\n", "2024/01/05,1,2,3,4,5" },
        { "a last line longer than the tail", "head\r\n" + long_line + "\r\n", long_line },
    };
    for (const auto& c : cases) {
        testing_support::write_bytes(p, c.bytes);
        // Each case overwrites the same file, so nothing from the previous case is left in it.
        EXPECT_EQ(lastline(p), c.last) << c.name;
    }
    // A missing file gives nullopt, just as an empty one does.
    EXPECT_EQ(lastline(dir.path() / "missing.csv"), std::nullopt);
}

} // namespace

} // namespace csv_files_test
