// The settings dialog's load and closing steps on the folders: the RAM-disk table, the same folder kept, a failing
// copy back; and the help pages and hidden gestures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/window_services.h"
#include "settings/ini_lifecycle.h"
#include "shell/startup.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace ini_lifecycle_test {

using settings::RamdiskStep;
using testing_support::read_bytes;
using testing_support::write_bytes;
namespace fs = std::filesystem;

namespace {

// Hard-disk folders sys/, prices/ and day/, RAM-disk folders ram/ and ram2/, and the program's parts the closing
// uses; the program owns its data and has started on the hard disk.
struct Program {
    // Sets up the folders and the bus as they stand before any switch to the RAM disk. The header
    // gives a price-file range of one, from 2 to 2, matching the vemo002.dat written below, and no
    // margin file. Both hard-disk files are dated 60 minutes back, so whatever a test later puts
    // on a RAM disk at 1 minute counts as the newer copy.
    Program()
    {
        for (const char* d : { "sys", "prices", "day", "ram", "ram2" })
            fs::create_directories(dir / d);
        settings.bus.system_dir = folder("sys");
        settings.bus.random_dir = folder("prices");
        settings.bus.daily_random_dir = folder("day");
        shell.actfile_owner = true;
        db.sys_header.first_price_file = 2;
        db.sys_header.last_price_file = 2;
        db.sys_header.last_margin_file = 0;
        registry_values.DaytimeFilecount = 1;
        put("sys", "vemo.sys", "master", 60);
        put("prices", "vemo002.dat", "prices", 60);
    }
    // Folders are kept with a trailing "/" and later compared as exact strings, so folder("sys")
    // gives "<temp>/sys/", and every expectation must be built through this helper to match.
    std::string folder(const char* name) const { return (dir / name).string() + "/"; }
    // Writes the bytes, then moves the file's modification time back by minutes_ago from now.
    // Tests use this so a copy step can tell the older file from the newer one.
    void put(const char* folder_name, const char* file, const std::string& bytes, int minutes_ago)
    {
        const fs::path p = dir / folder_name / file;
        write_bytes(p, bytes);
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(minutes_ago));
    }
    std::string get(const char* folder_name, const char* file) const { return read_bytes(dir / folder_name / file); }
    // The start-up's switch to the RAM disk.
    void startonramdisk(const char* ram)
    {
        settings.bus.ramdisk_dir = folder(ram);
        shell::ramdiskcopy(settings.bus, shell::ramdiskranges(db.sys_header, 1), shell);
    }
    // Gathers the fixture's members in the order IniServices takes them, so closeramdisk works on
    // the same state the test inspects afterwards.
    settings::IniServices services() { return { settings, folders, registry_values, shell, db, prompter, windows }; }

    testing_support::TempDir dir;
    config::Settings settings;
    config::Folders folders;
    config::RegistryValues registry_values;
    shell::ShellState shell;
    store::Database db;
    testing_support::ScriptedPrompter prompter;
    platform::NoWindows windows;
};

} // namespace

// The step depends on three things: the folder at load, whether the RAM disk was really in use at
// load, and the folder now. For example, "/ram/" in use followed by "/ram2/" gives
// RestoreThenCopy. A differing case, "/RAM/", counts as a different folder.
TEST(IniLifecycle, TheRamDiskStepOfEveryPair)
{
    struct Case {
        const char* at_load;
        bool on_ramdisk;
        const char* now;
        RamdiskStep step;
    };
    const Case cases[] {
        { "", false, "", RamdiskStep::None }, { "/ram/", true, "", RamdiskStep::Restore },
        { "", false, "/ram/", RamdiskStep::Copy }, { "/ram/", true, "/ram/", RamdiskStep::Copy },
        { "/ram/", false, "/ram/", RamdiskStep::None }, // the start-up could not use it: nothing to point back
        { "/ram/", true, "/ram2/", RamdiskStep::RestoreThenCopy },
        { "/ram/", true, "/RAM/", RamdiskStep::RestoreThenCopy }, // compared exactly
    };
    for (const Case& c : cases) {
        // A fresh visit is made for each case, with only the two load-time fields set. This keeps
        // one case's state from reaching the next.
        settings::IniVisit visit;
        visit.ramdisk_dir_at_load = c.at_load;
        visit.on_ramdisk_at_load = c.on_ramdisk;
        EXPECT_EQ(settings::ramdiskstep(visit, c.now), c.step) << c.at_load << " → " << c.now;
    }
}

TEST(IniLifecycle, TheLoadPutsTheHardDiskFoldersBackOnlyWhenTheRamDiskIsInUse)
{
    Program p;
    p.settings.bus.ramdisk_dir = p.folder("ram");
    // The RAM-disk folder is set but the start-up never used it. The visit therefore records no
    // RAM disk in use, and the folders keep their hard-disk values.
    settings::IniVisit unused = settings::openini(p.settings.bus, p.shell);
    EXPECT_FALSE(unused.on_ramdisk_at_load);
    EXPECT_EQ(p.settings.bus.system_dir, p.folder("sys")) << "empty saved folders replace nothing";

    // After the start-up copy all three folders point at the RAM disk. openini must put the saved
    // hard-disk folders back into the bus. It also records both the RAM folder and the intraday
    // folder as they were at load.
    p.startonramdisk("ram");
    ASSERT_EQ(p.settings.bus.system_dir, p.folder("ram"));
    const settings::IniVisit visit = settings::openini(p.settings.bus, p.shell);
    EXPECT_TRUE(visit.on_ramdisk_at_load);
    EXPECT_EQ(p.settings.bus.system_dir, p.folder("sys"));
    EXPECT_EQ(p.settings.bus.random_dir, p.folder("prices"));
    EXPECT_EQ(p.settings.bus.daily_random_dir, p.folder("day"));
    EXPECT_EQ(visit.ramdisk_dir_at_load, p.folder("ram"));
    EXPECT_EQ(visit.daily_random_dir_at_load, p.folder("day"));
}

// The same RAM-disk folder before and after: the folders go back to the RAM disk, so what was written there reaches
// the hard disk at the shut-down and is not overwritten by the older hard-disk copy.
TEST(IniLifecycle, TheSameRamDiskFolderPointsTheFoldersBackAtIt)
{
    Program p;
    p.startonramdisk("ram");
    // Dated 1 minute back, this master is newer than the 60-minute hard-disk copy, so any
    // overwrite from the hard disk would show in the check below.
    p.put("ram", "vemo.sys", "master written on the RAM disk", 1);
    const settings::IniVisit visit = settings::openini(p.settings.bus, p.shell);
    EXPECT_EQ(settings::closeramdisk(p.services(), visit), RamdiskStep::Copy);
    EXPECT_EQ(p.settings.bus.system_dir, p.folder("ram"));
    EXPECT_EQ(p.settings.bus.random_dir, p.folder("ram"));
    EXPECT_EQ(p.settings.bus.daily_random_dir, p.folder("ram"));
    EXPECT_EQ(p.get("ram", "vemo.sys"), "master written on the RAM disk") << "the older hard-disk copy stays put";
    EXPECT_TRUE(p.prompter.texts().empty());

    // The shut-down's copy back.
    shell::ramdiskrestore(
        p.settings.bus, p.shell.ramdisk_in_use, shell::ramdiskranges(p.db.sys_header, 1), p.shell, p.db);
    // The shut-down copy back carries the RAM-disk master to sys/ and returns system_dir to the
    // hard disk.
    EXPECT_EQ(p.get("sys", "vemo.sys"), "master written on the RAM disk");
    EXPECT_EQ(p.settings.bus.system_dir, p.folder("sys"));
}

TEST(IniLifecycle, ClearedAndMovedRamDiskFolders)
{
    {
        Program p;
        p.startonramdisk("ram");
        p.put("ram", "vemo.sys", "newer on the RAM disk", 1);
        const settings::IniVisit visit = settings::openini(p.settings.bus, p.shell);
        // Clearing the folder gives Restore. The newer RAM master reaches sys/, the folders stay
        // on the hard disk, and ramdisk_in_use is emptied.
        p.settings.bus.ramdisk_dir.clear();
        EXPECT_EQ(settings::closeramdisk(p.services(), visit), RamdiskStep::Restore);
        EXPECT_EQ(p.get("sys", "vemo.sys"), "newer on the RAM disk");
        EXPECT_EQ(p.settings.bus.system_dir, p.folder("sys"));
        EXPECT_TRUE(p.shell.ramdisk_in_use.empty());
    }
    {
        Program p;
        p.startonramdisk("ram");
        p.put("ram", "vemo.sys", "newer on the first RAM disk", 1);
        const settings::IniVisit visit = settings::openini(p.settings.bus, p.shell);
        // Moving to a second RAM folder first restores the newer master to sys/, then copies it on
        // to ram2/. The folders then point at ram2/, while the saved system folder still names
        // sys/ for the later shut-down.
        p.settings.bus.ramdisk_dir = p.folder("ram2");
        EXPECT_EQ(settings::closeramdisk(p.services(), visit), RamdiskStep::RestoreThenCopy);
        EXPECT_EQ(p.get("sys", "vemo.sys"), "newer on the first RAM disk");
        EXPECT_EQ(p.get("ram2", "vemo.sys"), "newer on the first RAM disk");
        EXPECT_EQ(p.settings.bus.system_dir, p.folder("ram2"));
        EXPECT_EQ(p.shell.ramdisk.saved_system_dir, p.folder("sys"));
    }
}

TEST(IniLifecycle, AFailingCopyBackIsToldOnce)
{
    Program p;
    p.startonramdisk("ram");
    p.put("ram", "vemo.sys", "newer on the RAM disk", 1);
    const settings::IniVisit visit = settings::openini(p.settings.bus, p.shell);
    p.settings.bus.ramdisk_dir = p.folder("ram2");
    // Something else stands where the master goes back.
    fs::remove(p.dir / "sys" / "vemo.sys");
    fs::create_directories(p.dir / "sys" / "vemo.sys");
    EXPECT_EQ(settings::closeramdisk(p.services(), visit), RamdiskStep::RestoreThenCopy);
    ASSERT_EQ(p.prompter.shown().size(), 1u);
    const std::string& text = p.prompter.shown()[0].text;
    EXPECT_EQ(text.rfind("ＲＡＭディスクのファイルをハードディスクに戻せませんでした。\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("vemo.sys"), std::string::npos) << text;
    EXPECT_EQ(p.prompter.shown()[0].title, "ポルカナ");
    EXPECT_FALSE(fs::exists(p.dir / "ram2" / "vemo.sys")) << "no copy to the new folder after a failed restore";
}

TEST(IniLifecycle, ACopyToAMissingRamDiskIsTold)
{
    Program p;
    // Nothing was on a RAM disk at load, so a non-empty folder now gives Copy. The target folder
    // does not exist, so the copy fails with one message, and the bus keeps the hard-disk folders.
    const settings::IniVisit visit = settings::openini(p.settings.bus, p.shell);
    p.settings.bus.ramdisk_dir = p.folder("no-such-ram");
    EXPECT_EQ(settings::closeramdisk(p.services(), visit), RamdiskStep::Copy);
    ASSERT_EQ(p.prompter.shown().size(), 1u);
    EXPECT_EQ(p.prompter.shown()[0].text.rfind("ＲＡＭディスクにファイルをコピーできませんでした。\r\n", 0), 0u);
    EXPECT_EQ(p.settings.bus.system_dir, p.folder("sys")) << "the folders stay on the hard disk";
}

TEST(IniLifecycle, HelpContextOfEachPage)
{
    // Each page from 0 to 14 has its own context. Pages 15, 16 and -1 all give 400000.
    const std::pair<int, int> pages[] { { 0, 400010 }, { 1, 400020 }, { 2, 400030 }, { 3, 400040 }, { 4, 400050 },
        { 5, 400060 }, { 6, 400070 }, { 7, 400080 }, { 8, 400090 }, { 9, 400091 }, { 10, 400092 }, { 11, 400110 },
        { 12, 400093 }, { 13, 400094 }, { 14, 400096 }, { 15, 400000 }, { 16, 400000 }, { -1, 400000 } };
    for (const auto& [page, context] : pages)
        EXPECT_EQ(settings::helpcontext(page), context) << page;
}

TEST(IniLifecycle, TheHiddenGestureIsTheRightButtonWithExactlyShiftAndCtrl)
{
    struct Case {
        int button;
        int shift;
        bool acts;
    };
    // Only button 2 with shift 3 acts. A shift of 7 adds a bit, and shifts of 1, 2 and 0 each lack
    // one, so none of them act. Buttons 1 and 4 fail even with shift 3.
    const Case cases[] { { 2, 3, true }, { 1, 3, false }, { 4, 3, false }, { 2, 7, false }, { 2, 1, false },
        { 2, 2, false }, { 2, 0, false } };
    for (const Case& c : cases)
        EXPECT_EQ(settings::hiddengesture(c.button, c.shift), c.acts) << c.button << " " << c.shift;
}

} // namespace ini_lifecycle_test
