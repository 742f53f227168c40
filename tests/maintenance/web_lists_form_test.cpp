// The web list tools on the tab ツール２ of the system-maintenance window opened from the real main window:
// 米国分割取得 against a local server, the two buttons that change nothing, and a foreign site that is not set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "build_testing.h"
#include "chart/main_window_app.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "lists/picker.h"
#include "maintenance/maintenance2_form.h"
#include "maintenance/split_pages.h"
#include "platform/date.h"
#include "platform/files.h"
#include "support/download_settings.h"
#include "support/local_http_server.h"

namespace web_lists_form_test {

namespace fs = std::filesystem;
using testing_support::Started;

namespace {

void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenance2form(app, windows);
    lists::registerpickerforms(app, windows);
    lists::registercalendarform(app, windows);
}

struct Window {
    Started s { registerwindows };
    void open(const std::function<void(maintenance2_Form&)>& steps)
    {
        testing_support::openmodal(
            testing_support::mainitem(s.main, "system_maintenance_2"), steps, &maintenance2_Form::Command12_Click);
    }
    // Points a [Download] key of vemo.ini at `site`.
    void setting(const std::string& key, const std::string& site)
    {
        testing_support::adddownloadsettings(s.dir.path() / "vemo.ini", { { key, site } });
    }
    QPushButton* button(maintenance2_Form& f, const char* name) const { return f.findChild<QPushButton*>(name); }
};

} // namespace

// システム保守, tab ツール２, 米国分割取得: every stock's page from the table base of the settings, the splits in
// yahoo/株式分割.txt of the program folder, the chart stock where it was, the caption back at the end.
TEST(WebListTools, SplitDownloadThroughTheMainWindow)
{
    Window w;
    testing_support::LocalHttpServer server;
    w.setting("history_table_site", server.url(""));
    const double today = platform::makedate(2024, 1, 16);
    server.serve("/d?" + maintenance::splitpagequery("IBM", today),
        { 200, "<html>\n</form><tr><td>2-Mar-20</td><td>x</td><td>2:1 Stock Split</td></tr>\n" });
    server.serve("/d?" + maintenance::splitpagequery("KO", today), { 200, "<html></html>" });
    server.serve("/d?" + maintenance::splitpagequery("^DJI", today), { 200, "<html></html>" });
    const std::string chart_code = w.s.app.db.cur_slot.code;
    const int chart_count = w.s.app.db.chart.daily_count;
    w.open([&](maintenance2_Form& f) {
        f.SSTab1->tab(5)->click();
        QPushButton* command43 = w.button(f, "Command43");
        ASSERT_NE(command43, nullptr);
        EXPECT_EQ(command43->text().toStdString(), "米国分割取得");
        ASSERT_TRUE(command43->isEnabled());
        command43->click();
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス２）");
        EXPECT_TRUE(f.ProgressBar2->isHidden());
        EXPECT_TRUE(command43->isEnabled());
    });
    EXPECT_EQ(platform::read_text_lines(w.s.dir.path() / "yahoo" / "株式分割.txt").value(),
        (std::vector<std::string> { "T: 株式分割銘柄 , 株式減資銘柄", "D:2100/01/01",
            "銘柄コード,銘柄名,分割倍率,権利付最終日", "IBM,IBMCORP,2,2020/02/28" }));
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
    EXPECT_EQ(w.s.app.db.cur_slot.code, chart_code);
    EXPECT_EQ(w.s.app.db.chart.daily_count, chart_count);
}

// Command44 and Command35 change no file, say nothing and move no stock slot.
TEST(WebListTools, Command44AndCommand35ChangeNothing)
{
    Window w;
    const std::string chart_code = w.s.app.db.cur_slot.code;
    const int chart_count = w.s.app.db.chart.daily_count;
    w.open([&](maintenance2_Form& f) {
        f.SSTab1->tab(5)->click();
        const auto before = maintenance_testing::folderbytes(w.s.dir.path());
        for (const char* name : { "Command44", "Command35" }) {
            QPushButton* b = w.button(f, name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_EQ(b->text().toStdString(), name);
            ASSERT_TRUE(b->isEnabled()) << name;
            b->click();
        }
        EXPECT_TRUE(
            maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.s.dir.path())).empty());
    });
    EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
    EXPECT_EQ(w.s.app.db.cur_slot.code, chart_code);
    EXPECT_EQ(w.s.app.db.chart.daily_count, chart_count);
}

// 中国web取得 without its site in the settings: one box naming the key, no list written.
TEST(WebListTools, AForeignSiteNotSetIsSaid)
{
    Window w;
    w.open([&](maintenance2_Form& f) {
        f.SSTab1->tab(5)->click();
        w.button(f, "Command42")->click();
    });
    ASSERT_EQ(w.s.prompter.shown().size(), 1u);
    EXPECT_EQ(w.s.prompter.shown()[0].text,
        "中国web取得の取得元が設定されていません。vemo.iniの[Download]にforeign_info_site=http://"
        "…を設定してください。");
    EXPECT_EQ(w.s.prompter.shown()[0].title, "ポルカナ（メンテナンス：中国web取得）");
    EXPECT_FALSE(fs::exists(w.s.dir.path() / "chinahtml" / "chinaweb.txt"));
}

} // namespace web_lists_form_test
