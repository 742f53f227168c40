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
#include "platform/files.h"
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

// What the failed run says when the day stood and the index refresh did not.
const std::string kIndexFailed
    = "株価更新用ファイルの株価（2024/02/13）は保存しましたが、指数の株価の更新に失敗しました。";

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

    // Builds the folder, applies the first day uninterrupted, and records the bytes before and after `day`. With the
    // lines of an index history (data/^DJI.csv, written after the first day) the folder holds 130 days from Monday
    // 2023/08/14, in two price files, and `stored` records the bytes after the day without the index refresh.
    void prepare(const Day& day, const std::vector<std::string>& index_csv = {})
    {
        testing_support::DbBuilder builder;
        if (index_csv.empty())
            builder.days(30, makedate(2024, 1, 1));
        else
            builder.days(130, makedate(2023, 8, 14));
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

        if (!index_csv.empty())
            platform::write_text_lines(model.path() / "data" / "^DJI.csv", index_csv);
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
        if (!index_csv.empty()) {
            TempDir without;
            copyfolder(model.path(), without.path());
            fs::remove(without.path() / "data" / "^DJI.csv");
            const DriverRun day_only = drive(without.path());
            ASSERT_EQ(day_only.end, DriverEnd::Finished) << day_only.output;
            stored = snapshot(without.path());
            stored["data/^DJI.csv"] = before.at("data/^DJI.csv");
        }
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

    // Kills the run at each change of a day with an index refresh: after the replay the folder is as before, as
    // after the day alone (the refresh of the index has its own transaction after the day's) or as after; a second
    // replay finds nothing to do, and the repeated run gives the uninterrupted bytes.
    void killateverychangewithindex()
    {
        int as_stored = 0;
        testing_support::ateverychange(
            PORUKANA_DAY_FOLLOW_UPS_KILL_DRIVER, args(work.path()), work.path(), Fault::Kill, 5000, [&] { reset(); },
            [&](long at, const DriverRun&) {
                const Files found = nextstart();
                as_stored += found == stored;
                EXPECT_TRUE(found == before || found == stored || found == after)
                    << "killed at change " << at << ": differs from before in" << names(differing(found, before))
                    << "; from the day alone in" << names(differing(found, stored)) << "; from after in"
                    << names(differing(found, after));
                EXPECT_EQ(nextstart(), found) << "a second start after a kill at change " << at;
                const DriverRun repeat = drive(work.path());
                EXPECT_EQ(repeat.end, DriverEnd::Finished) << "repeated after a kill at change " << at << ":\n"
                                                           << repeat.output;
                EXPECT_EQ(differing(snapshot(work.path()), after), std::vector<std::string> {})
                    << "repeated after a kill at change " << at;
            });
        EXPECT_GT(as_stored, 0) << "no kill fell in the index refresh";
    }

    // Fails each change as on a full disk: the run fails with one message and leaves the data, settings and backup
    // folders as before (the error file goes to the program folder), or, when the change failed was past the
    // commit's point of no return, the run went through. A change of the index refresh that fails leaves the day
    // stored and the index as it was, and the one message says so.
    void faileachchange(int least)
    {
        const int failed = testing_support::failateverychange(
            PORUKANA_DAY_FOLLOW_UPS_KILL_DRIVER, args(work.path()), work.path(), 5000, [&] { reset(); },
            [&] { return nextstart(); }, after,
            [&](long, const DriverRun& run) {
                if (!stored.empty() && run.output.find(kIndexFailed) != std::string::npos) {
                    ++index_failed;
                    return stored;
                }
                return before;
            },
            "program/");
        EXPECT_GE(failed, least);
    }

    TempDir model, work;
    double last_day = 0;
    double rank_day = 0;
    Files before, after;
    Files stored; // with an index history: after the day without the index refresh
    int index_failed = 0; // failed runs that said the day was stored and the index refresh failed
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
class DayIndexPricesKillTest : public DayFollowUpsKillTest { };
class DayIndexPricesFailTest : public DayFollowUpsKillTest { };

// The index's history over both price files: two days of the older file, the newest stored day and the appended
// day, each with other prices than the update files bring.
const std::vector<std::string> kIndexHistory { "年月日 , 始値, 高値, 安値, 終値, 出来高",
    "2023/08/14,80,81,79,80.5,7000", "2023/12/29,82,83,81,82.5,7100", "2024/02/09,84,85,83,84.5,7200",
    "2024/02/13,86,87,85,86.5,7300" };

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

TEST_F(DayIndexPricesKillTest, AKillInTheIndexRefreshLeavesTheDayStoredAndTheIndexAsItWasOrRefreshed)
{
    ASSERT_NO_FATAL_FAILURE(prepare(appended(), kIndexHistory));
    // The refresh writes the index's record in both price files: a kill between them is what the test must see.
    for (const char* name : { "data/vemo001.dat", "data/vemo002.dat" }) {
        EXPECT_TRUE(has(differing(stored, after), name)) << name << " is not refreshed:" << names(changed());
    }
    killateverychangewithindex();
}

TEST_F(DayIndexPricesFailTest, AFailedIndexRefreshSaysTheDayWasStored)
{
    ASSERT_NO_FATAL_FAILURE(prepare(appended(), kIndexHistory));
    faileachchange(100);
    EXPECT_GT(index_failed, 0) << "no failure fell in the index refresh";
}

} // namespace day_follow_ups_kill_test
