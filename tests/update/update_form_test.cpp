// The update window opened from the real main window's menu 株価更新: a file or a list applied, the buttons
// during a run, the ranking questions, the hidden gestures and the stockchange box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <functional>
#include <new>
#include <optional>
#include <string_view>

#include "chart/main_window_app.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/text_helpers.h"
#include "support/download_settings.h"
#include "support/local_http_server.h"
#include "support/mouse_events.h"
#include "update/history_page.h"
#include "update/internet_update.h"
#include "update/new_listings.h"
#include "update/split_download.h"
#include "update/update_form.h"

namespace update_form_test {

using platform::Answer;
using testing_support::click;
using testing_support::Started;

namespace fs = std::filesystem;

namespace {

void registerupdate(App& app, platform::WindowRegistry& windows) { update::registerupdateform(app, windows); }

struct UpdateWindow {
    UpdateWindow() = default;
    // `ibm` shapes IBM before the data folder is written.
    explicit UpdateWindow(const std::function<void(testing_support::StockBuilder&)>& ibm)
        : s(registerupdate, ibm)
    {
    }

    Started s { registerupdate };

    // Opens the window through the main window's menu, runs `steps` in it and closes it with 終了 unless the
    // steps closed it.
    void open(const std::function<void(update_Form&)>& steps)
    {
        testing_support::openmodal(menuitem(), steps, &update_Form::Command2_Click);
    }
    // open, with `file` named in the update box before `steps` run.
    void openwith(const fs::path& file, const std::function<void(update_Form&)>& steps)
    {
        open([&](update_Form& f) {
            f.Text1->setText(QString::fromStdString(file.string()));
            steps(f);
        });
    }
    // The main window's 株価更新 item, which shows the window modally.
    QAction* menuitem() const { return s.main.findChild<QAction*>("kabuka_update"); }
    // A Stockdat file for the day `days` after the newest stored day, with a line for each stock.
    fs::path updatefile(const std::string& name, int days)
    {
        const double date = s.app.shell.last_data_date + days;
        const fs::path p = s.dir / "in" / name;
        fs::create_directories(p.parent_path());
        platform::write_text_lines(p,
            { platform::formatdate8(date), "IBM,1,\"IBM CORP\",10,11,9,10.5,1200",
                "KO,1,\"COCA COLA\",20,21,19,20.5,3400", "^DJI,3,\"DOW\",100,110,90,105,0" });
        return p;
    }
    int shown(std::string_view text) const
    {
        int n = 0;
        for (const auto& m : s.prompter.shown())
            n += m.text == text ? 1 : 0;
        return n;
    }
    int critical() const
    {
        int n = 0;
        for (const auto& m : s.prompter.shown())
            n += m.style.icon == platform::Icon::Critical ? 1 : 0;
        return n;
    }
};

} // namespace

// One press of the update button applies the file once: its release must not start a second run.
TEST(UpdateWindow, OneStockdatFileIsAppliedOnceAndTheButtonsComeBack)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    const double before = w.s.app.shell.last_data_date;
    const fs::path file = w.updatefile("day.txt", 1);
    w.s.prompter.clear();
    w.openwith(file, [&](update_Form& f) {
        click(f.Command1, { 2, 2 }, Qt::LeftButton);
        EXPECT_TRUE(f.Command1->isEnabled());
        EXPECT_TRUE(f.Command5->isEnabled());
        EXPECT_TRUE(f.Command2->isEnabled());
        EXPECT_FALSE(f.ProgressBar1->isVisible());
    });
    EXPECT_EQ(w.s.app.shell.last_data_date, before + 1);
    EXPECT_EQ(w.shown("株価更新が終了しました。"), 1) << testing::PrintToString(w.s.prompter.texts());
    EXPECT_EQ(w.critical(), 0) << testing::PrintToString(w.s.prompter.texts());
}

// Closing the window after a run, with 終了 or with Escape, saves its settings and gives the focus back to the
// main window, whose menu opened it.
TEST(UpdateWindow, ClosingSavesTheSettingsAndHandsTheFocusBackToTheMainWindow)
{
    struct Case {
        const char* name;
        std::function<void(update_Form&)> close;
    } cases[] = {
        { "終了",
            [](update_Form& f) {
                click(f.Command2, { 2, 2 }, Qt::LeftButton);
            } },
        { "Escape",
            [](update_Form& f) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&f, &escape);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateWindow w;
        ASSERT_NE(w.s.form, nullptr);
        w.s.main.activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &w.s.main);
        ASSERT_EQ(w.s.app.registry_values.StockChange, 1);
        const fs::path file = w.updatefile("day.txt", 1);
        QWidget* active_in_window = nullptr;
        bool closed = false;
        w.openwith(file, [&](update_Form& f) {
            QApplication::processEvents();
            active_in_window = QApplication::activeWindow();
            f.stockchange->setChecked(false);
            click(f.Command1, { 2, 2 }, Qt::LeftButton);
            c.close(f);
            closed = !f.isVisible();
        });
        QApplication::processEvents();
        EXPECT_TRUE(closed);
        EXPECT_EQ(w.s.app.registry_values.StockChange, 0) << "the check box was saved";
        EXPECT_NE(active_in_window, &w.s.main) << "the window had the focus while open";
        EXPECT_EQ(QApplication::activeWindow(), &w.s.main);
    }
}

// A keyboard press of the update button (a click without a mouse press) runs once too.
TEST(UpdateWindow, AKeyboardPressRunsTheUpdateOnce)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    const double before = w.s.app.shell.last_data_date;
    const fs::path file = w.updatefile("day.txt", 1);
    w.s.prompter.clear();
    w.openwith(file, [&](update_Form& f) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(f.Command1, &down);
        QApplication::sendEvent(f.Command1, &up);
    });
    EXPECT_EQ(w.s.app.shell.last_data_date, before + 1);
    EXPECT_EQ(w.shown("株価更新が終了しました。"), 1) << testing::PrintToString(w.s.prompter.texts());
}

// A list of three files whose second is missing: its message, the third still applied, and the start buttons and
// the close box refused for the whole run. The first and the third append the next Monday and Tuesday to a data
// folder without margin data, the Monday beginning a margin week.
TEST(UpdateWindow, AMissingFileOfTheListIsSaidAndTheRunGoesOnWithTheButtonsDisabled)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    const double before = w.s.app.shell.last_data_date;
    ASSERT_EQ(platform::weekday(before), 6) << "the newest stored day is a Friday";
    w.updatefile("one.txt", 3);
    w.updatefile("three.txt", 4);
    const fs::path list = w.s.dir / "in" / "updatefile.txt";
    platform::write_text_lines(list, { "one.txt", "two.txt", "three.txt" });
    w.s.prompter.clear();
    int samples = 0;
    int enabled_during_run = 0;
    w.open([&](update_Form& f) {
        click(f.Label2, { 2, 2 }, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        ASSERT_TRUE(f.different_file_Check->isVisibleTo(&f));
        f.different_file_Check->setChecked(true);
        f.Text1->setText(QString::fromStdString(list.string()));
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (!f.running())
                return;
            ++samples;
            for (QPushButton* b : { f.Command1, f.Command5, f.Command2 })
                enabled_during_run += b->isEnabled() ? 1 : 0;
            f.close();
            enabled_during_run += f.isVisible() ? 0 : 1;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&f, &escape);
            enabled_during_run += f.isVisible() ? 0 : 1;
        });
        sampler.start(0);
        click(f.Command1, { 2, 2 }, Qt::LeftButton);
        sampler.stop();
        EXPECT_TRUE(f.Command1->isEnabled());
    });
    EXPECT_GT(samples, 0) << "the run was never seen under way";
    EXPECT_EQ(enabled_during_run, 0);
    EXPECT_EQ(w.s.app.shell.last_data_date, before + 4) << "the third line was applied";
    platform::RecordFile margins(
        w.s.dir / "data" / "vemos001.dat", store::kMarginRecordLength, platform::RecordFile::Mode::Read);
    EXPECT_EQ(margins.read(1).f64(0), before + 3) << "the Monday began a margin week";
    const std::vector<std::string> texts = w.s.prompter.texts();
    EXPECT_EQ(w.shown("株価更新用別ファイル（updatefile.txt）を指定して下さい。"), 1);
    EXPECT_EQ(w.critical(), 1) << testing::PrintToString(texts)
                               << testing::PrintToString(platform::read_text_lines(w.s.dir / "vemouerr.txt"));
    bool missing_said = false;
    for (const std::string& t : texts)
        missing_said = missing_said || t.find("株価更新用ファイルが見つかりません。") != std::string::npos;
    EXPECT_TRUE(missing_said) << testing::PrintToString(texts);
    EXPECT_EQ(w.shown("株価更新が終了しました。"), 1);
}

// Yes runs the daily ranking (which alone rotates the history), No then Yes the weekly one, Cancel nothing.
TEST(UpdateWindow, TheRankingQuestionsStartTheDailyOrWeeklyRunOrNothing)
{
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        bool ranked;
        bool rotated;
    } cases[] = {
        { "daily", { Answer::Yes }, true, true },
        { "weekly", { Answer::No, Answer::Yes }, true, false },
        { "cancelled", { Answer::Cancel }, false, false },
    };
    for (const Case& c : cases) {
        UpdateWindow w;
        ASSERT_NE(w.s.form, nullptr);
        const fs::path folder = w.s.app.folders.Vemoinidir;
        fs::remove(folder / "vemo.rnk");
        fs::remove(folder / "vemom000.rnk");
        w.s.prompter.clear();
        for (Answer a : c.answers)
            w.s.prompter.answer(a);
        w.open([&](update_Form& f) {
            f.analysis_day_Text->setText(QString::fromStdString(platform::formatdate(w.s.app.shell.last_data_date)));
            f.Command5_Click();
        });
        EXPECT_EQ(fs::exists(folder / "vemo.rnk"), c.ranked) << c.name << testing::PrintToString(w.s.prompter.texts());
        EXPECT_EQ(fs::exists(folder / "vemom000.rnk"), c.rotated) << c.name;
        EXPECT_EQ(w.s.app.update_window.run.ranking_period, 0) << c.name;
        EXPECT_EQ(w.critical(), 0) << c.name << testing::PrintToString(w.s.prompter.texts());
    }
}

TEST(UpdateWindow, TheCtrlAltAnswerSetsTheFirstDownloadIndexAndRunsNothing)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    const int stock_count = w.s.app.db.stock_count;
    struct Case {
        std::optional<std::string> answer;
        int index;
    } cases[] = {
        { "0", 0 },
        { "x", update::kFirstDownloadIndex },
        { std::to_string(stock_count + 1), update::kFirstDownloadIndex },
        { "", update::kFirstDownloadIndex },
    };
    w.s.prompter.clear();
    w.open([&](update_Form& f) {
        for (const Case& c : cases) {
            w.s.app.update_window.download_start_index = 99;
            w.s.prompter.type(c.answer);
            click(f.Command1, { 2, 2 }, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
            EXPECT_EQ(w.s.app.update_window.download_start_index, c.index) << c.answer.value_or("(cancelled)");
        }
    });
    EXPECT_EQ(w.s.prompter.prompts().size(), std::size(cases));
    EXPECT_EQ(w.shown("株価更新が終了しました。"), 0) << "nothing ran";
}

TEST(UpdateWindow, SavedKFileNamesOfBothFormsClearStockchange)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    w.open([&](update_Form& f) {
        for (const char* name : { "K240105.txt", "K20240105.txt" }) {
            f.stockchange->setChecked(true);
            f.Text1->selectAll();
            f.Text1->insert(QString::fromUtf8(name));
            EXPECT_FALSE(f.stockchange->isChecked()) << name;
            EXPECT_EQ(f.stockchange->text().toStdString(), std::string(name) + "を変更");
        }
        f.stockchange->setChecked(true);
        f.Text1->selectAll();
        f.Text1->insert("yahoo/YahooHtm.txt");
        EXPECT_TRUE(f.stockchange->isChecked());
    });
}

// The list-file controls and the analysis date share a place: once one group is shown the other stays hidden.
TEST(UpdateWindow, TheHiddenGesturesRevealOneGroupOfControls)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    w.open([&](update_Form& f) {
        const Qt::KeyboardModifiers shiftctrl = Qt::ShiftModifier | Qt::ControlModifier;
        click(f.Command5, { 2, 2 }, Qt::RightButton, Qt::ShiftModifier);
        EXPECT_FALSE(f.analysis_day_Text->isVisibleTo(&f)) << "Shift alone reveals nothing";
        click(f.Command5, { 2, 2 }, Qt::RightButton, shiftctrl);
        EXPECT_TRUE(f.analysis_day_Text->isVisibleTo(&f));
        EXPECT_TRUE(f.analysis_day_Label->isVisibleTo(&f));
        click(f.Frame3, { 2, 2 }, Qt::RightButton, shiftctrl);
        EXPECT_TRUE(f.different_rankfile_Check->isVisibleTo(&f));
        EXPECT_FALSE(f.different_file_Check->isVisibleTo(&f));
    });

    UpdateWindow listed;
    ASSERT_NE(listed.s.form, nullptr);
    listed.open([&](update_Form& f) {
        const Qt::KeyboardModifiers shiftctrl = Qt::ShiftModifier | Qt::ControlModifier;
        click(f.Label2, { 2, 2 }, Qt::RightButton, shiftctrl);
        EXPECT_TRUE(f.different_file_Check->isVisibleTo(&f));
        EXPECT_TRUE(f.update_day_Label->isVisibleTo(&f));
        click(f.Command5, { 2, 2 }, Qt::RightButton, shiftctrl);
        EXPECT_FALSE(f.analysis_day_Text->isVisibleTo(&f));
        click(f.Frame3, { 2, 2 }, Qt::RightButton, shiftctrl);
        EXPECT_FALSE(f.different_rankfile_Check->isVisibleTo(&f));
    });
}

// 中止 during a run stops it at its next stock: the day is not appended, the stop is said and no end message
// follows; the buttons come back.
TEST(UpdateWindow, TheStopButtonEndsTheRunWithoutAppendingTheDay)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    const double before = w.s.app.shell.last_data_date;
    const fs::path file = w.updatefile("day.txt", 1);
    w.s.prompter.clear();
    bool stop_offered = false;
    w.openwith(file, [&](update_Form& f) {
        EXPECT_FALSE(f.stop_cmd->isEnabled());
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            if (f.running() && f.stop_cmd->isEnabled()) {
                stop_offered = true;
                f.stop_cmd->click();
            }
        });
        stopper.start(0);
        click(f.Command1, { 2, 2 }, Qt::LeftButton);
        stopper.stop();
        EXPECT_TRUE(f.Command1->isEnabled());
        EXPECT_FALSE(f.stop_cmd->isEnabled());
    });
    EXPECT_TRUE(stop_offered);
    EXPECT_EQ(w.s.app.shell.last_data_date, before);
    bool stop_said = false;
    for (const std::string& t : w.s.prompter.texts())
        stop_said = stop_said || t.rfind("株価更新を中止しました。", 0) == 0;
    EXPECT_TRUE(stop_said) << testing::PrintToString(w.s.prompter.texts());
    EXPECT_EQ(w.shown("株価更新が終了しました。"), 0);
}

namespace {

// The quote service on 127.0.0.1 for a started program: its address in vemo.ini, and pages for the three indexes
// and the stocks listing the given days.
struct QuoteServer {
    testing_support::LocalHttpServer server;

    QuoteServer(UpdateWindow& w, const std::vector<double>& days)
    {
        testing_support::adddownloadsettings(w.s.dir / "vemo.ini", { { "quote_site", server.url("") } });
        // The pages list the new days, newest first, then the newest stored day.
        std::vector<update_testing::PageRow> rows;
        for (auto it = days.rbegin(); it != days.rend(); ++it)
            rows.push_back({ platform::formatdate(*it), "50", "52", "49", "51", "2,000" });
        rows.push_back({ platform::formatdate(w.s.app.shell.last_data_date), "50", "50", "50", "50", "1,000" });
        for (const char* code : { "^DJI", "^GSPC", "^IXIC", "IBM", "KO" })
            server.serve(path(code), { 200, update_testing::historypage(rows) });
    }
    static std::string path(const std::string& code)
    {
        const std::string encoded = platform::urlencode(code);
        return "/quote/" + encoded + "/history?p=" + encoded;
    }
    bool requested(const std::string& code) const
    {
        const auto all = server.requests();
        return std::find(all.begin(), all.end(), path(code)) != all.end();
    }
};

} // namespace

// Shift+Ctrl with the right button on the update button, answered Yes: the download runs in the window and
// appends the day the index pages list.
TEST(UpdateWindow, TheSupplementAnswerYesDownloadsAndAppliesTheMissingDay)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    const double before = w.s.app.shell.last_data_date;
    // The Monday after the newest stored day, a Friday: the first day of a new margin week on a folder without
    // margin data.
    ASSERT_EQ(platform::weekday(before), 6);
    const double next = before + 3;
    QuoteServer quotes(w, { next });
    w.s.prompter.clear();
    w.s.prompter.answer(Answer::Yes).answer(Answer::No); // the download, then no split information
    w.open([&](update_Form& f) {
        click(f.Command1, { 2, 2 }, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_TRUE(f.Command1->isEnabled());
        EXPECT_EQ(f.Command1->text().toStdString(), "株価更新");
        EXPECT_FALSE(f.analysis_day_Text->isReadOnly());
        EXPECT_EQ(f.windowTitle().toStdString(), update::kUpdateWindowCaption);
    });
    EXPECT_EQ(w.s.app.shell.last_data_date, next);
    EXPECT_TRUE(quotes.requested("IBM"));
    EXPECT_EQ(w.critical(), 0) << testing::PrintToString(w.s.prompter.texts());
    const auto errors = platform::read_text_lines(w.s.dir / "vemouerr.txt");
    EXPECT_FALSE(errors) << testing::PrintToString(*errors);
    // Beyond the questions only the index-price step speaks, of the two indexes this folder's master lacks.
    const std::vector<std::string> expected { w.s.prompter.texts().front(), "株式分割倍率情報を取得しますか?",
        "銘柄コード：^GSPCが見つかりません。", "銘柄コード：^IXICが見つかりません。" };
    EXPECT_EQ(w.s.prompter.texts(), expected);
    EXPECT_TRUE(fs::exists(w.s.dir / "yahoo" / ("SAVEK" + platform::formatdate8(next) + ".txt")));
}

// A host that drip-feeds a stock's page neither freezes the window nor holds 中止: the window's events run all
// through the page, and 中止 pressed during it ends the download within a fraction of a second, as a stop.
TEST(UpdateWindow, TheStopButtonEndsADownloadDuringASlowPageAtOnce)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    const double before = w.s.app.shell.last_data_date;
    QuoteServer quotes(w, { before + 3 });
    // One byte every 100 ms: the whole page would take minutes.
    quotes.server.serve(QuoteServer::path("IBM"), { 200, std::string(3000, 'd'), 0, std::string::npos, 1, 100 });
    w.s.prompter.clear();
    w.s.prompter.answer(Answer::Yes).answer(Answer::No); // the download, then no split information
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> ticks; // the window's timer while the page comes
    std::optional<Clock::time_point> pressed;
    w.open([&](update_Form& f) {
        QTimer window_timer;
        QObject::connect(&window_timer, &QTimer::timeout, [&] {
            if (pressed || !quotes.requested("IBM"))
                return;
            ticks.push_back(Clock::now());
            if (ticks.back() - ticks.front() >= std::chrono::milliseconds(600) && f.stop_cmd->isEnabled()) {
                pressed = Clock::now();
                f.stop_cmd->click();
            }
        });
        window_timer.start(10);
        click(f.Command1, { 2, 2 }, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        const Clock::time_point ended = Clock::now();
        window_timer.stop();
        ASSERT_TRUE(pressed) << "the window's timer ran " << ticks.size() << " times during the page";
        EXPECT_LT(std::chrono::duration<double>(ended - *pressed).count(), 1.0) << "the download went on after 中止";
        EXPECT_TRUE(f.Command1->isEnabled());
        EXPECT_FALSE(f.stop_cmd->isEnabled());
    });
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_LT(std::chrono::duration<double>(ticks[i] - ticks[i - 1]).count(), 0.45)
            << "the window was frozen before its tick " << i;
    EXPECT_GE(ticks.size(), 5u);
    EXPECT_EQ(w.s.app.shell.last_data_date, before);
    EXPECT_EQ(w.shown("株価補充を中止しました。株価は更新していません。"), 1)
        << testing::PrintToString(w.s.prompter.texts());
    EXPECT_EQ(w.critical(), 0) << testing::PrintToString(w.s.prompter.texts());
    EXPECT_FALSE(quotes.requested("KO")) << "the run went on to the next stock";
}

// A failure no step expects (memory running out in a stock's page request) ends the download in its own trap: the
// user is told what stopped it, the window is idle again and closes with 終了, nothing keeps the main window from
// closing, and no day was stored.
TEST(UpdateWindow, AnyFailureEscapingTheSupplementEndsItAndTheWindowComesBack)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    const double before = w.s.app.shell.last_data_date;
    QuoteServer quotes(w, { before + 3 });
    w.s.http.before = [](std::string_view url) {
        if (url.find("/quote/IBM/") != std::string_view::npos)
            throw std::bad_alloc();
    };
    w.s.prompter.clear();
    w.s.prompter.answer(Answer::Yes).answer(Answer::No); // the download, then no split information
    bool closed = false;
    w.open([&](update_Form& f) {
        click(f.Command1, { 2, 2 }, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_FALSE(f.running());
        EXPECT_FALSE(w.s.app.shell.busy_runs.busy());
        EXPECT_TRUE(f.Command1->isEnabled());
        EXPECT_TRUE(f.Command2->isEnabled());
        EXPECT_FALSE(f.stop_cmd->isEnabled());
        EXPECT_EQ(f.Command1->text().toStdString(), "株価更新");
        EXPECT_FALSE(f.analysis_day_Text->isReadOnly());
        EXPECT_EQ(f.windowTitle().toStdString(), update::kUpdateWindowCaption);
        f.Command2->click();
        closed = !f.isVisible();
    });
    EXPECT_TRUE(closed) << "終了 closes the window after the failed run";
    w.s.http.before = {};
    EXPECT_EQ(w.s.app.shell.last_data_date, before);
    const std::vector<std::string> expected { w.s.prompter.texts().front(), "株式分割倍率情報を取得しますか?",
        "次のエラーのため、株価補充を中止しました。\r\nメモリが足りません。\r\n株価は更新していません。" };
    EXPECT_EQ(w.s.prompter.texts(), expected);
    EXPECT_EQ(w.critical(), 1);
    EXPECT_TRUE(quotes.requested("^DJI"));
    EXPECT_FALSE(quotes.requested("KO")) << "the run ended at the failure";
    EXPECT_FALSE(fs::exists(w.s.dir / "yahoo" / ("K" + platform::formatdate8(before + 3) + ".txt")))
        << "the run's work files went";
}

namespace {

// The first weekday of the month `months` after the one `date` lies in.
double firstweekdayafter(double date, int months)
{
    const platform::YMD d = platform::dateparts(date);
    double day = platform::makedate(d.year, d.month + months, 1);
    while (platform::weekday(day) == 1 || platform::weekday(day) == 7)
        day += 1;
    return day;
}

// Missing days in the two months after the newest stored day's, with split pages: IBM's lists a split whose last
// day with rights is the day before the newest stored one, and one on the second new day, whose last day with
// rights is the first new day.
struct SplitMonths {
    double last = 0, first_new = 0, second_new = 0;
    std::unique_ptr<QuoteServer> quotes;

    explicit SplitMonths(UpdateWindow& w)
    {
        last = w.s.app.shell.last_data_date;
        first_new = firstweekdayafter(last, 1);
        second_new = firstweekdayafter(last, 2);
        quotes = std::make_unique<QuoteServer>(w, std::vector<double> { first_new, second_new });
        const platform::YMD day = platform::dateparts(second_new);
        w.s.clock.set_utc(day.year, day.month, day.day, 22);
        auto splitrow = [](double date, const char* ratio) {
            static const char* const kMonths[]
                = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
            const platform::YMD d = platform::dateparts(date);
            return "<tr><td><span>" + std::string(kMonths[d.month - 1]) + " " + std::to_string(d.day) + ", "
                + std::to_string(d.year) + "</span></td><td><span>" + ratio
                + "</span> <span>Stock Split</span></td></tr>\n";
        };
        quotes->server.serve(splitpath("IBM"),
            { 200, "<table><tbody>\n" + splitrow(second_new, "2:1") + splitrow(last, "4:1") + "</tbody></table>" });
        for (const char* code : { "^DJI", "KO" })
            quotes->server.serve(splitpath(code), { 200, "<table></table>" });
    }
    static std::string splitpath(const std::string& code)
    {
        return update::splitpageurl("", code, update::SplitMode::Update, {});
    }
    int splitrequests(const std::string& code) const
    {
        const auto all = quotes->server.requests();
        return static_cast<int>(std::count(all.begin(), all.end(), splitpath(code)));
    }
};

} // namespace

// Two month changes among the missing days, the split question answered Yes: each month left is fetched, and the
// program's split list holds both splits once, as the reload rewrote it.
TEST(UpdateWindow, YesToTheSplitQuestionFetchesEachMonthTheNewDaysLeave)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    SplitMonths months(w);
    ASSERT_GT(platform::dateparts(months.last).day, 1) << "the day before the newest stored day is in its month";
    w.s.prompter.clear();
    w.s.prompter.answer(Answer::Yes).answer(Answer::Yes); // the download, then the split information
    std::vector<std::string> captions;
    w.open([&](update_Form& f) {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const std::string title = f.windowTitle().toStdString();
            if (captions.empty() || captions.back() != title)
                captions.push_back(title);
        });
        watch.start(0);
        click(f.Command1, { 2, 2 }, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        watch.stop();
        EXPECT_TRUE(f.Command1->isEnabled());
    });
    ASSERT_GE(w.s.prompter.texts().size(), 2u);
    EXPECT_EQ(w.s.prompter.texts()[1], "株式分割倍率情報を取得しますか?");
    EXPECT_EQ(w.critical(), 0) << testing::PrintToString(w.s.prompter.texts());
    EXPECT_EQ(months.splitrequests("IBM"), 2) << "one run for each month left";
    EXPECT_NE(std::find(captions.begin(), captions.end(), "ポルカナ（株式分割倍率情報を取得中）"), captions.end())
        << testing::PrintToString(captions);
    EXPECT_EQ(w.s.app.shell.last_data_date, months.second_new);
    bool found = false;
    for (const store::SplitRec& rec : w.s.app.db.split_table)
        if (store::removeblanks(rec.code) == "IBM") {
            found = true;
            ASSERT_EQ(rec.count, 2);
            EXPECT_EQ(rec.splits[1].date, months.first_new);
            EXPECT_EQ(rec.splits[1].ratio, platform::Currency(2));
            EXPECT_EQ(rec.splits[2].date, months.last - 1);
            EXPECT_EQ(rec.splits[2].ratio, platform::Currency(4));
        }
    EXPECT_TRUE(found) << "the program's split list was reloaded";
    const std::vector<std::string> lines
        = platform::read_text_lines(w.s.dir / "data" / "株式分割.txt").value_or(std::vector<std::string> {});
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("IBM,"); }), 2)
        << testing::PrintToString(lines);
}

// Started by the download window, the run never asks the split question: with no answer kept it fetches no splits.
TEST(UpdateWindow, TheDownloadModeAsksNoSplitQuestion)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    SplitMonths months(w);
    w.s.prompter.clear();
    w.s.app.update_window.update_mode = update::kInternetMode;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* form = qobject_cast<update_Form*>(QApplication::activeModalWidget()))
            form->Command2_Click();
        ADD_FAILURE() << "the update window did not close itself";
    });
    guard.start(30000);
    w.menuitem()->trigger();
    guard.stop();
    for (const std::string& text : w.s.prompter.texts())
        EXPECT_NE(text, "株式分割倍率情報を取得しますか?");
    EXPECT_EQ(months.splitrequests("IBM"), 0);
    EXPECT_EQ(w.s.app.shell.last_data_date, months.second_new) << "the days were applied all the same";
}

// Shown by the download window in mode 10 with nothing to fetch: no message, and the window closes itself.
TEST(UpdateWindow, TheDownloadModeWithNothingMissingClosesWithoutAMessage)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    const double before = w.s.app.shell.last_data_date;
    QuoteServer quotes(w, {});
    w.s.prompter.clear();
    w.s.app.update_window.update_mode = update::kInternetMode;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* form = qobject_cast<update_Form*>(QApplication::activeModalWidget()))
            form->Command2_Click();
        ADD_FAILURE() << "the update window did not close itself";
    });
    guard.start(30000);
    QAction* item = w.menuitem();
    ASSERT_NE(item, nullptr);
    item->trigger();
    guard.stop();
    EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
    EXPECT_TRUE(quotes.requested("^IXIC"));
    EXPECT_FALSE(quotes.requested("IBM"));
    EXPECT_EQ(w.s.app.shell.last_data_date, before);
    EXPECT_EQ(w.s.app.update_window.download_start_index, update::kFirstDownloadIndex);
}

namespace {

// IBM waits in vemo.add for its company name and reading, as the day append leaves a new listing.
void added(testing_support::StockBuilder& ibm) { ibm.added(); }

const fs::path kFixtures = fs::path(PORUKANA_FIXTURES_DIR) / "update";

} // namespace

// Without the two sites in vemo.ini nothing is fetched: the run says once which keys to set, every file of the
// registration stays as it was, and the run ends as usual.
TEST(UpdateWindow, UnsetListingSitesAreSaidOnceAndFetchNothing)
{
    UpdateWindow w(added);
    ASSERT_NE(w.s.form, nullptr);
    const fs::path data = w.s.dir / "data";
    const std::string add = testing_support::read_bytes(data / "vemo.add");
    const fs::path file = w.updatefile("day.txt", 1);
    w.s.prompter.clear();
    w.openwith(file, [&](update_Form& f) { click(f.Command1, { 2, 2 }, Qt::LeftButton); });
    EXPECT_EQ(w.shown(update::newlistingsitesmissingtext(update::NewListingSources {}, 1)), 1)
        << testing::PrintToString(w.s.prompter.texts());
    EXPECT_EQ(w.shown("株価更新が終了しました。"), 1);
    EXPECT_EQ(w.critical(), 0);
    EXPECT_EQ(w.s.prompter.shown().size(), 2u) << testing::PrintToString(w.s.prompter.texts());
    EXPECT_EQ(testing_support::read_bytes(data / "vemo.add"), add);
}

// With the two sites in vemo.ini the run completes IBM from their pages and takes it out of vemo.add.
TEST(UpdateWindow, NewListingsAreCompletedFromTheSitesInTheSettingsFile)
{
    UpdateWindow w(added);
    ASSERT_NE(w.s.form, nullptr);
    testing_support::LocalHttpServer server;
    server.serve(std::string(update::kNewListingPath), { 200, testing_support::read_bytes(kFixtures / "conew.htm") });
    server.serve(std::string(update::kProfilePath) + "?qt=IBM",
        { 200, testing_support::read_bytes(kFixtures / "profile_eucjp.html") });
    testing_support::adddownloadsettings(
        w.s.dir / "vemo.ini", { { "listing_site", server.url("") }, { "profile_site", server.url("") + "/" } });
    const fs::path data = w.s.dir / "data";
    const fs::path file = w.updatefile("day.txt", 1);
    w.s.prompter.clear();
    w.openwith(file, [&](update_Form& f) { click(f.Command1, { 2, 2 }, Qt::LeftButton); });
    EXPECT_EQ(server.requests(),
        (std::vector<std::string> {
            std::string(update::kNewListingPath), std::string(update::kProfilePath) + "?qt=IBM" }));
    EXPECT_EQ(w.s.prompter.texts(), std::vector<std::string> { "株価更新が終了しました。" });
    EXPECT_EQ(testing_support::read_bytes(data / "vemo.add").size(), store::kDelAddRecordLength) << "the header alone";
    store::Database db;
    store::loadaddfile(db, data);
    EXPECT_EQ(db.added_header.count, 0);
    const auto registration = platform::read_text_lines(
        data / ("a" + platform::formatdate8(platform::dateonly(w.s.clock.now_local())) + ".txt"));
    ASSERT_TRUE(registration);
    ASSERT_EQ(registration->size(), 2u);
    EXPECT_TRUE((*registration)[1].starts_with("IBM,1,\"IBM CORP\",\"ニューエー商事\",")) << (*registration)[1];
}

// Stock lines passed over before the lookup are listed in one message at the end of the run: the first 20, and
// how many more there are, however long the list.
TEST(UpdateWindow, SkippedLinesAreListedOnceAtTheEndOfTheRun)
{
    UpdateWindow w;
    ASSERT_NE(w.s.form, nullptr);
    const double date = w.s.app.shell.last_data_date + 1;
    std::vector<std::string> lines { platform::formatdate8(date), "IBM,1,\"IBM CORP\",10,11,9,10.5,1200" };
    for (int i = 1; i <= 1001; ++i)
        lines.push_back("X" + std::to_string(i) + ",1,\"SHORT\",1,2,1");
    lines.push_back("ABCDEFGHI,1,\"LONG CODE\",10,11,9,10.5,1200");
    const fs::path file = w.s.dir / "in" / "long.txt";
    fs::create_directories(file.parent_path());
    platform::write_text_lines(file, lines);
    w.s.prompter.clear();
    w.openwith(file, [&](update_Form& f) { click(f.Command1, { 2, 2 }, Qt::LeftButton); });
    EXPECT_EQ(w.s.app.shell.last_data_date, date) << "the good lines are applied";
    const std::vector<std::string> texts = w.s.prompter.texts();
    ASSERT_EQ(texts.size(), 2u) << testing::PrintToString(texts);
    EXPECT_EQ(texts[1], "株価更新が終了しました。");
    std::string listed;
    for (int i = 1; i <= 20; ++i)
        listed += "\r\nX" + std::to_string(i) + ",1,\"SHORT\",1,2,1";
    EXPECT_EQ(texts[0],
        "株価更新で読み飛ばした行があります（1002行）。\r\n項目が８つ未満の行、銘柄コードが８文字を超える行は"
        "更新していません。\r\n\r\n株価更新用ファイル："
            + file.string() + "（1002行）" + listed + "\r\nほか982件");
}

} // namespace update_form_test
