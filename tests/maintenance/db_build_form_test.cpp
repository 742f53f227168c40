// A database built from source texts through the real main window: システム保守, the master source text chosen,
// システムファイル作成, 50音順ファイル作成, the calendar chosen, Ｖｅｍｏファイル作成; a built stock then opens in the
// chart window with its CSV's prices.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "chart/main_window_app.h"
#include "lists/chart_link_form.h"
#include "maintenance/build_testing.h"
#include "maintenance/maintenance2_form.h"
#include "platform/prompter.h"
#include "store/layouts.h"
#include "store/price_files.h"

namespace db_build_form_test {

using maintenance_testing::csvrows;
using maintenance_testing::sourceline;
namespace fs = std::filesystem;

namespace {

// Only the system-maintenance window is registered for the started app.
void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenance2form(app, windows);
}

void click(maintenance2_Form& f, const char* name)
{
    // The test stops if the button is missing or disabled rather than clicking a button that does
    // nothing.
    auto* b = f.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
}

} // namespace

TEST(DatabaseBuildWindow, BuildsMasterIndexAndPricesAndTheChartShowsAStock)
{
    testing_support::Started s { registerwindows };
    const fs::path program = s.dir.path();
    const fs::path csvday = s.app.settings.bus.csvday_dir;
    ASSERT_FALSE(csvday.empty());
    fs::create_directories(csvday);
    // 250 days fill two price files of 100 and 50 slots of a third.
    const std::vector<double> dates = testing_support::weekdays(platform::makedate(2021, 1, 4), 250);
    platform::write_text_lines(csvday / "^DJI.csv", csvrows(dates, 300));
    platform::write_text_lines(csvday / "MSFT.csv", csvrows(dates, 200));
    // AA begins with day 101.
    platform::write_text_lines(csvday / "AA.csv", csvrows(std::vector<double>(dates.begin() + 100, dates.end()), 10));
    const fs::path source = program / "sysdata" / "addind.txt";
    fs::create_directories(source.parent_path());
    platform::write_text_lines(source,
        { "20211231", sourceline("MSFT", "\"MICROSOFT\"", "\"マイクロソフト\"", "\"マイクロソフト\""),
            sourceline("AA", "\"ALCOA\"", "\"アルコア\"", "\"アルコア\"", "1,50,1,0"),
            sourceline("^DJI", "\"DOW\"", "\"ダウ\"", "\"ダウ\"", "3,500,3,0") });

    testing_support::openmodal(testing_support::mainitem(s.main, "system_maintenance_2"),
        std::function<void(maintenance2_Form&)>([&](maintenance2_Form& f) {
            // Command3 opens a file dialog; the queued answer picks the master source, and the
            // chosen path appears in the text box.
            testing_support::answerfiledialog(source);
            f.Command3_Click();
            ASSERT_EQ(f.sysfiletext->text().toStdString(), source.string());
            // The question naming what the build removes, answered Yes.
            s.prompter.answer(platform::Answer::Yes);
            click(f, "Command6");
            EXPECT_EQ(s.app.db.stock_count, 4);
            // Three price files, the last holding 50 days: 250 days in files of 100.
            EXPECT_EQ(s.app.db.sys_header.last_price_file, 3);
            EXPECT_EQ(s.app.db.sys_header.last_file_days, 50);
            click(f, "Command4");
            EXPECT_EQ(s.app.db.index_count, 3);
            // The second Command3 choice is the calendar, taken from the ^DJI CSV's dates.
            testing_support::answerfiledialog(csvday / "^DJI.csv");
            f.Command3_Click();
            s.prompter.answer(platform::Answer::Yes);
            // Building the price files asks first; Yes lets it go ahead.
            click(f, "Command7");
            // After the build, the stock label is empty and the title is the window's plain
            // caption.
            EXPECT_TRUE(f.meigaralabel->text().isEmpty());
            EXPECT_EQ(f.windowTitle().toStdString(), kSystemMaintenanceCaption);
        }),
        &maintenance2_Form::Command12_Click);
    // Two questions: one before the system-file build and one before the price-file build.
    ASSERT_EQ(s.prompter.shown().size(), 2u) << testing::PrintToString(s.prompter.texts());
    EXPECT_EQ(s.prompter.shown()[0].style.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(s.prompter.shown()[1].style.buttons, platform::Buttons::YesNo) << "Ｖｅｍｏファイル作成 asks too";
    EXPECT_EQ(s.prompter.shown()[1].text,
        "Ｖｅｍｏファイル作成をすると、株価ファイルを全銘柄分作り直します。\r\n\r\n作成してもいいですか？")
        << "the new master's build removed every price file, and each stock has its CSV";
    // Exactly files 1 to 3 are made for 250 days.
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(fs::exists(program / "data" / store::pricefilename(n))) << n;
    EXPECT_FALSE(fs::exists(program / "data" / store::pricefilename(4)));

    ASSERT_TRUE(lists::openchart(s.app, "AA"));
    const store::StockSeries& chart = s.app.db.chart;
    // AA has a bar for every calendar day, including the 100 before its CSV begins.
    ASSERT_EQ(chart.daily_count, 250);
    const store::Bar& last = chart.daily_bars[static_cast<std::size_t>(chart.daily_count)];
    EXPECT_EQ(last.date, dates.back());
    EXPECT_EQ(last.close, platform::Currency(10 + 149 % 50));
    const store::Bar& first = chart.daily_bars[1];
    EXPECT_FALSE(first.hasdata()) << "AA's CSV begins with day 101";
}

// A refused input and a stop by 中止 are each said in one box titled with the task, and change no file.
TEST(DatabaseBuildWindow, ARefusalAndAStopAreSaidOnceAndChangeNothing)
{
    testing_support::Started s { registerwindows };
    const fs::path program = s.dir.path();
    const fs::path data = program / "data";
    const fs::path csvday = s.app.settings.bus.csvday_dir;
    fs::create_directories(csvday);
    const fs::path source = program / "sysdata" / "addind.txt";
    fs::create_directories(source.parent_path());
    // The source's second line has too few fields, so the system-file build is refused.
    platform::write_text_lines(source, { "20211231", "IBM,1,\"IBM\",\"C\",\"R\",10,1" });
    // A calendar of the data folder's days, and every stock's CSV file.
    std::vector<double> dates;
    const store::SysHeader& h = s.app.db.sys_header;
    for (int n = h.first_price_file; n <= h.last_price_file; ++n)
        for (int slot = 1; slot <= store::daysinfile(h, n); ++slot)
            dates.push_back(store::dayheaderdate(data / store::pricefilename(n), slot));
    for (const char* code : { "IBM", "KO", "^DJI" })
        platform::write_text_lines(csvday / (std::string(code) + ".csv"), csvrows(dates));
    // A snapshot of every file in the data folder, compared once the window closes.
    const auto before = maintenance_testing::folderbytes(data);

    testing_support::openmodal(testing_support::mainitem(s.main, "system_maintenance_2"),
        std::function<void(maintenance2_Form&)>([&](maintenance2_Form& f) {
            // Set directly, so no file dialog is opened.
            f.sysfiletext->setText(QString::fromStdString(source.string()));
            s.prompter.answer(platform::Answer::Yes);
            click(f, "Command6");
            f.sysfiletext->setText(QString::fromStdString((csvday / "^DJI.csv").string()));
            // Queued before the click, so the stop is clicked once the price-file build lets
            // events run.
            QTimer::singleShot(0, [&f] { f.stop_cmd[0]->click(); });
            click(f, "Command7");
            // After the stop, the build button is enabled again.
            EXPECT_TRUE(f.findChild<QPushButton*>("Command7")->isEnabled());
        }),
        &maintenance2_Form::Command12_Click);
    const std::vector<testing_support::ShownMessage>& shown = s.prompter.shown();
    // Three messages: the question, the refusal and the stop, each shown once.
    ASSERT_EQ(shown.size(), 3u) << testing::PrintToString(s.prompter.texts());
    EXPECT_EQ(shown[0].style.buttons, platform::Buttons::YesNo) << "the question before the build";
    EXPECT_NE(shown[1].text.find("2行目の項目が8つに足りません"), std::string::npos) << shown[1].text;
    // Each message's title names its own task.
    EXPECT_EQ(shown[1].title, "ポルカナ（メンテナンス：システムファイル作成）");
    EXPECT_EQ(shown[2].text, "Ｖｅｍｏファイル作成を中止しました。ファイルは変更していません。");
    EXPECT_EQ(shown[2].title, "ポルカナ（メンテナンス：Ｖｅｍｏファイル作成）");
    // Neither the refused build nor the stopped one changes any file.
    EXPECT_EQ(
        maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(data)), std::vector<std::string> {});
}

} // namespace db_build_form_test
