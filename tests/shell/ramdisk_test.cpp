// The RAM-disk copy: what travels, which copy wins, what comes back at the end, and who may copy back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/files.h"
#include "shell/ramdisk.h"
#include "support/temp_dir.h"

namespace ramdisk_test {

using testing_support::read_bytes;
using testing_support::write_bytes;
namespace fs = std::filesystem;

namespace {

// Hard-disk folders sys/, prices/ and intraday/ and a RAM-disk folder ram/, with times set by hand.
struct Disks {
    // Makes the three hard-disk folders and the RAM-disk folder inside the temp folder.
    Disks()
    {
        for (const char* d : { "sys", "prices", "intraday", "ram" })
            fs::create_directories(dir / d);
    }
    // Folder strings end in a slash, the form in which the data folders are stored and compared.
    std::string folder(const char* name) const { return (dir / name).string() + "/"; }
    void put(const char* folder_name, const char* file, const std::string& bytes, int minutes_ago)
    {
        fs::path p = dir / folder_name / file;
        write_bytes(p, bytes);
        // Times count back from one shared base, so a smaller minutes_ago means a newer file.
        fs::last_write_time(p, base - std::chrono::minutes(minutes_ago));
    }
    std::string get(const char* folder_name, const char* file) const
    {
        fs::path p = dir / folder_name / file;
        // A missing file reads as "(missing)", so absence can be compared like contents.
        return fs::exists(p) ? read_bytes(p) : "(missing)";
    }
    testing_support::TempDir dir;
    fs::file_time_type base = fs::file_time_type::clock::now();
    std::string system_dir = folder("sys");
    std::string random_dir = folder("prices");
    std::string daily_random_dir = folder("intraday");
    // DataFolders refers to the three strings above: the tests see ramdiskcopy and ramdiskrestore
    // change system_dir and the others directly. The strings must therefore be declared first.
    shell::DataFolders folders { system_dir, random_dir, daily_random_dir };
    // With these ranges vemo002–003, vemos001 and vemot001 (with its .adm) travel, as the first
    // test shows.
    shell::RamdiskRanges ranges { 2, 3, 1, 1 };
    shell::RamdiskState state;
    // Ten zero times passed as the recorded intraday .dat and .adm times.
    std::vector<double> none = std::vector<double>(10);
};

} // namespace

TEST(RamDisk, TheListedFilesTravelAndTheFoldersMove)
{
    Disks d;
    d.put("sys", "vemo.sys", "master", 60);
    d.put("sys", "株式分割.txt", "splits", 60);
    d.put("sys", "vemo.ini", "not a data file", 60);
    d.put("prices", "vemo001.dat", "below the range", 60);
    d.put("prices", "vemo002.dat", "p2", 60);
    d.put("prices", "vemo003.dat", "p3", 60);
    d.put("prices", "vemos001.dat", "m1", 60);
    d.put("intraday", "vemot001.dat", "t1", 60);
    d.put("intraday", "vemot001.adm", "a1", 60);
    d.put("intraday", "vemot002.dat", "beyond DaytimeFilecount", 60);

    // An empty RAM-disk folder leaves the folders and the saved state untouched.
    shell::ramdiskcopy(d.folders, "", d.ranges, d.state);
    EXPECT_EQ(d.system_dir, d.folder("sys")) << "no RAM-disk folder: nothing changes";
    EXPECT_TRUE(d.state.saved_system_dir.empty());

    shell::ramdiskcopy(d.folders, d.folder("ram"), d.ranges, d.state);
    struct Expect {
        const char* file;
        std::string bytes;
    };
    const Expect expect[] = {
        { "vemo.sys", "master" },
        { "株式分割.txt", "splits" },
        { "vemo.ini", "(missing)" },
        { "vemo001.dat", "(missing)" },
        { "vemo002.dat", "p2" },
        { "vemo003.dat", "p3" },
        { "vemos001.dat", "m1" },
        { "vemot001.dat", "t1" },
        { "vemot001.adm", "a1" },
        { "vemot002.dat", "(missing)" },
    };
    for (const Expect& e : expect)
        EXPECT_EQ(d.get("ram", e.file), e.bytes) << e.file;
    EXPECT_EQ(fs::last_write_time(d.dir / "ram" / "vemo.sys"), fs::last_write_time(d.dir / "sys" / "vemo.sys"))
        << "a copy keeps its time";
    EXPECT_EQ(d.system_dir, d.folder("ram"));
    EXPECT_EQ(d.random_dir, d.folder("ram"));
    EXPECT_EQ(d.daily_random_dir, d.folder("ram"));
    // The original price folder is kept in the state, so a restore can switch back to it.
    EXPECT_EQ(d.state.saved_random_dir, d.folder("prices"));
}

TEST(RamDisk, AStaleRamDiskCopyDoesNotHideANewerOriginal)
{
    Disks d;
    d.put("sys", "vemo.sys", "new master", 10);
    d.put("ram", "vemo.sys", "old master", 100);
    d.put("sys", "vemo.ind", "old index", 100);
    d.put("ram", "vemo.ind", "newer index on the RAM disk", 10);
    d.put("sys", "vemo.fin", "same", 50);
    // Equal times keep the RAM-disk copy; only a strictly newer original replaces it.
    d.put("ram", "vemo.fin", "same time", 50);
    shell::ramdiskcopy(d.folders, d.folder("ram"), d.ranges, d.state);
    EXPECT_EQ(d.get("ram", "vemo.sys"), "new master");
    EXPECT_EQ(d.get("ram", "vemo.ind"), "newer index on the RAM disk");
    EXPECT_EQ(d.get("ram", "vemo.fin"), "same time");
    EXPECT_EQ(d.get("sys", "vemo.ind"), "old index") << "start-up never writes the hard disk";
}

TEST(RamDisk, ChangedAndNewFilesComeBackToTheOwnersHardDisk)
{
    Disks d;
    d.put("sys", "vemo.sys", "master", 60);
    d.put("sys", "vemo.mem", "history", 60);
    d.put("prices", "vemo002.dat", "p2", 60);
    d.put("intraday", "vemot001.dat", "t1", 60);
    shell::ramdiskcopy(d.folders, d.folder("ram"), d.ranges, d.state);
    const std::string ram = d.folder("ram");

    d.put("ram", "vemo.mem", "history written during the run", 5);
    d.put("ram", "vemo003.dat", "a price file made during the run", 5);
    d.put("ram", "vemot001.dat", "intraday prices of today", 5);

    // false means this run does not own the running marker, so the restore neither copies nor
    // switches back.
    shell::ramdiskrestore(d.folders, ram, d.ranges, false, d.state, d.none, d.none);
    EXPECT_EQ(d.system_dir, ram) << "a copy without the running marker changes nothing";
    EXPECT_EQ(d.get("sys", "vemo.mem"), "history");

    shell::RamdiskState never_copied;
    // A state with no copy recorded has nothing to restore, so the folders stay on the RAM disk.
    shell::ramdiskrestore(d.folders, ram, d.ranges, true, never_copied, d.none, d.none);
    EXPECT_EQ(d.system_dir, ram) << "nothing to restore before a copy";

    auto master_time = fs::last_write_time(d.dir / "sys" / "vemo.sys");
    shell::ramdiskrestore(d.folders, ram, d.ranges, true, d.state, d.none, d.none);
    EXPECT_EQ(d.system_dir, d.folder("sys"));
    EXPECT_EQ(d.random_dir, d.folder("prices"));
    EXPECT_EQ(d.daily_random_dir, d.folder("intraday"));
    EXPECT_EQ(d.get("sys", "vemo.mem"), "history written during the run");
    // vemo003.dat did not exist at start-up but falls in the price range, so it is brought back as
    // a new file.
    EXPECT_EQ(d.get("prices", "vemo003.dat"), "a price file made during the run");
    EXPECT_EQ(d.get("intraday", "vemot001.dat"), "intraday prices of today");
    EXPECT_EQ(fs::last_write_time(d.dir / "sys" / "vemo.sys"), master_time) << "an unchanged file is not copied";
}

TEST(RamDisk, AFailedCopyLeavesTheFoldersOnTheHardDisk)
{
    Disks d;
    d.put("sys", "vemo.sys", "master", 60);
    // The RAM folder does not exist, so the copy throws and leaves the folders and the saved state
    // as they were.
    EXPECT_ANY_THROW(shell::ramdiskcopy(d.folders, d.folder("no-such-ram"), d.ranges, d.state));
    EXPECT_EQ(d.system_dir, d.folder("sys"));
    EXPECT_TRUE(d.state.saved_system_dir.empty());
    EXPECT_EQ(d.get("sys", "vemo.sys"), "master");
    for (const auto& entry : fs::directory_iterator(d.dir / "sys"))
        EXPECT_EQ(entry.path().filename(), "vemo.sys") << "no temporary file is left behind";
}

TEST(RamDisk, ARamDiskFolderThatIsAHardDiskFolderCopiesNothingButStillSwitches)
{
    Disks d;
    d.put("sys", "vemo.sys", "master", 60);
    d.put("prices", "vemo002.dat", "p2", 60);
    shell::ramdiskcopy(d.folders, d.folder("sys"), d.ranges, d.state);
    EXPECT_EQ(d.get("sys", "vemo002.dat"), "p2");
    // The master's date is recorded even though source and target are the same folder.
    EXPECT_EQ(d.state.ramdisk_file_dates.count("vemo.sys"), 1u);
    EXPECT_EQ(d.random_dir, d.folder("sys"));
}

TEST(RamDisk, IntradayFilesGoBackOnlyWhenChangedSincePrepared)
{
    Disks d;
    d.put("intraday", "vemot001.dat", "changed", 5);
    d.put("intraday", "vemot001.adm", "unchanged", 60);
    d.ranges.DaytimeFilecount = 1;
    auto value = [&](const char* file) {
        auto sys = std::chrono::file_clock::to_sys(fs::last_write_time(d.dir / "intraday" / file));
        // Converts the file's write time to fractional days, on the same scale as the recorded
        // times.
        return 25569.0 + std::chrono::duration<double>(sys.time_since_epoch()).count() / 86400.0;
    };
    std::vector<double> dat_times(10), adm_times(10);
    // The recorded .dat time is one day older than the file, so it counts as changed; the .adm
    // time matches exactly and is left behind.
    dat_times[1] = value("vemot001.dat") - 1.0;
    adm_times[1] = value("vemot001.adm");

    // Copies intraday file 1 from the intraday folder to the price folder, but only for the
    // marker's owner.
    shell::ramdiskrealtimecopy(d.daily_random_dir, d.random_dir, 1, false, dat_times, adm_times);
    EXPECT_EQ(d.get("prices", "vemot001.dat"), "(missing)") << "not the marker's owner";
    shell::ramdiskrealtimecopy(d.daily_random_dir, d.random_dir, 1, true, dat_times, adm_times);
    EXPECT_EQ(d.get("prices", "vemot001.dat"), "changed");
    EXPECT_EQ(d.get("prices", "vemot001.adm"), "(missing)");
}

TEST(RamDisk, CopyBackTakesPricesFirstAndTheMasterLast)
{
    std::vector<std::string> names;
    // Orders the travelling files for copying back.
    for (const shell::RamdiskFile& f : shell::copybackorder(shell::ramdiskfiles({ 2, 3, 1, 1 })))
        names.push_back(f.name);
    const std::vector<std::string> front { "vemo002.dat", "vemo003.dat", "vemos001.dat", "vemot001.dat", "vemot001.adm",
        "vemo.add" };
    ASSERT_GT(names.size(), front.size());
    // Price, intraday and add files lead, so they are back before the master that names them.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6), front);
    EXPECT_EQ(names.back(), "vemo.sys");
    // The master appears exactly once and is written last.
    EXPECT_EQ(std::count(names.begin(), names.end(), "vemo.sys"), 1);
}

TEST(RamDisk, ACopyBackCutShortAtTheMasterHasAlreadyBroughtThePricesBack)
{
    Disks d;
    d.put("sys", "vemo.add", "added", 60);
    d.put("prices", "vemo002.dat", "p2", 60);
    shell::ramdiskcopy(d.folders, d.folder("ram"), d.ranges, d.state);
    const std::string ram = d.folder("ram");
    d.put("ram", "vemo002.dat", "a day added on the RAM disk", 5);
    d.put("ram", "vemo.sys", "a master that names that day", 5);
    // The master cannot be written back: something else stands where it goes.
    fs::create_directories(d.dir / "sys" / "vemo.sys");
    EXPECT_ANY_THROW(shell::ramdiskrestore(d.folders, ram, d.ranges, true, d.state, d.none, d.none));
    EXPECT_EQ(d.get("prices", "vemo002.dat"), "a day added on the RAM disk");
    for (const auto& entry : fs::directory_iterator(d.dir / "sys"))
        EXPECT_FALSE(platform::is_temporary_name(entry.path().filename().string())) << entry.path();
}

TEST(RamDisk, ChangesAKilledRunLeftOnTheRamDiskComeBackAtTheNextStart)
{
    Disks d;
    d.put("sys", "vemo.sys", "master", 60);
    d.put("sys", "vemo.del", "old deleted list", 60);
    d.put("prices", "vemo002.dat", "p2", 60);
    d.put("intraday", "vemot001.dat", "t1", 60);
    // What a run killed before its shut-down left: newer copies, a new price file, an older copy and files
    // that do not travel.
    d.put("ram", "vemo.del", "deleted list of the killed run", 5);
    d.put("ram", "vemo004.dat", "a price file made by the killed run", 5);
    d.put("ram", "vemot001.dat", "intraday of the killed run", 5);
    d.put("ram", "vemo.sys", "an older master", 100);
    d.put("ram", "notes.txt", "not a data file", 5);
    d.put("ram", "vemo.sys.tmp123", "a temporary file", 5);

    // Three files come back: the newer vemo.del, the new vemo004.dat and the newer intraday file.
    // The older master, the non-data file and the temporary file are skipped.
    EXPECT_EQ(shell::ramdiskrecover(d.folders, d.folder("ram")), 3);
    EXPECT_EQ(d.get("sys", "vemo.del"), "deleted list of the killed run");
    EXPECT_EQ(d.get("prices", "vemo004.dat"), "a price file made by the killed run");
    EXPECT_EQ(d.get("intraday", "vemot001.dat"), "intraday of the killed run");
    EXPECT_EQ(d.get("sys", "vemo.sys"), "master") << "the newer hard-disk copy stays";
    EXPECT_EQ(d.get("sys", "notes.txt"), "(missing)");
    EXPECT_EQ(d.get("sys", "vemo.sys.tmp123"), "(missing)");
    // A recovered file keeps the RAM-disk copy's write time.
    EXPECT_EQ(fs::last_write_time(d.dir / "sys" / "vemo.del"), fs::last_write_time(d.dir / "ram" / "vemo.del"));
    EXPECT_EQ(d.system_dir, d.folder("sys")) << "the folders stay on the hard disk";

    // After recovery the copies have equal times, so a second pass copies nothing.
    EXPECT_EQ(shell::ramdiskrecover(d.folders, d.folder("ram")), 0) << "equal copies are not copied again";
    std::string empty;
    shell::DataFolders unset { empty, d.random_dir, d.daily_random_dir };
    d.put("ram", "vemo.fin", "company data", 1);
    // With the system folder unset, system files such as vemo.fin are not recovered even when they
    // are newer.
    EXPECT_EQ(shell::ramdiskrecover(unset, d.folder("ram")), 0) << "a folder that is not set takes nothing";
}

TEST(RamDisk, TheShutDownBringsBackWhatIsNewerEvenWhenItsTimeWasRecorded)
{
    Disks d;
    d.put("sys", "vemo.sys", "master", 60);
    d.put("sys", "vemo.fin", "old company data", 100);
    d.put("ram", "vemo.fin", "company data a killed run left", 10);
    // The newer RAM-disk vemo.fin is kept at start-up and its time is recorded.
    shell::ramdiskcopy(d.folders, d.folder("ram"), d.ranges, d.state);
    ASSERT_EQ(d.get("ram", "vemo.fin"), "company data a killed run left") << "the newer RAM-disk copy stays";
    shell::ramdiskrestore(d.folders, d.folder("ram"), d.ranges, true, d.state, d.none, d.none);
    // The restore still copies the RAM-disk file back, because the hard-disk copy is older, even
    // though nothing changed it during the run.
    EXPECT_EQ(d.get("sys", "vemo.fin"), "company data a killed run left");
}

} // namespace ramdisk_test
