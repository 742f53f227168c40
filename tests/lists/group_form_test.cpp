// The group files, stock entry and list-file windows headless, opened as the user opens them: the real main window
// on a data folder with a consecutive-display register, its グループ選択 items and the stock list window's, the
// selected-stocks window's entry panel and list-file button with the title dialog and the file dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "lists/calendar_form.h"
#include "lists/group_form.h"
#include "lists/input_brand_form.h"
#include "lists/mnu_form.h"
#include "lists/personal_form.h"
#include "lists/serialmake_form.h"
#include "lists/watch_list.h"
#include "platform/files.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"
#include "store/list_files.h"
#include "store/stock_list_text.h"
#include "store/text_helpers.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/main_window_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace group_form_test {

namespace {

using testing_support::answerfiledialog;
using testing_support::whenopen;

// Five stock codes; the constructor gives each one 30 days of bars, and the tests open, enter and
// expect only these codes.
const std::vector<std::string> kCodes { "AA", "BB", "CC", "DD", "EE" };

// The program on a data folder of five stocks, with a register of one consecutive-display file ("連続A": CC, AA).
struct Program : testing_support::MainWindowProgram {
    // Builds a data folder and a vemo.ini pointing the system, random and daily-random folders at
    // it, writes one list file, and writes the consecutive-display register vemo.ser holding that
    // file as its single entry.
    Program()
    {
        const std::filesystem::path data = dir.path() / "data";
        testing_support::DbBuilder b;
        b.days(30);
        for (const std::string& code : kCodes) {
            testing_support::StockBuilder& s = b.stock(code, code + " CORP");
            // Day d gets 100+d, 101+d, 99+d, 100+d and 1000, so day 5 gives 105, 106, 104, 105,
            // 1000: a series rising by one per day with no gaps across the 30 days.
            for (int d = 1; d <= 30; ++d)
                s.bar(d, 100 + d, 101 + d, 99 + d, 100 + d, 1000);
        }
        b.stock("^DJI", "DOW").market(3);
        b.write(data);
        // The ini values are written as the folder string with a trailing slash.
        const std::string folder = data.string() + "/";
        platform::write_text_lines(dir.path() / "vemo.ini",
            { "[Bus]", "system_dir=" + folder, "random_dir=" + folder, "daily_random_dir=" + folder });
        // Both folder settings point at the temporary directory, so the vemo.ini and vemo.ser
        // written here are the ones the program finds.
        app.folders.program_dir = app.folders.Vemoinidir = config::asfolder(dir.path());
        listfile = dir.path() / "lists" / "serial.txt";
        std::filesystem::create_directories(listfile.parent_path());
        // CC comes before AA in the file, so CC is the list's first stock, which
        // AChoiceFromTheMainWindowChartsTheListsFirstStock expects to see charted.
        platform::write_text_lines(
            listfile, { "T:連続A", "D:2024/01/05", "CC,CC CORP,,2024/01/05", "AA,AA CORP,,2024/01/05" });
        store::SerialHeader header;
        header.count = 1;
        // The register is indexed from 1: slot 0 stays default, and the one entry sits in slot 1
        // to match header.count of 1.
        std::vector<store::SerialRec> list(2);
        // The path is stored in the form storedgrouppath gives, which nativegrouppath turns back
        // into a file path when the register is read again.
        list[1] = { 3, "連続A", 0, lists::storedgrouppath(listfile).value() };
        // The record carries its path length separately, so it is set from the stored path's size.
        list[1].path_length = static_cast<std::int16_t>(list[1].path.size());
        store::writegroupfile(dir / "vemo.ser", header, list);
    }

    void start()
    {
        // The chart, stock list, picker and calendar windows are registered before the main window
        // starts, so the menu items the tests trigger can open them.
        MainWindowProgram::start({ chart::registerchartform, lists::registermnuform, lists::registerpickerforms,
            lists::registercalendarform });
        // A fatal check that the register written by the constructor was loaded with its one
        // entry; the tests call start under ASSERT_NO_FATAL_FAILURE so a failure here stops them.
        ASSERT_EQ(app.db.ser_header.count, 1);
    }

    // Triggers a menu item that opens the group files window, running `steps` on it while it is open.
    void opengroup(QAction* item, std::function<void(group_Form&)> steps)
    {
        // end_Command_Click is handed over with the steps; ClosingWithoutAChoiceChangesNothing
        // relies on the window being closed through it when the steps make no choice.
        testing_support::openmodal(item, steps, &group_Form::end_Command_Click);
    }

    // The selected-stocks window for a list kind and mode, running `steps` on it while it is open.
    void openpersonal(int kind, int mode, std::function<void(personal_Form&)> steps)
    {
        // The kind and mode are read by personal_Form when it opens; the code is cleared so no
        // stock code carries over when one test opens the window several times.
        app.lists.watch.personal_list_kind = kind;
        app.lists.watch.personal_edit_mode = mode;
        app.lists.watch.personal_code.clear();
        bool ran = false;
        // The callback runs once the window is shown; `ran` proves it was reached, so a window
        // that never opened fails the test instead of passing silently.
        whenopen<personal_Form>(
            [steps](personal_Form& w) {
                steps(w);
                // Steps that leave the window open, such as a cancelled dialog, end with
                // Command2_Click so the modal call below can return.
                if (w.isVisible())
                    w.Command2_Click();
            },
            &ran);
        // processEvents afterwards lets work queued while the window closed finish before the test
        // checks state.
        app.windows.show_modal("personal_Form");
        QApplication::processEvents();
        EXPECT_TRUE(ran);
    }

    // Uses existing rather than get, so this returns null while no chart window has been built.
    chart_Form* chart() const { return qobject_cast<chart_Form*>(windows.existing("chart_Form")); }
    // The chart stock's code with blanks removed, so it compares directly with plain codes such as
    // "CC".
    std::string chartstock() const { return store::removeblanks(app.db.cur_slot.code); }

    std::filesystem::path listfile;
};

// Grid row r ≥ 1 is table row r − 1 because grid row 0 is the header; sends only a left-button
// press at the cell's centre, with no scrolling first.
void presscell(QTableWidget* table, int row, int col)
{
    // Targets the centre of the cell's rectangle so the press lands inside that cell.
    const QPointF at = table->visualRect(table->model()->index(row - 1, col)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, table->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &press);
}

TEST(GroupFilesWindow, AChoiceFromTheMainWindowChartsTheListsFirstStock)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    // Set to 4 beforehand so the test can see a choice reset the position to 1.
    p.app.chart_window.list.serial_position = 4;
    p.opengroup(p.mainitem("mnu_serial_select"), [&](group_Form& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（連続グループファイル選択）");
        // Row 0 is the grid's header; row 1 holds the register's one entry and row 2 is empty.
        EXPECT_EQ(w.page().at(0, lists::kGroupTitleColumn).text, "タ　　イ　　ト　　ル");
        EXPECT_EQ(w.page().at(1, lists::kGroupTitleColumn).text, "連続A");
        EXPECT_EQ(w.page().at(1, lists::kGroupFileColumn).text, p.listfile.string());
        EXPECT_TRUE(w.haspicture(1));
        EXPECT_FALSE(w.haspicture(2));
        // The file column holds the path but is hidden from view.
        EXPECT_TRUE(w.MSFlexGrid1->isColumnHidden(lists::kGroupFileColumn));
        // Row 2 holds no entry, so pressing it leaves the window open; pressing row 1 chooses the
        // file and closes it.
        presscell(w.MSFlexGrid1, 2, lists::kGroupTitleColumn);
        EXPECT_TRUE(w.isVisible()) << "an empty row chooses nothing";
        presscell(w.MSFlexGrid1, 1, lists::kGroupTitleColumn);
        EXPECT_FALSE(w.isVisible()) << "a choice closes the window";
    });
    // After the choice the list file becomes the serial file, its first stock CC is charted at
    // position 1, the chart window is the active subwindow, and no message was shown.
    EXPECT_TRUE(p.app.lists.group.group_selected);
    EXPECT_EQ(p.app.settings.bus.serial_file, p.listfile.string());
    ASSERT_NE(p.chart(), nullptr);
    EXPECT_EQ(p.chartstock(), "CC") << "the list's first stock";
    EXPECT_EQ(p.app.chart_window.list.serial_position, 1);
    EXPECT_EQ(p.main->mdiArea()->activeSubWindow()->widget(), p.chart());
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
}

TEST(GroupFilesWindow, ClosingWithoutAChoiceChangesNothing)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    // Placeholder values for the comparison file and position, checked afterwards to show that
    // closing without a choice leaves them unchanged.
    p.app.settings.bus.comp_file = "/before.txt";
    p.app.chart_window.list.compare_position = 2;
    const std::string stock = p.chartstock();
    p.opengroup(p.mainitem("mnu_compare_select"), [&](group_Form& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（比較グループファイル選択）");
        EXPECT_FALSE(w.haspicture(1)) << "the comparison register is empty";
        // With an empty register the scroll bar's maximum is 1.
        EXPECT_EQ(w.VScroll1->maximum(), 1);
    });
    EXPECT_FALSE(p.app.lists.group.group_selected);
    EXPECT_EQ(p.app.settings.bus.comp_file, "/before.txt");
    EXPECT_EQ(p.app.chart_window.list.compare_position, 2);
    EXPECT_EQ(p.chartstock(), stock);
}

TEST(GroupFilesWindow, TheListWindowRegistersADatedFileAndDeletesEntries)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    // The file name carries a date; after the file is chosen the window shows it as kyyyymmdd.txt,
    // so k20240105.txt becomes the pattern path.
    const std::filesystem::path dated = p.dir.path() / "patrol" / "k20240105.txt";
    std::filesystem::create_directories(dated.parent_path());
    platform::write_text_lines(dated, { "T:スクリーニング", "D:2024/01/05", "BB,BB CORP,101.5,2024/01/05" });
    auto* list = qobject_cast<mnu_Form*>(p.windows.get("mnu_Form"));
    ASSERT_NE(list, nullptr);
    p.opengroup(list->mnu_serial_select, [&](group_Form& w) {
        // Answers the next file dialog with the dated file, so search_Command_Click picks it
        // without a real dialog.
        answerfiledialog(dated);
        w.search_Command_Click();
        // The title label takes the file's T: line.
        EXPECT_EQ(w.title_Label->text().toStdString(), "スクリーニング");
        EXPECT_EQ(w.file_Label->text().toStdString(), (dated.parent_path() / "kyyyymmdd.txt").string());
        // Adding appends the chosen file as row 2, after the existing 連続A.
        w.add_Command_Click();
        EXPECT_EQ(w.page().at(2, lists::kGroupTitleColumn).text, "スクリーニング");
        EXPECT_TRUE(w.haspicture(2));
        // No keeps the entry; Yes deletes it.
        p.prompter.answer(platform::Answer::No);
        // With No, the entry in row 1 stays; with Yes it is deleted, スクリーニング moves up to row 1 and
        // row 2 empties.
        presscell(w.MSFlexGrid1, 1, lists::kGroupDeleteColumn);
        EXPECT_EQ(w.page().at(1, lists::kGroupTitleColumn).text, "連続A");
        p.prompter.answer(platform::Answer::Yes);
        presscell(w.MSFlexGrid1, 1, lists::kGroupDeleteColumn);
        EXPECT_EQ(w.page().at(1, lists::kGroupTitleColumn).text, "スクリーニング");
        EXPECT_FALSE(w.haspicture(2));
    });
    // Two prompts were shown, one for each press; both ask about 連続A, and the first one's text is
    // checked.
    ASSERT_EQ(p.prompter.shown().size(), 2u);
    EXPECT_EQ(p.prompter.shown()[0].text, "タイトル：連続Aを削除しますか？");
    // The register on disk holds what the window showed.
    store::Database d;
    // Reads the register back from disk into a fresh Database, so the check covers what was
    // written rather than what the window holds in memory.
    ASSERT_TRUE(store::loadlistfile(d, p.dir.path(), 4));
    ASSERT_EQ(d.ser_header.count, 1);
    EXPECT_EQ(d.ser_list[1].title, "スクリーニング");
    // The register stores the pattern path, not the dated file's own name.
    EXPECT_EQ(lists::nativegrouppath(d.ser_list[1].path), dated.parent_path() / "kyyyymmdd.txt");
}

TEST(GroupFilesWindow, ASecondRunningCopyNeitherAddsNorDeletes)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    // Marks this copy as not owning the user file; the window then keeps the register read-only.
    p.app.shell.useractfile_owner = false;
    // The register's bytes are saved so the test can show nothing was written.
    const std::string before = testing_support::read_bytes(p.dir / "vemo.ser");
    p.opengroup(p.mainitem("mnu_serial_select"), [&](group_Form& w) {
        EXPECT_FALSE(w.add_Command->isEnabled());
        // takecandidate sets a file directly, because the disabled add button cannot be reached
        // through the dialog; the click that follows still adds nothing.
        w.takecandidate(p.listfile);
        w.add_Command_Click();
        // A delete press shows no prompt and removes nothing, so row 1 still holds 連続A and row 2
        // stays empty.
        presscell(w.MSFlexGrid1, 1, lists::kGroupDeleteColumn);
        EXPECT_EQ(w.page().at(1, lists::kGroupTitleColumn).text, "連続A");
        EXPECT_EQ(w.page().at(2, lists::kGroupTitleColumn).text, "");
    });
    EXPECT_EQ(testing_support::read_bytes(p.dir / "vemo.ser"), before);
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
}

TEST(StockEntryWindow, TypedCodesAreNamedAddedAndWrittenToANewListFile)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    const std::filesystem::path written = p.dir.path() / "lists" / "new.txt";
    p.openpersonal(lists::kWatchSerial, lists::kEditMake, [&](personal_Form& w) {
        EXPECT_TRUE(w.Command3->isVisible());
        EXPECT_EQ(w.Command3->text().toStdString(), "登録...");
        EXPECT_FALSE(w.analysis_Check->isVisible());
        // The second argument 1 leaves the analysis check hidden;
        // AnAnalysisResultFileAddsItsStocksAndAnUnreadableOneIsReported passes 3 and it appears.
        w.Label1_MouseUp(2, 1);
        EXPECT_FALSE(w.analysis_Check->isVisible()) << "Shift alone does nothing";
        w.Text1->setText("dd");
        // Leaving the box upper-cases the code to DD and shows DD in the label.
        w.Text1_LostFocus();
        EXPECT_EQ(w.Text1->text().toStdString(), "DD");
        EXPECT_EQ(w.Label3[0]->text().toStdString(), "DD");
        w.Command1_Click();
        EXPECT_TRUE(w.Text1->text().isEmpty());
        w.Text1->setText("1A");
        // "1A" is not among the data folder's codes, so leaving the box clears it.
        w.Text1_LostFocus();
        EXPECT_TRUE(w.Text1->text().isEmpty());
        w.Text1->setText("bb");
        // Rows follow entry order: DD first, then BB.
        w.Command1_Click(); // named on the way, though the box was never left
        EXPECT_EQ(w.page().at(1, lists::kCodeColumn).text, "DD");
        EXPECT_EQ(w.page().at(2, lists::kCodeColumn).text, "BB");

        // The title dialog: title, date, then the save dialog; Yes to the question writes the file.
        whenopen<serialmake_Form>([&](serialmake_Form& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "ポルカナ（連続ファイル作成）");
            d.Text1[0]->setText("新リスト");
            d.Text1[1]->setText("5/1");
            answerfiledialog(written);
            d.Command2_Click();
        });
        // Queued before Command3_Click, so the confirmation asked after the title dialog gets Yes.
        p.prompter.answer(platform::Answer::Yes);
        w.Command3_Click();
        EXPECT_FALSE(w.isVisible()) << "writing the file closes the window";
    });
    ASSERT_EQ(p.prompter.shown().size(), 1u) << testing::PrintToString(p.prompter.texts());
    // The question lists the title, date and file path, separated by CRLF.
    EXPECT_EQ(p.prompter.shown()[0].text,
        "タイトル：新リスト\r\n日付　　：5/1\r\nファイル：" + written.string() + "\r\nで作成しますか？");
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(written);
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[0], "T:新リスト");
    EXPECT_EQ((*lines)[1], "D:5/1");
    // The file holds the T: and D: lines followed by one line per entered stock, in the order they
    // were added.
    ASSERT_EQ(lines->size(), 4u);
    EXPECT_TRUE((*lines)[2].starts_with("DD,")) << (*lines)[2];
    EXPECT_TRUE((*lines)[3].starts_with("BB,")) << (*lines)[3];
}

TEST(StockEntryWindow, CancellingTheTitleOrSaveDialogKeepsTheWindowAndWritesNothing)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    // The existing list file's bytes are kept so the test can show that neither cancel overwrote
    // it.
    const std::string before = testing_support::read_bytes(p.listfile);
    p.app.settings.bus.comp_file = p.listfile.string();
    p.openpersonal(lists::kWatchCompare, lists::kEditMake, [&](personal_Form& w) {
        for (const char* code : { "aa", "bb" }) {
            w.Text1->setText(code);
            w.Text1_LostFocus();
            w.Command1_Click();
        }
        // Command1_Click cancels the title dialog, so nothing is written and the entry window
        // stays open.
        whenopen<serialmake_Form>([&](serialmake_Form& d) { d.Command1_Click(); });
        w.Command3_Click();
        EXPECT_TRUE(w.isVisible());
        // An existing file chosen, then the save dialog cancelled: nothing is overwritten.
        whenopen<serialmake_Form>([&](serialmake_Form& d) {
            // An empty path answers the file dialog as cancelled.
            answerfiledialog({});
            d.Command2_Click();
        });
        w.Command3_Click();
        EXPECT_TRUE(w.isVisible());
        // After the cancelled save dialog no display file path has been set.
        EXPECT_TRUE(p.app.lists.list_file_title.display_file_path.empty());
    });
    EXPECT_EQ(testing_support::read_bytes(p.listfile), before);
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
}

TEST(StockEntryWindow, RevisingAListWithNoStocksOffersToDeleteOnlyAListFile)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    const std::filesystem::path notes = p.dir.path() / "lists" / "notes.txt";
    platform::write_text_lines(notes, { "買い物メモ" });
    // Each case gives the serial file, whether the entry window closes after Yes, and whether the
    // file still exists afterwards.
    struct Case {
        std::filesystem::path file;
        bool closes;
        bool exists_after;
    } cases[] = {
        { notes, false, true },
        { p.dir.path() / "lists" / "gone.txt", true, false },
        { p.listfile, true, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file.string());
        // Prompts are cleared for each case, so shown()[0] is this case's first prompt.
        p.prompter.clear();
        p.app.settings.bus.serial_file = k.file.string();
        p.openpersonal(lists::kWatchSerial, lists::kEditRevise, [&](personal_Form& w) {
            EXPECT_EQ(w.Command3->text().toStdString(), "修正...");
            p.prompter.answer(platform::Answer::Yes);
            w.Command3_Click();
            EXPECT_EQ(!w.isVisible(), k.closes);
        });
        // At least one prompt is needed because shown()[0] is read next; more may follow.
        ASSERT_GE(p.prompter.shown().size(), 1u);
        EXPECT_EQ(p.prompter.shown()[0].text,
            "登録銘柄が全て削除されています。\r\nファイルを削除しますか？\r\n" + k.file.string());
        EXPECT_EQ(std::filesystem::exists(k.file), k.exists_after);
        // When the window closes the serial file setting is cleared; otherwise it keeps the file.
        EXPECT_EQ(p.app.settings.bus.serial_file, k.closes ? "" : k.file.string());
    }
}

TEST(StockEntryWindow, AnAnalysisResultFileAddsItsStocksAndAnUnreadableOneIsReported)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    const std::filesystem::path result = p.dir.path() / "result.txt";
    platform::write_text_lines(result, { "T:分析", "D:2024/01/05", "EE,EE CORP,100,2024/01/03", "CC,CC CORP,100" });
    p.openpersonal(lists::kWatchSerial, lists::kEditMake, [&](personal_Form& w) {
        // Arguments 2 and 3 show the analysis check that 2 and 1 left hidden.
        w.Label1_MouseUp(2, 3);
        EXPECT_TRUE(w.analysis_Check->isVisible());
        w.analysis_Check->setChecked(true);
        // A code in the box while the analysis check is on; row 3 below stays empty, so this code
        // is not added.
        w.Text1->setText("AA");
        answerfiledialog(result);
        w.analysis_Cmd_Click();
        EXPECT_EQ(w.analysis_Text->text().toStdString(), result.string());
        w.Command1_Click();
        EXPECT_EQ(w.page().at(1, lists::kCodeColumn).text, "EE");
        // EE takes the date from its own line in the result file; CC's line has no date field.
        EXPECT_EQ(w.page().at(1, lists::kDateColumn).text, "2024/01/03");
        EXPECT_EQ(w.page().at(2, lists::kCodeColumn).text, "CC");
        EXPECT_EQ(w.page().at(3, lists::kCodeColumn).text, "") << "the code box is ignored";
        // Pointing the box at a file that does not exist makes the next Command1_Click report it;
        // that second prompt names missing.txt.
        w.analysis_Text->setText(QString::fromStdString((p.dir.path() / "missing.txt").string()));
        w.Command1_Click();
    });
    ASSERT_EQ(p.prompter.shown().size(), 2u) << testing::PrintToString(p.prompter.texts());
    EXPECT_EQ(p.prompter.shown()[0].text, "株価分析結果のファイルを指定して下さい。");
    EXPECT_NE(p.prompter.shown()[1].text.find("missing.txt"), std::string::npos) << p.prompter.shown()[1].text;
}

TEST(ListFileTitleDialog, RevisingStartsWithTheFilesTitleAndDateAndTheCalendarFillsOnlyTheDate)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    // The dialog reads these settings: compare kind and revise mode select the caption, and the
    // stepping title and date fill its two boxes.
    p.app.lists.watch.personal_list_kind = lists::kWatchCompare;
    p.app.lists.watch.personal_edit_mode = lists::kEditRevise;
    p.app.chart_window.stepping.compare_title = "比較A";
    p.app.chart_window.stepping.compare_date = "2024/01/05";
    // A leftover path, so the final check shows that cancelling clears it as well.
    p.app.lists.list_file_title.display_file_path = "left over";
    bool ran = false;
    whenopen<serialmake_Form>(
        [&](serialmake_Form& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "ポルカナ（比較ファイル修正）");
            EXPECT_EQ(d.Text1[0]->text().toStdString(), "比較A");
            EXPECT_EQ(d.Text1[1]->text().toStdString(), "2024/01/05");
            d.Text1_DblClick(0); // the title box opens nothing
            // The calendar opened by double-clicking the date box is cancelled with
            // Command2_Click.
            whenopen<calendar_Form>([](calendar_Form& c) { c.Command2_Click(); });
            d.Text1_DblClick(1);
            EXPECT_EQ(d.Text1[1]->text().toStdString(), "2024/01/05") << "a cancelled calendar keeps the date";
            // Command3_Click and then Command1_Click in the calendar set a non-empty
            // calendar_date, which the date box takes over.
            whenopen<calendar_Form>([](calendar_Form& c) {
                c.Command3_Click();
                c.Command1_Click();
            });
            d.Text1_DblClick(1);
            EXPECT_FALSE(p.app.lists.calendar_date.empty());
            EXPECT_EQ(d.Text1[1]->text().toStdString(), p.app.lists.calendar_date);
            // Command1_Click cancels the title dialog, so asklistfiletitle returns false below.
            d.Command1_Click();
        },
        &ran);
    // asklistfiletitle opens the dialog, and the callback registered above drives it.
    EXPECT_FALSE(lists::asklistfiletitle(p.app));
    EXPECT_TRUE(ran);
    const lists::ListFileTitle& t = p.app.lists.list_file_title;
    // All three result fields are checked together; the concatenation is empty only if each one is
    // empty.
    EXPECT_EQ(t.display_title_line + t.display_date_line + t.display_file_path, "") << "a cancel sets nothing";
}

} // namespace

} // namespace group_form_test
