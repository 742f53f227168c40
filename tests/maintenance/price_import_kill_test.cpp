// The bulk price import stopped at each of its file changes or failing at each: after the next start's replay the
// folder is as before the import or as after an uninterrupted one, byte for byte, the repeated import gives the
// uninterrupted bytes, and a failed change leaves every file as before with a message saying how far the run got.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/date.h"
#include "platform/files.h"
#include "support/change_faults.h"
#include "support/db_builder.h"
#include "support/kill_checks.h"
#include "support/temp_dir.h"
#include "update/kill_folders.h"
#include "update/market.h"

namespace price_import_kill_test {

using testing_support::DriverEnd;
using testing_support::DriverRun;
using testing_support::Fault;
using update_testing::copyfolder;
using update_testing::differing;
using update_testing::names;
using update_testing::nextstartsnapshot;
using update_testing::snapshot;
namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// Three stocks over 150 days (vemo001.dat and vemo002.dat), LATE registered after the first file was made (the
// import's reserve gives it its record there), and a file for each that changes a day in each price file. The list
// run keeps each price file whole; the run of one code journals the old bytes of its records.
class PriceImportKillTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        testing_support::DbBuilder b;
        b.days(150);
        b.stock("IBM", "IBM CORP").closes(1, std::vector<double>(150, 10));
        b.stock("KO", "COCA COLA").closes(1, std::vector<double>(150, 20));
        b.stock("LATE", "LATE CO").since_file(2).closes(101, std::vector<double>(50, 30));
        const fs::path data = model.path() / "data";
        b.write(data);
        platform::write_text_lines(data / "brandfile.txt", { "IBM", "KO", "LATE" });
        fs::create_directories(data / "export");
        for (const std::string code : { "IBM", "KO", "LATE" })
            platform::write_text_lines(data / "export" / (code + ".csv"),
                { code + ",\"" + code + "\"", "年月日,始値,高値,安値,終値,出来高",
                    platform::formatdate(b.date(50)) + ",1,2,0.5,1.5,10",
                    platform::formatdate(b.date(120)) + ",1,2,0.5,2.5,10" });
        before = snapshot(model.path());
        testing_support::TempDir reference;
        copyfolder(model.path(), reference.path());
        const DriverRun run = drive(reference.path());
        ASSERT_EQ(run.end, DriverEnd::Finished) << run.output;
        after = snapshot(reference.path());
        std::vector<std::string> changed = differing(before, after);
        std::sort(changed.begin(), changed.end());
        ASSERT_EQ(changed, (std::vector<std::string> { "data/vemo001.dat", "data/vemo002.dat" }));
    }
    void reset() const { copyfolder(model.path(), work.path()); }
    std::vector<std::string> args(const fs::path& root) const { return { (root / "data").string(), GetParam() }; }
    DriverRun drive(const fs::path& root, Fault fault = Fault::None, long at = 0) const
    {
        return testing_support::rundriver(PORUKANA_PRICE_IMPORT_KILL_DRIVER, args(root), root, fault, at);
    }

    testing_support::TempDir model, work;
    Files before, after;
};

} // namespace

TEST_P(PriceImportKillTest, AKillAtEveryChangeLeavesTheImportUndoneOrDoneAndTheRepeatDoesIt)
{
    const testing_support::KilledRuns runs = testing_support::killateverychange(
        PORUKANA_PRICE_IMPORT_KILL_DRIVER, args(work.path()), work.path(), 1000, [&] { reset(); },
        [&] { return nextstartsnapshot(work.path()); }, before, after);
    EXPECT_GE(runs.kills, 4);
    EXPECT_GT(runs.undone, 0);
    EXPECT_GT(runs.done, 0);
}

TEST_P(PriceImportKillTest, AChangeThatFailsLeavesEveryFileAsBeforeAndSaysHowFar)
{
    const int failed = testing_support::failateverychange(
        PORUKANA_PRICE_IMPORT_KILL_DRIVER, args(work.path()), work.path(), 1000, [&] { reset(); },
        [&] { return nextstartsnapshot(work.path()); }, after,
        [&](long, const DriverRun& run) {
            EXPECT_NE(run.output.find("株価の一括修正を中止しました"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("処理済み："), std::string::npos) << run.output;
            return before;
        });
    EXPECT_GE(failed, 4);
}

INSTANTIATE_TEST_SUITE_P(ListAndCode, PriceImportKillTest, ::testing::Values("brandfile", "LATE"));

} // namespace price_import_kill_test
