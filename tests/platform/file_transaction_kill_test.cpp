// The file transaction stopped at each of its file changes, or failing at each: the folder is afterwards, once the
// next start has replayed its journal, the folder before or the folder after, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/file_transaction.h"
#include "platform/files.h"
#include "support/change_faults.h"
#include "support/temp_dir.h"

namespace file_transaction_kill_test {

using namespace platform;
using testing_support::DriverEnd;
using testing_support::Fault;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = read_bytes(e.path());
    return files;
}

class TransactionKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        before = snapshot(dir.path());
        TempDir reference;
        fill(reference.path());
        const testing_support::DriverRun run = rundriver(reference.path());
        ASSERT_EQ(run.end, DriverEnd::Finished) << run.output;
        after = snapshot(reference.path());
        ASSERT_NE(before, after);
    }
    static void fill(const fs::path& d)
    {
        for (const auto& e : fs::directory_iterator(d))
            fs::remove_all(e.path());
        write_bytes(d / "prices.dat", "AAAABBBBCCCCDDDD");
        write_bytes(d / "log.txt", "line one\n");
        write_bytes(d / "whole.dat", "0123456789");
        write_bytes(d / "most.dat", "abcdefghijklmnop");
        write_bytes(d / "master.sys", "old master");
        write_bytes(d / "backup.sys", "saved list");
        write_bytes(d / "list.del", "old list");
        write_bytes(d / "old.add", "added");
        write_bytes(d / "report.txt", "old report");
    }
    void reset() { fill(dir.path()); }
    testing_support::DriverRun rundriver(const fs::path& folder, Fault fault = Fault::None, long at = 0) const
    {
        return testing_support::rundriver(PORUKANA_TRANSACTION_KILL_DRIVER, { folder.string() }, folder, fault, at);
    }
    // What the next start does, then the folder as it finds it.
    std::map<std::string, std::string> nextstart() const
    {
        const FolderRecovery r = recoverfolders({ dir.path() });
        EXPECT_TRUE(r.failed.empty());
        return snapshot(dir.path());
    }

    TempDir dir;
    std::map<std::string, std::string> before, after;
};

} // namespace

TEST_F(TransactionKillTest, AKillAtEveryChangeLeavesTheFolderBeforeOrAfterOnceReplayed)
{
    int as_before = 0, as_after = 0;
    const int kills = testing_support::ateverychange(
        PORUKANA_TRANSACTION_KILL_DRIVER, { dir.path().string() }, dir.path(), Fault::Kill, 500, [&] { reset(); },
        [&](long at, const testing_support::DriverRun&) {
            const auto found = nextstart();
            EXPECT_TRUE(found == before || found == after) << "killed at change " << at;
            as_before += found == before;
            as_after += found == after;
            EXPECT_FALSE(recoverfolders({ dir.path() }).undone.size()) << "replayed once, at change " << at;
        });
    // Every change is journalled first, so most kills come back to the folder before; only the commit's last steps
    // (the journal gone) leave the folder after.
    EXPECT_GT(kills, 30);
    EXPECT_GT(as_before, as_after);
    EXPECT_GT(as_after, 0);
}

// Its own suite, so that the every-change runs of the two share no time limit.
class TransactionFailTest : public TransactionKillTest { };

TEST_F(TransactionFailTest, AChangeThatFailsLeavesEveryFileAsBeforeWithOneMessage)
{
    int failed = 0;
    testing_support::ateverychange(
        PORUKANA_TRANSACTION_KILL_DRIVER, { dir.path().string() }, dir.path(), Fault::Fail, 500, [&] { reset(); },
        [&](long at, const testing_support::DriverRun& run) {
            if (run.end == DriverEnd::Finished) {
                // A failing call the transaction need not heed (a side file that is dropped after the commit).
                EXPECT_EQ(nextstart(), after) << "failed at change " << at;
                return;
            }
            ++failed;
            EXPECT_EQ(run.code, 3) << "rolled back at change " << at << ": " << run.output;
            EXPECT_EQ(snapshot(dir.path()), before) << "failed at change " << at << ": " << run.output;
        });
    EXPECT_GT(failed, 30);
}

} // namespace file_transaction_kill_test
