// Running-instance markers: claimed under a lock, recovered from a crashed copy, never shared with a live one.
#include <gtest/gtest.h>

#include "shell/running_markers.h"
#include "shell_fixture.h"

using shell_testing::ShellFixture;
using testing_support::read_bytes;
using testing_support::write_bytes;

TEST(RunningMarkers, AFreshFolderIsClaimedAndCleanedUpAtExit)
{
    ShellFixture f;
    shell::setactfile(f.app);
    shell::setuseractfile(f.app);
    EXPECT_TRUE(f.app.shell.actfile_owner);
    EXPECT_TRUE(f.app.shell.useractfile_owner);
    EXPECT_EQ(read_bytes(f.program() / "vemo.act"), "\xFF\xFF");
    EXPECT_EQ(read_bytes(f.program() / "vemouser.act"), "\xFF\xFF");
    shell::killactfile(f.app);
    shell::killuseractfile(f.app);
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
        shell::setactfile(f.app);
        EXPECT_TRUE(f.app.shell.actfile_owner) << c.name;
        EXPECT_EQ(read_bytes(f.program() / "vemo.act"), "\xFF\xFF") << c.name;
        EXPECT_TRUE(f.prompter.shown().empty()) << c.name;
    }
}

TEST(RunningMarkers, ASecondCopyNeverOwnsWhatALiveCopyHolds)
{
    ShellFixture f;
    shell::setactfile(f.app);
    shell::setuseractfile(f.app);

    auto second = f.another();
    shell::setactfile(second->app);
    shell::setuseractfile(second->app);
    EXPECT_FALSE(second->app.shell.actfile_owner);
    EXPECT_FALSE(second->app.shell.useractfile_owner);
    EXPECT_FALSE(shell::recovermarkers(second->app)) << "recovery cannot take a live copy's lock";
    EXPECT_FALSE(second->app.shell.actfile_owner);
    EXPECT_FALSE(second->app.shell.data_menus_enabled);
    EXPECT_FALSE(second->app.shell.user_menus_enabled);
    shell::killactfile(second->app);
    shell::killuseractfile(second->app);
    EXPECT_TRUE(std::filesystem::exists(f.program() / "vemo.act")) << "the second copy leaves the first's marker";

    shell::killactfile(f.app);
    EXPECT_FALSE(shell::recovermarkers(second->app)) << "the settings marker is still held";
    EXPECT_TRUE(second->app.shell.actfile_owner) << "the program marker was freed by the first copy's exit";
    EXPECT_TRUE(second->app.shell.data_menus_enabled);
    EXPECT_TRUE(second->app.shell.user_menus_enabled);
}

TEST(RunningMarkers, MenuSwitchesFollowTheMarkersOwned)
{
    struct Case {
        bool act, user, data_menus, user_menus;
    };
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
        shell::setmenuswitches(f.app);
        EXPECT_EQ(f.app.shell.data_menus_enabled, c.data_menus) << c.act << c.user;
        EXPECT_EQ(f.app.shell.user_menus_enabled, c.user_menus) << c.act << c.user;
    }
}
