// The day's append stopped at each of its file changes, or failing at each: after the next start's replay the
// folders are as before the run or as after an uninterrupted one, byte for byte, and the run repeated gives the
// bytes of the uninterrupted run.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/date.h"
#include "platform/file_transaction.h"
#include "support/change_faults.h"
#include "support/db_builder.h"
#include "support/kill_checks.h"
#include "support/temp_dir.h"
#include "update/kill_folders.h"
#include "update/market.h"

namespace day_append_kill_test {

using testing_support::DriverEnd;
using testing_support::DriverRun;
using testing_support::Fault;
using update_testing::copyfolder;
using update_testing::datevalue;
using update_testing::differing;
using update_testing::names;
using update_testing::nextstartsnapshot;
using update_testing::snapshot;
namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

std::string stockline(const std::string& code, const std::string& name, const std::string& volume = "1500",
    const std::string& listing = "1")
{
    return code + "," + listing + ",\"" + name + "\",20,21,19,20.5," + volume;
}

class DayAppendKillTest : public ::testing::Test {
protected:
    // A small market: 37 stored days, stocks A, C, M, OLD (delisted long ago, its record reusable) and Q. The day
    // lists two new codes (one takes OLD's record, which is then blanked in every price file), a change of
    // listing and a plain day.
    virtual int storeddays() const { return 37; }
    void SetUp() override
    {
        testing_support::DbBuilder builder;
        builder.days(storeddays(), platform::makedate(2024, 1, 1));
        builder.stock("A", "ALPHA");
        builder.stock("C", "ABC CORP");
        builder.stock("M", "MIKE").market(2).industry(30);
        builder.stock("OLD", "OLD CO").deleted(11, -1);
        builder.stock("Q", "QUEBEC");
        builder.write(model.path() / "data");
        fs::create_directories(model.path() / "backup");
        fs::create_directories(model.path() / "program");
        last_day = builder.date(storeddays());
        const double day = testing_support::weekdays(last_day + 1, 1)[0];
        update_testing::writeupdatefile(model.path() / "in" / "day.txt",
            { platform::formatdate8(day), stockline("NEW", "NEW CO"), stockline("ZZZ", "ZED"),
                stockline("A", "ALPHA", "100", "2"), stockline("Q", "QUEBEC") });
        before = snapshot(model.path());

        TempDir reference;
        copyfolder(model.path(), reference.path());
        const DriverRun run = drive(reference.path());
        ASSERT_EQ(run.end, DriverEnd::Finished) << run.output;
        after = snapshot(reference.path());
        ASSERT_NE(differing(before, after), std::vector<std::string> {});
    }
    using TempDir = testing_support::TempDir;
    void reset() const { copyfolder(model.path(), work.path()); }
    std::vector<std::string> args(const fs::path& root) const
    {
        return { root.string(), datevalue(last_day), (root / "in" / "day.txt").string() };
    }
    DriverRun drive(const fs::path& root, Fault fault = Fault::None, long at = 0) const
    {
        return testing_support::rundriver(PORUKANA_DAY_APPEND_KILL_DRIVER, args(root), root, fault, at);
    }
    // The next start: every folder of the run replayed and tidied by the start-up's own function.
    Files nextstart() const { return nextstartsnapshot(work.path()); }
    void killateverychange();

    TempDir model, work;
    double last_day = 0;
    Files before, after;
};

// The newest price file full: the day opens the next one, made and filled in place.
class NewPriceFileKillTest : public DayAppendKillTest {
protected:
    int storeddays() const override { return 100; }
};

void DayAppendKillTest::killateverychange()
{
    const testing_support::KilledRuns runs = testing_support::killateverychange(
        PORUKANA_DAY_APPEND_KILL_DRIVER, args(work.path()), work.path(), 5000, [&] { reset(); },
        [&] { return nextstart(); }, before, after);
    EXPECT_GT(runs.kills, 20);
    EXPECT_GT(runs.undone, 0);
}

} // namespace

TEST_F(DayAppendKillTest, AKillAtEveryChangeLeavesTheDayUndoneOrDoneAndTheRepeatDoesIt) { killateverychange(); }

TEST_F(NewPriceFileKillTest, AKillAtEveryChangeLeavesTheNewFileGoneOrWholeAndTheRepeatMakesIt) { killateverychange(); }

// Its own suite, so that the every-change runs of the two share no time limit.
class DayAppendFailTest : public DayAppendKillTest { };

TEST_F(DayAppendFailTest, AChangeThatFailsLeavesTheDataAsBeforeWithOneMessage)
{
    // The error file of the run goes to the program folder: the data and backup folders are compared.
    const int failed = testing_support::failateverychange(
        PORUKANA_DAY_APPEND_KILL_DRIVER, args(work.path()), work.path(), 5000, [&] { reset(); },
        [&] { return nextstart(); }, after, [&](long, const DriverRun&) { return before; }, "program/");
    EXPECT_GT(failed, 20);
}

} // namespace day_append_kill_test
