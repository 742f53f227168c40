// The simulation report stopped at each of its file changes, or failing at each: its profit files, result list and
// signal file are written together at the run's end, so after the next start's replay every folder is as before the
// run or as after an uninterrupted one, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/simulation_report.h"
#include "platform/file_transaction.h"
#include "support/change_faults.h"
#include "support/folder_files.h"
#include "support/kill_checks.h"
#include "support/temp_dir.h"

namespace simulation_report_kill_test {

using testing_support::DriverEnd;
using testing_support::DriverRun;
using testing_support::Fault;
using testing_support::FolderFiles;
namespace fs = std::filesystem;

namespace {

class SimulationReportKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fill(work.path());
        before = testing_support::folderfiles(work.path());
        testing_support::TempDir reference;
        fill(reference.path());
        const DriverRun run = drive(reference.path());
        ASSERT_EQ(run.end, DriverEnd::Finished) << run.output;
        after = testing_support::folderfiles(reference.path());
        for (const char* changed : { "system/Alpha(ABC)の損益データ.csv", "system/Beta(BET)の損益データ.csv",
                 "settings/vemosim.ver", "program/patrol/シミュレーション結果.txt" })
            EXPECT_NE(before.count(changed) ? before.at(changed) : "(absent)", after.at(changed)) << changed;
        EXPECT_EQ(after.at("system/Gamma(GAM)の損益データ.csv"), "an earlier run's profit");
    }
    // An earlier run's list, signal file and profit files of Alpha and Gamma.
    static void fill(const fs::path& root)
    {
        for (const auto& e : fs::directory_iterator(root))
            fs::remove_all(e.path());
        fs::create_directories(root / "settings");
        fs::create_directories(root / "program" / "patrol");
        fs::create_directories(root / "system");
        testing_support::write_bytes(root / "settings" / "vemosim.ver", "an earlier list");
        testing_support::write_bytes(analysis::simsignalpath(root / "program"), "earlier signals");
        testing_support::write_bytes(root / "system" / "Alpha(ABC)の損益データ.csv", "an earlier run's profit");
        testing_support::write_bytes(root / "system" / "Gamma(GAM)の損益データ.csv", "an earlier run's profit");
    }
    // The driver's arguments for the run in `root`: the list in pieces when `pieces` is set.
    std::vector<std::string> arguments(const fs::path& root) const
    {
        std::vector<std::string> args { root.string() };
        if (pieces)
            args.emplace_back("pieces");
        return args;
    }
    DriverRun drive(const fs::path& root, Fault fault = Fault::None, long at = 0) const
    {
        return testing_support::rundriver(PORUKANA_SIMULATION_REPORT_KILL_DRIVER, arguments(root), root, fault, at);
    }
    // The next start: the journal's folder and the folders of the other outputs replayed and tidied.
    FolderFiles nextstart() const
    {
        const platform::FolderRecovery r = platform::recoverfolders(
            { work.path() / "system", work.path() / "settings", work.path() / "program" / "patrol" });
        EXPECT_TRUE(r.failed.empty());
        return testing_support::folderfiles(work.path());
    }

    testing_support::TempDir work;
    FolderFiles before, after;
    bool pieces = false;
};

} // namespace

TEST_F(SimulationReportKillTest, AKillAtEveryChangeLeavesTheReportAsBeforeOrAfter)
{
    const testing_support::KilledRuns runs = testing_support::killateverychange(
        PORUKANA_SIMULATION_REPORT_KILL_DRIVER, arguments(work.path()), work.path(), 500, [&] { fill(work.path()); },
        [&] { return nextstart(); }, before, after);
    // The batch is journalled before its first file: most kills come back to the files before the run.
    EXPECT_GT(runs.kills, 15);
    EXPECT_GT(runs.undone, runs.done);
    EXPECT_GT(runs.done, 0);
}

// Its own suite, so that the every-change runs of the two share no time limit.
class SimulationReportFailTest : public SimulationReportKillTest { };

TEST_F(SimulationReportFailTest, AChangeThatFailsLeavesEveryFileAsBefore)
{
    const int failed = testing_support::failateverychange(
        PORUKANA_SIMULATION_REPORT_KILL_DRIVER, arguments(work.path()), work.path(), 500, [&] { fill(work.path()); },
        [&] { return nextstart(); }, after, [&](long, const DriverRun&) { return before; });
    EXPECT_GT(failed, 15);
}

// The same run with its trades laid out ahead and its list going out in pieces as it is made: the pieces are out of
// sight until the run's end puts the list in place with the other files, so a kill or a failure at any change,
// among them each piece's, leaves every folder as before the run or as after it, and the files after it are those
// of the list written whole.
class SimulationReportPiecesKillTest : public SimulationReportKillTest {
protected:
    void SetUp() override
    {
        pieces = true;
        SimulationReportKillTest::SetUp();
        pieces = false;
        testing_support::TempDir whole;
        fill(whole.path());
        ASSERT_EQ(drive(whole.path()).end, DriverEnd::Finished);
        EXPECT_EQ(testing_support::folderfiles(whole.path()), after);
        pieces = true;
    }
};

TEST_F(SimulationReportPiecesKillTest, AKillAtEveryChangeLeavesTheReportAsBeforeOrAfter)
{
    const testing_support::KilledRuns runs = testing_support::killateverychange(
        PORUKANA_SIMULATION_REPORT_KILL_DRIVER, arguments(work.path()), work.path(), 500, [&] { fill(work.path()); },
        [&] { return nextstart(); }, before, after);
    EXPECT_GT(runs.kills, 20) << "the pieces are changes too";
    EXPECT_GT(runs.undone, runs.done);
    EXPECT_GT(runs.done, 0);
}

class SimulationReportPiecesFailTest : public SimulationReportPiecesKillTest { };

TEST_F(SimulationReportPiecesFailTest, AChangeThatFailsLeavesEveryFileAsBefore)
{
    const int failed = testing_support::failateverychange(
        PORUKANA_SIMULATION_REPORT_KILL_DRIVER, arguments(work.path()), work.path(), 500, [&] { fill(work.path()); },
        [&] { return nextstart(); }, after, [&](long, const DriverRun&) { return before; });
    EXPECT_GT(failed, 20);
}

} // namespace simulation_report_kill_test
