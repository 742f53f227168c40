// The background window's key commands and its recovery gesture.
#include <gtest/gtest.h>

#include "config/key_table.h"
#include "menu_fixture.h"
#include "shell/logo.h"
#include "shell/running_markers.h"
#include "shell_fixture.h"

namespace logo_test {

using menu_testing::MenuFixture;
using platform::Answer;
using namespace shell;

namespace {

// Binds a key row to a command given by its code; the code's row in the command list is looked up
// first.
void bind(store::Database& db, int keyrow, int code) { config::assigncommand(db, keyrow, config::commandrow(code)); }

constexpr int kCtrlF1Row = 24;
constexpr int kCtrlLetterRow = 36; // Ctrl+A

// Ctrl letter rows follow each other from Ctrl+A, so ctrlrow('M') is 48.
int ctrlrow(char letter) { return kCtrlLetterRow + (letter - 'A'); }

// The background picture's release on a copy's own state.
Gesture mouseup(App& app, int button, int shift)
{
    // Passes the copy's own shell state, folders, settings and prompter, so copies of the program
    // stay apart.
    return Image1_MouseUp(app.shell, app.folders, app.settings, app.prompter, button, shift);
}

} // namespace

TEST(Logo, BoundKeysRunTheChartWindowsStockChoicesAndAreConsumed)
{
    MenuFixture f;
    ASSERT_TRUE(config::makekeytable(f.app.db));
    bind(f.app.db, ctrlrow('M'), config::cmd_codemenu);
    bind(f.app.db, ctrlrow('D'), config::cmd_gyousyumenu);
    bind(f.app.db, ctrlrow('H'), config::cmd_syameimenu);
    bind(f.app.db, ctrlrow('L'), config::cmd_meigarasearch);
    bind(f.app.db, ctrlrow('W'), config::cmd_serialgroup);
    bind(f.app.db, ctrlrow('Z'), config::cmd_compgroup);
    bind(f.app.db, kCtrlF1Row, config::cmd_personalmeigara);
    // Ctrl+F2 is the row after Ctrl+F1.
    bind(f.app.db, kCtrlF1Row + 1, config::cmd_rankmeigara); // Ctrl+F2

    struct Case {
        const char* name;
        int keycode;
        int shift;
        std::vector<std::string> expected;
        bool consumed;
    };
    // Shift codes as used here: 1 is Shift, 2 is Ctrl, 3 is Shift+Ctrl and 6 is Alt+Ctrl. Keycodes
    // 112 and 113 are F1 and F2.
    const Case cases[] = {
        { "Ctrl+M: by code", 'M', 2, { "chart meigara 10" }, true },
        { "Ctrl+D: by industry", 'D', 2, { "chart meigara 20" }, true },
        { "Ctrl+H: by company name", 'H', 2, { "chart meigara 30" }, true },
        { "Ctrl+L: search", 'L', 2, { "chart meigara 50" }, true },
        { "Ctrl+F1: selected stocks", 112, 2, { "chart meigara 60" }, true },
        { "Ctrl+F2: ranking", 113, 2, { "chart meigara 70" }, true },
        { "Ctrl+W: consecutive-display group", 'W', 2, { "chart serial" }, true },
        { "Ctrl+Z: comparison group", 'Z', 2, { "chart compare" }, true },
        { "F1: help is not run here", 112, 0, {}, true },
        { "←: paging is not run here", 37, 0, {}, true },
        { "Ctrl+Q: a chart command, not run here", 'Q', 2, {}, true },
        { "unbound Shift+Ctrl+Q", 'Q', 3, {}, false },
        { "Alt+Ctrl+M", 'M', 6, {}, false },
        { "Shift alone", 16, 1, {}, false },
        { "Ctrl alone", 17, 2, {}, false },
    };
    for (const Case& c : cases) {
        f.log.clear();
        // Copies are passed because Form_KeyDown writes to both values.
        int keycode = c.keycode;
        int shift = c.shift;
        Form_KeyDown(f.app.db, f.r, keycode, shift);
        EXPECT_EQ(f.log, c.expected) << c.name;
        // A key counts as consumed only when both the keycode and the shift were set to 0.
        EXPECT_EQ(keycode == 0 && shift == 0, c.consumed) << c.name;
    }
}

TEST(Logo, RecoveryGestureAsksFirstAndThenOwnsTheMarkersAndSwitchesTheMenusOn)
{
    const std::string question = "ポルカナが複数起動していないことを確認して下さい。\r\n"
                                 "複数起動しているときはキャンセルして下さい。\r\n"
                                 "ポルカナの異常状態を回復しますか？";
    struct Case {
        const char* name;
        int button;
        int shift;
        std::optional<Answer> answer; // nothing: no question
        Gesture expected;
    };
    const Case cases[] = {
        { "right with Shift and Ctrl, OK", 2, 3, Answer::Ok, Gesture::Recovered },
        { "right with Shift and Ctrl, Cancel", 2, 3, Answer::Cancel, Gesture::Cancelled },
        { "right with Shift, Ctrl and Alt", 2, 7, std::nullopt, Gesture::None },
        { "right with Shift only", 2, 1, std::nullopt, Gesture::None },
        { "left with Shift and Ctrl", 1, 3, std::nullopt, Gesture::None },
    };
    for (const Case& c : cases) {
        MenuFixture f;
        // Menus start switched off, so a recovery is seen when it turns them on.
        f.app.shell.data_menus_enabled = f.app.shell.user_menus_enabled = false;
        if (c.answer)
            f.prompter.answer(*c.answer);
        EXPECT_EQ(mouseup(f.app, c.button, c.shift), c.expected) << c.name;
        // Only a recovery takes both markers and turns both menu sets on; every other case leaves
        // all four unchanged.
        const bool recovered = c.expected == Gesture::Recovered;
        EXPECT_EQ(f.app.shell.actfile_owner, recovered) << c.name;
        EXPECT_EQ(f.app.shell.useractfile_owner, recovered) << c.name;
        EXPECT_EQ(f.app.shell.data_menus_enabled, recovered) << c.name;
        EXPECT_EQ(f.app.shell.user_menus_enabled, recovered) << c.name;
        // Only right with exactly Shift and Ctrl asks the question. Adding Alt, dropping Ctrl or
        // using the left button asks nothing.
        ASSERT_EQ(f.prompter.shown().size(), c.answer ? 1u : 0u) << c.name;
        if (c.answer) {
            const auto& box = f.prompter.shown()[0];
            EXPECT_EQ(box.text, question) << c.name;
            EXPECT_EQ(box.title, "ポルカナ") << c.name;
            EXPECT_EQ(box.style.buttons, platform::Buttons::OkCancel) << c.name;
            EXPECT_EQ(box.style.icon, platform::Icon::Information) << c.name;
            EXPECT_EQ(box.style.default_button, 2) << c.name;
        }
    }
}

TEST(Logo, TheRecoveryGestureNeverTakesTheMarkersOfALiveCopy)
{
    shell_testing::ShellFixture f;
    // The first copy takes both running markers.
    setactfile(f.app.shell, f.app.folders);
    setuseractfile(f.app.shell, f.app.folders);

    // A second copy on the same program folder, whose marker setting finds the first copy's
    // markers.
    auto second = f.another();
    setactfile(second->app.shell, second->app.folders);
    setuseractfile(second->app.shell, second->app.folders);
    second->app.shell.data_menus_enabled = second->app.shell.user_menus_enabled = false;
    second->prompter.answer(Answer::Ok);
    // Recovered is returned, yet the second copy takes neither marker and turns no menus on.
    EXPECT_EQ(mouseup(second->app, 2, 3), Gesture::Recovered);
    EXPECT_FALSE(second->app.shell.actfile_owner);
    EXPECT_FALSE(second->app.shell.useractfile_owner);
    EXPECT_FALSE(second->app.shell.data_menus_enabled);
    EXPECT_FALSE(second->app.shell.user_menus_enabled);
    ASSERT_EQ(second->prompter.texts().size(), 2u);
    // A second box tells the user the recovery could not be done.
    EXPECT_EQ(second->prompter.texts()[1], kCannotRecoverText);

    // The second copy ends: the first copy's markers stay its own.
    killactfile(second->app.shell);
    killuseractfile(second->app.shell);
    EXPECT_TRUE(std::filesystem::exists(f.program() / "vemo.act"));
    EXPECT_TRUE(std::filesystem::exists(f.program() / "vemouser.act"));

    // Once the first copy has ended, the gesture takes both.
    killactfile(f.app.shell);
    killuseractfile(f.app.shell);
    // Clears the earlier boxes, so the count below covers only this gesture.
    second->prompter.clear();
    second->prompter.answer(Answer::Ok);
    EXPECT_EQ(mouseup(second->app, 2, 3), Gesture::Recovered);
    EXPECT_TRUE(second->app.shell.actfile_owner);
    EXPECT_TRUE(second->app.shell.useractfile_owner);
    EXPECT_TRUE(second->app.shell.data_menus_enabled);
    // Only the question is shown this time.
    EXPECT_EQ(second->prompter.texts().size(), 1u) << "nothing more to say";
}

} // namespace logo_test
