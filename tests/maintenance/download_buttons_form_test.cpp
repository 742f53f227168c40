// The download buttons of the user-maintenance window, opened from the real main window: 信用残取得 against pages
// served on 127.0.0.1, 分割情報 with its question and gesture, and 決算情報 with its one report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "maintenance/maintenance_form.h"
#include "maintenance/split_button.h"
#include "platform/date.h"
#include "platform/files.h"
#include "support/download_settings.h"
#include "support/local_http_server.h"
#include "update/history_access.h"
#include "update/page_fetch.h"
#include "update/split_download.h"

namespace download_buttons_form_test {

using testing_support::LocalHttpServer;
using testing_support::Started;
namespace fs = std::filesystem;

namespace {

void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenanceform(app, windows);
}

struct Window {
    // IBM of kind 4; KO is made kind 5 in the loaded master below.
    Started s { registerwindows, [](testing_support::StockBuilder& ibm) { ibm.kind(4); } };
    LocalHttpServer server;

    Window()
    {
        for (store::StockRec& stock : s.app.db.stock_table)
            if (stock.code.rfind("KO ", 0) == 0)
                stock.kind = 5;
    }
    fs::path data() const { return s.dir.path() / "data"; }
    // vemo.ini with [Download] `keys` set to the local server.
    void site(const std::vector<std::string>& keys)
    {
        std::vector<testing_support::DownloadSetting> settings;
        for (const std::string& key : keys)
            settings.push_back({ key, server.url("") });
        testing_support::adddownloadsettings(s.dir.path() / "vemo.ini", settings);
    }
    void open(const std::function<void(maintenance_Form&)>& steps)
    {
        testing_support::openmodal(
            testing_support::mainitem(s.main, "user_maintenance_1"), steps, &maintenance_Form::Command12_Click);
    }
};

std::string marginpage(const std::string& sell, const std::string& buy)
{
    std::string line = "<tr bgcolor=#ffffff";
    for (int k = 2; k <= 30; ++k)
        line += ">" + std::string(k == 26 ? sell : k == 27 ? buy : "-") + "</td";
    return "<table>\n" + line + ">\n</table>\n";
}

} // namespace

// 信用残取得 writes today's S file from the served page, says n／m and names the stock without data; the chart
// stock stays; the file field is left alone; the button is on again after the run.
TEST(MarginPagesWindow, TheMarginDownloadWritesTheDayFileAndSaysBothMessages)
{
    Window w;
    w.site({ "margin_quote_site" });
    w.server.serve("/cgi-bin/member/quote.cgi?search=IBM", { 200, marginpage("1,234", "--") });
    const std::string chart_code = w.s.app.db.cur_slot.code;
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(0);
        const QString field = f.sinyoumeigaraupdatefile->text();
        ASSERT_TRUE(f.Command6->isEnabled());
        f.Command6->click();
        EXPECT_EQ(w.s.prompter.texts(),
            (std::vector<std::string> { "信用残データを1／2銘柄取得しました。",
                "銘柄コード：KOは、信用残データ未取得です。\r\n取得元：" + update::sitehost(w.server.url(""))
                    + "\r\n最後の失敗：KO：正しい応答がありませんでした（HTTP 404）" }));
        const fs::path day = w.data() / "credit" / "data"
            / ("S" + platform::formatdate8(platform::dateonly(w.s.clock.now_local())) + ".txt");
        EXPECT_EQ(testing_support::read_bytes(day),
            platform::formatdate8(platform::dateonly(w.s.clock.now_local())) + "\r\nIBM,IBM,1234,0\r\n");
        EXPECT_EQ(f.sinyoumeigaraupdatefile->text(), field);
        EXPECT_TRUE(f.Command6->isEnabled());
        EXPECT_TRUE(f.ProgressBar3->isHidden());
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス）");
    });
    EXPECT_EQ(w.s.app.db.cur_slot.code, chart_code);
}

// Pages that answer 200 without the balance table give no line: the morning's S file stays byte for byte and the
// first message says so as a failure.
TEST(MarginPagesWindow, PagesWithoutTheTableKeepTheEarlierDayFile)
{
    Window w;
    w.site({ "margin_quote_site" });
    for (const char* code : { "IBM", "KO" })
        w.server.serve(std::string("/cgi-bin/member/quote.cgi?search=") + code,
            { 200, "<html><body><h1>Service Unavailable</h1></body></html>\n" });
    const std::string date = platform::formatdate8(platform::dateonly(w.s.clock.now_local()));
    const fs::path day = w.data() / "credit" / "data" / ("S" + date + ".txt");
    fs::create_directories(day.parent_path());
    const std::string morning = date + "\r\nIBM,IBM,1,2\r\n";
    platform::write_file_atomically(day, morning);
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(0);
        f.Command6->click();
        EXPECT_EQ(w.s.prompter.texts(),
            (std::vector<std::string> { "信用残データを0／2銘柄取得しました。\r\n1銘柄も取得できなかったため、S" + date
                    + ".txtは以前のまま変更していません。",
                "銘柄コード：IBM,KOは、信用残データ未取得です。" }));
        EXPECT_TRUE(f.Command6->isEnabled());
    });
    EXPECT_EQ(testing_support::read_bytes(day), morning);
}

// Without the service's address in the settings nothing is asked and one message says which key to set.
TEST(MarginPagesWindow, TheMarginDownloadWithoutASiteSaysWhichKey)
{
    Window w;
    w.open([&](maintenance_Form& f) {
        f.Command6->click();
        ASSERT_EQ(w.s.prompter.texts().size(), 1u);
        EXPECT_NE(w.s.prompter.texts()[0].find("margin_quote_site"), std::string::npos);
    });
    EXPECT_TRUE(w.server.requests().empty());
    EXPECT_FALSE(fs::exists(w.data() / "credit" / "data"));
}

// 決算情報 runs the statement download on the company tab: with no page arriving its one report says nothing was
// fetched and vemo.acc is left as it was.
TEST(MarginPagesWindow, TheStatementButtonRunsTheDownloadAndReportsOnce)
{
    Window w;
    w.site({ "statement_first_site" });
    const fs::path acc = w.data() / "vemo.acc";
    const std::string acc_before = fs::exists(acc) ? testing_support::read_bytes(acc) : "<none>";
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(f.account_cmd->isEnabled());
        f.account_cmd->click();
        ASSERT_EQ(w.s.prompter.texts().size(), 1u) << testing::PrintToString(w.s.prompter.texts());
        EXPECT_EQ(w.s.prompter.texts()[0].rfind("決算情報を1件も取得できませんでした。", 0), 0u)
            << w.s.prompter.texts()[0];
        EXPECT_TRUE(f.account_cmd->isEnabled());
        EXPECT_TRUE(f.ProgressBar4->isHidden());
    });
    EXPECT_FALSE(w.server.requests().empty());
    EXPECT_EQ(fs::exists(acc) ? testing_support::read_bytes(acc) : "<none>", acc_before);
}

// 分割情報: the gesture (right button, Ctrl and Alt) sets the first stock to KO, which the window opened again keeps;
// Yes with the default period and a working history check run the range mode from KO on, and 株式分割.txt is rewritten
// with KO's split; other presses ask nothing.
TEST(MarginPagesWindow, TheSplitButtonWithItsGesture)
{
    Window w;
    w.site({ "quote_site", "history_page_site", "history_table_site" });
    const double today = platform::dateonly(w.s.clock.now_local());
    const double newest = testing_support::weekdays(platform::makedate(2020, 1, 6), 400).back();
    std::string answer;
    for (int i = 1; i <= 12; ++i)
        answer += "2021-01-" + std::to_string(i) + ",1,2,0.5,1.5,100\n";
    w.server.serve(
        std::string(update::kHistoryPagePath) + update::historyquery("^DJI", newest, today), { 200, answer });
    const platform::YMD parts = platform::dateparts(today);
    const std::vector<std::string> months { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov",
        "Dec" };
    const std::string split_day
        = months[static_cast<std::size_t>(parts.month - 1)] + " 1, " + std::to_string(parts.year);
    const update::SplitRange range { 1646092800, 1651622400 };
    w.server.serve(update::splitpageurl("", "KO", update::SplitMode::Range, range),
        { 200,
            "<html><body><table><tbody>\n<tr><td><span>" + split_day
                + "</span></td><td><span>2:1</span> <span>Stock "
                  "Split</span></td></tr>\n</tbody></table></body></html>\n" });
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(f.bunkatsu_cmd->isEnabled());
        const auto press = [&f](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
            const QPointF at(2, 2);
            QMouseEvent e(QEvent::MouseButtonPress, at, f.bunkatsu_cmd->mapToGlobal(at), button, button, modifiers);
            QApplication::sendEvent(f.bunkatsu_cmd, &e);
            QMouseEvent up(
                QEvent::MouseButtonRelease, at, f.bunkatsu_cmd->mapToGlobal(at), button, Qt::NoButton, modifiers);
            QApplication::sendEvent(f.bunkatsu_cmd, &up);
        };
        press(Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(w.s.prompter.prompts().empty());
        w.s.prompter.type("3");
        press(Qt::RightButton, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_EQ(w.s.prompter.prompts().size(), 1u);
        EXPECT_EQ(w.s.prompter.prompts()[0].text, maintenance::kSplitStartPrompt);
    });
    // The first stock named by the gesture outlives the window, which each opening builds afresh.
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(1);
        w.s.prompter.answer(platform::Answer::Yes).type(std::string(maintenance::kSplitRangeDefault));
        f.bunkatsu_cmd->click();
        EXPECT_FALSE(w.s.prompter.answers_left());
        EXPECT_TRUE(f.bunkatsu_cmd->isEnabled());
        EXPECT_TRUE(f.ProgressBar4->isHidden());
    });
    const std::vector<std::string> requests = w.server.requests();
    for (const std::string& r : requests)
        EXPECT_EQ(r.find("/quote/IBM/"), std::string::npos) << "the walk starts at KO: " << r;
    const std::vector<std::string> list
        = platform::read_text_lines(w.data() / "株式分割.txt").value_or(std::vector<std::string> {});
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().rfind("KO,", 0), 0u) << testing::PrintToString(list);
    EXPECT_NE(
        std::find(requests.begin(), requests.end(), update::splitpageurl("", "KO", update::SplitMode::Range, range)),
        requests.end())
        << "the range mode with the default period";
}

} // namespace download_buttons_form_test
