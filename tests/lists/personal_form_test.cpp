// The selected-stocks window headless, opened as the user opens it: the real main window started on a data folder
// with a selected-stocks file, its 銘柄選択 → 選択銘柄 item, and the chart window that a pick shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/graph_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "lists/calendar_form.h"
#include "lists/chart_link_form.h"
#include "lists/chart_stock_menu_form.h"
#include "lists/input_brand_form.h"
#include "lists/mnu_form.h"
#include "lists/personal_form.h"
#include "lists/watch_list.h"
#include "lists_fixture.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"
#include "store/list_files.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/main_window_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace personal_form_test {

namespace {

// Fifteen entries with a page of nine rows give the scroll bar a maximum of 15 − 9 = 6, which the
// first test checks.
constexpr int kEntries = 15;

// Entry i (1-based) of the selected stocks: a stock of the master, registered on day 45000 + i.
std::string entrycode(int i) { return std::string(2, static_cast<char>('A' + i - 1)); }
// For example, entry 3 is code "CC" dated 45003, and entry 7 is "GG" dated 45007, the date the
// pick test expects as the chart's mark.
double entrydate(int i) { return 45000 + i; }

// The program on a data folder of fifteen stocks "AA" to "OO", all of them on the selected stocks.
struct Program : testing_support::MainWindowProgram {
    // Builds a temporary data folder in several steps. It writes 30 days of bars for each of the
    // fifteen stocks and adds one "^DJI" stock, points the ini file's three directory keys at that
    // folder, and writes the selected-stocks file as a header record followed by one record per
    // entry.
    Program()
    {
        const std::filesystem::path data = dir.path() / "data";
        testing_support::DbBuilder b;
        b.days(30);
        for (int i = 1; i <= kEntries; ++i) {
            testing_support::StockBuilder& s = b.stock(entrycode(i), entrycode(i) + " CORP");
            for (int d = 1; d <= 30; ++d)
                s.bar(d, 100 + d, 101 + d, 99 + d, 100 + d, 1000);
        }
        // An index symbol in the master besides the fifteen entries, so lists hold more than the
        // selected stocks.
        b.stock("^DJI", "DOW").market(3);
        b.write(data);
        // The folder string ends in a slash, and the same string goes into each of the three
        // directory keys.
        const std::string folder = data.string() + "/";
        platform::write_text_lines(dir.path() / "vemo.ini",
            { "[Bus]", "system_dir=" + folder, "random_dir=" + folder, "daily_random_dir=" + folder });
        // The program and ini folders both point at the temporary directory, where vemo.ini and
        // vemo.per are written.
        app.folders.program_dir = app.folders.Vemoinidir = config::asfolder(dir.path());

        store::WatchHeader header;
        // The header count must match the records that follow; start() asserts that the loaded
        // header reads 15.
        header.count = kEntries;
        header.format_flag = 1;
        std::vector<platform::Record> records { store::encodewatchheader(header) };
        for (int i = 1; i <= kEntries; ++i)
            records.push_back(store::encodewatchrec({ entrycode(i) + std::string(6, ' '), entrydate(i) }));
        std::string bytes;
        // Records are concatenated with no separator, so the file is the header bytes followed
        // directly by each entry's bytes.
        for (const platform::Record& r : records)
            bytes += r.bytes();
        testing_support::write_bytes(dir / "vemo.per", bytes);
    }

    // Registers the chart, list menu, picker and calendar forms before the main window starts.
    // Callers wrap this in ASSERT_NO_FATAL_FAILURE because a failed ASSERT here only returns from
    // start().
    void start()
    {
        MainWindowProgram::start({ chart::registerchartform, lists::registermnuform, lists::registerpickerforms,
            lists::registercalendarform });
        // Proves that start read the vemo.per written by the constructor, not some other file.
        ASSERT_EQ(app.db.per_header.count, kEntries);
    }

    // 銘柄選択 → 選択銘柄 of the main window, running `steps` on the window while it is open.
    void openpersonal(std::function<void(personal_Form&)> steps)
    {
        // The window is opened through the main window's menu item, as a user opens it;
        // Command2_Click, which the tests use to close without a pick, is handed along with the
        // steps.
        testing_support::openmodal(mainitem("meigara_mnuselect_60"), steps, &personal_Form::Command2_Click);
    }

    // qobject_cast yields null when no window is registered under that name or it is not a
    // chart_Form, so tests assert non-null before using it.
    chart_Form* chart() const { return qobject_cast<chart_Form*>(windows.existing("chart_Form")); }
    // The raw file bytes, compared before and after an opening to prove that nothing was written.
    std::string file() const { return testing_support::read_bytes(dir / "vemo.per"); }
};

// A mouse press at the centre of a data row's cell (grid row r ≥ 1 is the table's row r − 1).
void presscell(QTableWidget* table, int row, int col)
{
    // For example, grid row 3 is model row 2. The point is in viewport coordinates and is mapped
    // to global coordinates for the event's screen position.
    const QPointF at = table->visualRect(table->model()->index(row - 1, col)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, table->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    // sendEvent delivers the press synchronously, so the form's handlers have run by the time
    // presscell returns.
    QApplication::sendEvent(table->viewport(), &press);
}

std::vector<std::string> codes(const personal_Form& w)
{
    std::vector<std::string> out;
    // Reads the code column of every page row, so a page shorter than the list still yields
    // kWatchPageRows strings.
    for (int r = 1; r <= lists::kWatchPageRows; ++r)
        out.push_back(w.page().at(r, lists::kCodeColumn).text);
    return out;
}

// The calendar picker, when it opens, takes today's date and closes; `opened` counts its openings.
void answercalendar(int& opened)
{
    // A zero-delay single shot runs only once an event loop turns, such as the calendar's own
    // modal loop. It must therefore be armed before the click that opens the calendar, and
    // `opened` must outlive it.
    QTimer::singleShot(0, [&opened] {
        // If no calendar is the active modal widget when the shot fires, nothing is counted; the
        // second-copy test relies on this.
        if (auto* calendar = qobject_cast<calendar_Form*>(QApplication::activeModalWidget())) {
            ++opened;
            calendar->Command3_Click();
            calendar->Command1_Click();
        }
    });
}

// A scroll value of 5 puts entry 5 ("EE") in the top row, so grid row 3 holds entry 5 + 2 = 7
// ("GG").
TEST(SelectedStocksWindow, APickInRowThreeAtScrollFiveChartsTheSeventhEntry)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    p.openpersonal([&](personal_Form& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（選択銘柄の修正／検索）");
        EXPECT_TRUE(w.sortkeyselect_Combo->isEnabled());
        // An index of −1 means the combo shows no sort item at all when the window opens.
        EXPECT_EQ(w.sortkeyselect_Combo->currentIndex(), -1) << "no sort item chosen at opening";
        EXPECT_EQ(codes(w).front(), "AA");
        EXPECT_EQ(w.page().at(1, lists::kNameColumn).text, "AA");
        EXPECT_EQ(w.page().at(1, lists::kDateColumn).text, platform::formatdate(entrydate(1)));
        EXPECT_TRUE(w.haspicture(1));
        EXPECT_EQ(w.VScroll1->maximum(), kEntries - 9);
        w.VScroll1->setValue(5);
        EXPECT_EQ(codes(w).front(), "EE");
        presscell(w.MSFlexGrid1, 3, lists::kNameColumn);
        EXPECT_FALSE(w.isVisible()) << "a pick closes the window";
    });
    // The window keeps the 0-based position 6 for entry 7, while the chart window keeps the
    // 1-based position 7.
    EXPECT_EQ(p.app.lists.watch.personal_selected_code, "GG");
    EXPECT_EQ(p.app.lists.watch.personal_last_position, 6);
    EXPECT_EQ(p.app.chart_window.mark_date, entrydate(7));
    ASSERT_NE(p.chart(), nullptr);
    EXPECT_EQ(p.app.db.cur_slot.code.substr(0, 2), "GG");
    // The pick is the current entry of the selected stocks, which the chart window then steps on from.
    EXPECT_EQ(p.app.chart_window.list.personal_mode, -1);
    EXPECT_EQ(p.app.chart_window.list.personal_position, 7);
    // Stepping on from the pick moves to entry 8 ("HH") and its date 45008.
    p.chart()->aftermeigarapersonal();
    EXPECT_EQ(p.app.db.cur_slot.code.substr(0, 2), "HH");
    EXPECT_EQ(p.app.chart_window.mark_date, entrydate(8));
    EXPECT_EQ(p.main->mdiArea()->activeSubWindow()->widget(), p.chart());
    // On failure, the texts of any prompts shown are printed.
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
}

TEST(SelectedStocksWindow, TheOwnerDeletesRedatesAndSortsASecondCopyOnlyLooksAndSorts)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    ASSERT_TRUE(p.app.shell.useractfile_owner);
    // A preset position, which the delete must reset to 0.
    p.app.chart_window.list.personal_position = 4;
    int calendars = 0;
    p.openpersonal([&](personal_Form& w) {
        // Delete row 2 ("BB") after the question.
        p.prompter.answer(platform::Answer::Yes);
        presscell(w.MSFlexGrid1, 2, lists::kDeleteColumn);
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "銘柄名：BB（BB）を削除しますか？" });
        EXPECT_EQ(codes(w)[1], "CC");
        EXPECT_EQ(p.app.db.per_header.count, kEntries - 1);
        // After the delete, the position is reset to 0 from its preset 4.
        EXPECT_EQ(p.app.chart_window.list.personal_position, 0);
        EXPECT_TRUE(p.app.lists.watch.personal_modified);
        // Sort by date, latest first, then re-date the top row ("OO") with the calendar's today.
        w.sortkeyselect_Combo_Click(3);
        EXPECT_EQ(codes(w)[0], "OO");
        EXPECT_EQ(codes(w)[1], "NN");
        // Armed before the date-column press, because that press opens the modal calendar.
        answercalendar(calendars);
        presscell(w.MSFlexGrid1, 1, lists::kDateColumn);
        EXPECT_EQ(calendars, 1);
        EXPECT_EQ(codes(w)[0], "OO");
        // The sorted order survives the re-date: "OO" stays on top with its new date.
        EXPECT_EQ(w.page().at(1, lists::kDateColumn).text, "2024/01/16");
    });
    store::Database reloaded;
    // Reloading from disk shows what the window actually saved, not the in-memory list.
    ASSERT_TRUE(store::loadlistfile(reloaded, p.dir.path(), 3));
    EXPECT_EQ(reloaded.per_header.count, kEntries - 1);
    // Slot 0 of the list is not an entry (setselected fills it with an empty one), so per_list[1]
    // is the first entry and per_list[14] the last of the 14 left.
    EXPECT_EQ(reloaded.per_list[1].code, "OO") << "the re-date wrote the sorted order";
    EXPECT_EQ(reloaded.per_list[1].date, platform::makedate(2024, 1, 16));
    EXPECT_EQ(reloaded.per_list[2].code, "NN");
    EXPECT_EQ(reloaded.per_list[kEntries - 1].code, "AA");

    // A second running copy: the delete and date columns do nothing, sorting still works.
    p.app.shell.useractfile_owner = false;
    p.prompter.clear();
    // A snapshot of the file, to show that this opening writes nothing.
    const std::string before = p.file();
    p.openpersonal([&](personal_Form& w) {
        // This shot fires during the processEvents below, finds no calendar and counts nothing, so
        // `calendars` stays 1.
        answercalendar(calendars);
        presscell(w.MSFlexGrid1, 1, lists::kDeleteColumn);
        presscell(w.MSFlexGrid1, 1, lists::kDateColumn);
        QApplication::processEvents();
        // "BB" was deleted in the first opening, so under sort item 0 "CC" follows "AA".
        w.sortkeyselect_Combo_Click(0);
        EXPECT_EQ(codes(w)[0], "AA");
        EXPECT_EQ(codes(w)[1], "CC");
    });
    EXPECT_EQ(calendars, 1) << "the calendar did not open";
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
    EXPECT_EQ(p.file(), before);
    EXPECT_EQ(p.app.db.per_header.count, kEntries - 1);
}

// A mouse release at the centre of a data row's cell.
void releasecell(QTableWidget* table, int row, int col)
{
    const QPointF at = table->visualRect(table->model()->index(row - 1, col)).center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &release);
}

// Replaces the fixture's selected stocks with the given entries. Slot 0 holds an empty
// placeholder, so entries start at index 1, and the count is narrowed to the 16-bit header field.
void setselected(store::Database& db, const std::vector<std::pair<std::string, double>>& entries)
{
    db.per_list.assign(1, {});
    for (const auto& [code, date] : entries)
        db.per_list.push_back({ code, date });
    db.per_header.count = static_cast<std::int16_t>(entries.size());
}

TEST(SelectedStocksWindow, TheChartAndStockListWindowsShowThePickAndAnUnknownCodeMovesNothing)
{
    lists_testing::ListsFixture f;
    // "GONE" is a code that the row-name checks below expect to show as 未登録.
    setselected(f.app.db, { { "AA", 45001 }, { "GONE", 45002 }, { "KO", 45003 } });
    // The chart starts on "ABT", so a later change of stock or no change can be seen.
    ASSERT_TRUE(lists::openchart(f.app, "ABT"));

    // The chart window's item, closed without a pick: the chart keeps its stock.
    lists_testing::whenopen<personal_Form>([&](personal_Form& w) {
        EXPECT_EQ(w.page().at(2, lists::kNameColumn).text, "未登録");
        // An unknown code must not leave the previous row's name behind in the next row.
        EXPECT_EQ(w.page().at(3, lists::kNameColumn).text, "COCA") << "not the row above's name";
        EXPECT_EQ(f.chartstock(), "ABT") << "filling the rows moves no stock";
        w.Command2_Click();
    });
    lists::chartmeigaraselect(f.app, lists::kPersonalIndex);
    EXPECT_EQ(f.chartstock(), "ABT");
    // Closing without a pick leaves no selected code.
    EXPECT_EQ(f.app.lists.watch.personal_selected_code, "");

    // A pick of row 3's code.
    lists_testing::whenopen<personal_Form>([](personal_Form& w) { presscell(w.MSFlexGrid1, 3, lists::kCodeColumn); });
    // Row 3's code "KO" is entry 3, so its date 45003 becomes the mark and the stored 0-based
    // position is 2.
    lists::chartmeigaraselect(f.app, lists::kPersonalIndex);
    EXPECT_EQ(f.chartstock(), "KO");
    EXPECT_EQ(f.app.chart_window.mark_date, 45003);
    EXPECT_EQ(f.app.lists.watch.personal_last_position, 2);

    // The stock list window's item: the pick takes the chart window to the front in the list window's place.
    lists::chartmeigaraselect(f.app, 10);
    mnu_Form* list = f.listwindow();
    ASSERT_TRUE(list->isVisible());
    lists_testing::whenopen<personal_Form>([](personal_Form& w) { presscell(w.MSFlexGrid1, 1, lists::kNameColumn); });
    list->meigara_mnuselect_Click(lists::kPersonalIndex);
    EXPECT_EQ(f.chartstock(), "AA");
    // The pick hides the list window and shows the chart window in its place.
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(f.chartwindow()->isVisible());
    EXPECT_TRUE(f.prompter.shown().empty()) << testing::PrintToString(f.prompter.texts());
}

TEST(SelectedStocksWindow, AComparisonListHighlightsPairsAndPicksNothing)
{
    lists_testing::ListsFixture f;
    lists::WatchState& watch = f.app.lists.watch;
    // A comparison list, opened for revising rather than for picking a stock.
    watch.personal_list_kind = lists::kWatchCompare;
    watch.personal_edit_mode = lists::kEditRevise;
    // The blank inside "K O" is dropped: the text box shows "KO" and the label shows its name
    // "COCA".
    watch.personal_code = "K O";
    // Slot 0 is a placeholder, so the five codes fill slots 1 to 5, matching the header count of
    // 5.
    watch.compare_stock_list.assign(1, {});
    for (const char* code : { "AA", "KO", "ABT", "AXP", "AAPL" })
        watch.compare_stock_list.push_back({ code, 45000 });
    watch.compare_stock_header.count = 5;
    bool opened = false;
    lists_testing::whenopen<personal_Form>([&](personal_Form& w) {
        opened = true;
        EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（比較ファイル銘柄の修正）");
        EXPECT_FALSE(w.sortkeyselect_Combo->isEnabled()) << "pairs are not reordered";
        EXPECT_EQ(w.Text1->text().toStdString(), "KO");
        EXPECT_EQ(w.Label3[0]->text().toStdString(), "COCA");

        presscell(w.MSFlexGrid1, 3, lists::kCodeColumn);
        EXPECT_TRUE(w.isVisible()) << "no pick outside the selected stocks opened to pick";
        releasecell(w.MSFlexGrid1, 3, lists::kCodeColumn);
        // A release on row 3 highlights rows 3 and 4 as a pair.
        EXPECT_EQ(w.highlighted(), std::make_pair(3, 4));
        const QColor marked = w.MSFlexGrid1->palette().color(QPalette::Highlight);
        // The table's row 3 is grid row 4, since table rows are one less than grid rows.
        EXPECT_EQ(w.MSFlexGrid1->item(3, lists::kNameColumn)->background().color(), marked) << "row 4 is drawn so";
        EXPECT_NE(w.MSFlexGrid1->item(4, lists::kNameColumn)->background().color(), marked) << "row 5 is not";
        EXPECT_TRUE(f.prompter.shown().empty());
        // Row 5 is the last entry, with nothing after it, so its release brings the message
        // instead of a highlight.
        presscell(w.MSFlexGrid1, 5, lists::kCodeColumn);
        releasecell(w.MSFlexGrid1, 5, lists::kCodeColumn);
        EXPECT_EQ(f.prompter.texts(), std::vector<std::string> { "比較する銘柄が見つかりません。" });
        EXPECT_EQ(w.highlighted(), std::make_pair(0, 0)) << "the press switched the highlight off";
        w.Command2_Click();
    });
    // Opened straight through the window registry rather than from a menu.
    f.windows.show_modal("personal_Form");
    EXPECT_TRUE(opened);
    EXPECT_EQ(watch.personal_selected_code, "");
}

TEST(SelectedStocksWindow, OnlyTheOwningCopyMayWriteASerialOrComparisonListFile)
{
    struct Case {
        int kind, mode;
        bool owner;
        const char* caption;
    } cases[] = {
        { lists::kWatchSerial, lists::kEditMake, true, "登録..." },
        { lists::kWatchCompare, lists::kEditRevise, true, "修正..." },
        { lists::kWatchSerial, lists::kEditMake, false, "登録..." },
        { lists::kWatchCompare, lists::kEditRevise, false, "修正..." },
    };
    // A fresh fixture for each case, so ownership and list settings do not carry over between
    // cases.
    for (const Case& c : cases) {
        lists_testing::ListsFixture f;
        f.app.shell.useractfile_owner = c.owner;
        f.app.lists.watch.personal_list_kind = c.kind;
        f.app.lists.watch.personal_edit_mode = c.mode;
        bool opened = false;
        lists_testing::whenopen<personal_Form>([&](personal_Form& w) {
            opened = true;
            EXPECT_TRUE(w.Command3->isVisible());
            EXPECT_EQ(w.Command3->text().toStdString(), c.caption);
            // The button caption follows the edit mode, while whether it can be pressed follows
            // ownership alone.
            EXPECT_EQ(w.Command3->isEnabled(), c.owner) << c.caption << " owner " << c.owner;
            EXPECT_EQ(w.Command1->isEnabled(), c.owner);
            w.Command2_Click();
        });
        f.windows.show_modal("personal_Form");
        EXPECT_TRUE(opened);
    }
}

} // namespace

} // namespace personal_form_test
