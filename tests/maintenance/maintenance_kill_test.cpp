// The maintenance tools that change price, margin, master and list files, stopped at each of their file changes or
// failing at each: after the start-up's replay of its folders the files are as before the run or as after an
// uninterrupted one, byte for byte, the repeated run gives the uninterrupted bytes, and a failed change leaves every
// file as before and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/folders.h"
#include "maintenance/build_testing.h"
#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "support/change_faults.h"
#include "support/db_builder.h"
#include "support/kill_checks.h"
#include "support/temp_dir.h"

namespace maintenance_kill_test {

namespace fs = std::filesystem;
using platform::makedate;
using testing_support::DriverEnd;
using testing_support::DriverRun;
using testing_support::Fault;

namespace {

using Files = std::map<std::string, std::string>;

// Every file under the folder with its bytes, by its path relative to the folder.
Files snapshot(const fs::path& root) { return maintenance_testing::folderbytes(root); }

using testing_support::names;

// A tool and the files it changes, relative to the root (a name ending in "/" stands for every file under it).
struct Tool {
    const char* what;
    std::vector<std::string> files;
    int least; // the changes it makes at the least
    const char* failed; // the beginning of what it says when a change fails
};

const Tool kTools[] = {
    { "correct", { "data/vemo002.dat" }, 3, "株価を修正できませんでした。ファイルは変更していません。" },
    { "clear", { "data/vemo001.dat", "data/vemo002.dat", "data/vemos001.dat" }, 5, "株価データクリアを中止しました" },
    { "margin", { "data/vemos001.dat" }, 3, "信用データ更新ファイルが見つかりません。\r\n" },
    { "margincsv", { "data/credit/IBM.csv", "data/credit/KO.csv" }, 4, "信用ＣＳＶファイルに書き込めないため" },
    { "build",
        { "daily/vemot001.adm", "daily/vemot001.dat", "data/vemo.add", "data/vemo.sys", "data/vemo001.dat",
            "data/vemo002.dat", "data/vemos001.dat", "data/vemot001.dat" },
        8, "failed: " },
    { "lists", { "program/patrol/" }, 19, "failed: " },
};

// The files that differ between two snapshots, with every file under a folder named "x/" counted as "x/".
std::vector<std::string> differing(const Files& a, const Files& b)
{
    std::vector<std::string> out = maintenance_testing::changedfiles(a, b);
    for (std::string& name : out)
        if (name.starts_with("program/patrol/"))
            name = "program/patrol/";
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// 130 weekdays from Monday 2019/08/19 (price files 1 and 2, to Friday 2020/02/14); margins on three Mondays from
// 2019/12/30; KO waiting in vemo.add; a margin CSV of KO holding the week the update file gives; an intraday day in
// the data and intraday folders; the inputs in in/.
class MaintenanceKillTest : public ::testing::Test {
protected:
    using TempDir = testing_support::TempDir;

    void SetUp() override
    {
        const fs::path root = model.path();
        const std::vector<double> mondays { makedate(2019, 12, 30), makedate(2020, 1, 6), makedate(2020, 1, 13) };
        testing_support::DbBuilder builder;
        builder.days(130, makedate(2019, 8, 19));
        builder.margin_dates(mondays);
        builder.stock("IBM", "IBM CORP").margin(mondays[0], 10, 20);
        auto& ko = builder.stock("KO", "COCA COLA").added();
        for (double d : mondays)
            ko.margin(d, 3, 4);
        builder.stock("^DJI", "DOW").market(3);
        builder.write(root / "data");
        fs::create_directories(root / "daily");
        fs::create_directories(root / "program");
        fs::create_directories(root / "in");
        fs::create_directories(root / "data" / "credit");
        for (const fs::path& f :
            { root / "daily" / "vemot001.dat", root / "daily" / "vemot001.adm", root / "data" / "vemot001.dat" })
            testing_support::write_bytes(f, std::string(3200, '\x01'));
        platform::write_text_lines(
            root / "data" / "credit" / "KO.csv", { "KO,\"COCA COLA\"", "年月日,売り残,買い残", "2020/01/20,1,2" });
        // Day 110 lies in price file 2 and after the second margin week.
        platform::write_text_lines(root / "in" / "day.txt",
            { platform::formatdate(testing_support::weekdays(makedate(2019, 8, 19), 110).back()) });
        platform::write_text_lines(
            root / "in" / "S20200128.txt", { "20200128", "IBM,IBM CORP,100,200", "KO,COCA COLA,7,8" });
        platform::write_text_lines(root / "in" / "addind.txt",
            { "20200106", maintenance_testing::sourceline("MSFT", "\"MICROSOFT\""),
                maintenance_testing::sourceline("AA", "\"ALCOA\"") });
        platform::write_text_lines(root / "in" / "^DJI.csv",
            maintenance_testing::csvrows(testing_support::weekdays(makedate(2019, 8, 19), 130)));
        before = snapshot(root);
    }

    // The uninterrupted run of the tool, and the check that it changes each of the files the table names.
    void prepare(const Tool& tool)
    {
        what = tool.what;
        TempDir reference;
        copyfolder(model.path(), reference.path());
        const DriverRun run = drive(reference.path());
        ASSERT_EQ(run.end, DriverEnd::Finished) << run.output;
        after = snapshot(reference.path());
        EXPECT_EQ(differing(before, after), tool.files) << tool.what;
    }
    static void copyfolder(const fs::path& from, const fs::path& to)
    {
        for (const auto& e : fs::directory_iterator(to))
            fs::remove_all(e.path());
        fs::copy(from, to, fs::copy_options::recursive);
    }
    void reset() const { copyfolder(model.path(), work.path()); }
    std::vector<std::string> args(const fs::path& root) const { return { what, root.string() }; }
    DriverRun drive(const fs::path& root, Fault fault = Fault::None, long at = 0) const
    {
        return testing_support::rundriver(PORUKANA_MAINTENANCE_KILL_DRIVER, args(root), root, fault, at);
    }
    // The next start: the data and intraday folders and the tools' work folders, as the start-up of the copy that
    // owns the data replays and tidies them, then the bytes of every file.
    Files nextstart() const
    {
        const fs::path root = work.path();
        std::vector<fs::path> folders { root / "data", root / "daily" };
        for (const fs::path& folder : config::workfolders(root / "program", root / "data"))
            if (fs::is_directory(folder))
                folders.push_back(folder);
        const platform::FolderRecovery r = platform::recoverfolders(folders);
        std::vector<std::string> failed;
        for (const fs::path& f : r.failed)
            failed.push_back(f.string());
        EXPECT_TRUE(failed.empty()) << names(failed);
        return snapshot(root);
    }

    TempDir model, work;
    std::string what;
    Files before, after;
};

class MaintenanceFailTest : public MaintenanceKillTest { };

} // namespace

TEST_F(MaintenanceKillTest, AKillAtEveryChangeLeavesTheRunUndoneOrDoneAndTheRepeatDoesIt)
{
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.what);
        ASSERT_NO_FATAL_FAILURE(prepare(tool));
        const testing_support::KilledRuns runs = testing_support::killateverychange(
            PORUKANA_MAINTENANCE_KILL_DRIVER, args(work.path()), work.path(), 2000, [&] { reset(); },
            [&] { return nextstart(); }, before, after);
        EXPECT_GE(runs.kills, tool.least);
        EXPECT_GT(runs.undone, 0);
        EXPECT_GT(runs.done, 0);
    }
}

TEST_F(MaintenanceFailTest, AChangeThatFailsLeavesEveryFileAsBeforeAndSaysSo)
{
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.what);
        ASSERT_NO_FATAL_FAILURE(prepare(tool));
        const int failed = testing_support::failateverychange(
            PORUKANA_MAINTENANCE_KILL_DRIVER, args(work.path()), work.path(), 2000, [&] { reset(); },
            [&] { return nextstart(); }, after,
            [&](long at, const DriverRun& run) {
                EXPECT_NE(run.output.find(tool.failed), std::string::npos) << "failed at change " << at << ":\n"
                                                                           << run.output;
                return before;
            });
        EXPECT_GE(failed, tool.least);
    }
}

} // namespace maintenance_kill_test
