// The update with its per-stock CSV step stopped at each of its file changes, or failing at each: the CSV files stand
// or fall with the day's database work, so after the next start's replay every folder is as before the run or as
// after an uninterrupted one, byte for byte, and the run repeated gives the bytes of the uninterrupted run.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/date.h"
#include "platform/files.h"
#include "support/change_faults.h"
#include "support/db_builder.h"
#include "support/kill_checks.h"
#include "support/temp_dir.h"
#include "update/csv_files.h"
#include "update/kill_folders.h"
#include "update/market.h"

namespace update_csv_kill_test {

using testing_support::DriverEnd;
using testing_support::DriverRun;
using testing_support::Fault;
using update_testing::copyfolder;
using update_testing::datevalue;
using update_testing::names;
using update_testing::nextstartsnapshot;
using update_testing::snapshot;
namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

std::string stockline(const std::string& code, const std::string& name, const std::string& volume = "1500")
{
    return code + ",1,\"" + name + "\",20,21,19,20.5," + volume;
}

class UpdateCsvKillTest : public ::testing::Test {
protected:
    // Stocks A, C and Q with daily and weekly CSV files whose last rows are of the stored week's days; the day is
    // of the same week, so the weekly rows of A and C are merged (their files replaced) while the daily rows are
    // appended. NEW is a new listing (heading lines, a backup copy and the new-listing log); Q is untraded.
    void SetUp() override
    {
        testing_support::DbBuilder builder;
        builder.days(37, platform::makedate(2024, 1, 1));
        builder.stock("A", "ALPHA");
        builder.stock("C", "ABC CORP");
        builder.stock("Q", "QUEBEC");
        builder.write(model.path() / "data");
        fs::create_directories(model.path() / "backup");
        fs::create_directories(model.path() / "program");
        last_day = builder.date(37);
        const double day = again() ? last_day : testing_support::weekdays(last_day + 1, 1)[0];
        const std::string monday = platform::formatdate(builder.date(36));
        const std::string last = platform::formatdate(last_day);
        fs::create_directories(model.path() / "csv" / "day");
        fs::create_directories(model.path() / "csv" / "week");
        // The rows of the weeks before the stored one, when the files hold them: a row a day and a row a week.
        std::vector<std::string> earlier_days, earlier_weeks;
        if (earlier()) {
            for (int d = 1; d < 36; ++d) {
                const std::string date = platform::formatdate(builder.date(d));
                earlier_days.push_back(date + "," + std::to_string(d) + ".5,30,1,2,1000");
                if ((d - 1) % 5 == 0)
                    earlier_weeks.push_back(date + "," + std::to_string(d) + ".5,30,1,3,5000");
            }
        }
        for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>> {
                 { "A", "ALPHA" }, { "C", "ABC CORP" }, { "Q", "QUEBEC" } }) {
            const std::string heading = code + ",\"" + name + "\"";
            std::vector<std::string> days { heading, std::string(update::kCsvHeading) };
            std::vector<std::string> weeks = days;
            days.insert(days.end(), earlier_days.begin(), earlier_days.end());
            weeks.insert(weeks.end(), earlier_weeks.begin(), earlier_weeks.end());
            days.push_back(monday + ",10,11,9,10,100");
            if (earlier() && code == "C") {
                // C's files hold the day as the run puts it: not a byte of them changes.
                days.push_back(last + ",20,21,19,20.5,1500");
                weeks.push_back(monday + ",10,21,9,20.5,1600");
            } else if (earlier() && code == "A") {
                // A's last row is longer than the day's: its file is cut after the new row.
                days.push_back(last + ",10.125,12.125,8.125,11.125,200000");
                weeks.push_back(monday + ",10,12.125,8.125,11.125,200100");
            } else {
                days.push_back(last + ",10,12,8,11,200");
                weeks.push_back(monday + ",10,12,8,11,300");
            }
            platform::write_text_lines(model.path() / "csv" / "day" / (code + ".csv"), days);
            platform::write_text_lines(model.path() / "csv" / "week" / (code + ".csv"), weeks);
        }
        update_testing::writeupdatefile(model.path() / "in" / "day.txt",
            { platform::formatdate8(day), stockline("A", "ALPHA"), stockline("C", "ABC CORP"),
                stockline("NEW", "NEW CO"), stockline("Q", "QUEBEC", "0") });
        before = snapshot(model.path());

        TempDir reference;
        copyfolder(model.path(), reference.path());
        const DriverRun run = drive(reference.path());
        ASSERT_EQ(run.end, DriverEnd::Finished) << run.output;
        after = snapshot(reference.path());
        auto bytes = [](const Files& files, const std::string& name) {
            const auto it = files.find(name);
            return it == files.end() ? std::string("(absent)") : it->second;
        };
        for (const char* changed : { "csv/day/A.csv", "csv/week/A.csv", "csv/day/NEW.csv", "csv/week/NEW.csv" })
            EXPECT_NE(bytes(before, changed), bytes(after, changed)) << changed;
        if (earlier()) {
            for (const char* same : { "csv/day/C.csv", "csv/week/C.csv" })
                EXPECT_EQ(bytes(before, same), bytes(after, same)) << same;
        }
    }
    // The stored day again instead of the next: every file already reaches it, so each has its rows from the day's
    // (or its week's) on made again.
    virtual bool again() const { return false; }
    // The files hold seven weeks of rows before the stored week's, and C's already the day's row and its week's.
    virtual bool earlier() const { return false; }
    using TempDir = testing_support::TempDir;
    void reset() const { copyfolder(model.path(), work.path()); }
    std::vector<std::string> args(const fs::path& root) const
    {
        return { root.string(), datevalue(last_day), (root / "in" / "day.txt").string(), "csv" };
    }
    DriverRun drive(const fs::path& root, Fault fault = Fault::None, long at = 0) const
    {
        return testing_support::rundriver(PORUKANA_DAY_APPEND_KILL_DRIVER, args(root), root, fault, at);
    }

    TempDir model, work;
    double last_day = 0;
    Files before, after;
};

} // namespace

TEST_F(UpdateCsvKillTest, AKillAtEveryChangeLeavesTheCsvFilesWithTheDayUndoneOrDone)
{
    const testing_support::KilledRuns runs = testing_support::killateverychange(
        PORUKANA_DAY_APPEND_KILL_DRIVER, args(work.path()), work.path(), 5000, [&] { reset(); },
        [&] { return nextstartsnapshot(work.path()); }, before, after);
    EXPECT_GT(runs.kills, 20);
    EXPECT_GT(runs.undone, 0);
}

// The stored day again: the daily and weekly files of A, C and Q already reach it and have their last rows made
// again in place, the old bytes of a pass's files journalled in one write.
class UpdateCsvAgainKillTest : public UpdateCsvKillTest {
protected:
    bool again() const override { return true; }
};

TEST_F(UpdateCsvAgainKillTest, AKillAtEveryChangeOfTheDayAgainLeavesTheCsvFilesUndoneOrDone)
{
    const testing_support::KilledRuns runs = testing_support::killateverychange(
        PORUKANA_DAY_APPEND_KILL_DRIVER, args(work.path()), work.path(), 5000, [&] { reset(); },
        [&] { return nextstartsnapshot(work.path()); }, before, after);
    EXPECT_GT(runs.kills, 20);
    EXPECT_GT(runs.undone, 0);
}

// The same with weeks of rows before the day's week: each file keeps its earlier rows as they are and has only its
// last rows written (A's cut shorter, Q's too, as its untraded day repeats its prices without a volume), C's not
// a byte.
class UpdateCsvTailKillTest : public UpdateCsvKillTest {
protected:
    bool again() const override { return true; }
    bool earlier() const override { return true; }
};

TEST_F(UpdateCsvTailKillTest, AKillAtEveryChangeOfTheLastRowsLeavesTheCsvFilesUndoneOrDone)
{
    const testing_support::KilledRuns runs = testing_support::killateverychange(
        PORUKANA_DAY_APPEND_KILL_DRIVER, args(work.path()), work.path(), 5000, [&] { reset(); },
        [&] { return nextstartsnapshot(work.path()); }, before, after);
    EXPECT_GT(runs.kills, 20);
    EXPECT_GT(runs.undone, 0);
}

TEST_F(UpdateCsvTailKillTest, AChangeOfTheLastRowsThatFailsLeavesTheCsvFilesAsBefore)
{
    const int failed = testing_support::failateverychange(
        PORUKANA_DAY_APPEND_KILL_DRIVER, args(work.path()), work.path(), 5000, [&] { reset(); },
        [&] { return nextstartsnapshot(work.path()); }, after, [&](long, const DriverRun&) { return before; },
        "program/");
    EXPECT_GT(failed, 20);
}

// Its own suite, so that the every-change runs of the two share no time limit.
class UpdateCsvFailTest : public UpdateCsvKillTest { };

TEST_F(UpdateCsvFailTest, AChangeThatFailsLeavesTheCsvFilesAndTheDataAsBefore)
{
    // The error file of the run goes to the program folder: the other folders are compared.
    const int failed = testing_support::failateverychange(
        PORUKANA_DAY_APPEND_KILL_DRIVER, args(work.path()), work.path(), 5000, [&] { reset(); },
        [&] { return nextstartsnapshot(work.path()); }, after, [&](long, const DriverRun&) { return before; },
        "program/");
    EXPECT_GT(failed, 20);
}

} // namespace update_csv_kill_test
