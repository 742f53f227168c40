// The download window opened from the real main window's 株価取得 > ヤフー: a run against a local quote service, the
// second apply, the reservation and its clock, the monthly question and a run whose work folder cannot be written.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "chart/main_window_app.h"
#include "config/folders.h"
#include "config/registry_groups.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/registry_store.h"
#include "support/download_settings.h"
#include "support/folder_files.h"
#include "support/local_http_server.h"
#include "support/mouse_events.h"
#include "support/text_shown.h"
#include "update/history_page.h"
#include "update/kabuget_yahoo_form.h"
#include "update/update_form.h"

namespace kabuget_yahoo_form_test {

using platform::Answer;
using testing_support::click;
using testing_support::Started;

namespace fs = std::filesystem;

namespace {

void registerwindows(App& app, platform::WindowRegistry& windows)
{
    update::registerupdateform(app, windows);
    update::registerkabugetyahooform(app, windows);
}

// The program with the quote service on 127.0.0.1 listing one day after the newest stored day (a Friday) for the
// indexes and the stocks.
struct Program {
    // `serving` false: the quote service answers no page at all.
    explicit Program(bool serving = true)
    {
        testing_support::adddownloadsettings(s.dir / "vemo.ini", { { "quote_site", server.url("") } });
        before = s.app.shell.last_data_date;
        next = before + 3;
        if (serving)
            serve(0);
        // Every update window shown: the mode it was shown in, read while it is open.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            auto* form = qobject_cast<update_Form*>(QApplication::activeModalWidget());
            if (form && form != last_seen) {
                last_seen = form;
                modes.push_back(s.app.update_window.update_mode);
            } else if (!form) {
                last_seen = nullptr;
            }
        });
        watch.start(0);
    }
    // Every page lists the day after the newest stored one, each answered after `delay_ms`.
    void serve(int delay_ms)
    {
        const std::vector<update_testing::PageRow> rows { { platform::formatdate(next), "50", "52", "49", "51",
                                                              "2,000" },
            { platform::formatdate(before), "50", "50", "50", "50", "1,000" } };
        for (const char* code : { "^DJI", "^GSPC", "^IXIC", "IBM", "KO", "NEWA" })
            server.serve(path(code), { 200, update_testing::historypage(rows), delay_ms });
    }
    static std::string path(const std::string& code)
    {
        const std::string encoded = platform::urlencode(code);
        return "/quote/" + encoded + "/history?p=" + encoded;
    }
    bool requested(const std::string& code) const
    {
        const std::vector<std::string> all = server.requests();
        return std::find(all.begin(), all.end(), path(code)) != all.end();
    }
    // Opens the window through the main window's menu, runs `steps` in it and closes it with 終了.
    void open(const std::function<void(kabuget_yahoo_Form&)>& steps)
    {
        testing_support::openmodal(
            testing_support::mainitem(s.main, "kabuka_get_yahoo"), steps, &kabuget_yahoo_Form::end_cmd_Click);
    }
    fs::path yahoo() const { return s.dir.path() / "yahoo"; }
    int shown(std::string_view title) const
    {
        int n = 0;
        for (const auto& m : s.prompter.shown())
            n += m.title == title ? 1 : 0;
        return n;
    }

    Started s { registerwindows };
    testing_support::LocalHttpServer server;
    double before = 0;
    double next = 0;
    QTimer watch;
    QObject* last_seen = nullptr;
    std::vector<int> modes;
};

// The ways the window is closed: 終了, Escape and the title bar's close.
struct Closing {
    const char* name;
    std::function<void(kabuget_yahoo_Form&)> close;
};
const Closing kClosings[] = {
    { "終了", [](kabuget_yahoo_Form& f) { f.end_cmd->click(); } },
    { "Escape",
        [](kabuget_yahoo_Form& f) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&f, &escape);
        } },
    { "the title bar", [](kabuget_yahoo_Form& f) { f.close(); } },
};

} // namespace

// 実行 runs the download in the update window and makes the kept day file the update file; the counts and the day
// are shown, and with 同時に株価更新 ticked the update window applies that file once more.
TEST(DownloadWindow, ARunFetchesTheMissingDayAndShowsTheCounts)
{
    Program p;
    ASSERT_NE(p.s.form, nullptr);
    p.s.prompter.clear();
    p.open([&](kabuget_yahoo_Form& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), update::kDownloadCaption);
        EXPECT_EQ(f.Label3->text().toStdString(), update::kDownloadStartText);
        EXPECT_FALSE(f.update_Check->isChecked());
        click(f.run_cmd, { 2, 2 }, Qt::LeftButton);
        EXPECT_TRUE(f.run_cmd->isEnabled());
        EXPECT_EQ(f.windowTitle().toStdString(), update::kDownloadCaption);
        EXPECT_FALSE(f.ProgressBar1->isVisible());
        const auto day = platform::read_text_lines(p.yahoo() / "YahooHtm.txt");
        ASSERT_TRUE(day);
        ASSERT_GT(day->size(), 1U);
        EXPECT_EQ(day->front(), platform::formatdate8(p.next));
        EXPECT_EQ(f.Label1->text().toStdString(), update::kCountsCaption);
        EXPECT_EQ(f.meigaracodelbl->text().toStdString(),
            std::to_string(day->size() - 1) + " / 3　　　株価年月日：　　"
                + std::to_string(platform::dateparts(p.next).year) + "年07月19日");
        EXPECT_EQ(
            f.Label3->text().toStdString(), "変換先のファイルは" + (p.yahoo() / "YahooHtm.txt").string() + "です。");
    });
    EXPECT_EQ(p.s.app.shell.last_data_date, p.next);
    EXPECT_FALSE(fs::exists(p.yahoo() / ("SAVEK" + platform::formatdate8(p.next) + ".txt")));
    EXPECT_EQ(p.modes, std::vector<int> { update::kInternetMode });
    EXPECT_EQ(p.s.app.update_window.update_mode, update::kInteractiveMode);
    for (const std::string& text : p.s.prompter.texts())
        EXPECT_NE(text, update::kStaleWarningText);
    EXPECT_EQ(p.shown(update::kDownloadCaption), 0) << testing::PrintToString(p.s.prompter.texts());

    // 同時に株価更新: the day file goes to the update window a second time, and the box is kept in the registry.
    p.modes.clear();
    p.open([&](kabuget_yahoo_Form& f) {
        f.update_Check->setChecked(true);
        click(f.run_cmd, { 2, 2 }, Qt::LeftButton);
        EXPECT_TRUE(f.run_cmd->isEnabled());
    });
    EXPECT_EQ(p.modes, (std::vector<int> { update::kInternetMode, update::kDownloadedFileMode }));
    EXPECT_EQ(p.s.app.registry_values.YahooKabugetAndUpdate, 1);
    p.s.app.registry_values.YahooKabugetAndUpdate = 0;
    p.open([&](kabuget_yahoo_Form& f) { EXPECT_TRUE(f.update_Check->isChecked()) << "read back from group 18"; });
}

// A keyboard press of 実行 runs once; closing with 終了, Escape or the title bar saves group 18 and hands the focus
// back to the main window.
TEST(DownloadWindow, AKeyPressRunsAndClosingHandsTheFocusBack)
{
    for (const Closing& c : kClosings) {
        SCOPED_TRACE(c.name);
        Program p;
        ASSERT_NE(p.s.form, nullptr);
        p.s.main.activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &p.s.main);
        bool closed = false;
        p.open([&](kabuget_yahoo_Form& f) {
            f.update_Check->setChecked(true);
            f.run_cmd->setFocus();
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
            QApplication::sendEvent(f.run_cmd, &space);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
            QApplication::sendEvent(f.run_cmd, &release);
            EXPECT_TRUE(f.run_cmd->isEnabled());
            c.close(f);
            closed = !f.isVisible();
        });
        QApplication::processEvents();
        EXPECT_TRUE(closed);
        EXPECT_EQ(p.modes, (std::vector<int> { update::kInternetMode, update::kDownloadedFileMode }));
        EXPECT_EQ(p.s.registry.get(config::kRegistryApp, config::kCommonSection, "YahooKabugetAndUpdate"), "1");
        EXPECT_EQ(QApplication::activeWindow(), &p.s.main);
    }
}

// A close of the window while its run works (終了, Escape, the title bar's close) asks the run to stop after the step
// under way and says so in the status line; a second close adds nothing. The update window the run shows stops as
// well, after the stock under way. The window closes once the run has ended: no day was applied, no day file was made
// and nothing was applied again.
TEST(DownloadWindow, AClosingDuringARunStopsItAndClosesTheWindowAtItsEnd)
{
    for (const Closing& c : kClosings) {
        SCOPED_TRACE(c.name);
        Program p;
        ASSERT_NE(p.s.form, nullptr);
        p.s.prompter.clear();
        // Closes the download window twice while the update window it shows is at work.
        QPointer<kabuget_yahoo_Form> window;
        bool closed_twice = false;
        bool open_while_stopping = false;
        std::string said_while_stopping;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            const auto* update = qobject_cast<update_Form*>(QApplication::activeModalWidget());
            if (closed_twice || !window || !update || !update->running())
                return;
            closed_twice = true;
            c.close(*window);
            c.close(*window);
            open_while_stopping = window->isVisible();
            said_while_stopping = window->Label3->text().toStdString();
        });
        closer.start(0);
        bool open_after_run = true;
        std::string said_after_run;
        p.open([&](kabuget_yahoo_Form& f) {
            window = &f;
            f.update_Check->setChecked(true);
            click(f.run_cmd, { 2, 2 }, Qt::LeftButton);
            open_after_run = f.isVisible();
            said_after_run = f.Label3->text().toStdString();
        });
        closer.stop();
        QApplication::processEvents();
        EXPECT_TRUE(closed_twice);
        EXPECT_TRUE(open_while_stopping) << "the window waits for the run";
        EXPECT_EQ(said_while_stopping, update::kClosingText);
        EXPECT_FALSE(open_after_run) << "the window stayed open after the run";
        EXPECT_EQ(said_after_run, update::kClosingText);
        EXPECT_TRUE(window.isNull()) << "the closed window is deleted";
        EXPECT_EQ(p.s.app.shell.last_data_date, p.before) << "the update under way stopped";
        EXPECT_FALSE(fs::exists(p.yahoo() / ("SAVEK" + platform::formatdate8(p.next) + ".txt")));
        EXPECT_FALSE(fs::exists(p.yahoo() / "YahooHtm.txt"));
        EXPECT_EQ(p.modes, std::vector<int> { update::kInternetMode }) << "nothing applied again";
        EXPECT_EQ(p.s.app.update_window.update_mode, update::kInteractiveMode);
        EXPECT_EQ(p.shown(update::kDownloadCaption), 0) << testing::PrintToString(p.s.prompter.texts());
        for (const std::string& text : p.s.prompter.texts())
            EXPECT_NE(text, update::kStaleWarningText);
        EXPECT_EQ(p.s.registry.get(config::kRegistryApp, config::kCommonSection, "YahooKabugetAndUpdate"), "1")
            << "the closing steps ran";
        EXPECT_FALSE(p.s.app.shell.busy_runs.busy());
    }
}

// A close of the download window, or of the update window it shows, by the window's close box while the update
// fetches pages that come one a second stops the update after the page under way: the next stock is never asked for,
// nothing is applied, the data folder is unchanged byte for byte and no day file is left. The window closed closes:
// the download window closes with its update window; the update window alone leaves the download window idle.
TEST(DownloadWindow, AClosingDuringTheUpdateStepStopsItAfterThePageUnderWay)
{
    struct Case {
        const char* name;
        bool update_window; // the update window's close box, else the download window's
        QSize main_size;
    };
    const Case cases[]
        = { { "the download window", false, { 1024, 768 } }, { "the update window", true, { 1600, 1000 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        ASSERT_NE(p.s.form, nullptr);
        p.s.main.resize(c.main_size);
        QApplication::processEvents();
        p.serve(1000);
        p.s.prompter.clear();
        const testing_support::FolderFiles data = testing_support::folderfiles(p.s.dir.path() / "data");
        QPointer<kabuget_yahoo_Form> download;
        QPointer<update_Form> update;
        bool closed = false;
        bool waited = false; // the closed window was still open while its run stopped
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<update_Form*>(QApplication::activeModalWidget());
            if (closed || !download || !shown || !shown->running() || !p.requested("IBM"))
                return;
            closed = true;
            update = shown;
            QWidget* window = c.update_window ? static_cast<QWidget*>(shown) : static_cast<QWidget*>(download);
            window->close();
            waited = window->isVisible() && shown->running();
        });
        closer.start(10);
        bool open_after_run = false;
        bool idle_after_run = false;
        p.open([&](kabuget_yahoo_Form& f) {
            download = &f;
            f.update_Check->setChecked(true);
            click(f.run_cmd, { 2, 2 }, Qt::LeftButton);
            open_after_run = f.isVisible();
            idle_after_run = f.run_cmd->isEnabled() && f.windowTitle().toStdString() == update::kDownloadCaption;
        });
        closer.stop();
        QApplication::processEvents();
        ASSERT_TRUE(closed) << "the update was never seen fetching IBM";
        EXPECT_TRUE(waited) << "the window closed before its run had stopped";
        EXPECT_FALSE(p.requested("KO")) << "the update went on to the next stock";
        EXPECT_TRUE(update.isNull() || !update->isVisible()) << "the update window stayed open";
        EXPECT_EQ(open_after_run, c.update_window);
        EXPECT_TRUE(idle_after_run) << "実行 and the title came back";
        EXPECT_TRUE(download.isNull()) << "the download window is deleted once closed";
        EXPECT_EQ(p.s.app.shell.last_data_date, p.before);
        EXPECT_EQ(testing_support::names(
                      testing_support::differing(data, testing_support::folderfiles(p.s.dir.path() / "data"))),
            "");
        for (const auto& e : fs::directory_iterator(p.yahoo()))
            EXPECT_FALSE(e.path().extension() == ".txt") << e.path().filename().string() << " was left";
        EXPECT_EQ(p.modes, std::vector<int> { update::kInternetMode }) << "nothing applied again";
        EXPECT_EQ(
            p.s.prompter.texts(), std::vector<std::string> { "株価補充を中止しました。株価は更新していません。" });
        EXPECT_EQ(p.s.app.update_window.update_mode, update::kInteractiveMode);
        EXPECT_FALSE(p.s.app.shell.busy_runs.busy());
    }
}

// Shift+Ctrl with the right button reserves the run for every day; the clock starts it at the reserved time and
// arms itself again; closing the window ends the reservation. The same press on 銘柄コード： asks about the monthly
// refresh.
TEST(DownloadWindow, AReservedRunStartsAtItsTime)
{
    Program p;
    ASSERT_NE(p.s.form, nullptr);
    p.s.clock.set_local(2024, 1, 16, 9, 0, 0); // Tuesday in Japan, Monday in the US
    p.s.prompter.clear();
    p.s.prompter.answer(Answer::Yes).answer(Answer::Yes);
    p.open([&](kabuget_yahoo_Form& f) {
        click(f.run_cmd, { 2, 2 }, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_EQ(f.run_cmd->text().toStdString(), update::kReservedCaption);
        EXPECT_FALSE(f.run_cmd->isEnabled());
        EXPECT_TRUE(f.Timer1->isActive());
        EXPECT_EQ(f.Timer1->interval(), 60000);
        EXPECT_TRUE(p.s.app.update_window.download_reserved);
        EXPECT_TRUE(p.modes.empty()) << "nothing ran yet";
        p.s.clock.set_local(2024, 1, 16, 10, 59, 0);
        f.Timer1_Timer();
        EXPECT_TRUE(p.modes.empty()) << "before the reserved time";
        p.s.clock.set_local(2024, 1, 16, 11, 0, 20);
        f.Timer1_Timer();
        EXPECT_EQ(p.modes, std::vector<int> { update::kInternetMode });
        EXPECT_EQ(f.run_cmd->text().toStdString(), update::kReservedCaption);
        EXPECT_FALSE(f.run_cmd->isEnabled());
        EXPECT_TRUE(f.Timer1->isActive()) << "a daily reservation goes on";
        EXPECT_TRUE(p.s.app.update_window.download_reserved);
        EXPECT_TRUE(fs::exists(p.yahoo() / ("R" + platform::formatdate8(p.next) + ".txt")));
        click(f.Label1, { 2, 2 }, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_TRUE(p.s.app.registry_values.MonthNotGet);
    });
    EXPECT_FALSE(p.s.app.update_window.download_reserved);
    EXPECT_EQ(p.s.prompter.prompts().size(), 0U);
    ASSERT_GE(p.s.prompter.shown().size(), 2U);
    EXPECT_EQ(p.s.prompter.shown()[0].text, update::kReserveQuestion);
    EXPECT_EQ(p.s.prompter.shown().back().text, update::kMonthQuestion);
    EXPECT_EQ(p.s.registry.get(config::kRegistryApp, config::kCommonSection, "MonthNotGet"), "True");
}

// A today-only reservation runs once and leaves 実行 enabled; the tick during the run's modal windows starts
// nothing more.
TEST(DownloadWindow, ATodayOnlyReservationRunsOnce)
{
    Program p;
    ASSERT_NE(p.s.form, nullptr);
    p.s.clock.set_local(2024, 1, 16, 9, 0, 0);
    p.s.prompter.clear();
    p.s.prompter.answer(Answer::No);
    p.open([&](kabuget_yahoo_Form& f) {
        click(f.run_cmd, { 2, 2 }, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        ASSERT_TRUE(f.Timer1->isActive());
        p.s.clock.set_local(2024, 1, 16, 11, 0, 20);
        // A second tick while the run's update window is open does nothing.
        QTimer::singleShot(0, [&f] { f.Timer1_Timer(); });
        f.Timer1_Timer();
        EXPECT_EQ(p.modes, std::vector<int> { update::kInternetMode });
        EXPECT_EQ(f.run_cmd->text().toStdString(), update::kRunCaption);
        EXPECT_TRUE(f.run_cmd->isEnabled());
        EXPECT_FALSE(f.Timer1->isActive());
        EXPECT_TRUE(p.s.app.update_window.download_reserved) << "until the next press or the closing";
        // Cancel arms nothing.
        p.s.prompter.answer(Answer::Cancel);
        click(f.run_cmd, { 2, 2 }, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_FALSE(f.Timer1->isActive());
        EXPECT_FALSE(p.s.app.update_window.download_reserved);
        EXPECT_EQ(f.run_cmd->text().toStdString(), update::kRunCaption);
    });
}

// A work folder that cannot be written ends the run with one message: the update's own, which fails first; the
// window says nothing more. 実行 and the title come back.
TEST(DownloadWindow, AnUnwritableWorkFolderEndsTheRunWithOneMessage)
{
    Program p;
    ASSERT_NE(p.s.form, nullptr);
    fs::remove_all(p.yahoo());
    platform::write_text_lines(p.yahoo(), { "a file where the work folder belongs" });
    p.s.prompter.clear();
    p.open([&](kabuget_yahoo_Form& f) {
        click(f.run_cmd, { 2, 2 }, Qt::LeftButton);
        EXPECT_TRUE(f.run_cmd->isEnabled());
        EXPECT_EQ(f.windowTitle().toStdString(), update::kDownloadCaption);
        EXPECT_TRUE(f.meigaracodelbl->text().isEmpty());
    });
    const std::vector<std::string> texts = p.s.prompter.texts();
    ASSERT_EQ(texts.size(), 1U) << testing::PrintToString(texts);
    EXPECT_TRUE(texts[0].starts_with("株価補充の作業ファイルを書き込めなかったため、株価補充を中止しました。"))
        << texts[0];
    EXPECT_EQ(p.shown(update::kDownloadCaption), 0);
    EXPECT_EQ(p.s.app.update_window.update_mode, update::kInteractiveMode);
}

// The counts take one set on both sides: a new listing that the master already holds is fetched a second time by
// the update, and the day file keeps both lines, yet the stock counts once; a new listing counts on both sides.
TEST(DownloadWindow, TheCountsNeverShowMoreFetchedThanListed)
{
    Program p;
    ASSERT_NE(p.s.form, nullptr);
    platform::write_text_lines(p.yahoo() / "新規上場銘柄.txt", { "銘柄コード,銘柄名", "KO,COCA COLA", "NEWA,NEW A" });
    p.open([&](kabuget_yahoo_Form& f) {
        click(f.run_cmd, { 2, 2 }, Qt::LeftButton);
        const auto day = platform::read_text_lines(p.yahoo() / "YahooHtm.txt");
        ASSERT_TRUE(day);
        const auto lines = static_cast<int>(std::count_if(day->begin() + 1, day->end(),
            [](const std::string& line) { return line.starts_with("KO,") || line.starts_with("NEWA,"); }));
        EXPECT_EQ(lines, 3) << "KO twice and NEWA: the lines alone would count " << day->size() - 1;
        EXPECT_EQ(f.meigaracodelbl->text().toStdString(),
            "4 / 4　　　株価年月日：　　" + std::to_string(platform::dateparts(p.next).year) + "年07月19日");
        EXPECT_TRUE(testing_support::labelshownwhole(f.meigaracodelbl));
        EXPECT_TRUE(testing_support::labelshownwhole(f.Label1));
    });
}

// A download that fails says so in the update window's message and the run stops there: no stale warning after it,
// no counts, no day, no day file; 実行 and the title come back.
TEST(DownloadWindow, AFailedDownloadStopsTheRunAtItsMessage)
{
    Program p(false);
    ASSERT_NE(p.s.form, nullptr);
    p.s.prompter.clear();
    p.open([&](kabuget_yahoo_Form& f) {
        click(f.run_cmd, { 2, 2 }, Qt::LeftButton);
        EXPECT_TRUE(f.run_cmd->isEnabled());
        EXPECT_EQ(f.windowTitle().toStdString(), update::kDownloadCaption);
        EXPECT_FALSE(f.ProgressBar1->isVisible());
        EXPECT_TRUE(f.meigaracodelbl->text().isEmpty()) << f.meigaracodelbl->text().toStdString();
        EXPECT_EQ(f.Label1->text().toStdString(), "銘柄コード：");
        EXPECT_EQ(f.Label3->text().toStdString(), update::kDownloadStartText);
    });
    const std::vector<std::string> texts = p.s.prompter.texts();
    ASSERT_EQ(texts.size(), 1U) << testing::PrintToString(texts);
    EXPECT_TRUE(texts[0].starts_with("指数の株価履歴を取得できなかったため、株価補充を中止しました。")) << texts[0];
    EXPECT_FALSE(fs::exists(p.yahoo() / "YahooHtm.txt"));
    EXPECT_EQ(p.modes, std::vector<int> { update::kInternetMode });
    EXPECT_EQ(p.s.app.shell.last_data_date, p.before);
}

// The status line names the day file by its whole path: the window opened on a program folder of a long path is
// wide enough to show it whole, with its buttons still inside.
TEST(DownloadWindow, TheStatusLineShowsTheDayFileWhole)
{
    Program p;
    ASSERT_NE(p.s.form, nullptr);
    const fs::path program = p.s.dir.path() / "a-program-folder-of-a-rather-long-name" / "for-the-user";
    fs::create_directories(program / "yahoo");
    p.s.app.folders.program_dir = config::asfolder(program);
    p.open([&](kabuget_yahoo_Form& f) {
        click(f.run_cmd, { 2, 2 }, Qt::LeftButton);
        const std::string shown = f.Label3->text().toStdString();
        EXPECT_EQ(shown, "変換先のファイルは" + (program / "yahoo" / "YahooHtm.txt").string() + "です。");
        EXPECT_GT(f.Label3->fontMetrics().horizontalAdvance(f.Label3->text()), 7200 / 15)
            << "wider than the window's design width";
        EXPECT_TRUE(testing_support::labelshownwhole(f.Label3));
        for (const QWidget* w : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_LE(w->x() + w->width(), f.width()) << w->objectName().toStdString();
        EXPECT_LE(f.run_cmd->x() + f.run_cmd->width(), f.end_cmd->x());
    });
}

} // namespace kabuget_yahoo_form_test
