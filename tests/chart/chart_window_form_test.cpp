// The chart window headless: its controls under their names, and a stock's chart rendered to a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/main_window_app.h"
#include "chart/slots.h"
#include "chart/trend_commands.h"
#include "company/note_form.h"
#include "company/note_views.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"
#include "shell/windows_to_come.h"
#include "shell/writing_commands.h"
#include "store/text_helpers.h"
#include "support/bar_table.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/folder_files.h"
#include "support/mouse_events.h"
#include "support/pixel_counts.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/text_shown.h"
#include "update/dailyget_form.h"
#include "update/realset_form.h"

namespace chart_window_form_test {

namespace {

struct Headless {
    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    platform::RegistryStore registry { dir / "registry.ini" };
    platform::WindowRegistry windows;
    App app { prompter, http, clock, registry, windows };

    // One stock with 300 days of a rising and falling price, its slot filled, shown at its newest bar.
    Headless()
    {
        store::Database& db = app.db;
        db.stock_table.assign(3, store::StockRec {});
        db.stock_table[2].code = "IBM     ";
        db.stock_table[2].name = "IBM CORP        ";
        db.stock_table[2].data_record = 1;
        db.stock_table[2].market = 1;
        db.stock_table[2].kind = 1;
        db.stock_count = 2;
        std::string closes;
        for (int d = 0; d < 300; ++d)
            closes += std::to_string(100 + (d * 7 % 23) - (d % 50 < 25 ? 0 : 11) + d / 10) + " ";
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::bar_closes(closes));
        for (std::size_t i = 2; i < db.chart.daily_bars.size(); ++i) {
            store::Bar& b = db.chart.daily_bars[i];
            b.open = db.chart.daily_bars[i - 1].close;
            b.high = (b.open > b.close ? b.open : b.close) + platform::Currency(2);
            b.low = (b.open < b.close ? b.open : b.close) - platform::Currency(2);
        }
        db.daily_pos = db.chart.daily_count;
        std::string code = "IBM";
        chart::selectchartmeigara(app.chartcontext(), code);
        app.view.chart_kind = 40;
    }
};

// A falling day every third day among the builder's rising ones.
void fallingeverythirdday(testing_support::StockBuilder& ibm)
{
    for (int d = 3; d <= 400; d += 3)
        ibm.bar(d, 112 + d % 7, 113 + d % 7, 104, 105, 1000);
}

} // namespace

using testing_support::click;
using testing_support::mouse;
using testing_support::press;
using testing_support::release;
using testing_support::Started;

TEST(ChartWindow, ControlsCarryTheirNames)
{
    Headless h;
    chart_Form form(h.app);
    for (const char* name : { "Picture1", "Picture2", "Picture3", "Picture4", "MSFlexGrid1", "VScroll1",
             "MSFlexGrid_List", "VScroll_List", "Toolbar1", "Label0", "Label12" })
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(h.app.chart_window.chart_layout_first, 1);
    EXPECT_EQ(h.app.chart_window.signal_marks_shown, 1);
    EXPECT_EQ(h.app.chart_window.pointer.fibo_numbers[15], 987);
    EXPECT_EQ(h.app.chart_window.pointer.fibo_time_slots[1], -999);
}

// The list pane is a plain grid beside its one scroll bar: no headings or scroll bars of the table view's own,
// and nothing highlighted while the list is empty.
TEST(ChartWindow, TheListPaneIsAPlainGridWithOneScrollBar)
{
    Headless h;
    h.app.registry_values.ChartList = true;
    chart_Form form(h.app);
    form.show();
    form.chartlayout();
    QTableWidget* list = form.MSFlexGrid_List;
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(form.VScroll_List->isVisible());
    EXPECT_FALSE(list->horizontalHeader()->isVisible());
    EXPECT_FALSE(list->verticalHeader()->isVisible());
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list->rowCount(), 45);
    EXPECT_TRUE(list->selectedRanges().isEmpty()) << "an empty list has no entry to mark";
    EXPECT_EQ(list->currentRow(), 0);
}

// A headless start of the program on a generated data folder with a stock on the command line: the start-up
// opens the stock's chart window, whose picture is written as a PNG under the build folder and is not blank —
// chart 1 holds rising and falling candles in their colours over the chart's background.
TEST(ChartWindow, HeadlessStartRendersTheCommandLineStock)
{
    Started s({}, fallingeverythirdday);
    MDIForm1& main = s.main;
    chart_Form* form = s.form;
    ASSERT_NE(form, nullptr);
    form->Form_Resize();
    QApplication::processEvents();

    EXPECT_EQ(form->windowTitle().toStdString(), "チャート銘柄：IBM(IBM)");
    EXPECT_EQ(form->Label[2]->text().toStdString(), "【日足チャート】");
    EXPECT_EQ(main.panel(2)->text().toStdString().rfind("日付 ", 0), 0u);

    QImage shot = main.grab().toImage();
    std::filesystem::path out = std::filesystem::path(PORUKANA_BUILD_DIR) / "chart_window.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(out.string())));
    EXPECT_GT(std::filesystem::file_size(out), 0u);

    const QImage& pane = form->Picture1->canvas().image();
    ASSERT_GT(pane.width(), 100);
    ASSERT_GT(pane.height(), 100);
    const int ups = testing_support::pixelsof(pane, QColor(255, 0, 0));
    const int downs = testing_support::pixelsof(pane, QColor(0, 255, 255));
    const int base = testing_support::pixelsof(pane, QColor(0, 0, 0));
    EXPECT_GT(ups, 100);
    EXPECT_GT(downs, 100);
    EXPECT_GT(pane.width() * pane.height() - ups - downs - base, 100); // grid, labels, moving averages
    EXPECT_GE(testing_support::colourcount(pane), 5);
}

// The chart window maximised in the real main window: its menu bar is the one the main window shows, and its
// hidden paging, stepping and history items act on the chart.
TEST(ChartWindow, MaximisedItsMenusAreShownAndItsHiddenItemsPageStepAndReopen)
{
    Started s;
    App& app = s.app;
    MDIForm1& main = s.main;
    testing_support::ScriptedPrompter& prompter = s.prompter;
    chart_Form* form = s.form;
    ASSERT_NE(form, nullptr);
    app.settings.chartaction.movetype_defalt = 0; // code order: IBM, KO, ^DJI

    std::vector<std::string> shown;
    for (QAction* a : main.menuBar()->actions())
        if (a->isVisible())
            shown.push_back(a->objectName().toStdString());
    EXPECT_EQ(shown,
        (std::vector<std::string> { "meigara_mnu", "mnu_chartselect", "view_select", "mnu_modefileselect", "mnu_window",
            "mnu_print", "mnu_other" }));

    auto trigger = [form](const char* name) {
        QAction* action = form->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    };
    store::Database& db = app.db;
    app.settings.chartaction.moveday = 30;
    const int newest = db.daily_pos;
    app.chart_window.move_base = 0;
    trigger("mnu_leftchart");
    EXPECT_EQ(app.chart_window.move_base, 1);
    EXPECT_EQ(db.daily_pos, newest - 30);
    trigger("mnu_rightchart");
    EXPECT_EQ(db.daily_pos, newest);

    trigger("mnu_aftermeigaranormal");
    EXPECT_EQ(store::removeblanks(db.cur_slot.code), "KO");
    trigger("mnu_beforemeigaranormal");
    EXPECT_EQ(store::removeblanks(db.cur_slot.code), "IBM");

    // The history, newest first: IBM (10), KO (20).
    auto* history = form->findChild<QMenu*>("meigara_mnuselect_80");
    ASSERT_NE(history, nullptr);
    emit history->aboutToShow();
    trigger("mnu_memory_select_20");
    EXPECT_EQ(store::removeblanks(db.cur_slot.code), "KO");
    EXPECT_TRUE(prompter.texts().empty()) << testing::PrintToString(prompter.texts());
}

// The chart window maximised in the real main window: left and right clicks on either chart page it, chart 2
// leading when it is clicked; the Fibonacci drags leave chart 1's picture exactly as it was; the readout hides
// the status panel it leaves empty while it runs, in a font of fixed pitch.
TEST(ChartWindow, MaximisedClicksPageEitherChartAndDragsLeaveChart1AsItWas)
{
    Started s({}, fallingeverythirdday);
    App& app = s.app;
    MDIForm1& main = s.main;
    testing_support::ScriptedPrompter& prompter = s.prompter;
    chart_Form* form = s.form;
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Picture1->isVisible());
    ASSERT_TRUE(form->Picture2->isVisible());

    store::Database& db = app.db;
    app.settings.chartaction.moveday = 30;
    const int newest = db.daily_pos;
    const QPoint centre1 = form->Picture1->rect().center();
    const QPoint centre2 = form->Picture2->rect().center();
    struct Case {
        const char* name;
        QWidget* pane;
        Qt::MouseButton button;
        int daily_pos;
        int move_base;
    };
    const Case cases[] = {
        { "left on chart 1", form->Picture1, Qt::LeftButton, newest - 30, 1 },
        { "right on chart 1", form->Picture1, Qt::RightButton, newest, 1 },
        { "left on chart 2", form->Picture2, Qt::LeftButton, newest - 30, 0 },
        { "right on chart 2", form->Picture2, Qt::RightButton, newest, 0 },
    };
    for (const Case& k : cases) {
        click(k.pane, k.pane == form->Picture1 ? centre1 : centre2, k.button);
        EXPECT_EQ(db.daily_pos, k.daily_pos) << k.name;
        EXPECT_EQ(app.chart_window.move_base, k.move_base) << k.name;
    }

    // The price levels start from a price on the scale: the middle of the pane is one.
    const QImage before = form->Picture1->canvas().image().copy();
    for (Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton }) {
        const Qt::KeyboardModifiers keys = Qt::ShiftModifier | Qt::ControlModifier;
        press(form->Picture1, centre1 - QPoint(200, 0), button, keys);
        ASSERT_TRUE(app.chart_window.pointer.anymode()) << button;
        EXPECT_FALSE(form->Picture1->canvas().image() == before) << "the lines are drawn";
        for (int dx : { -150, -149, -60, 0, 40 })
            mouse(form->Picture1, QEvent::MouseMove, centre1 + QPoint(dx, dx / 3), Qt::NoButton, button, keys);
        release(form->Picture1, centre1 + QPoint(40, 13), button, keys);
        EXPECT_FALSE(app.chart_window.pointer.anymode());
        EXPECT_TRUE(form->Picture1->canvas().image() == before) << "lines left behind by button " << button;
    }
    EXPECT_EQ(db.daily_pos, newest);

    QLabel* panel10 = main.panel(9);
    ASSERT_NE(panel10, nullptr);
    panel10->show();
    press(form->Picture1, centre1, Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(app.chart_window.pointer.readout_mode);
    EXPECT_FALSE(panel10->isVisible());
    EXPECT_EQ(main.panel(2)->text().toStdString().rfind("日付 ", 0), 0u);
    release(form->Picture1, centre1, Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(panel10->isVisible());
    // Blanks and digits take one width, so that the readouts' padded values line up.
    const QFontMetrics metrics(main.panel(3)->font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("          ")),
        metrics.horizontalAdvance(QStringLiteral("1234567.89")))
        << QFontInfo(main.panel(3)->font()).family().toStdString();
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral(" ")), metrics.horizontalAdvance(QStringLiteral("W")));

    // The trend-line menu's check marks follow the setting.
    QAction* view = form->findChild<QAction*>("mnu_trendView");
    QAction* hide = form->findChild<QAction*>("mnu_trendHide");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(view->isChecked(), app.registry_values.ShowTrendline);
    hide->trigger();
    EXPECT_FALSE(app.registry_values.ShowTrendline);
    EXPECT_TRUE(hide->isChecked());
    EXPECT_FALSE(view->isChecked());
    view->trigger();
    EXPECT_TRUE(app.registry_values.ShowTrendline);
    EXPECT_TRUE(view->isChecked());
    EXPECT_FALSE(hide->isChecked());
    EXPECT_TRUE(prompter.texts().empty()) << testing::PrintToString(prompter.texts());
}

// At 1024 × 768 the readout of a bar with wide values shows every value panel's whole text within the main window:
// the blank panels give way first.
TEST(ChartWindow, ReadoutPanelsShowTheirWholeTextAt1024By768)
{
    Started s({}, [](testing_support::StockBuilder& ibm) {
        for (int d = 1; d <= 400; ++d)
            ibm.bar(d, 1234.5 + d % 9, 1299.75, 1100.25, 1234.5678 + d % 7, 7138253 + d);
    });
    chart_Form* form = s.form;
    ASSERT_NE(form, nullptr);
    s.main.resize(1024, 768);
    QApplication::processEvents();
    ASSERT_EQ(s.main.width(), 1024);
    const QPoint centre = form->Picture1->rect().center();
    press(form->Picture1, centre, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(s.app.chart_window.pointer.readout_mode);
    QApplication::processEvents();
    const QWidget* bar = s.main.panel(2)->parentWidget();
    for (int n = 3; n <= 9; ++n) {
        const QLabel* panel = s.main.panel(n - 1);
        const QString text = panel->text();
        ASSERT_FALSE(text.trimmed().isEmpty()) << "panel " << n;
        EXPECT_TRUE(panel->isVisible()) << "panel " << n;
        const int needed = QFontMetrics(panel->font()).horizontalAdvance(text);
        EXPECT_GE(panel->contentsRect().width(), needed) << "panel " << n << " \"" << text.toStdString() << "\"";
        const QRect at(panel->mapTo(bar, QPoint(0, 0)), panel->size());
        EXPECT_LE(at.right(), bar->width()) << "panel " << n;
        EXPECT_GE(at.left(), 0) << "panel " << n;
    }
    EXPECT_EQ(s.main.panel(8)->text().toStdString().rfind("出来高    71", 0), 0u);
    release(form->Picture1, centre, Qt::LeftButton, Qt::AltModifier);
}

// On a screen that draws its fonts at 144 dots to the inch, the main window that 左上に表示 makes of a 1,600-pixel
// screen, 800 pixels wide, and narrower still, shows the readout's every value whole in its panel: the status bar's
// font is the size the layout meant in pixels, and smaller where the panels would not fit. Run in a copy of this
// program started on such a screen.
TEST(ChartWindowDeathTest, ReadoutPanelsShowTheirWholeTextOnAScreenOfMoreDotsToTheInch)
{
    testing_support::TempDir dir;
    const std::filesystem::path screens = dir / "screens.json";
    platform::write_text_lines(screens,
        { R"({ "screens": [ { "name": "wide", "x": 0, "y": 0, "width": 1600, "height": 1200,)",
            R"(  "logicalDpi": 144, "logicalBaseDpi": 96, "dpr": 1 } ] })" });
    const std::string platform_was = getenv("QT_QPA_PLATFORM") ? getenv("QT_QPA_PLATFORM") : "";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int failed = 0;
            auto check = [&failed](bool ok, const std::string& what) {
                if (!ok) {
                    ++failed;
                    fprintf(stderr, "%s\n", what.c_str());
                }
            };
            Started s({}, [](testing_support::StockBuilder& ibm) {
                for (int d = 1; d <= 400; ++d)
                    ibm.bar(d, 1234.5 + d % 9, 1299.75, 1100.25, 1234.5678 + d % 7, 7138253 + d);
            });
            check(s.form != nullptr && s.main.logicalDpiX() == 144, "a chart window on a screen of 144 dots");
            if (!s.form)
                std::_Exit(failed);
            chart_Form* form = s.form;
            s.trigger("mnu_windowselect_1");
            QApplication::processEvents();
            check(s.main.frameGeometry().width() == 800, "左上に表示 makes the window 800 pixels wide");
            for (int width : { 0, 640, 512 }) {
                if (width > 0) {
                    s.main.resize(width, s.main.height());
                    QApplication::processEvents();
                }
                const std::string at = std::to_string(s.main.width()) + " pixels: ";
                const QPoint centre = form->Picture1->rect().center();
                press(form->Picture1, centre, Qt::LeftButton, Qt::AltModifier);
                QApplication::processEvents();
                const QWidget* bar = s.main.panel(2)->parentWidget();
                for (int n = 3; n <= 9; ++n) {
                    const QLabel* panel = s.main.panel(n - 1);
                    const std::string name
                        = at + "panel " + std::to_string(n) + " \"" + panel->text().toStdString() + "\" ";
                    check(panel->isVisible() && !panel->text().trimmed().isEmpty(), name + "shows a value");
                    const int needed = QFontMetrics(panel->font()).horizontalAdvance(panel->text());
                    check(panel->contentsRect().width() >= needed,
                        name + "needs " + std::to_string(needed) + " pixels, has "
                            + std::to_string(panel->contentsRect().width()));
                    const QRect in_bar(panel->mapTo(bar, QPoint(0, 0)), panel->size());
                    check(in_bar.left() >= 0 && in_bar.right() < bar->width(), name + "lies within the bar");
                    const testing::AssertionResult whole = testing_support::labelshownwhole(panel);
                    check(whole, name + whole.message());
                }
                release(form->Picture1, centre, Qt::LeftButton, Qt::AltModifier);
                QApplication::processEvents();
            }
            std::_Exit(failed);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    setenv("QT_QPA_PLATFORM", platform_was.c_str(), 1);
    unsetenv("QT_ENABLE_HIGHDPI_SCALING");
}

// A second copy started on the same folders owns neither running marker: its chart window, made after the
// start-up's check, offers no 作成 or 修正 of list files, while the first copy's does.
TEST(ChartWindow, ASecondCopysChartWindowCannotMakeOrReviseListFiles)
{
    Started first;
    ASSERT_NE(first.form, nullptr);
    testing_support::ProgramServices copy;
    copy.app.folders.program_dir = first.app.folders.program_dir;
    copy.app.folders.Vemoinidir = first.app.folders.Vemoinidir;
    copy.prompter.answer(platform::Answer::Yes);
    MDIForm1 main(copy.app);
    chart::registerchartform(copy.app, copy.windows, main.mdiArea());
    main.show();
    ASSERT_EQ(main.MDIForm_Load("/IBM"), shell::StartupResult::Ready) << testing::PrintToString(copy.prompter.texts());
    ASSERT_FALSE(copy.app.shell.user_menus_enabled);
    auto* second = static_cast<chart_Form*>(copy.windows.existing("chart_Form"));
    ASSERT_NE(second, nullptr);
    for (const char* name : { "mnu_filemake", "mnu_filerevision" }) {
        const QMenu* mine = first.form->findChild<QMenu*>(name);
        const QMenu* theirs = second->findChild<QMenu*>(name);
        ASSERT_NE(mine, nullptr) << name;
        ASSERT_NE(theirs, nullptr) << name;
        EXPECT_TRUE(mine->menuAction()->isEnabled()) << name;
        EXPECT_FALSE(theirs->menuAction()->isEnabled()) << name;
    }
    EXPECT_TRUE(second->findChild<QMenu*>("mnu_fileselect")->menuAction()->isEnabled());
    main.close();
}

// A second copy owns neither running marker: every command of the table of commands that write is off in its main
// window and its chart window, and one reached by a key from the chart window does nothing (no window, no question),
// while the first copy offers them all. リアル株価セット once rewrote the intraday files while the owner ran.
TEST(ChartWindow, ASecondCopyOffersNoCommandThatWritesFromAnyWindow)
{
    Started first;
    ASSERT_NE(first.form, nullptr);
    testing_support::ProgramServices copy;
    copy.app.folders.program_dir = first.app.folders.program_dir;
    copy.app.folders.Vemoinidir = first.app.folders.Vemoinidir;
    copy.prompter.answer(platform::Answer::Yes);
    MDIForm1 main(copy.app);
    chart::registerchartform(copy.app, copy.windows, main.mdiArea());
    update::registerrealsetform(copy.app, copy.windows);
    update::registerdailygetform(copy.app, copy.windows);
    main.show();
    ASSERT_EQ(main.MDIForm_Load("/IBM"), shell::StartupResult::Ready) << testing::PrintToString(copy.prompter.texts());
    ASSERT_FALSE(copy.app.shell.data_menus_enabled);
    ASSERT_FALSE(copy.app.shell.user_menus_enabled);
    auto* second = static_cast<chart_Form*>(copy.windows.existing("chart_Form"));
    ASSERT_NE(second, nullptr);
    // The switch of a menu or item as a window shows it; nullopt when the window has no such entry by that name.
    auto enabled = [](QWidget* window, std::string_view control) -> std::optional<bool> {
        const QString name = QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size()));
        if (const QMenu* menu = window->findChild<QMenu*>(name))
            return menu->menuAction()->isEnabled();
        if (const QAction* action = window->findChild<QAction*>(name))
            return action->isEnabled();
        return std::nullopt;
    };
    int switched = 0;
    copy.prompter.clear();
    for (const shell::WritingCommand& c : shell::kWritingCommands) {
        const bool chart = c.window == "chart_Form";
        QWidget* mine = chart ? static_cast<QWidget*>(first.form) : static_cast<QWidget*>(&first.main);
        QWidget* theirs = chart ? static_cast<QWidget*>(second) : static_cast<QWidget*>(&main);
        const std::optional<bool> owner = enabled(mine, c.control);
        const std::optional<bool> other = enabled(theirs, c.control);
        ASSERT_EQ(owner.has_value(), other.has_value()) << c.control;
        if (owner) {
            ++switched;
            EXPECT_TRUE(*owner) << c.control;
            EXPECT_FALSE(*other) << c.control;
        }
        if (!chart)
            continue;
        bool opened = false;
        QTimer::singleShot(0, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        EXPECT_NO_THROW(second->menuclick(std::string(c.control), 1)) << c.control;
        QApplication::processEvents();
        EXPECT_FALSE(opened) << c.control;
        EXPECT_EQ(copy.prompter.texts(), std::vector<std::string> {}) << c.control;
    }
    EXPECT_GE(switched, 12) << "the table names the menus and items the windows show";
    EXPECT_TRUE(second->findChild<QMenu*>("mnu_fileselect")->menuAction()->isEnabled());
    main.close();
}

// The writers without a menu are refused in a copy that owns neither running marker: a trend line dragged or removed
// with Ctrl+Alt on its chart, the keys that add the chart stock to a work list with 「キー操作で直接登録」 on, a note
// opened and saved, and the history its shut-down would write. The program, settings and data folders (shared with
// the owner) are byte for byte as they were, while the owner's own drag stores its line.
TEST(ChartWindow, ASecondCopyWritesNoTrendLineListNoteOrHistory)
{
    Started first;
    ASSERT_NE(first.form, nullptr);
    const Qt::KeyboardModifiers keys = Qt::ControlModifier | Qt::AltModifier;
    const auto drag = [&](chart_Form* form) {
        QWidget* pane = form->Picture1;
        const QPoint start(pane->width() / 4, pane->height() * 2 / 5);
        const QPoint end(pane->width() * 3 / 4, pane->height() * 3 / 5);
        press(pane, start, Qt::LeftButton, keys);
        mouse(pane, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton, keys);
        release(pane, end, Qt::LeftButton, keys);
        QApplication::processEvents();
    };
    drag(first.form);
    ASSERT_EQ(first.app.db.trend_line_count, 1) << "the owner stores its line";
    first.prompter.clear();

    testing_support::ProgramServices copy;
    copy.app.folders.program_dir = first.app.folders.program_dir;
    copy.app.folders.Vemoinidir = first.app.folders.Vemoinidir;
    copy.prompter.answer(platform::Answer::Yes);
    auto main = std::make_unique<MDIForm1>(copy.app);
    chart::registerchartform(copy.app, copy.windows, main->mdiArea());
    company::registernoteform(copy.app, copy.windows);
    main->show();
    ASSERT_EQ(main->MDIForm_Load("/IBM"), shell::StartupResult::Ready) << testing::PrintToString(copy.prompter.texts());
    ASSERT_FALSE(copy.app.shell.data_menus_enabled);
    ASSERT_FALSE(copy.app.shell.user_menus_enabled);
    auto* second = static_cast<chart_Form*>(copy.windows.existing("chart_Form"));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(copy.app.db.trend_line_count, 1) << "the copy shows the owner's line";
    copy.prompter.clear();
    const testing_support::FolderFiles before = testing_support::folderfiles(first.dir.path());
    const auto unchanged = [&](const char* step) {
        const std::vector<std::string> changed
            = testing_support::differing(before, testing_support::folderfiles(first.dir.path()));
        EXPECT_TRUE(changed.empty()) << step << ":" << testing_support::names(changed);
    };

    click(second->Picture1, second->Picture1->rect().center(), Qt::RightButton, keys);
    QApplication::processEvents();
    EXPECT_EQ(copy.app.db.trend_line_count, 1);
    unchanged("Ctrl+Alt right click");
    drag(second);
    EXPECT_EQ(copy.app.db.trend_line_count, 1);
    unchanged("Ctrl+Alt drag");
    EXPECT_EQ(copy.prompter.texts(), std::vector<std::string>(2, chart::kTrendLinesNotWritable));

    copy.app.settings.chartaction.key_adm_make_check = 1;
    for (int kind = 1; kind <= 3; ++kind)
        second->runhandler(chart::ChartHandler::ListAddition, kind);
    unchanged("the keys of 連続/比較/選択銘柄作成");

    const std::filesystem::path note
        = company::noteviewfile(copy.app.folders.program_dir, company::kNoteView, std::string("IBM"));
    bool opened = false;
    testing_support::whenopen<note_Form>(
        [&](note_Form& w) {
            EXPECT_FALSE(std::filesystem::exists(note)) << "opening creates no note";
            EXPECT_FALSE(w.Command1->isEnabled());
            EXPECT_TRUE(w.RichTextBox1->isReadOnly());
            w.RichTextBox1->setPlainText(QStringLiteral("memo"));
            w.Command1->click();
            EXPECT_FALSE(std::filesystem::exists(note)) << "更新 writes nothing";
            w.changed = false;
            w.Command4_Click();
        },
        &opened);
    second->menuclick("mnu_note_select", 0);
    QApplication::processEvents();
    EXPECT_TRUE(opened);
    unchanged("銘柄ノート");

    main->close();
    main.reset();
    unchanged("the shut-down");
}

// The items of the main window and of the chart window whose windows are still to come say so in one line, and
// reaching any other window that is not registered is a wiring fault.
TEST(ChartWindow, ItemsWhoseWindowsAreStillToComeSaySo)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    for (std::string_view form : shell::kWindowsToCome) {
        s.prompter.clear();
        s.windows.show_modal(form);
        QApplication::processEvents();
        EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { std::string(shell::kWindowToComeMessage) }) << form;
    }
    s.prompter.clear();
    EXPECT_THROW(s.windows.show_modal("kabuget_yahooo_Form"), std::logic_error);
    EXPECT_TRUE(s.prompter.texts().empty());
}

} // namespace chart_window_form_test
