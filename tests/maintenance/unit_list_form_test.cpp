// 売買単位 on the tab ツール２ of the system-maintenance window opened from the real main window: rebuilt from the
// profile pages of a local server (Yes), from the unit table (No), or not at all (Cancel).
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "chart/store_options.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "maintenance/maintenance2_form.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/download_settings.h"
#include "support/local_http_server.h"
#include "support/temp_dir.h"

namespace unit_list_form_test {

namespace fs = std::filesystem;
using testing_support::Started;

namespace {

void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenance2form(app, windows);
    lists::registerpickerforms(app, windows);
    lists::registercalendarform(app, windows);
}

struct UnitWindow {
    Started s { registerwindows };
    void press()
    {
        testing_support::openmodal<maintenance2_Form>(
            testing_support::mainitem(s.main, "system_maintenance_2"),
            [](maintenance2_Form& f) {
                f.SSTab1->tab(5)->click();
                QPushButton* b = f.findChild<QPushButton*>("Command37");
                ASSERT_NE(b, nullptr);
                ASSERT_TRUE(b->isEnabled());
                b->click();
                EXPECT_TRUE(f.ProgressBar2->isHidden());
                EXPECT_TRUE(b->isEnabled());
            },
            &maintenance2_Form::Command12_Click);
    }
    fs::path list() const { return config::storeoptions(s.app.settings, s.app.folders).system_dir / "売買単位.txt"; }
};

} // namespace

// Yes: every stock's page asked for once, the units written; the chart stock stays.
TEST(UnitListWindow, YesRebuildsFromThePages)
{
    UnitWindow w;
    testing_support::LocalHttpServer server;
    testing_support::adddownloadsettings(w.s.dir.path() / "vemo.ini", { { "company_profile_site", server.url("") } });
    // Markers in EUC-JP: 【単元株数】 and 株.
    const std::string marker = "\xa1\xda\xc3\xb1\xb8\xb5\xb3\xf4\xbf\xf4\xa1\xdb";
    const std::string kabu = "\xb3\xf4";
    server.serve("/biz/fundamental/IBM.html", { 200, "<html>\r\n<td>" + marker + "100" + kabu + "</td>\r\n" });
    server.serve("/biz/fundamental/KO.html", { 200, "<td>" + marker + "1000" + kabu + "</td>\n" });
    server.serve("/biz/fundamental/%5EDJI.html", { 200, "<html></html>" });
    const std::string chart_code = w.s.app.db.cur_slot.code;
    w.s.prompter.answer(platform::Answer::Yes);
    w.press();
    ASSERT_GE(w.s.prompter.shown().size(), 1u);
    EXPECT_EQ(w.s.prompter.shown()[0].text, "売買単位情報をインターネットにアクセスして作り直しますか");
    EXPECT_EQ(w.s.prompter.shown()[0].style.buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(w.s.prompter.shown()[0].style.default_button, 2);
    EXPECT_EQ(w.s.prompter.shown().size(), 1u) << testing::PrintToString(w.s.prompter.texts());
    EXPECT_EQ(server.requests().size(), 3u);
    const std::vector<std::string> lines = platform::read_text_lines(w.list()).value();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("IBM,") && lines[0].ends_with(",100")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("KO,") && lines[1].ends_with(",1000")) << lines[1];
    EXPECT_EQ(w.s.app.db.cur_slot.code, chart_code);
}

// No with an empty unit table keeps the list and says so; Cancel writes nothing and says nothing more.
TEST(UnitListWindow, NoWithAnEmptyTableAndCancelKeepTheList)
{
    UnitWindow w;
    fs::create_directories(w.list().parent_path());
    platform::write_text_lines(w.list(), { "IBM,IBM,100" });
    const std::string old = testing_support::read_bytes(w.list());
    w.s.prompter.answer(platform::Answer::No);
    w.press();
    ASSERT_EQ(w.s.prompter.shown().size(), 2u);
    EXPECT_EQ(w.s.prompter.shown()[1].text, "売買単位の情報がないため、売買単位.txt は書き換えませんでした。");
    EXPECT_EQ(testing_support::read_bytes(w.list()), old);

    w.s.prompter.answer(platform::Answer::Cancel);
    w.press();
    EXPECT_EQ(w.s.prompter.shown().size(), 3u);
    EXPECT_EQ(testing_support::read_bytes(w.list()), old);
}

} // namespace unit_list_form_test
