// Running-instance markers: claimed under a lock, recovered from a crashed copy, never shared with a live one.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/running_markers.h"
#include "shell_fixture.h"
#include "support/without_privileges.h"

namespace running_markers_test {

using shell_testing::ShellFixture;
using testing_support::read_bytes;
using testing_support::write_bytes;

TEST(RunningMarkers, AFreshFolderIsClaimedAndCleanedUpAtExit)
{
    ShellFixture f;
    // Claims the program marker, and setuseractfile below claims the settings-folder marker,
    // vemouser.act.
    shell::setactfile(f.app.shell, f.app.folders);
    shell::setuseractfile(f.app.shell, f.app.folders);
    EXPECT_TRUE(f.app.shell.actfile_owner);
    EXPECT_TRUE(f.app.shell.useractfile_owner);
    // A claimed marker holds the same two bytes that a crashed copy leaves behind.
    EXPECT_EQ(read_bytes(f.program() / "vemo.act"), "\xFF\xFF");
    EXPECT_EQ(read_bytes(f.program() / "vemouser.act"), "\xFF\xFF");
    // Each kill deletes the marker its copy owns.
    shell::killactfile(f.app.shell);
    shell::killuseractfile(f.app.shell);
    EXPECT_FALSE(std::filesystem::exists(f.program() / "vemo.act"));
    EXPECT_FALSE(std::filesystem::exists(f.program() / "vemouser.act"));
}

TEST(RunningMarkers, AMarkerLeftByAnEndedCopyIsTakenWithoutAQuestion)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "a crashed copy's -1", "\xFF\xFF" },
        { "an empty file", "" },
        { "an odd value", std::string("\x01\x00", 2) },
    };
    for (const Case& c : cases) {
        ShellFixture f;
        write_bytes(f.program() / "vemo.act", c.bytes);
        shell::setactfile(f.app.shell, f.app.folders);
        EXPECT_TRUE(f.app.shell.actfile_owner) << c.name;
        // Whatever the old content, the file is taken over and rewritten with the running value,
        // and no question is shown.
        EXPECT_EQ(read_bytes(f.program() / "vemo.act"), "\xFF\xFF") << c.name;
        EXPECT_TRUE(f.prompter.shown().empty()) << c.name;
    }
}

TEST(RunningMarkers, ASecondCopyNeverOwnsWhatALiveCopyHolds)
{
    ShellFixture f;
    shell::setactfile(f.app.shell, f.app.folders);
    shell::setuseractfile(f.app.shell, f.app.folders);

    // The second copy shares f's folders, so both markers are already held by a live lock.
    auto second = f.another();
    shell::setactfile(second->app.shell, second->app.folders);
    shell::setuseractfile(second->app.shell, second->app.folders);
    EXPECT_FALSE(second->app.shell.actfile_owner);
    EXPECT_FALSE(second->app.shell.useractfile_owner);
    // Both markers are still held, so recovery fails and both menu switches are off.
    EXPECT_FALSE(shell::recovermarkers(second->app.shell, second->app.folders, second->app.settings))
        << "recovery cannot take a live copy's lock";
    EXPECT_FALSE(second->app.shell.actfile_owner);
    EXPECT_FALSE(second->app.shell.data_menus_enabled);
    EXPECT_FALSE(second->app.shell.user_menus_enabled);
    // A kill by a copy that does not own the marker leaves the file in place.
    shell::killactfile(second->app.shell);
    shell::killuseractfile(second->app.shell);
    EXPECT_TRUE(std::filesystem::exists(f.program() / "vemo.act")) << "the second copy leaves the first's marker";

    // Once the first copy frees only the program marker, recovery claims it but still fails
    // because the settings marker is held; with the program marker owned, both menu switches turn
    // on.
    shell::killactfile(f.app.shell);
    EXPECT_FALSE(shell::recovermarkers(second->app.shell, second->app.folders, second->app.settings))
        << "the settings marker is still held";
    EXPECT_TRUE(second->app.shell.actfile_owner) << "the program marker was freed by the first copy's exit";
    EXPECT_TRUE(second->app.shell.data_menus_enabled);
    EXPECT_TRUE(second->app.shell.user_menus_enabled);
}

TEST(RunningMarkers, MenuSwitchesFollowTheMarkersOwned)
{
    struct Case {
        bool act, user, data_menus, user_menus;
    };
    // Data menus follow the program marker alone; user menus are on when either marker is owned.
    const Case cases[] = {
        { true, true, true, true },
        { true, false, true, true },
        { false, true, false, true },
        { false, false, false, false },
    };
    for (const Case& c : cases) {
        ShellFixture f;
        f.app.shell.actfile_owner = c.act;
        f.app.shell.useractfile_owner = c.user;
        shell::setmenuswitches(f.app.shell);
        EXPECT_EQ(f.app.shell.data_menus_enabled, c.data_menus) << c.act << c.user;
        EXPECT_EQ(f.app.shell.user_menus_enabled, c.user_menus) << c.act << c.user;
    }
}

TEST(RunningMarkers, CopiesWithTheirOwnProgramFoldersNeverBothOwnTheSharedData)
{
    ShellFixture f;
    const std::filesystem::path data = f.dir / "data";
    std::filesystem::create_directories(data);
    // The data folder is given with a trailing "/".
    f.app.settings.bus.system_dir = data.string() + "/";
    shell::setactfile(f.app.shell, f.app.folders);
    shell::setdataactfile(f.app.shell, f.app.folders, f.app.settings);
    EXPECT_TRUE(f.app.shell.actfile_owner);
    EXPECT_EQ(read_bytes(data / "vemo.act"), "\xFF\xFF") << "the marker beside the price database";

    // Another user's copy: its own program and settings folders, the same data.
    shell_testing::Copy other(f.dir / "other", f.dir / "other-registry.ini");
    std::filesystem::create_directories(f.dir / "other");
    other.app.settings.bus.system_dir = data.string() + "/";
    shell::setactfile(other.app.shell, other.app.folders);
    shell::setuseractfile(other.app.shell, other.app.folders);
    // Its program marker is held, yet actfile_owner turns false once the data marker is refused,
    // so ownership needs both.
    EXPECT_TRUE(other.app.shell.actfile.held()) << "its own program folder's marker is free";
    shell::setdataactfile(other.app.shell, other.app.folders, other.app.settings);
    EXPECT_FALSE(other.app.shell.actfile_owner) << "but the data is owned by the first copy";
    EXPECT_TRUE(other.app.shell.useractfile_owner);
    EXPECT_FALSE(shell::recovermarkers(other.app.shell, other.app.folders, other.app.settings))
        << "recovery cannot take the live copy's data";
    EXPECT_FALSE(other.app.shell.data_menus_enabled);
    EXPECT_TRUE(other.app.shell.user_menus_enabled);

    // The first copy's exit deletes the marker beside the data as well.
    shell::killactfile(f.app.shell);
    EXPECT_FALSE(std::filesystem::exists(data / "vemo.act"));
    EXPECT_TRUE(shell::recovermarkers(other.app.shell, other.app.folders, other.app.settings))
        << "the first copy has ended";
    EXPECT_TRUE(other.app.shell.data_menus_enabled);
    shell::killactfile(other.app.shell);
    shell::killuseractfile(other.app.shell);
    EXPECT_FALSE(std::filesystem::exists(data / "vemo.act"));
    EXPECT_FALSE(std::filesystem::exists(f.dir / "other" / "vemo.act"));
}

TEST(RunningMarkers, TheDataMarkerIsTheProgramMarkerWhenTheDataLivesInTheProgramFolder)
{
    ShellFixture f;
    // Here the data folder has no trailing "/", and it is still recognised as the program folder.
    f.app.settings.bus.system_dir = f.program().string();
    shell::setactfile(f.app.shell, f.app.folders);
    shell::setdataactfile(f.app.shell, f.app.folders, f.app.settings);
    EXPECT_TRUE(f.app.shell.actfile_owner);
    EXPECT_FALSE(f.app.shell.dataactfile.held()) << "one file, one lock";

    ShellFixture g;
    // A data folder that does not exist is neither claimed nor created, and the program marker
    // alone gives ownership.
    g.app.settings.bus.system_dir = (g.dir / "not-made-yet").string() + "/";
    shell::setactfile(g.app.shell, g.app.folders);
    shell::setdataactfile(g.app.shell, g.app.folders, g.app.settings);
    EXPECT_TRUE(g.app.shell.actfile_owner) << "a folder that is not there holds no data to guard";
    EXPECT_FALSE(std::filesystem::exists(g.dir / "not-made-yet"));
}

// A copy without the program folder's marker claims nothing beside the data, but learns all the same whether it can
// write the data folder, and leaves nothing there either way.
TEST(RunningMarkers, TheDataFolderStateIsLearntWithoutTheProgramMarker)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        bool program_locked; // the program folder cannot be written (else another copy holds its marker)
        bool data_locked; // the data folder cannot be written
        bool data_in_program; // the data lives in the program folder
    };
    const Case cases[] = {
        { "neither folder can be written", true, true, false },
        { "the program folder alone cannot be written", true, false, false },
        { "another copy holds the program folder, the data folder cannot be written", false, true, false },
        { "another copy holds the program folder, the data folder can be written", false, false, false },
        { "the program folder holding the data cannot be written", true, true, true },
    };
    // The write bits for owner, group and others; removing them makes a folder read-only for the
    // unprivileged user.
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellFixture f;
        const fs::path data = c.data_in_program ? f.program() : f.dir / "data";
        fs::create_directories(data);
        f.app.settings.bus.system_dir = data.string() + "/";
        // Gives every class full access to the test folder, which the unprivileged user set up
        // below still has to reach.
        fs::permissions(f.dir.path(), fs::perms::all);
        testing_support::WithoutPrivileges nobody(f.dir.path());
        if (!nobody.ok)
            GTEST_SKIP() << "running as root, and the file-system user cannot be changed: permissions do not bind";
        auto first = f.another();
        // The first copy claims the program marker only in the cases where the program folder
        // stays writable.
        if (!c.program_locked)
            shell::setactfile(first->app.shell, first->app.folders);
        // Write access is removed only after that claim, so the first copy could still create its
        // marker.
        for (const auto& [folder, locked] : { std::pair { f.program(), c.program_locked }, { data, c.data_locked } })
            if (locked)
                fs::permissions(folder, write, fs::perm_options::remove);
        // The probe is opened only when the data folder should refuse writes; if it opens anyway,
        // the case is skipped.
        if (c.data_locked && std::ofstream(data / "probe").is_open())
            GTEST_SKIP() << "the folder can be written despite its permissions";
        shell::setactfile(f.app.shell, f.app.folders);
        shell::setdataactfile(f.app.shell, f.app.folders, f.app.settings);
        EXPECT_FALSE(f.app.shell.actfile_owner);
        // A failure is recorded only when the program folder is read-only; a marker held by
        // another copy records none.
        EXPECT_EQ(f.app.shell.program_marker_failure.empty(), !c.program_locked);
        EXPECT_EQ(f.app.shell.data_folder_readonly, c.data_locked);
        EXPECT_FALSE(f.app.shell.dataactfile.held());
        // The data folder must stay empty: no marker, and no file left behind by the check for
        // whether it can be written.
        EXPECT_TRUE(fs::is_empty(data)) << "no marker and no trace of the look";
        // The first copy's marker is freed and write access is restored to both folders before the
        // next case.
        shell::killactfile(first->app.shell);
        fs::permissions(f.program(), write, fs::perm_options::add);
        fs::permissions(data, write, fs::perm_options::add);
    }
}

} // namespace running_markers_test
