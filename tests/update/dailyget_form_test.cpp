// The intraday polling window through the real main window, from the chart window's その他 menu: a run on a code
// file against a local quote server, the new slot in the chart stock's intraday bars, the redisplay request, a
// failing request, and the closing steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "platform/date.h"
#include "platform/files.h"
#include "support/download_settings.h"
#include "support/local_http_server.h"
#include "update/dailyget_form.h"
#include "update/intraday_quotes.h"

namespace dailyget_form_test {

namespace fs = std::filesystem;
using platform::Currency;
using testing_support::Started;

namespace {

constexpr const char* kIbmPath = "/d/quotes.csv?s=IBM&f=sohgl1vd1t1&e=.txt";

fs::path datafolder(const Started& s) { return s.dir.path() / "data"; }

// The quote service at the local server, with a time-out of one second, and a code file of IBM.
void prepare(Started& s, const testing_support::LocalHttpServer& server)
{
    platform::write_text_lines(s.dir.path() / "vemo.ini",
        { "[Bus]", "system_dir=" + datafolder(s).string() + "/", "random_dir=" + datafolder(s).string() + "/",
            "daily_random_dir=" + datafolder(s).string() + "/" });
    testing_support::adddownloadsettings(
        s.dir.path() / "vemo.ini", { { "quote_site", server.url("") }, { "intraday_timeout", "1" } });
    platform::write_text_lines(s.dir.path() / "codes.txt", { "IBM" });
}

dailyget_Form* open(Started& s, platform::Answer batch)
{
    s.prompter.answer(batch);
    s.trigger("mnu_daily_select");
    QApplication::processEvents();
    return qobject_cast<dailyget_Form*>(s.windows.existing("dailyget_Form"));
}

// Starts a run on the code file; the question for the day is answered Yes.
void run(Started& s, dailyget_Form& f)
{
    f.Text1->setText(QString::fromStdString((s.dir.path() / "codes.txt").string()));
    s.prompter.answer(platform::Answer::Yes);
    f.run_cmd->click();
}

} // namespace

TEST(DailygetWindow, ATickServedShowsTheNewSlotAndClosingCleansUp)
{
    Started s(update::registerdailygetform);
    ASSERT_NE(s.form, nullptr);
    testing_support::LocalHttpServer server;
    server.serve(kIbmPath, { 200, "\"IBM\",50,55,49,54,1234000,\"1/15/2024\",\"9:47am\"\r\n" });
    prepare(s, server);
    dailyget_Form* f = open(s, platform::Answer::Yes);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle().toStdString(), "ポルカナ（日中足データ取得）");
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->polling().batch_mode, -1);
    EXPECT_EQ(f->getcmb->currentIndex(), 8);
    // The default code file: patrol/serial.txt in the program folder.
    EXPECT_EQ(f->Text1->text().toStdString(), (s.dir.path() / "patrol" / "serial.txt").string());
    // The chart window still takes the user's menu items while the polling window is open.
    EXPECT_TRUE(s.form->isEnabled());

    run(s, *f);
    EXPECT_FALSE(f->run_cmd->isEnabled());
    EXPECT_TRUE(f->Timer1->isActive());
    EXPECT_EQ(s.app.db.day_added, -1);
    f->Timer1_Timer();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], kIbmPath);
    // 9:47 is slot 4 of today's intraday day, which the chart stock's bars now show.
    const int days = s.app.registry_values.DaytimeFilecount;
    const store::Bar& slot = s.app.db.intraday_bars[static_cast<std::size_t>((days - 1) * 80 + 4)];
    EXPECT_EQ(slot.close, Currency(54));
    EXPECT_EQ(f->meigaracodelbl->text().toStdString(), "IBM-IBM");
    EXPECT_TRUE(fs::exists(datafolder(s) / "dailydata.txt"));

    // The redisplay request in the same run adds no further day and refuses nothing.
    s.prompter.answer(platform::Answer::Yes);
    f->meigaralbl_DblClick();
    EXPECT_EQ(s.prompter.texts().back(), update::kRedisplayQuestion);

    f->Text1->setText(QStringLiteral("/somewhere/else.txt"));
    f->end_cmd->click();
    QApplication::processEvents();
    EXPECT_EQ(s.windows.existing("dailyget_Form"), nullptr);
    for (const char* name : { "dailydata.txt", "dailyupdate.txt", "dailyupdate2.txt" })
        EXPECT_FALSE(fs::exists(datafolder(s) / name)) << name;
    EXPECT_EQ(s.registry.get("VEMO", "Common", "DailyGetMeigaraFile", ""), "/somewhere/else.txt");
    // Closed after today's day was added: the chart stock is reloaded up to today.
    const store::Bar& newest = s.app.db.chart.daily_bars[static_cast<std::size_t>(s.app.db.chart.daily_count)];
    EXPECT_EQ(newest.date, platform::makedate(2024, 1, 15));
    EXPECT_EQ(newest.close, Currency(54));
}

// A close asked while a tick's request is under way, by the window's close box or by the end of the program, waits
// for the tick: the slot is stored, then the window closes with its closing steps, and the end of the program goes
// ahead only after that.
TEST(DailygetWindow, ACloseDuringATickWaitsForItsEndAndThenCloses)
{
    enum class Asker { CloseBox, ProgramEnd };
    for (Asker asker : { Asker::CloseBox, Asker::ProgramEnd }) {
        const char* name = asker == Asker::CloseBox ? "close box" : "end of the program";
        Started s(update::registerdailygetform);
        ASSERT_NE(s.form, nullptr);
        testing_support::LocalHttpServer server;
        // Slow enough that the request yields to the window's events several times.
        server.serve(kIbmPath, { 200, "\"IBM\",50,55,49,54,1234000,\"1/15/2024\",\"9:47am\"\r\n", 300 });
        prepare(s, server);
        dailyget_Form* f = open(s, platform::Answer::Yes);
        ASSERT_NE(f, nullptr) << name;
        run(s, *f);
        bool asked = false;
        bool open_after_ask = false;
        bool program_went_on = false;
        bool went_on_during_tick = false;
        QTimer::singleShot(0, [&] {
            asked = true;
            if (asker == Asker::CloseBox)
                f->close();
            else
                EXPECT_TRUE(s.app.shell.busy_runs.stopall([&] {
                    program_went_on = true;
                    went_on_during_tick = server.requests().empty();
                })) << name;
            open_after_ask = f->isVisible();
        });
        f->Timer1_Timer();
        EXPECT_TRUE(asked) << name << ": the tick did not yield";
        EXPECT_TRUE(open_after_ask) << name << ": the window closed under its tick";
        QApplication::processEvents();
        ASSERT_EQ(server.requests().size(), 1u) << name;
        const int days = s.app.registry_values.DaytimeFilecount;
        EXPECT_EQ(s.app.db.intraday_bars[static_cast<std::size_t>((days - 1) * 80 + 4)].close, Currency(54)) << name;
        EXPECT_EQ(s.windows.existing("dailyget_Form"), nullptr) << name;
        EXPECT_FALSE(fs::exists(datafolder(s) / "dailydata.txt")) << name << ": the closing steps did not run";
        EXPECT_EQ(s.registry.get("VEMO", "Common", "DailyGetMeigaraFile", ""), (s.dir.path() / "codes.txt").string())
            << name;
        EXPECT_FALSE(s.app.shell.busy_runs.busy()) << name;
        if (asker == Asker::ProgramEnd) {
            EXPECT_TRUE(program_went_on) << name;
            EXPECT_FALSE(went_on_during_tick) << name;
        }
    }
}

TEST(DailygetWindow, AFailingRequestStopsThePollingWithOneMessageAndCloses)
{
    struct Case {
        const char* name;
        testing_support::Route route;
        platform::HttpFailure failure;
    };
    const Case cases[] = {
        { "an answer of 500", { 500, "down" }, platform::HttpFailure::BadAnswer },
        { "an answer slower than the time-out", { 200, "late", 2500 }, platform::HttpFailure::TimedOut },
    };
    for (const Case& c : cases) {
        Started s(update::registerdailygetform);
        ASSERT_NE(s.form, nullptr);
        testing_support::LocalHttpServer server;
        server.serve(kIbmPath, c.route);
        prepare(s, server);
        dailyget_Form* f = open(s, platform::Answer::No);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->polling().batch_mode, 0) << c.name;
        run(s, *f);
        const std::size_t shown = s.prompter.texts().size();
        f->Timer1_Timer();
        QApplication::processEvents();
        const std::string host = server.url("").substr(std::string("http://").size());
        // One message, the failure's, after the questions of the run.
        EXPECT_EQ(s.prompter.texts().size(), shown + 1) << c.name;
        EXPECT_EQ(s.prompter.texts().back(),
            "日中足データの取得を中止しました。\r\n" + host + "：" + platform::httpfailuretext(c.failure))
            << c.name;
        EXPECT_EQ(s.windows.existing("dailyget_Form"), nullptr) << c.name;
        EXPECT_FALSE(fs::exists(datafolder(s) / "dailydata.txt")) << c.name;
        EXPECT_EQ(s.registry.get("VEMO", "Common", "DailyGetMeigaraFile", ""), (s.dir.path() / "codes.txt").string())
            << c.name;
    }
}

// An error page answered with 200 stores nothing; the pass that ends without a usable quote is told once, and the
// polling goes on: the notice asks nothing, and the polling timer runs on while it is up.
TEST(DailygetWindow, APassWithoutAUsableQuoteIsToldOnceAndThePollingGoesOn)
{
    Started s(update::registerdailygetform);
    ASSERT_NE(s.form, nullptr);
    testing_support::LocalHttpServer server;
    server.serve(kIbmPath, { 200, "<html><body>Service Unavailable</body></html>\n" });
    prepare(s, server);
    dailyget_Form* f = open(s, platform::Answer::Yes);
    ASSERT_NE(f, nullptr);
    run(s, *f);
    const std::size_t shown = s.prompter.texts().size();
    // While the notice is up: a minute's pause, a second, and the next pass's three attempts, each tick of them
    // started while the polling timer runs.
    bool polling_while_up = false;
    std::size_t asked_while_up = 0;
    s.prompter.while_shown = [&](const testing_support::ShownMessage&) {
        polling_while_up = f->Timer1->isActive();
        const std::size_t before = server.requests().size();
        for (int tick = 0; tick < 5 && f->Timer1->isActive(); ++tick)
            f->Timer1_Timer();
        asked_while_up = server.requests().size() - before;
    };
    // Three attempts end the pass with the notice.
    for (int tick = 0; tick < 3; ++tick) {
        f->Timer1_Timer();
        QApplication::processEvents();
    }
    s.prompter.while_shown = nullptr;
    EXPECT_TRUE(polling_while_up) << "the polling stood still while the notice was up";
    EXPECT_EQ(asked_while_up, 3u);
    EXPECT_EQ(server.requests().size(), 6u);
    const std::string host = server.url("").substr(std::string("http://").size());
    ASSERT_EQ(s.prompter.texts().size(), shown + 1);
    EXPECT_EQ(s.prompter.texts().back(),
        "取得元（" + host
            + "）の回答を一巡しましたが、使える株価が1件もありませんでした（株価ではないページ、本日以外の日付、読めな"
              "い数値"
              "）。\r\n日中足データは更新していません。取得は続けます。");
    EXPECT_TRUE(f->Timer1->isActive());
    ASSERT_NE(s.windows.existing("dailyget_Form"), nullptr);
    f->end_cmd->click();
    QApplication::processEvents();
}

TEST(DailygetWindow, AFileWithoutCodesIsToldAndTheWindowStaysIdle)
{
    Started s(update::registerdailygetform);
    ASSERT_NE(s.form, nullptr);
    testing_support::LocalHttpServer server;
    prepare(s, server);
    platform::write_text_lines(s.dir.path() / "codes.txt", { "" });
    dailyget_Form* f = open(s, platform::Answer::Yes);
    ASSERT_NE(f, nullptr);
    f->Text1->setText(QString::fromStdString((s.dir.path() / "codes.txt").string()));
    f->run_cmd->click();
    EXPECT_EQ(s.prompter.texts().back(), update::kNoCodesText);
    EXPECT_TRUE(f->run_cmd->isEnabled());
    EXPECT_FALSE(f->Timer1->isActive());
    EXPECT_EQ(s.app.db.day_added, 0);
    f->end_cmd->click();
}

} // namespace dailyget_form_test
