// The end of the program during a run that writes, through the real main window: a close of the main window or a
// termination signal asks the run to stop, the shut-down runs once after the run has ended, and the program quits.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysisday_form.h"
#include "analysis/check2_form.h"
#include "analysis/checktextmake_form.h"
#include "analysis/screening_batch.h"
#include "analysis/simulation_form.h"
#include "analysis/verify_form.h"
#include "chart/main_window_app.h"
#include "config/settings.h"
#include "lists/calendar_form.h"
#include "lists/mnu_form.h"
#include "maintenance/maintenance2_form.h"
#include "maintenance/maintenance_form.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/qt/elided_label.h"
#include "platform/qt/termination_signals.h"
#include "platform/text.h"
#include "support/download_settings.h"
#include "support/local_http_server.h"
#include "update/history_page.h"
#include "update/kabuget_yahoo_form.h"
#include "update/update_form.h"

namespace ending_runs_form_test {

namespace fs = std::filesystem;
using platform::Answer;
using testing_support::Started;

namespace {

void registerwindows(App& app, platform::WindowRegistry& windows)
{
    update::registerupdateform(app, windows);
    update::registerkabugetyahooform(app, windows);
    lists::registercalendarform(app, windows);
    analysis::registerchecktextmakeform(app, windows);
    analysis::registersimulationform(app, windows);
    analysis::registerverifyform(app, windows);
    analysis::registeranalysisdayform(app, windows);
    analysis::registercheck2form(app, windows);
    maintenance::registermaintenanceform(app, windows);
    maintenance::registermaintenance2form(app, windows);
}

// The quote service on 127.0.0.1 named in vemo.ini, whose pages list one day after the newest stored one.
struct QuoteServer {
    testing_support::LocalHttpServer server;

    explicit QuoteServer(Started& s)
    {
        testing_support::adddownloadsettings(s.dir / "vemo.ini", { { "quote_site", server.url("") } });
        const double last = s.app.shell.last_data_date;
        const std::vector<update_testing::PageRow> rows {
            { platform::formatdate(last + 3), "50", "52", "49", "51", "2,000" },
            { platform::formatdate(last), "50", "50", "50", "50", "1,000" },
        };
        for (const char* code : { "^DJI", "^GSPC", "^IXIC", "IBM", "KO" }) {
            const std::string encoded = platform::urlencode(code);
            server.serve("/quote/" + encoded + "/history?p=" + encoded, { 200, update_testing::historypage(rows) });
        }
    }
};

// A Stockdat file for the day after the newest stored one, with a line for each stock.
fs::path updatefile(Started& s)
{
    const fs::path p = s.dir / "in" / "day.txt";
    fs::create_directories(p.parent_path());
    platform::write_text_lines(p,
        { platform::formatdate8(s.app.shell.last_data_date + 1), "IBM,1,\"IBM CORP\",10,11,9,10.5,1200",
            "KO,1,\"COCA COLA\",20,21,19,20.5,3400", "^DJI,3,\"DOW\",100,110,90,105,0" });
    return p;
}

// One kind of run: how it is started from the main window's menu, and what it says or shows once it has stopped.
struct RunKind {
    const char* name;
    std::function<void(Started&, std::string& stopped)> start; // returns once the run has ended
    const char* stopped; // the beginning of what the stopped run says
};

// Opens the update window from the menu and runs `steps` in it.
void inupdatewindow(Started& s, const std::function<void(update_Form&)>& steps)
{
    testing_support::whenopen<update_Form>(steps);
    QAction* item = s.main.findChild<QAction*>("kabuka_update");
    ASSERT_NE(item, nullptr);
    item->trigger();
}

const RunKind kRuns[] = {
    { "update",
        [](Started& s, std::string&) {
            const fs::path file = updatefile(s);
            inupdatewindow(s, [file](update_Form& f) {
                f.Text1->setText(QString::fromStdString(file.string()));
                f.Command1_Click();
            });
        },
        "株価更新を中止しました。" },
    { "ranking",
        [](Started& s, std::string&) {
            s.prompter.answer(Answer::Yes);
            inupdatewindow(s, [&s](update_Form& f) {
                f.analysis_day_Text->setText(QString::fromStdString(platform::formatdate(s.app.shell.last_data_date)));
                f.Command5_Click();
            });
        },
        "株価ランキング分析を中止しました。" },
    { "download",
        [](Started& s, std::string&) {
            auto quotes = std::make_shared<QuoteServer>(s);
            inupdatewindow(s, [quotes](update_Form& f) { f.internetupdate(); });
        },
        "株価補充を中止しました。" },
    { "download window",
        [](Started& s, std::string&) {
            // The window's run shows the update window; both are asked to stop, and the window's run makes no day
            // file after it.
            auto quotes = std::make_shared<QuoteServer>(s);
            testing_support::whenopen<kabuget_yahoo_Form>([quotes](kabuget_yahoo_Form& f) { f.run_cmd_Click(); });
            s.main.findChild<QAction*>("kabuka_get_yahoo")->trigger();
        },
        "株価補充を中止しました。" },
    { "simulation",
        [](Started& s, std::string& stopped) {
            testing_support::whenopen<simulation_Form>([&stopped](simulation_Form& w) {
                w.sim_Text[0]->setText(QStringLiteral("終値(0) > 終値(-1)"));
                w.sim_Text[3]->setText(QStringLiteral("終値(0) < 終値(-1)"));
                // Every stock of every market, so that the run has more than one stock to stop before.
                w.analysis_Option[0]->setChecked(true);
                w.jyoujyoucombo->setCurrentIndex(0);
                w.Command3_Click();
                stopped = w.Label3->text().toStdString();
            });
            s.main.findChild<QAction*>("kabuka_checkselect_3")->trigger();
        },
        "シミュレーションを中止しました" },
    { "screening",
        [](Started& s, std::string&) {
            // One analysis of the newest day over every stock, the only one of the default group file.
            const fs::path folder = s.dir / "screening";
            fs::create_directories(folder / "res");
            platform::write_text_lines(folder / "a.txt",
                { "タイトル：一", "分析結果格納場所：" + (folder / "res").string() + "\\extra.txt",
                    "分析日付：" + platform::formatdate(s.app.shell.last_data_date), "分析上場市場：全銘柄",
                    "分析項目：出来高(0)>=0", "第二銘柄コード：", "個別分析銘柄コード：", "分析結果最新日情報：0" });
            config::Settings settings;
            analysis::BatchSlots group;
            group[0] = { "一", folder / "a.txt", true };
            analysis::setgroupslots(settings.analysisgroup, group);
            ASSERT_TRUE(config::savecheckini(settings, s.dir / "vemo.chk", s.prompter));
            testing_support::whenopen<check2_Form>([](check2_Form& w) { w.Command1_Click(); });
            s.main.findChild<QAction*>("kabuka_checkselect_1")->trigger();
        },
        "株価チェックを中止しました。" },
    { "verification",
        [](Started& s, std::string& stopped) {
            const std::string day = platform::formatdate(s.app.shell.last_data_date - 20);
            const fs::path file
                = s.dir / "res" / ("k" + platform::formatdate8(s.app.shell.last_data_date - 20) + ".txt");
            fs::create_directories(file.parent_path());
            platform::write_text_lines(
                file, { "T:テスト", "D:" + day, "IBM,IBM,100," + day, "KO,KO,100," + day, "^DJI,DOW,100," + day });
            testing_support::whenopen<verify_Form>([file, &stopped](verify_Form& w) {
                w.verifyfiletxt->setText(QString::fromStdString(file.string()));
                w.Command1_Click();
                // A signal also closes the window, whose run then says nothing: its report says how far it got.
                fs::path report = file;
                report.replace_extension(".ver");
                if (const auto lines = platform::read_text_lines(report); lines && !lines->empty())
                    stopped = lines->back();
            });
            s.main.findChild<QAction*>("kabuka_checkselect_2")->trigger();
        },
        "株価検証を中止しました" },
    { "user maintenance",
        [](Started& s, std::string&) {
            testing_support::whenopen<maintenance_Form>([](maintenance_Form& f) { f.Command7_Click(); });
            testing_support::mainitem(s.main, "user_maintenance_1")->trigger();
        },
        "市場・業種別銘柄ファイルの出力を中止しました。ファイルは変更していません。" },
    { "system maintenance",
        [](Started& s, std::string&) {
            const fs::path source = s.dir.path() / "sysdata" / "addind.txt";
            fs::create_directories(source.parent_path());
            platform::write_text_lines(source,
                { "20200106", "MSFT,1,\"MICROSOFT\",\"C\",\"R\",10,1,0", "AA,1,\"ALCOA\",\"C\",\"R\",10,1,0",
                    "KO,1,\"COCA COLA\",\"C\",\"R\",10,1,0" });
            // The question before the build is answered Yes: the run then reads the source and is stopped in it.
            s.prompter.answer(Answer::Yes);
            testing_support::whenopen<maintenance2_Form>([source](maintenance2_Form& f) {
                f.sysfiletext->setText(QString::fromStdString(source.string()));
                f.Command6_Click();
            });
            testing_support::mainitem(s.main, "system_maintenance_2")->trigger();
        },
        "システムファイル作成を中止しました。ファイルは変更していません。" },
};

enum class Ending { Close, Signal };

} // namespace

TEST(EndingDuringARun, TheRunStopsTheShutDownFollowsOnceAndTheProgramQuits)
{
    for (const RunKind& run : kRuns) {
        for (Ending ending : { Ending::Close, Ending::Signal }) {
            const std::string name = std::string(run.name) + (ending == Ending::Close ? ", closed" : ", SIGTERM");
            SCOPED_TRACE(name);
            Started s(registerwindows);
            ASSERT_NE(s.form, nullptr);
            const double last = s.app.shell.last_data_date;
            const fs::path marker = s.dir / "vemo.act";
            ASSERT_TRUE(fs::exists(marker));
            s.prompter.clear();
            platform::TerminationSignals termination([&s] { s.main.terminate(); });

            // Ends the program once, while the run is under way; then watches that no shut-down comes before the
            // run's end.
            bool asked = false;
            bool deferred = false;
            bool shutdown_during_run = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                const bool busy = s.app.shell.busy_runs.busy();
                if (busy && s.app.shell.shutdown_done)
                    shutdown_during_run = true;
                if (!busy || asked)
                    return;
                asked = true;
                if (ending == Ending::Close)
                    s.main.close();
                else
                    ::raise(SIGTERM);
                // A signal reaches the window only at a later turn of the event loop; a close acts at once.
                deferred = s.main.isVisible() && !s.app.shell.shutdown_done;
            });
            watch.start(0);
            bool busy_at_quit = true;
            bool shut_down_at_quit = false;
            const auto quitting = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] {
                busy_at_quit = s.app.shell.busy_runs.busy();
                shut_down_at_quit = s.app.shell.shutdown_done;
            });
            // Should the program not quit, the test ends the loop itself and fails.
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                        d->reject();
                QCoreApplication::exit(2);
            });
            limit.start(60000);
            std::string stopped;
            QTimer::singleShot(0, [&] { run.start(s, stopped); });
            const int code = QApplication::exec();
            limit.stop();
            watch.stop();
            QObject::disconnect(quitting);

            EXPECT_EQ(code, 0) << "the program did not quit";
            EXPECT_TRUE(asked) << "the run never ran";
            if (ending == Ending::Close) {
                EXPECT_TRUE(deferred) << "the close did not wait for the run";
            }
            EXPECT_FALSE(shutdown_during_run);
            EXPECT_FALSE(busy_at_quit);
            EXPECT_TRUE(shut_down_at_quit) << "the program quit without its shut-down";
            EXPECT_TRUE(s.app.shell.shutdown_done);
            EXPECT_FALSE(fs::exists(marker)) << "the markers were given back after the run";
            EXPECT_FALSE(s.main.isVisible());
            for (const std::string& text : s.prompter.texts())
                if (text.starts_with(run.stopped))
                    stopped = text;
            EXPECT_TRUE(stopped.starts_with(run.stopped)) << testing::PrintToString(s.prompter.texts()) << stopped;
            EXPECT_EQ(s.app.shell.last_data_date, last) << "the stopped run applied no day";
        }
    }
}

} // namespace ending_runs_form_test
