// The chart window's 管理ファイル menu headless, in the real main window: the list pane at the first activation,
// when shown and when clicked, the consecutive-display dialog with its automatic display, and the revision of a
// list file in the list editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <deque>

#include "chart/list_pane.h"
#include "chart/main_window_app.h"
#include "chart/serial_form.h"
#include "chart/toolbar.h"
#include "lists/input_brand_form.h"
#include "lists/watch_list.h"
#include "platform/files.h"
#include "shell/chart_menu.h"
#include "store/text_helpers.h"

namespace list_files_form_test {

using testing_support::cell;
using testing_support::selectedrows;
using testing_support::Started;

namespace {

// The slot code is compared with blanks removed, so padding in the stored code does not matter.
std::string chartcode(const Started& s) { return store::removeblanks(s.app.db.cur_slot.code); }

// A press and release of a mouse button in the middle of a row of the list pane, as the user clicks it.
void clickrow(QTableWidget* g, int row, Qt::MouseButton button = Qt::LeftButton)
{
    // Aims at the centre of column 0 of the row. An invalid rect means the row has no place in the
    // grid.
    const QRect r = g->visualRect(g->model()->index(row, 0));
    ASSERT_TRUE(r.isValid()) << row;
    const QPointF at = r.center();
    // The view takes mouse input on its viewport, so both events are sent there, with positions in
    // the viewport's coordinates.
    const QPointF global = g->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &press);
    // On release no button is held any more, hence NoButton in the buttons field.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &release);
}

// Acts on the modal windows as the user would, one action for each window that opens, in order. A window that
// opens with no action left is closed, and the test fails.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;
    // A modal dialog runs its own event loop inside exec, so this timer, polling every 5 ms, fires
    // while the dialog blocks the test's call. A step must close or replace its window. If the
    // same window is still up on the next tick, it takes the next step, or, with none left, it
    // fails and is closed so the test cannot hang.
    explicit ModalScript(std::deque<Step> steps)
        : steps_(std::move(steps))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // Nothing is modal yet, or the modal window is not yet shown; the script waits for the
            // next tick.
            if (!modal || !modal->isVisible())
                return;
            if (steps_.empty()) {
                ADD_FAILURE() << "an unexpected window: " << modal->objectName().toStdString();
                modal->close();
                return;
            }
            Step step = std::move(steps_.front());
            steps_.pop_front();
            step(modal);
        });
        timer_.start(5);
    }
    // True once every step has run. The tests check this after the triggering call returns.
    bool done() const { return steps_.empty(); }

private:
    std::deque<Step> steps_;
    // Polling ends when the script is destroyed. The tests keep each script in a block around one
    // triggering call.
    QTimer timer_;
};

template <typename T> T* child(QWidget* w, const char* name)
{
    // Records a failure when no child has that name, but still returns null, so callers must check
    // the result.
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void writelist(const std::filesystem::path& path)
{
    // Two header lines, then code and name pairs. NOPE is not a known code, so the pane shows only
    // IBM, KO and ^DJI, and the missing code is named once.
    platform::write_text_lines(path, { "T:連続", "D:2020/06/01", "IBM,IBM", "NOPE,X", "KO,COCA", "^DJI,DOW" });
}

} // namespace

TEST(ChartWindowListPane, FirstActivationFillsThePaneWithoutAQuestion)
{
    // The default list file of a fresh folder does not exist; a present one fills the pane, and either way the
    // chart stock of the command line stays shown and nothing is asked or said.
    for (bool present : { false, true }) {
        SCOPED_TRACE(present ? "present" : "missing");
        // The setup runs before start-up, so the default list file exists, or does not, by the
        // time the window is first activated.
        Started s([present](App& app, platform::WindowRegistry&) {
            if (present) {
                std::filesystem::create_directories(app.folders.program_dir / "patrol");
                writelist(app.folders.program_dir / "patrol" / "serial.txt");
            }
        });
        ASSERT_NE(s.form, nullptr);
        // There is one activation. With the file present, the pane fills and the position is the
        // first entry, 1. With it missing, the pane is blank and the position is 0.
        EXPECT_EQ(s.app.chart_window.chart_window_activated, 1);
        EXPECT_TRUE(s.prompter.shown().empty()) << testing::PrintToString(s.prompter.texts());
        EXPECT_EQ(chartcode(s), "IBM");
        EXPECT_NE(s.app.db.daily_pos, 0);
        EXPECT_EQ(s.app.chart_window.mark_date, 0);
        QTableWidget* g = s.form->MSFlexGrid_List;
        EXPECT_TRUE(g->isVisible());
        EXPECT_EQ(cell(g, 0, 0), present ? "IBM" : "");
        EXPECT_EQ(cell(g, 1, 0), present ? "KO" : "");
        EXPECT_EQ(s.app.chart_window.list.serial_position, present ? 1 : 0);
    }
}

TEST(ChartWindowListPane, ShownPaneChartsTheClickedRowAndTheNextStepGoesOnAfterIt)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    QTableWidget* g = s.form->MSFlexGrid_List;

    // 表示 with the missing default file asks whether to end; Yes leaves the pane empty.
    s.prompter.answer(platform::Answer::Yes);
    s.trigger("mnu_listView");
    ASSERT_EQ(s.prompter.shown().size(), 1u);
    EXPECT_TRUE(s.prompter.shown()[0].text.starts_with("連続表示ファイルが見つかりません。"));
    EXPECT_EQ(cell(g, 0, 0), "");
    s.prompter.clear();

    s.trigger("mnu_listhide");
    // Hiding clears ChartList, the setting that keeps the pane shown.
    EXPECT_FALSE(s.app.registry_values.ChartList);
    EXPECT_FALSE(g->isVisible());

    writelist(s.dir / "serial.txt");
    // Points the setting at the written file, so the next 表示 finds it.
    s.app.settings.bus.serial_file = (s.dir / "serial.txt").string();
    s.trigger("mnu_listView");
    EXPECT_TRUE(s.app.registry_values.ChartList);
    ASSERT_TRUE(g->isVisible());
    EXPECT_EQ(cell(g, 0, 0), "IBM");
    EXPECT_EQ(cell(g, 1, 0), "KO");
    EXPECT_EQ(cell(g, 2, 0), "^DJI");
    EXPECT_EQ(chartcode(s), "IBM") << "showing the pane shows no stock";
    EXPECT_EQ(selectedrows(g), (std::vector<int> { 0 }));

    // A right click does nothing; a left click on a row charts that stock and makes it the current entry.
    clickrow(g, 1, Qt::RightButton);
    EXPECT_EQ(chartcode(s), "IBM");
    clickrow(g, 1);
    EXPECT_EQ(chartcode(s), "KO");
    EXPECT_EQ(s.app.chart_window.list.serial_position, 2);
    EXPECT_EQ(selectedrows(g), (std::vector<int> { 1 }));

    // The next step goes on from the clicked entry, to ^DJI at position 3.
    s.trigger("mnu_aftermeigaraserial");
    EXPECT_EQ(chartcode(s), "^DJI");
    EXPECT_EQ(s.app.chart_window.list.serial_position, 3);

    // A blank row below the list shows nothing, keeps the position and turns the highlight off.
    clickrow(g, 10);
    EXPECT_EQ(chartcode(s), "^DJI");
    EXPECT_EQ(s.app.chart_window.list.serial_position, 3);
    EXPECT_TRUE(selectedrows(g).empty());
    // The missing code is named once, when 表示 read the list.
    EXPECT_EQ(s.prompter.texts(), (std::vector<std::string> { "銘柄コード：NOPEが見つかりません。" }));
}

TEST(ChartWindowAutoDisplay, DialogStartsTheDisplayAndClosingItReleasesTheButton)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    writelist(s.dir / "serial.txt");
    const std::string path = (s.dir / "serial.txt").string();
    // The start-up creates the dialog hidden; the menu shows it modally.
    auto* dialog = qobject_cast<serial_Form*>(s.windows.existing("serial_Form"));
    ASSERT_NE(dialog, nullptr) << "the start-up loads the dialog";
    EXPECT_FALSE(dialog->isVisible());

    {
        // Command6 is hidden in this mode. The step fills in the file and 33 seconds, then
        // Command4 starts the display.
        ModalScript script({ [&](QWidget* w) {
            EXPECT_EQ(w, dialog);
            EXPECT_EQ(w->windowTitle().toStdString(), "ポルカナ（連続表示ファイル設定）");
            EXPECT_FALSE(dialog->Command6->isVisible());
            dialog->Text1->setText(QString::fromStdString(path));
            dialog->Text2->setText("33");
            dialog->Command4->click();
        } });
        s.trigger("mnu_meigaraserialfile0");
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(s.app.settings.bus.serial_file, path);
    EXPECT_EQ(s.app.settings.chartaction.adminimovetimer, 33);
    EXPECT_EQ(chartcode(s), "IBM");
    EXPECT_EQ(s.app.chart_window.list.serial_position, 1);
    EXPECT_TRUE(s.app.chart_window.auto_display_running);
    EXPECT_TRUE(dialog->Timer1->isActive());
    // Seconds to milliseconds: 33 × 1000.
    EXPECT_EQ(dialog->Timer1->interval(), 33000);

    // Ticks are called directly rather than waiting 33 seconds; one tick steps to KO.
    dialog->Timer1_Timer();
    EXPECT_EQ(chartcode(s), "KO");

    // A tick while a modal box is up steps nothing.
    {
        QDialog box(s.form);
        // The single shot with delay 0 runs inside box.exec's event loop, so the tick comes while
        // the box is the active modal window.
        QTimer::singleShot(0, &box, [&] {
            dialog->Timer1_Timer();
            box.reject();
        });
        box.exec();
    }
    EXPECT_EQ(chartcode(s), "KO");
    EXPECT_EQ(s.app.chart_window.list.serial_position, 2);
    EXPECT_TRUE(dialog->Timer1->isActive());

    // Closed from its 終了 button while the display runs: the steps end and the button comes up.
    {
        // Command2 closes the dialog. The running display ends, the timer stops and comp_mode
        // returns to 0.
        ModalScript script({ [&](QWidget*) { dialog->Command2->click(); } });
        s.trigger("mnu_meigaraserialfile0");
        EXPECT_TRUE(script.done());
    }
    EXPECT_FALSE(s.app.chart_window.auto_display_running);
    EXPECT_FALSE(dialog->Timer1->isActive());
    EXPECT_EQ(s.app.chart_window.list.comp_mode, 0);
    // A late tick after the stop moves nothing.
    dialog->Timer1_Timer();
    EXPECT_EQ(chartcode(s), "KO");
    // The missing code is named once, when the list was read.
    EXPECT_EQ(s.prompter.texts(), (std::vector<std::string> { "銘柄コード：NOPEが見つかりません。" }));
}

TEST(ChartWindowAutoDisplay, TimerValueBoxKeepsWholeSecondsAndManualDisplayStopsTheTimer)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    writelist(s.dir / "serial.txt");
    s.app.settings.bus.serial_file = (s.dir / "serial.txt").string();
    auto* dialog = qobject_cast<serial_Form*>(s.windows.existing("serial_Form"));
    ASSERT_NE(dialog, nullptr);
    // 5 seconds, which the expectation reads back as a 5000 ms interval.
    s.app.settings.chartaction.adminimovetimer = 5;
    s.trigger("mnu_autodisplaystart");
    EXPECT_TRUE(s.app.chart_window.auto_display_running);
    EXPECT_EQ(dialog->Timer1->interval(), 5000);

    // The cases run in order on one dialog, so each starts from the previous value. 2.5 keeps the
    // whole 2. −7 is kept as 7, and then 150 and abc leave that 7 in place. A value of 0 gives an
    // interval of 10 ms rather than 0.
    struct Case {
        const char* typed;
        int seconds;
        int interval_ms;
        const char* shown;
    } cases[] = {
        { "100", 100, 100000, "100" },
        { "2.5", 2, 2000, "2" },
        { "-7", 7, 7000, "7" },
        { "150", 7, 7000, "7" },
        { "abc", 7, 7000, "7" },
        { "0", 0, 10, "0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ModalScript script({ [&](QWidget*) {
            dialog->Text2->setText(QString::fromLatin1(c.typed));
            // Command1 is the manual display: it stops the automatic one and shows the list's
            // first stock.
            dialog->Command1->click();
        } });
        s.trigger("mnu_meigaraserialfile0");
        EXPECT_TRUE(script.done());
        EXPECT_EQ(s.app.settings.chartaction.adminimovetimer, c.seconds);
        EXPECT_EQ(dialog->Timer1->interval(), c.interval_ms);
        EXPECT_EQ(dialog->Text2->text().toStdString(), c.shown);
        EXPECT_FALSE(dialog->Timer1->isActive());
        EXPECT_FALSE(s.app.chart_window.auto_display_running);
        EXPECT_EQ(chartcode(s), "IBM") << "手動表示 shows the list's first stock";
    }
}

TEST(ChartWindowListFiles, RevisionOfAFileWithUnknownCodesSaysNothingAndKeepsTheChartStock)
{
    // Registering the picker forms lets the list editor open as the second modal window.
    Started s(lists::registerpickerforms);
    ASSERT_NE(s.form, nullptr);
    writelist(s.dir / "serial.txt");
    const std::string path = (s.dir / "serial.txt").string();
    auto* dialog = qobject_cast<serial_Form*>(s.windows.existing("serial_Form"));
    ASSERT_NE(dialog, nullptr);
    // Set beforehand; the test expects the revision to leave it at 1.
    s.app.chart_window.list.comp_mode = 1;
    std::string editor_title;
    std::vector<store::WatchRec> edited;
    {
        // In revision mode the dialog shows Command6, hides Command1, Command4 and the seconds
        // box, and Command6 opens the editor.
        ModalScript script({ [&](QWidget*) {
                                EXPECT_EQ(dialog->windowTitle().toStdString(), "ポルカナ（連続表示ファイル設定）");
                                EXPECT_TRUE(dialog->Command6->isVisible());
                                EXPECT_FALSE(dialog->Command1->isVisible());
                                EXPECT_FALSE(dialog->Command4->isVisible());
                                EXPECT_FALSE(dialog->Text2->isVisible());
                                dialog->Text1->setText(QString::fromStdString(path));
                                dialog->Command6->click();
                            },
            [&](QWidget* editor) {
                editor_title = editor->windowTitle().toStdString();
                // The list is copied while the editor is still open, before the editor is closed.
                edited = s.app.lists.watch.serial_stock_list;
                editor->close();
            } });
        // The menu item's name is built from the base name and the serial list's index.
        s.trigger(shell::menuitemname("mnu_meigarafilerevision", lists::kWatchSerial).c_str());
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(editor_title, "ポルカナ（連続ファイル銘柄の修正）");
    // 4 entries, with the codes at 1 to 3: the list is used from index 1, and NOPE is dropped.
    ASSERT_EQ(edited.size(), 4u);
    EXPECT_EQ(store::removeblanks(edited[1].code), "IBM");
    EXPECT_EQ(store::removeblanks(edited[2].code), "KO");
    EXPECT_EQ(store::removeblanks(edited[3].code), "^DJI");
    EXPECT_EQ(s.app.settings.bus.serial_file, path);
    // The file is no longer marked in use once the editor has closed.
    EXPECT_FALSE(s.app.chart_window.list_file_in_use);
    EXPECT_EQ(s.app.lists.watch.personal_edit_mode, 0);
    EXPECT_EQ(s.app.chart_window.list.comp_mode, 1);
    EXPECT_EQ(chartcode(s), "IBM");
    EXPECT_TRUE(s.prompter.shown().empty()) << testing::PrintToString(s.prompter.texts());
}

TEST(ChartWindowListFiles, RevisionWithNoFileSetAsksWhetherToEnd)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    auto* dialog = qobject_cast<serial_Form*>(s.windows.existing("serial_Form"));
    ASSERT_NE(dialog, nullptr);
    s.app.chart_window.list.compare_position = 3;
    s.prompter.answer(platform::Answer::Yes);
    ModalScript script({ [&](QWidget*) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "ポルカナ（比較表示ファイル設定）");
        dialog->Text1->setText("");
        dialog->Command6->click();
    } });
    // Index 2 opens the dialog for the comparison file, as its title shows.
    s.form->mnu_meigarafilerevision_Click(2);
    EXPECT_TRUE(script.done());
    ASSERT_EQ(s.prompter.shown().size(), 1u);
    EXPECT_EQ(s.prompter.shown()[0].text, "比較表示ファイルが指定されていません。\r\n比較表示を終了しますか？");
    // The question's default button is the second one.
    EXPECT_EQ(s.prompter.shown()[0].style.default_button, 2);
    EXPECT_EQ(s.app.chart_window.list.compare_position, 3) << "ending puts the position back";
    EXPECT_EQ(s.app.lists.watch.personal_edit_mode, 0);
}

TEST(ChartWindowListFiles, MakeCommandAddsTheChartStockToItsWorkListWhenSetSo)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.app.settings.chartaction.key_adm_make_check = 1;
    s.app.chart_window.list.personal_position = 4;
    // Called twice with the same chart stock. The work list ends up with one entry, IBM at index
    // 1, and vemo.swk is written.
    s.form->listmakecommand(lists::kWatchSerial);
    s.form->listmakecommand(lists::kWatchSerial);
    ASSERT_EQ(s.app.db.swk_header.count, 1);
    EXPECT_EQ(store::removeblanks(s.app.db.swk_list[1].code), "IBM");
    EXPECT_TRUE(std::filesystem::exists(s.app.folders.Vemoinidir / "vemo.swk"));
    // The personal position is reset to 0.
    EXPECT_EQ(s.app.chart_window.list.personal_position, 0);
    EXPECT_TRUE(s.prompter.shown().empty()) << testing::PrintToString(s.prompter.texts());
}

// The toolbar's automatic-display button follows a display started and stopped from the menu.
TEST(ChartWindowAutoDisplay, ToolbarButtonFollowsTheMenu)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    writelist(s.dir / "serial.txt");
    s.app.settings.bus.serial_file = (s.dir / "serial.txt").string();
    QAction* button = s.form->toolbarbutton(chart::kAutoDisplayButton);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isChecked());
    // Start and stop twice each, so the button is seen to follow the menu in both directions more
    // than once.
    for (bool start : { true, false, true, false }) {
        s.trigger(start ? "mnu_autodisplaystart" : "mnu_autodisplaystop");
        EXPECT_EQ(s.app.chart_window.auto_display_running, start);
        EXPECT_EQ(button->isChecked(), start) << (start ? "started" : "stopped");
    }
}

} // namespace list_files_form_test
