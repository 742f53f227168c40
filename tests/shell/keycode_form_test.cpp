// The key-assignment window: the default table on first use, binding and clearing keys, OK, キャンセル and
// 初期に戻す, and the menus recaptioned when it closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>

#include "config/key_table.h"
#include "menu_fixture.h"
#include "shell/keycode_form.h"
#include "shell/main_menu_form.h"
#include "support/escaped_failures.h"

namespace keycode_form_test {

using menu_testing::MenuFixture;
using testing_support::read_bytes;

namespace {

// Key row of Shift+Ctrl+A in both lists: the file record and the in-memory entry both sit one past
// it, because the first 16 bytes of the file come before row 0.
constexpr int kShiftCtrlA = 74;
// Key row of Ctrl+M. It is 36 + ('M' - 'A') = 48, the same row that logo_test's ctrlrow('M')
// gives.
constexpr int kCtrlM = 48;

// The 16 bytes of a key record: shift, key code, command row, command code, then zeros.
std::string keyrecord(int shift, int keycode, int cmdrow, int code)
{
    // The record starts as 16 zero bytes, so bytes 8 to 15 stay zero whatever is passed in.
    std::string r(16, '\0');
    for (auto [offset, value] : { std::pair { 0, shift }, { 2, keycode }, { 4, cmdrow }, { 6, code } }) {
        // Each value goes in as two bytes, low byte first. For example, keycode 65 at offset 2
        // gives byte 0x41 at offset 2 and 0x00 at offset 3, and 112 gives 0x70 then 0x00.
        r[static_cast<std::size_t>(offset)] = static_cast<char>(value & 0xFF);
        r[static_cast<std::size_t>(offset) + 1] = static_cast<char>((value >> 8) & 0xFF);
    }
    return r;
}

// Skips the leading 16-byte record before row 0. Key row 74 (Shift+Ctrl+A) is therefore read from
// bytes 1200 to 1215.
std::string recordof(const std::string& file, int key_row) { return file.substr(16 * (key_row + 1), 16); }

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// A click as the user makes it: the press and the release go through the application's event dispatch.
void press(QWidget* button)
{
    // The point (2, 2) lies inside any button of ordinary size, so the release lands on the same
    // widget as the press and Qt treats the pair as a click.
    const QPointF at(2, 2);
    QMouseEvent down(
        QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &down);
    QMouseEvent up(
        QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &up);
}

} // namespace

TEST(KeycodeForm, FirstUseLaysDownTheDefaultsAndShowsF1)
{
    MenuFixture f;
    keycode_Form form(f.app);
    form.show();
    EXPECT_EQ(form.windowTitle(), text("ポルカナ（キー割り当て）"));
    // The second list has seven more rows than the first: its row 0 is （なし）, which the later tests
    // pick to clear a binding.
    EXPECT_EQ(form.List1->count(), 122);
    EXPECT_EQ(form.List2->count(), 129);
    // 1968 bytes is 123 records of 16 bytes: one leading record plus one for each of the 122 key
    // rows. Opening the window therefore wrote the whole default table.
    EXPECT_EQ(read_bytes(f.dir / "vemo.key").size(), 1968u);
    EXPECT_EQ(form.List1->currentRow(), 0);
    EXPECT_EQ(form.List2->currentRow(), config::commandrow(config::cmd_help));
    EXPECT_EQ(form.Text1->text(), text("F1 ＝ ポルカナヘルプ"));
    // Closes the window without saving, so the fixture is torn down with no window open.
    form.Command2->click();
}

TEST(KeycodeForm, BindingIsSavedByOkAndDroppedByCancel)
{
    MenuFixture f;
    const int print = config::commandrow(config::cmd_print);
    struct Case {
        const char* name;
        // A pointer to a button member of keycode_Form. One loop can then press キャンセル (Command2)
        // or OK (Command1) on each fresh window.
        QPushButton* keycode_Form::*button;
        int code; // Shift+Ctrl+A's command afterwards
    };
    const Case cases[] = {
        { "キャンセル drops the binding", &keycode_Form::Command2, 0 },
        { "OK saves it", &keycode_Form::Command1, config::cmd_print },
    };
    // キャンセル runs first, so the OK case starts from the same unbound Shift+Ctrl+A. Swapping the two
    // cases would make the キャンセル case see the saved 印刷 binding.
    for (const Case& c : cases) {
        keycode_Form form(f.app);
        form.show();
        form.List1->setCurrentRow(kShiftCtrlA);
        EXPECT_EQ(form.Text1->text(), text("Shift+Ctrl+A ＝ （なし）")) << c.name;
        form.List2->setCurrentRow(print);
        EXPECT_EQ(form.Text1->text(), text("Shift+Ctrl+A ＝ 印刷")) << c.name;
        (form.*c.button)->click();
        // Shift 3 and keycode 65 stay as they were in either case. The command row is the print
        // row only when the case saves (code non-zero); otherwise both command fields stay zero.
        EXPECT_EQ(recordof(read_bytes(f.dir / "vemo.key"), kShiftCtrlA), keyrecord(3, 65, c.code ? print : 0, c.code))
            << c.name;
        // The table in memory is the file's again.
        EXPECT_EQ(f.app.db.key_table[kShiftCtrlA + 1].command_code, c.code) << c.name;
    }

    // A new window reopens on the binding OK saved: picking Shift+Ctrl+A selects the print row in
    // the command list.
    keycode_Form form(f.app);
    form.show();
    form.List1->setCurrentRow(kShiftCtrlA);
    EXPECT_EQ(form.List2->currentRow(), print);
    form.List2->setCurrentRow(0); // （なし） clears it
    form.Command1->click();
    // After clearing with （なし） and OK, the record goes back to the same bytes an unbound key has.
    EXPECT_EQ(recordof(read_bytes(f.dir / "vemo.key"), kShiftCtrlA), keyrecord(3, 65, 0, 0));
}

TEST(KeycodeForm, ResetWritesTheDefaultsAtOnce)
{
    MenuFixture f;
    {
        keycode_Form form(f.app);
        form.show();
        form.List1->setCurrentRow(0); // F1
        form.List2->setCurrentRow(0);
        form.Command1->click();
    }
    // F1 keeps keycode 112, but its command fields are now zero: the unbinding was saved.
    EXPECT_EQ(recordof(read_bytes(f.dir / "vemo.key"), 0), keyrecord(0, 112, 0, 0));
    keycode_Form form(f.app);
    form.show();
    // Command3 is 初期に戻す. The next two checks show it writes the default table to the file and to
    // memory straight away, not at OK.
    form.Command3->click();
    EXPECT_EQ(form.Text1->text(), text("F1 ＝ ポルカナヘルプ"));
    form.Command2->click(); // キャンセル after 初期に戻す keeps the defaults
    // The F1 record holds the help command again even though the window was left with キャンセル.
    EXPECT_EQ(recordof(read_bytes(f.dir / "vemo.key"), 0),
        keyrecord(0, 112, config::commandrow(config::cmd_help), config::cmd_help));
    EXPECT_EQ(f.app.db.key_table[1].command_code, config::cmd_help);
}

TEST(KeycodeForm, ClosingRecaptionsTheMainMenu)
{
    MenuFixture f;
    QMainWindow main;
    main.setObjectName("MDIForm1");
    // The main menu is built on the window named MDIForm1, which findChild then searches for the
    // action by its object name.
    new shell::MainMenu(main, f.app, f.r, nullptr);
    QAction* bycode = main.findChild<QAction*>("meigara_mnuselect_10");
    ASSERT_NE(bycode, nullptr);

    keycode_Form form(f.app);
    form.show();
    form.List1->setCurrentRow(kCtrlM);
    form.List2->setCurrentRow(config::commandrow(config::cmd_codemenu));
    form.Command1->click();
    // OK recaptions the action. The saved key name follows a tab, which is where Qt shows a menu
    // item's shortcut text.
    EXPECT_EQ(bycode->text(), text("証券コード(&C)\tCtrl+M"));

    // The form is shown again after OK hid it, so the same object can be used for the キャンセル round.
    form.show();
    form.List1->setCurrentRow(kCtrlM);
    form.List2->setCurrentRow(0);
    form.Command2->click(); // not saved: the menu keeps the saved binding
    EXPECT_EQ(bycode->text(), text("証券コード(&C)\tCtrl+M"));
}

TEST(KeycodeForm, AFailedSaveIsToldOnceAndTheProgramGoesOn)
{
    MenuFixture f;
    keycode_Form form(f.app);
    form.show();
    // The settings folder is gone by the time OK is pressed: the save cannot be written.
    const std::filesystem::path kept = f.app.folders.Vemoinidir;
    // The trailing empty part gives the path a trailing separator, as the folder fields hold it.
    // The folder "removed" never exists, so vemo.key cannot be written there.
    f.app.folders.Vemoinidir = f.dir / "removed" / "";
    testing_support::EscapedFailures& escaped = testing_support::escapedfailures();
    // Marks failures as expected and empties the list of ones already shown, so the count below
    // covers only this press.
    escaped = { true, {} };
    // The click goes through press() rather than click(), so the failed save is met through the
    // application's event dispatch.
    press(form.Command1);
    // Expectation is turned off again at once, so any later failure in this test shows as an
    // error.
    escaped.expected = false;
    ASSERT_EQ(escaped.shown.size(), 1u);
    EXPECT_NE(escaped.shown[0].find("ファイルに書き込めません"), std::string::npos) << escaped.shown[0];
    EXPECT_NE(escaped.shown[0].find((f.dir / "removed" / "vemo.key").string()), std::string::npos) << escaped.shown[0];
    EXPECT_TRUE(form.isVisible()) << "the window stays, nothing half done";
    // The save does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(f.dir / "removed"));

    // The folder is put back so that キャンセル acts on a normal setup.
    f.app.folders.Vemoinidir = kept;
    press(form.Command2);
    EXPECT_FALSE(form.isVisible()) << "the next event is handled as ever";
    // No second message: the earlier failure is not repeated when the next event is handled.
    EXPECT_EQ(escaped.shown.size(), 1u);
}

} // namespace keycode_form_test
