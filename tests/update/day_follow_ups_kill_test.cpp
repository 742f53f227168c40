// A day with all its follow-ups (the delisted check, the trade-file reload, the ranking and its history rotation),
// appended or rewritten through the update driver, stopped at each of its file changes or failing at each: after
// the next start's replay every folder is as before the run or as after an uninterrupted one, byte for byte, the
// run repeated gives the bytes of the uninterrupted run, and a failed change leaves every file as before with one
// message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/date.h"
#include "platform/file_transaction.h"
#include "support/change_faults.h"
#include "support/db_builder.h"
#include "support/kill_checks.h"
#include "support/temp_dir.h"
#include "update/kill_folders.h"
#include "update/market.h"

namespace day_follow_ups_kill_test {

using platform::makedate;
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

// Thirty stored weekdays from Monday 2024/01/01 and a first appended day (Monday 2024/02/12), so the settings hold
// a ranking and one history copy; OLD was delisted long ago, so the first day's new listing NEW took its record.
const double kFirstDay = makedate(2024, 2, 12);
const double kSecondDay = makedate(2024, 2, 13);

// What each test runs: the update file's lines, its day and the newest day the program holds before it.
struct Day {
    std::vector<std::string> lines;
    double date;
    double last_day;
    std::string route; // the route the driver says the day took
};

class DayFollowUpsKillTest : public ::testing::Test {
protected:
    using TempDir = testing_support::TempDir;

    // The next day, appended: BBB is missing from it (the delisted check counts it), LATE is listed (a record
    // after the last), the ranking rotates its history once more.
    static Day appended()
    {
        return { { platform::formatdate8(kSecondDay), "AAA,1,\"ALPHA\",21,22,20,21.5,1600",
                     "NEW,1,\"NEW CO\",7,8,6,7.25,300", "LATE,1,\"LATE CO\",3,4,2,3.5,700",
                     "^DJI,3,\"DOW\",101,111,91,106,9100" },
            kSecondDay, kFirstDay, "append" };
    }
    // The first day again with other prices: the rewrite of a stored day.
    static Day rewritten()
    {
        return { { platform::formatdate8(kFirstDay), "AAA,1,\"ALPHA\",30,31,29,30.5,2500",
                     "BBB,2,\"BRAVO\",6,7,5,6.5,-", "NEW,1,\"NEW CO\",8,9,7,8.5,400",
                     "^DJI,3,\"DOW\",102,112,92,107,9200" },
            kFirstDay, kFirstDay, "rewrite" };
    }

    // Builds the folder, applies the first day uninterrupted, and records the bytes before and after `day`.
    void prepare(const Day& day)
    {
        testing_support::DbBuilder builder;
        builder.days(30, makedate(2024, 1, 1));
        builder.stock("AAA", "ALPHA").market(1).industry(10);
        builder.stock("BBB", "BRAVO").market(2).industry(20);
        builder.stock("OLD", "OLD CO").deleted(11, -1);
        builder.stock("^DJI", "DOW").market(3).industry(10);
        builder.write(model.path() / "data");
        for (const char* folder : { "backup", "program", "settings" })
            fs::create_directories(model.path() / folder);
        update_testing::writeupdatefile(model.path() / "in" / "first.txt",
            { platform::formatdate8(kFirstDay), "AAA,1,\"ALPHA\",20,21,19,20.5,1500", "BBB,2,\"BRAVO\",5,6,4,5.5,-",
                "NEW,1,\"NEW CO\",7,8,6,7.5,300", "^DJI,3,\"DOW\",100,110,90,105,9000" });
        const DriverRun first = testing_support::rundriver(PORUKANA_DAY_FOLLOW_UPS_KILL_DRIVER,
            { model.path().string(), datevalue(builder.date(30)), (model.path() / "in" / "first.txt").string(),
                datevalue(kFirstDay) },
            model.path());
        ASSERT_EQ(first.end, DriverEnd::Finished) << first.output;
        ASSERT_TRUE(fs::exists(model.path() / "settings" / "vemom000.rnk")) << "the first day began the history";
        // The trade-file reload writes only the file it finds missing: without it the day makes it again.
        ASSERT_TRUE(fs::remove(model.path() / "settings" / "vemo.trn"));

        update_testing::writeupdatefile(model.path() / "in" / "day.txt", day.lines);
        ASSERT_EQ(day.lines.front(), platform::formatdate8(day.date));
        last_day = day.last_day;
        rank_day = day.date;
        before = snapshot(model.path());

        TempDir reference;
        copyfolder(model.path(), reference.path());
        const DriverRun run = drive(reference.path());
        ASSERT_EQ(run.end, DriverEnd::Finished) << run.output;
        ASSERT_NE(run.output.find("route: " + day.route + "\n"), std::string::npos) << run.output;
        after = snapshot(reference.path());
    }
    // The files the day changes, for a fixture to show that each follow-up left undone would be seen.
    std::vector<std::string> changed() const { return differing(before, after); }

    void reset() const { copyfolder(model.path(), work.path()); }
    std::vector<std::string> args(const fs::path& root) const
    {
        return { root.string(), datevalue(last_day), (root / "in" / "day.txt").string(), datevalue(rank_day) };
    }
    DriverRun drive(const fs::path& root, Fault fault = Fault::None, long at = 0) const
    {
        return testing_support::rundriver(PORUKANA_DAY_FOLLOW_UPS_KILL_DRIVER, args(root), root, fault, at);
    }
    // The next start: every folder of the run replayed and tidied by the start-up's own function.
    Files nextstart() const { return nextstartsnapshot(work.path()); }

    // Kills the run at each change: the folder after the replay is as before or as after, a second replay finds
    // nothing to do, and the repeated run gives the uninterrupted bytes.
    void killateverychange(int least)
    {
        const testing_support::KilledRuns runs = testing_support::killateverychange(
            PORUKANA_DAY_FOLLOW_UPS_KILL_DRIVER, args(work.path()), work.path(), 5000, [&] { reset(); },
            [&] { return nextstart(); }, before, after);
        EXPECT_GE(runs.kills, least);
        EXPECT_GT(runs.undone, 0);
        EXPECT_GT(runs.done, 0);
    }

    // Fails each change as on a full disk: the run fails with one message and leaves the data, settings and backup
    // folders as before (the error file goes to the program folder), or, when the change failed was past the
    // commit's point of no return, the run went through.
    void faileachchange(int least)
    {
        auto datafiles = [](Files files) {
            std::erase_if(files, [](const auto& f) { return f.first.starts_with("program/"); });
            return files;
        };
        int failed = 0;
        testing_support::ateverychange(
            PORUKANA_DAY_FOLLOW_UPS_KILL_DRIVER, args(work.path()), work.path(), Fault::Fail, 5000, [&] { reset(); },
            [&](long at, const DriverRun& run) {
                if (run.end == DriverEnd::Finished) {
                    EXPECT_EQ(differing(nextstart(), after), std::vector<std::string> {}) << "failed at change " << at;
                    return;
                }
                ++failed;
                EXPECT_EQ(run.code, 3) << "failed at change " << at << ":\n" << run.output;
                EXPECT_EQ(differing(datafiles(snapshot(work.path())), datafiles(before)), std::vector<std::string> {})
                    << "failed at change " << at << ":\n"
                    << run.output;
            });
        EXPECT_GE(failed, least);
    }

    TempDir model, work;
    double last_day = 0;
    double rank_day = 0;
    Files before, after;
};

bool has(const std::vector<std::string>& files, const std::string& name)
{
    return std::find(files.begin(), files.end(), name) != files.end();
}

// Each case its own suite, so that the every-change runs share no time limit.
class DayAppendFollowUpsKillTest : public DayFollowUpsKillTest { };
class DayAppendFollowUpsFailTest : public DayFollowUpsKillTest { };
class DayRewriteKillTest : public DayFollowUpsKillTest { };
class DayRewriteFailTest : public DayFollowUpsKillTest { };

} // namespace

TEST_F(DayAppendFollowUpsKillTest, AKillAtEveryChangeLeavesTheDayAndItsFollowUpsUndoneOrDone)
{
    ASSERT_NO_FATAL_FAILURE(prepare(appended()));
    // The fixture can show a follow-up left undone: each writes a file of its own.
    for (const char* name : { "data/vemo.sys", "data/vemo.del", "data/vemo.add", "data/vemo001.dat",
             "settings/vemo.trn", "settings/vemo.rnk", "settings/vemom000.rnk", "settings/vemom001.rnk" })
        EXPECT_TRUE(has(changed(), name)) << name << " is not changed by the day:" << names(changed());
    killateverychange(100);
}

TEST_F(DayAppendFollowUpsFailTest, AChangeThatFailsLeavesEveryFileAsBeforeWithOneMessage)
{
    ASSERT_NO_FATAL_FAILURE(prepare(appended()));
    faileachchange(100);
}

TEST_F(DayRewriteKillTest, AKillAtEveryChangeLeavesTheStoredDayAsItWasOrRewritten)
{
    ASSERT_NO_FATAL_FAILURE(prepare(rewritten()));
    EXPECT_TRUE(has(changed(), "data/vemo001.dat")) << "the rewrite changes the day's prices:" << names(changed());
    killateverychange(10);
}

TEST_F(DayRewriteFailTest, AChangeThatFailsLeavesEveryFileAsBeforeWithOneMessage)
{
    ASSERT_NO_FATAL_FAILURE(prepare(rewritten()));
    faileachchange(10);
}

} // namespace day_follow_ups_kill_test
