// The table of commands that write data files: each row names a command its window's menu bar has, and a copy's
// running markers decide which are on.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "shell/chart_menu.h"
#include "shell/main_menu.h"
#include "shell/shell_state.h"
#include "shell/writing_commands.h"

namespace writing_commands_test {

using shell::WrittenData;

namespace {

bool hascontrol(std::span<const shell::MenuEntry> entries, std::string_view control)
{
    for (const shell::MenuEntry& e : entries)
        if (e.control == control)
            return true;
    return false;
}

} // namespace

TEST(WritingCommands, EveryRowNamesACommandOfItsWindowsMenuBar)
{
    for (const shell::WritingCommand& c : shell::kWritingCommands) {
        if (c.reach != shell::WriterReach::Menu)
            continue;
        ASSERT_TRUE(c.window == "MDIForm1" || c.window == "chart_Form") << c.window;
        const auto entries = c.window == "MDIForm1" ? shell::mainmenuentries() : shell::chartmenuentries();
        EXPECT_TRUE(hascontrol(entries, c.control)) << c.window << " " << c.control;
    }
}

// The writers that no menu reaches are rows too, of the price database's side: a trend line drawn or removed on the
// chart (vemo.lin), a note (the program folder), the history of shown stocks (vemo.mem). Only the owner of the data
// writes them; no menu of either menu bar bears their names.
TEST(WritingCommands, WritersWithoutAMenuFollowTheDataOwner)
{
    const struct {
        std::string_view window, control;
    } writers[] = {
        { "chart_Form", shell::kTrendLineGesture },
        { "note_Form", shell::kNoteText },
        { "MDIForm1", shell::kMemoryFile },
    };
    shell::ShellState owner, settings_only, neither;
    settings_only.data_menus_enabled = false;
    neither.data_menus_enabled = neither.user_menus_enabled = false;
    for (const auto& w : writers) {
        int rows = 0;
        for (const shell::WritingCommand& c : shell::kWritingCommands)
            if (c.window == w.window && c.control == w.control) {
                ++rows;
                EXPECT_EQ(c.writes, WrittenData::Database) << w.control;
                EXPECT_EQ(c.reach, shell::WriterReach::Other) << w.control;
            }
        EXPECT_EQ(rows, 1) << w.control;
        EXPECT_FALSE(hascontrol(shell::mainmenuentries(), w.control)) << w.control;
        EXPECT_FALSE(hascontrol(shell::chartmenuentries(), w.control)) << w.control;
        EXPECT_TRUE(shell::commandenabled(owner, w.window, w.control)) << w.control;
        EXPECT_FALSE(shell::commandenabled(settings_only, w.window, w.control)) << w.control;
        EXPECT_FALSE(shell::commandenabled(neither, w.window, w.control)) << w.control;
    }
}

TEST(WritingCommands, TheSecondCopyCheckDecidesWhichAreOn)
{
    const struct {
        bool data, user;
        bool database_on, user_files_on;
    } cases[] = {
        { true, true, true, true }, // the owner of the data
        { false, true, false, true }, // owns the settings folder's marker alone
        { false, false, false, false }, // owns neither
    };
    for (const auto& k : cases) {
        shell::ShellState s;
        s.data_menus_enabled = k.data;
        s.user_menus_enabled = k.user;
        for (const shell::WritingCommand& c : shell::kWritingCommands)
            EXPECT_EQ(shell::commandenabled(s, c.window, c.control),
                c.writes == WrittenData::Database ? k.database_on : k.user_files_on)
                << c.control << " " << k.data << k.user;
        EXPECT_TRUE(shell::commandenabled(s, "chart_Form", "mnu_print_select")) << "a command that writes nothing";
    }
    const shell::ShellState owner;
    for (std::string_view control : { "mnu_real_select", "mnu_daily_select" }) {
        shell::ShellState other;
        other.data_menus_enabled = false;
        EXPECT_TRUE(shell::commandenabled(owner, "chart_Form", control)) << control;
        EXPECT_FALSE(shell::commandenabled(other, "chart_Form", control)) << control;
    }
}

} // namespace writing_commands_test
