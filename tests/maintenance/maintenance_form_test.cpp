// The user-maintenance window opened from the real main window's menu ユーザ保守: the stock master on the viewer
// tab, the file chooser, paging, the pickers, the gestures, a tool's run display, and a fresh window at each opening.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "lists/meigaraselect2_form.h"
#include "maintenance/build_testing.h"
#include "maintenance/maintenance_form.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "support/text_shown.h"

namespace maintenance_form_test {

using testing_support::Started;

namespace {

void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenanceform(app, windows);
    lists::registerpickerforms(app, windows);
    lists::registercalendarform(app, windows);
}

std::string text(const QTableWidget* t, int row, int col)
{
    const QTableWidgetItem* item = t->item(row, col);
    return item ? item->text().toStdString() : std::string();
}
// The table's column `col` from grid row `first` to `last` (grid row r is the table's row r − 1).
std::vector<std::string> column(const QTableWidget* t, int col, int first, int last)
{
    std::vector<std::string> texts;
    for (int r = first; r <= last; ++r)
        texts.push_back(text(t, r - 1, col));
    return texts;
}

void release(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, modifiers);
    QApplication::sendEvent(widget, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton, modifiers);
    QApplication::sendEvent(widget, &up);
}

struct Window {
    // `ibm` gives IBM's entries in the data folder (a deleted-list entry, a rank) before it is written.
    explicit Window(const std::function<void(testing_support::StockBuilder&)>& ibm = {})
        : s(registerwindows, ibm)
    {
    }
    Started s;

    QAction* menuitem() const { return testing_support::mainitem(s.main, "user_maintenance_1"); }
    void open(const std::function<void(maintenance_Form&)>& steps)
    {
        testing_support::openmodal(menuitem(), steps, &maintenance_Form::Command12_Click);
    }
    std::filesystem::path data() const { return s.dir.path() / "data"; }
    // Eight entries of the deleted list in memory only: the viewer shows the tables the program holds.
    void eightdeleted()
    {
        store::Database& db = s.app.db;
        db.deleted_table.assign(9, store::DelAddRec {});
        for (int i = 1; i <= 8; ++i)
            db.deleted_table[static_cast<std::size_t>(i)]
                = { "DEL" + std::to_string(i) + "    ", "GONE CO         ", i, i % 2 == 0 ? -1 : 0, "" };
        db.deleted_header.count = 8;
    }
};

// A press of `button` on the grid's cell at grid row `row` (the table's row row − 1) and column `col`, as the mouse
// gives it to the table.
void press(QTableWidget* t, int row, int col, Qt::MouseButton button)
{
    const QPoint at = t->visualRect(t->model()->index(row - 1, col)).center();
    QMouseEvent down(
        QEvent::MouseButtonPress, QPointF(at), t->viewport()->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
    QApplication::sendEvent(t->viewport(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), t->viewport()->mapToGlobal(QPointF(at)), button,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t->viewport(), &up);
}

// The user picks item `index` of the open list.
void pick(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

std::vector<std::string> items(const QComboBox* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->itemText(i).toStdString());
    return texts;
}

} // namespace

// ユーザ保守 opens the window modally on tab 3, the stock master of memory laid out and its first page shown, the
// tools still to come disabled, and 株価データクリア hidden.
TEST(MaintenanceWindow, OpensOnTheSystemFileTabWithTheMaster)
{
    Window w;
    ASSERT_NE(w.s.form, nullptr);
    w.open([&](maintenance_Form& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス）");
        EXPECT_TRUE(f.isModal());
        EXPECT_EQ(f.SSTab1->count(), 6);
        EXPECT_EQ(f.SSTab1->currentIndex(), 3);
        EXPECT_EQ(f.showtext->text().toStdString(), (w.data() / "vemo.sys").string());
        EXPECT_TRUE(f.gridlayoutdone());
        EXPECT_EQ(f.MSFlexGrid1->columnCount(), 7);
        EXPECT_EQ(f.MSFlexGrid1->horizontalHeaderItem(0)->text().toStdString(), "日付ｺｰﾄﾞ");
        EXPECT_EQ(
            column(f.MSFlexGrid1, 0, 1, 6), (std::vector<std::string> { "銘柄ｺｰﾄﾞ", "", "IBM", "KO", "^DJI", "" }));
        EXPECT_EQ(text(f.MSFlexGrid1, 1, 2), "1") << "the header record's first price file";
        EXPECT_EQ(text(f.MSFlexGrid1, 2, 6), "IBM") << "the registered name up to its first blank";
        EXPECT_EQ(f.VScroll1->minimum(), 1);
        EXPECT_EQ(f.VScroll1->maximum(), 1) << "three stocks fit one page";
        EXPECT_EQ(f.VScroll1->pageStep(), 7);
        EXPECT_TRUE(f.Command5->isHidden());
        EXPECT_FALSE(f.sinyoumeigaraupdatecmd[3]->isHidden());
        EXPECT_TRUE(f.deloptioncmb->isHidden());
        EXPECT_EQ(f.csv_combo->currentText().toStdString(), "日足");
        EXPECT_EQ(f.transtxt->text().toStdString(), (w.data() / "credit" / "data" / "credit.txt").string());
        for (std::string_view name : kMaintenanceToolsToCome) {
            auto* control = f.findChild<QWidget*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_FALSE(control->isEnabled()) << name;
        }
        EXPECT_TRUE(f.Command11->isEnabled());
        EXPECT_TRUE(f.Command3->isEnabled());
    });
    EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
}

// 検索... answered with vemo.del shows the deleted list of memory; paging to the end shows its last seven entries;
// a cancelled chooser changes nothing; a name that is no system file is refused with the grid left as it was.
TEST(MaintenanceWindow, TheChooserShowsTheDeletedListAndPagesToItsEnd)
{
    Window w;
    w.eightdeleted();
    w.open([&](maintenance_Form& f) {
        const std::string del = (w.data() / "vemo.del").string();
        testing_support::answerfiledialog(w.data() / "vemo.del");
        f.Command11_Click();
        EXPECT_EQ(f.showtext->text().toStdString(), del);
        EXPECT_EQ(f.MSFlexGrid1->columnCount(), 4);
        EXPECT_EQ(f.MSFlexGrid1->horizontalHeaderItem(0)->text().toStdString(), "削除銘柄数");
        EXPECT_EQ(column(f.MSFlexGrid1, 0, 2, 4), (std::vector<std::string> { "8", "DEL1", "DEL2" }));
        EXPECT_EQ(f.VScroll1->maximum(), 2);

        f.VScroll1->triggerAction(QAbstractSlider::SliderToMaximum);
        QApplication::processEvents();
        EXPECT_EQ(f.VScroll1->value(), 2);
        EXPECT_EQ(column(f.MSFlexGrid1, 0, 3, 9),
            (std::vector<std::string> { "DEL2", "DEL3", "DEL4", "DEL5", "DEL6", "DEL7", "DEL8" }));
        EXPECT_EQ(text(f.MSFlexGrid1, 8, 3), "True");
        EXPECT_EQ(text(f.MSFlexGrid1, 7, 3), "False");

        testing_support::answerfiledialog({});
        f.Command11_Click();
        EXPECT_EQ(f.showtext->text().toStdString(), del);
        EXPECT_EQ(f.VScroll1->value(), 2);

        w.s.prompter.clear();
        f.showtext->setText("C:\\data\\VEMO.SYS");
        f.showselect();
        EXPECT_EQ(w.s.prompter.texts(), std::vector<std::string> { "VEMO.SYSはシステムファイルではありません。" });
        EXPECT_EQ(f.MSFlexGrid1->columnCount(), 4);
        EXPECT_EQ(text(f.MSFlexGrid1, 2, 0), "DEL2") << "the grid stays as it was";
        w.s.prompter.clear();
        f.VScroll1->setValue(1);
        EXPECT_EQ(w.s.prompter.texts(), std::vector<std::string> { "VEMO.SYSはシステムファイルではありません。" })
            << "the scroll bar says the same";

        // A name typed by hand pages its own table in the layout of the last choice.
        f.showtext->setText("vemo.sys");
        w.s.prompter.clear();
        f.VScroll1->setValue(2);
        QApplication::processEvents();
        EXPECT_EQ(f.MSFlexGrid1->columnCount(), 4);
        EXPECT_EQ(f.VScroll1->value(), 1) << "the master's range";
        EXPECT_EQ(column(f.MSFlexGrid1, 0, 3, 5), (std::vector<std::string> { "IBM", "KO", "^DJI" }));
        EXPECT_TRUE(w.s.prompter.texts().empty());
    });
}

// A code picked in the stock picker is looked up, named and its bars loaded into the window's own store, while the
// chart window keeps IBM; the calendar cancelled leaves the date and both rows empty.
TEST(MaintenanceWindow, APickedCodeAndACancelledCalendar)
{
    Window w;
    const int chart_count = w.s.app.db.chart.daily_count;
    const std::string chart_code = w.s.app.db.cur_slot.code;
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(4);
        f.activateWindow();
        QApplication::processEvents();
        f.Text1->setFocus();
        ASSERT_TRUE(f.Text1->hasFocus());
        testing_support::whenopen<meigaraselect2_Form>([](meigaraselect2_Form& p) {
            const platform::GridData& page = p.page();
            for (int r = 1; r < page.rows(); ++r)
                for (int c = 0; c < page.cols(); ++c)
                    if (page.at(r, c).text == "KO") {
                        p.MSFlexGrid1_MouseDown(1, 0, r, c);
                        return;
                    }
            ADD_FAILURE() << "KO is not on the picker's page";
            p.Command2_Click();
        });
        f.fields().Text1_DblClick();
        QApplication::processEvents();
        EXPECT_EQ(f.Text1->text().toStdString(), "KO");
        EXPECT_EQ(f.focusWidget(), f.Text2) << "the focus moved on to the date";
        EXPECT_EQ(store::trimtrailblanks(f.Label3[0]->text().toStdString()), "COCA COLA");
        EXPECT_EQ(store::removeblanks(f.fieldstate().stock.code), "KO");
        EXPECT_EQ(f.fieldstate().bars.chart.daily_count, 400);

        f.Text2->setText("2020/1/7");
        f.fields().Text2_LostFocus();
        EXPECT_EQ(f.Text2->text().toStdString(), "2020/01/07");
        EXPECT_FALSE(f.kabudata1[3]->text().isEmpty());

        testing_support::whenopen<calendar_Form>([](calendar_Form& c) { c.Command2_Click(); });
        f.fields().Text2_DblClick();
        EXPECT_EQ(f.Text2->text().toStdString(), "");
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(f.kabudata1[static_cast<std::size_t>(i)]->text().toStdString(), "") << i;
            EXPECT_EQ(f.kabudata2[static_cast<std::size_t>(i)]->text().toStdString(), "") << i;
        }
    });
    EXPECT_EQ(w.s.app.db.chart.daily_count, chart_count);
    EXPECT_EQ(w.s.app.db.cur_slot.code, chart_code);
}

// The gestures: Shift+Ctrl and a right release over 銘柄コード： shows 株価データクリア, Alt among them does not;
// clicks on 登記社名： are counted. Closing gives a fresh window at the next opening.
TEST(MaintenanceWindow, GesturesLastUntilTheWindowClosesAndReopensFresh)
{
    Window w;
    QPointer<maintenance_Form> first;
    w.open([&](maintenance_Form& f) {
        first = &f;
        release(f.Label1, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        EXPECT_TRUE(f.Command5->isHidden());
        release(f.Label1, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_TRUE(f.Command5->isHidden());
        release(f.Label1, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_FALSE(f.Command5->isHidden());
        release(f.Label13, Qt::LeftButton, Qt::NoModifier);
        release(f.Label13, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(f.label13clicks(), 2);
        for (int i = 0; i < 32800; ++i)
            f.Label13_Click();
        EXPECT_EQ(f.label13clicks(), 32767) << "the 16-bit counter stops at its largest value";
        f.Text1->setText("ibm");
        f.fields().Text1_LostFocus();
        EXPECT_EQ(f.Text1->text().toStdString(), "IBM");
        EXPECT_NE(f.fieldstate().correction_record, 0);
    });
    QApplication::processEvents();
    EXPECT_TRUE(first.isNull()) << "a closed window is deleted";
    w.open([&](maintenance_Form& f) {
        EXPECT_TRUE(f.Command5->isHidden());
        EXPECT_EQ(f.label13clicks(), 0);
        EXPECT_EQ(f.Text1->text().toStdString(), "");
        EXPECT_EQ(f.Label3[0]->text().toStdString(), "");
        EXPECT_EQ(f.fieldstate().correction_record, 0);
        EXPECT_EQ(f.fieldstate().bars.chart.daily_count, 0);
        EXPECT_EQ(f.SSTab1->currentIndex(), 3);
    });
}

// A tool's run on the stock-information tab: the caption names the task, the progress shows each code, the start
// controls are off and 中止 on; 中止 stops the run at its next item; a second start is refused.
TEST(MaintenanceWindow, AToolRunShowsItsProgressAndStops)
{
    Window w;
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(5);
        QPushButton* stop = f.stop_cmd[static_cast<std::size_t>(maintenance_Form::Panel::Information)];
        int items = 0;
        EXPECT_THROW(
            {
                maintenance::ToolRunner run = f.toolrun(maintenance_Form::Panel::Information, "銘柄ランクの修正");
                ASSERT_FALSE(run.refused());
                EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス：銘柄ランクの修正）");
                EXPECT_FALSE(f.ProgressBar1->isHidden());
                EXPECT_FALSE(f.meigaralabel->isHidden());
                EXPECT_TRUE(stop->isEnabled());
                EXPECT_FALSE(f.Command11->isEnabled());
                EXPECT_TRUE(f.Command12->isEnabled());
                run.line("IBM", 40);
                ++items;
                EXPECT_EQ(f.meigaralabel->text().toStdString(), "IBM");
                EXPECT_EQ(f.ProgressBar1->value(), 40);
                EXPECT_TRUE(f.toolrun(maintenance_Form::Panel::Margin, "二つ目").refused());
                EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス：銘柄ランクの修正）");
                stop->click();
                run.line("KO", 80);
                ++items;
            },
            update::RunStopped);
        EXPECT_EQ(items, 1);
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス）");
        EXPECT_TRUE(f.ProgressBar1->isHidden());
        EXPECT_FALSE(stop->isEnabled());
        EXPECT_TRUE(f.Command11->isEnabled());
        EXPECT_TRUE(f.Command6->isEnabled()) << "another panel's tool is on again after the run";
        EXPECT_FALSE(f.running());
    });
}

// A close asked while a run works stops the run; the window closes once the run has ended.
TEST(MaintenanceWindow, ACloseDuringARunWaitsForItsEnd)
{
    Window w;
    QPointer<maintenance_Form> form;
    bool stopped = false;
    w.open([&](maintenance_Form& f) {
        form = &f;
        try {
            maintenance::ToolRunner run = f.toolrun(maintenance_Form::Panel::Prices, "コンバート");
            run.line("IBM", 10);
            f.Command12_Click();
            EXPECT_TRUE(f.isVisible()) << "the window stays while the run works";
            run.line("KO", 20);
        } catch (const update::RunStopped&) {
            stopped = true;
        }
        EXPECT_TRUE(f.isVisible());
        QApplication::processEvents();
        EXPECT_FALSE(f.isVisible()) << "the close asked during the run is carried out after it";
    });
    EXPECT_TRUE(stopped);
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull());
}

// ヘルプ opens help on the viewer tab and nothing on tab 2; with no help file installed it says so.
TEST(MaintenanceWindow, HelpFollowsTheTab)
{
    Window w;
    w.open([&](maintenance_Form& f) {
        w.s.prompter.clear();
        f.SSTab1->setCurrentIndex(2);
        f.Command3_Click();
        EXPECT_TRUE(w.s.prompter.texts().empty());
        f.SSTab1->setCurrentIndex(3);
        f.Command3_Click();
        EXPECT_EQ(w.s.prompter.texts().size(), 1u);
    });
}

// ユーザ保守, vemo.del chosen: a left press on IBM's flag opens True / False / Delete over that cell with True
// selected; False is written to vemo.del and shown, and still there after the window is opened again; a right press
// hides the list; the header's first file list refuses a choice while the margin files are not all there.
TEST(MaintenanceWindow, AFlagSetToFalseInTheViewerIsWrittenAndSeenAfterReopening)
{
    Window w([](testing_support::StockBuilder& ibm) { ibm.deleted(1, -1); });
    const std::filesystem::path del = w.data() / "vemo.del";
    w.open([&](maintenance_Form& f) {
        testing_support::answerfiledialog(del);
        f.Command11_Click();
        ASSERT_EQ(text(f.MSFlexGrid1, 2, 3), "True");
        press(f.MSFlexGrid1, 3, 0, Qt::LeftButton);
        EXPECT_TRUE(f.deloptioncmb->isHidden()) << "the code column opens no list";
        press(f.MSFlexGrid1, 3, 3, Qt::LeftButton);
        ASSERT_FALSE(f.deloptioncmb->isHidden());
        EXPECT_EQ(items(f.deloptioncmb), (std::vector<std::string> { "     True", "     False", "     Delete" }));
        EXPECT_EQ(f.deloptioncmb->currentIndex(), 0);
        EXPECT_EQ(f.viewer().del_code(), "IBM");
        EXPECT_EQ(f.MSFlexGrid1->viewport()->mapFrom(f.deloptioncmb->parentWidget(), f.deloptioncmb->pos()),
            QPoint(f.MSFlexGrid1->columnViewportPosition(3), f.MSFlexGrid1->rowViewportPosition(2)))
            << "over the flag cell";
        EXPECT_EQ(f.deloptioncmb->width(), f.MSFlexGrid1->columnWidth(3));
        store::Database before;
        store::loaddelfile(before, w.data());
        ASSERT_EQ(before.deleted_table[1].mark, -1) << "opening the list writes nothing";

        pick(f.deloptioncmb, 1);
        EXPECT_EQ(text(f.MSFlexGrid1, 2, 3), "False");
        EXPECT_FALSE(f.deloptioncmb->isHidden()) << "the list stays open after a flag";
        press(f.MSFlexGrid1, 3, 3, Qt::RightButton);
        EXPECT_TRUE(f.deloptioncmb->isHidden());
        EXPECT_EQ(f.viewer().del_code(), "");

        f.showtext->setText(QString::fromStdString((w.data() / "vemo.sys").string()));
        f.showselect();
        press(f.MSFlexGrid1, 2, 2, Qt::LeftButton);
        ASSERT_FALSE(f.deloptioncmb->isHidden());
        EXPECT_EQ(f.deloptioncmb->count(), 4) << "400 days: price files 1 to 4";
        pick(f.deloptioncmb, 0);
        EXPECT_EQ(w.s.prompter.texts(),
            std::vector<std::string> { "信用データ（ＶＥＭＯＳｘｘｘ）は全てなければ先頭ファイルを変更できません。" })
            << "the folder's one margin file holds nothing";
        EXPECT_FALSE(f.deloptioncmb->isHidden());
    });
    store::Database after;
    store::loaddelfile(after, w.data());
    ASSERT_EQ(after.deleted_header.count, 1);
    EXPECT_EQ(after.deleted_table[1].mark, 0);
    w.open([&](maintenance_Form& f) {
        testing_support::answerfiledialog(del);
        f.Command11_Click();
        EXPECT_EQ(text(f.MSFlexGrid1, 2, 3), "False");
    });
}

// A rank file picked by 検索... and applied by 更新: IBM's rank in vemo.sys and in memory, the caption back to the
// window's own and the progress hidden; a rank file that fails says so and restores them the same way.
TEST(MaintenanceWindow, ARankFileChosenAndAppliedSetsTheRanks)
{
    Window w([](testing_support::StockBuilder& ibm) { ibm.rank(5); });
    const std::filesystem::path ranks = w.s.dir.path() / "ranks.txt";
    platform::write_text_lines(ranks, { "20240115", "IBM,3.5", "KO,2" });
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(5);
        testing_support::answerfiledialog(ranks);
        f.rankfail_cmd[0]->click();
        EXPECT_EQ(f.rankfail_txt->text().toStdString(), ranks.string());
        f.rankfail_cmd[2]->click();
        EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス）");
        EXPECT_TRUE(f.ProgressBar1->isHidden());
        EXPECT_EQ(f.meigaralabel->text().toStdString(), "KO") << "the last code stays in the label";

        platform::write_text_lines(ranks, { "IBM,x" });
        f.rankfail_cmd[2]->click();
        EXPECT_EQ(w.s.prompter.texts(),
            std::vector<std::string> { "銘柄ランク更新ファイル（" + ranks.string()
                + "）の1行目「IBM,x」のランクが-"
                  "32768から32767までの数値ではありません。\n銘柄ランクは変更していません。" });
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス）");
        EXPECT_TRUE(f.ProgressBar1->isHidden());
        EXPECT_TRUE(f.rankfail_cmd[2]->isEnabled());
    });
    const store::Database& db = w.s.app.db;
    EXPECT_EQ(db.stock_table[static_cast<std::size_t>(store::findstockrecord(db, "IBM"))].rank, 4);
    EXPECT_EQ(db.stock_table[static_cast<std::size_t>(store::findstockrecord(db, "KO"))].rank, 2);
    store::Database reread;
    store::StoreOptions options;
    options.system_dir = options.random_dir = w.data();
    ASSERT_EQ(testing_support::loaddatafolder(reread, options), store::LoadOutcome::Loaded);
    EXPECT_EQ(reread.stock_table[static_cast<std::size_t>(store::findstockrecord(reread, "IBM"))].rank, 4);
}

// 銘柄情報修正's クリア asks first, as 銘柄ランククリア of the system-maintenance window does: いいえ (the default)
// leaves the data folder byte for byte and the ranks in memory, はい clears every rank in vemo.sys and in memory.
TEST(MaintenanceWindow, TheRankClearAsksFirst)
{
    Window w([](testing_support::StockBuilder& ibm) { ibm.rank(5); });
    const store::Database& db = w.s.app.db;
    const auto rank = [&db](const char* code) {
        return db.stock_table[static_cast<std::size_t>(store::findstockrecord(db, code))].rank;
    };
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(5);
        const auto before = maintenance_testing::folderbytes(w.data());
        w.s.prompter.answer(platform::Answer::No);
        f.rankfail_cmd[1]->click();
        ASSERT_EQ(w.s.prompter.shown().size(), 1u) << testing::PrintToString(w.s.prompter.texts());
        const testing_support::ShownMessage asked = w.s.prompter.shown()[0];
        EXPECT_EQ(asked.text,
            "全銘柄（" + std::to_string(db.stock_count - 1)
                + "銘柄）の銘柄ランクを0にします。今ランクのある銘柄：1銘柄。元に戻すことはできません。\r\n\r\n"
                  "クリアしてもいいですか？");
        EXPECT_EQ(asked.title, "ポルカナ");
        EXPECT_EQ(asked.style.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(asked.style.icon, platform::Icon::Question);
        EXPECT_EQ(asked.style.default_button, 2);
        EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.data())),
            std::vector<std::string> {});
        EXPECT_EQ(rank("IBM"), 5);

        w.s.prompter.answer(platform::Answer::Yes);
        f.rankfail_cmd[1]->click();
        EXPECT_EQ(w.s.prompter.shown().size(), 2u) << testing::PrintToString(w.s.prompter.texts());
        EXPECT_EQ(rank("IBM"), 0);
        EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.data())),
            std::vector<std::string> { "vemo.sys" });
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス）");
        EXPECT_TRUE(f.ProgressBar1->isHidden());
    });
    store::Database reread;
    store::StoreOptions options;
    options.system_dir = options.random_dir = w.data();
    ASSERT_EQ(testing_support::loaddatafolder(reread, options), store::LoadOutcome::Loaded);
    EXPECT_EQ(reread.stock_table[static_cast<std::size_t>(store::findstockrecord(reread, "IBM"))].rank, 0);
}

// 株価修正／コンバート: a code, a date, 修正前データコピー, the close changed and 修正 write that day of IBM's record;
// the gesture on 銘柄コード： shows 株価データクリア, whose question answered No leaves every file.
TEST(MaintenanceWindow, ADayIsCorrectedAndAClearingAnsweredNoWritesNothing)
{
    Window w;
    const std::filesystem::path file = w.data() / "vemo001.dat";
    const std::string before = platform::read_file_bytes(file).value_or("");
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(4);
        f.Text1->setText("ibm");
        f.fields().Text1_LostFocus();
        f.Text2->setText("2020/01/08");
        f.fields().Text2_LostFocus();
        ASSERT_EQ(f.Text2->text().toStdString(), "2020/01/08");
        f.Command36->click();
        for (std::size_t i = 0; i < f.kabudata2.size(); ++i)
            EXPECT_EQ(f.kabudata2[i]->text(), f.kabudata1[i]->text()) << i;
        f.kabudata2[3]->setText("99.5");
        // A close below the day's low is asked about first, and answered Yes.
        w.s.prompter.answer(platform::Answer::Yes);
        f.Command1->click();
        ASSERT_EQ(w.s.prompter.texts().size(), 1u) << testing::PrintToString(w.s.prompter.texts());
        EXPECT_TRUE(
            w.s.prompter.texts()[0].starts_with("高値が安値より低いか、始値・終値が高値と安値の間にありません。"));
        w.s.prompter.clear();
        EXPECT_EQ(f.Text1->text().toStdString(), "") << "the fields are emptied";

        release(f.Label1, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        ASSERT_FALSE(f.Command5->isHidden());
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(w.data()))
            files[entry.path().filename().string()] = platform::read_file_bytes(entry.path()).value_or("");
        f.Text1->setText("KO");
        f.fields().Text1_LostFocus();
        f.Text2->setText("2020/01/31");
        f.fields().Text2_LostFocus();
        w.s.prompter.answer(platform::Answer::No);
        f.Command5->click();
        ASSERT_EQ(w.s.prompter.texts().size(), 1u);
        EXPECT_EQ(w.s.prompter.texts()[0], "『COCA(KO)』の2020/01/31日以前の\r\nデータを全てクリアしてもいいですか？");
        for (const auto& [name, content] : files)
            EXPECT_EQ(platform::read_file_bytes(w.data() / name).value_or(""), content) << name;
        EXPECT_EQ(f.Text1->text().toStdString(), "");
    });
    // Day 3 (2020/01/08) of IBM: only its close changed.
    const int record
        = w.s.app.db.stock_table[static_cast<std::size_t>(store::findstockrecord(w.s.app.db, "IBM"))].data_record;
    const std::size_t at
        = static_cast<std::size_t>(record - 1) * store::kPriceRecordLength + 2 * store::kPriceDayLength;
    store::Bar day = store::decodepriceday(before.data() + at);
    day.close = platform::Currency::from_double(99.5);
    std::string expected = before;
    store::encodepriceday(day, expected.data() + at);
    EXPECT_EQ(platform::read_file_bytes(file).value_or(""), expected);
}

namespace {

// Where every control of the window stands, in the window's coordinates, and the window's own size.
std::map<const QWidget*, QRect> places(const QWidget& window)
{
    std::map<const QWidget*, QRect> at { { &window, QRect(QPoint(), window.size()) } };
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisible())
            at[w] = QRect(w->mapTo(&window, QPoint()), w->size());
    return at;
}

std::string shown(const QRect& r)
{
    return std::to_string(r.width()) + "×" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ","
        + std::to_string(r.y());
}

std::string named(const QWidget* w)
{
    const std::string name = w->objectName().toStdString();
    return name.empty() ? std::string(w->metaObject()->className()) : name;
}

} // namespace

// The code look-ups fill the name, the reading and the day's prices (株価修正／コンバート), the name and the company
// fields (銘柄情報修正) and the name labels (会社情報): nothing of the window moves or changes its size for them,
// and each text filled in shows whole.
TEST(MaintenanceWindow, ALookUpKeepsTheLayoutWhereItWas)
{
    Window w([](testing_support::StockBuilder& ibm) {
        ibm.reading("アイビーエム・インターナショナル・ビジネス・マシーンズ");
    });
    w.open([&](maintenance_Form& f) {
        struct Case {
            const char* name;
            int tab;
            std::function<void()> lookup;
            std::vector<QLabel*> filled;
        };
        const Case cases[] = {
            { "株価修正／コンバート: code", 4,
                [&] {
                    f.Text1->setText("ibm");
                    f.fields().Text1_LostFocus();
                },
                { f.Label3[0], f.Label3[1] } },
            { "株価修正／コンバート: day", 4,
                [&] {
                    f.Text2->setText("2020/01/08");
                    f.fields().Text2_LostFocus();
                },
                { f.kabudata1[0], f.kabudata1[1], f.kabudata1[2], f.kabudata1[3], f.kabudata1[4] } },
            { "銘柄情報修正", 5,
                [&] {
                    f.Text3->setText("ibm");
                    f.fields().Text3_LostFocus();
                },
                { f.Label11 } },
            { "会社情報", 1,
                [&] {
                    f.Text6->setText("IBM");
                    f.Text6_LostFocus();
                },
                { f.Label3[2], f.Label3[3] } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            f.SSTab1->setCurrentIndex(c.tab);
            QApplication::processEvents();
            const std::map<const QWidget*, QRect> before = places(f);
            c.lookup();
            QApplication::processEvents();
            const std::map<const QWidget*, QRect> after = places(f);
            for (const auto& [widget, place] : after) {
                const auto was = before.find(widget);
                if (was == before.end())
                    continue;
                EXPECT_EQ(shown(place), shown(was->second)) << named(widget);
            }
            for (const QLabel* label : c.filled) {
                ASSERT_FALSE(label->text().isEmpty()) << named(label);
                EXPECT_TRUE(testing_support::labelshownwhole(label));
            }
        }
    });
}

} // namespace maintenance_form_test
