// The saves outside the update driver (the ranking saved alone, the ranking button's run with its history rotation,
// the new-listing registration, the trade file saved by the ledger) stopped at each of their file changes or failing at
// each: after the next start's replay the folder is as before the save or as after an uninterrupted one, byte for byte,
// the repeated save gives the uninterrupted bytes, and a failed change leaves every file as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "support/change_faults.h"
#include "support/db_builder.h"
#include "support/kill_checks.h"
#include "support/le_bytes.h"
#include "support/temp_dir.h"
#include "update/kill_folders.h"
#include "update/market.h"

namespace saves_kill_test {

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

// A trade file that holds one open trade of AAA.
std::string tradefile()
{
    testing_support::LeBytes b;
    b.i16(1).i16(1).zeros(4).zeros(76); // the header: count, last trade number, cash, unused
    b.i16(1).i16(1).f64(makedate(2024, 1, 3)).text("AAA", 8).text("ALPHA", 16).cy(20).cy(100).i16(1);
    b.f64(0).cy(0).i16(0).i16(0).zeros(10);
    return b.str();
}

// A save and what it writes.
struct Save {
    const char* what; // the driver's WHAT
    std::vector<std::string> files; // the files it changes, relative to the root
    int least; // the changes it makes at the least
};

const Save kSaves[] = {
    { "ranking", { "settings/vemo.ana", "settings/vemo.rnk" }, 6 },
    // The button's run shifts the history copy up and copies the new ranking in front of it.
    { "button", { "settings/vemo.ana", "settings/vemo.rnk", "settings/vemom000.rnk", "settings/vemom001.rnk" }, 10 },
    { "listing", { "data/a20240202.txt", "data/vemo.add", "data/vemo.ind", "data/vemo.sys", "data/企業url.txt" }, 10 },
    { "trade", { "settings/vemo.trn" }, 3 },
};

// The index without a stock's entry, as the day append leaves a new listing.
void dropindexentry(const fs::path& data, const std::string& code)
{
    platform::RecordFile f(data / "vemo.ind", store::kIndexRecordLength, platform::RecordFile::Mode::Read);
    std::string bytes;
    for (std::uint64_t r = 1; r <= f.record_count(); ++r) {
        const store::IndexRec e = store::decodeindexrec(f.read(r));
        if (store::removeblanks(e.code) != code)
            bytes += store::encodeindexrec(e).bytes();
    }
    f.close();
    testing_support::write_bytes(data / "vemo.ind", bytes);
}

// Thirty stored weekdays from Monday 2024/01/01, a ranking of the last (Friday 2024/02/09) and its history copy in
// settings/, a trade file, and a new listing NEWA waiting in vemo.add without an index entry. Each save runs at an
// earlier stored day, so the ranking it saves differs from the one stored.
class SavesKillTest : public ::testing::Test {
protected:
    using TempDir = testing_support::TempDir;
    const double day = makedate(2024, 2, 2);

    void prepare(const Save& save)
    {
        for (const auto& e : fs::directory_iterator(model.path()))
            fs::remove_all(e.path());
        testing_support::DbBuilder builder;
        builder.days(30, makedate(2024, 1, 1));
        builder.stock("AAA", "ALPHA").market(1).industry(10);
        builder.stock("BBB", "BRAVO").market(2).industry(20);
        builder.stock("^DJI", "DOW").market(3).industry(10);
        builder.stock("NEWA", "NEW A TRADING").market(2).kind(0).industry(999).rank(7).added();
        builder.write(model.path() / "data");
        dropindexentry(model.path() / "data", "NEWA");
        for (const char* folder : { "program", "settings" })
            fs::create_directories(model.path() / folder);
        testing_support::write_bytes(model.path() / "settings" / "vemo.trn", tradefile());
        const DriverRun ranking = testing_support::rundriver(
            PORUKANA_SAVES_KILL_DRIVER, { "button", model.path().string(), datevalue(builder.date(30)) }, model.path());
        ASSERT_EQ(ranking.end, DriverEnd::Finished) << ranking.output;
        what = save.what;
        before = snapshot(model.path());

        TempDir reference;
        copyfolder(model.path(), reference.path());
        const DriverRun run = drive(reference.path());
        ASSERT_EQ(run.end, DriverEnd::Finished) << run.output;
        after = snapshot(reference.path());
        // The fixture can show a save left half done: it changes each of its files.
        std::vector<std::string> changed = differing(before, after);
        std::sort(changed.begin(), changed.end());
        EXPECT_EQ(changed, save.files) << save.what;
    }
    void reset() const { copyfolder(model.path(), work.path()); }
    std::vector<std::string> args(const fs::path& root) const { return { what, root.string(), datevalue(day) }; }
    DriverRun drive(const fs::path& root, Fault fault = Fault::None, long at = 0) const
    {
        return testing_support::rundriver(PORUKANA_SAVES_KILL_DRIVER, args(root), root, fault, at);
    }
    // The next start: every folder of the run replayed and tidied by the start-up's own function.
    Files nextstart() const { return nextstartsnapshot(work.path()); }

    TempDir model, work;
    std::string what;
    Files before, after;
};

class SavesFailTest : public SavesKillTest { };

} // namespace

TEST_F(SavesKillTest, AKillAtEveryChangeLeavesTheSaveUndoneOrDoneAndTheRepeatDoesIt)
{
    for (const Save& save : kSaves) {
        SCOPED_TRACE(save.what);
        ASSERT_NO_FATAL_FAILURE(prepare(save));
        const testing_support::KilledRuns runs = testing_support::killateverychange(
            PORUKANA_SAVES_KILL_DRIVER, args(work.path()), work.path(), 1000, [&] { reset(); },
            [&] { return nextstart(); }, before, after);
        EXPECT_GE(runs.kills, save.least);
        EXPECT_GT(runs.undone, 0);
        EXPECT_GT(runs.done, 0);
    }
}

TEST_F(SavesFailTest, AChangeThatFailsLeavesEveryFileAsBefore)
{
    for (const Save& save : kSaves) {
        SCOPED_TRACE(save.what);
        ASSERT_NO_FATAL_FAILURE(prepare(save));
        const int failed = testing_support::failateverychange(
            PORUKANA_SAVES_KILL_DRIVER, args(work.path()), work.path(), 1000, [&] { reset(); },
            [&] { return nextstart(); }, after, [&](long, const DriverRun&) { return before; });
        EXPECT_GE(failed, save.least);
    }
}

} // namespace saves_kill_test
