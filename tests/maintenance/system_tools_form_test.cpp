// The tools of the system-maintenance window that repair prices and make margin, intraday and update files, run
// through the real main window: Ｖｅｍｏファイル修正 from a stock CSV (the chart stock kept and shown with its new
// prices), 日中足ファイル作成, 信用データファイル作成, 最後を削除 and 今日の日足.
#include <gtest/gtest.h>

#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>

#include "chart/main_window_app.h"
#include "maintenance/build_testing.h"
#include "maintenance/maintenance2_form.h"
#include "platform/recordfile.h"
#include "store/intraday_files.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/price_files.h"
#include "store/text_helpers.h"

namespace system_tools_form_test {

using maintenance_testing::changedfiles;
using maintenance_testing::folderbytes;
namespace fs = std::filesystem;
using platform::Currency;

namespace {

void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenance2form(app, windows);
}

void click(maintenance2_Form& f, const char* name)
{
    auto* b = f.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
    EXPECT_TRUE(b->isEnabled()) << name << " is on again after its run";
}

void withwindow(testing_support::Started& s, const std::function<void(maintenance2_Form&)>& work)
{
    testing_support::openmodal(testing_support::mainitem(s.main, "system_maintenance_2"),
        std::function<void(maintenance2_Form&)>(work), &maintenance2_Form::Command12_Click);
}

// The stored date of day d (1..400) of the started folder: 100 days a file from file 1.
double storeddate(const fs::path& data, int d)
{
    return store::dayheaderdate(data / store::pricefilename((d - 1) / 100 + 1), (d - 1) % 100 + 1);
}

// Counts the times a widget is shown, so that a test can tell which tab's run display a tool used.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent)
            ++shown;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// IBM.csv in sysfiletext rewrites IBM's stored days of its rows; the chart stock stays IBM and shows the new close;
// the row of a day not stored is named once; "ibm.csv" names the code as not found and changes nothing.
TEST(SystemToolsWindow, PriceRepairRewritesTheStockAndReloadsTheChart)
{
    testing_support::Started s { registerwindows };
    const fs::path data = s.dir.path() / "data";
    const fs::path sysdata = s.dir.path() / "sysdata";
    fs::create_directories(sysdata);
    const int chart_stock = s.app.db.cur_slot.index;
    ASSERT_EQ(store::removeblanks(s.app.db.cur_slot.code), "IBM");
    platform::write_text_lines(sysdata / "IBM.csv",
        { "年月日,始値,高値,安値,終値,出来高", platform::formatdate(storeddate(data, 399)) + ",55,56,54,55.5,777",
            "2030/01/07,1,1,1,1,1", platform::formatdate(storeddate(data, 400)) + ",65,66,64,65.25,888" });
    platform::write_text_lines(sysdata / "ibm.csv", { platform::formatdate(storeddate(data, 400)) + ",1,1,1,1,1" });
    fs::path lower_only = sysdata / "lower";
    fs::create_directories(lower_only);
    fs::copy_file(sysdata / "ibm.csv", lower_only / "ibm.csv");

    const auto before = folderbytes(data);
    withwindow(s, [&](maintenance2_Form& f) {
        f.sysfiletext->setText(QString::fromStdString((lower_only / "ibm.csv").string()));
        click(f, "Command10");
        EXPECT_EQ(changedfiles(before, folderbytes(data)), std::vector<std::string> {});
        f.sysfiletext->setText(QString::fromStdString((sysdata / "IBM.csv").string()));
        click(f, "Command10");
    });
    EXPECT_EQ(changedfiles(before, folderbytes(data)), std::vector<std::string> { "vemo004.dat" });
    const std::vector<testing_support::ShownMessage>& shown = s.prompter.shown();
    ASSERT_EQ(shown.size(), 2u) << testing::PrintToString(s.prompter.texts());
    EXPECT_EQ(shown[0].text, "銘柄コード：ibmが見つかりません。");
    EXPECT_NE(shown[1].text.find("2030/01/07"), std::string::npos) << shown[1].text;
    EXPECT_EQ(shown[1].title, "ポルカナ（メンテナンス：Ｖｅｍｏファイル修正）");

    const store::Database& db = s.app.db;
    EXPECT_EQ(db.cur_slot.index, chart_stock) << "the chart stock stays";
    const store::Bar& last = db.chart.daily_bars[static_cast<std::size_t>(db.chart.daily_count)];
    EXPECT_EQ(last.close, Currency::from_double(65.25)) << "the repaired chart stock is loaded again";
    EXPECT_EQ(last.volume, Currency(888));
    EXPECT_EQ(
        db.chart.daily_bars[static_cast<std::size_t>(db.chart.daily_count - 1)].close, Currency::from_double(55.5));
}

// Ｖｅｍｏファイル作成 and 信用データファイル作成 ask first, naming the files they replace, the stocks without a CSV
// and the stocks whose CSV holds fewer days or weeks than the database: いいえ (the default) leaves every file byte
// for byte.
TEST(SystemToolsWindow, TheBuildsAskFirstAndNoChangesNothing)
{
    testing_support::Started s { registerwindows };
    const fs::path program = s.dir.path();
    const fs::path data = program / "data";
    const fs::path sysdata = program / "sysdata";
    const fs::path csvday = s.app.settings.bus.csvday_dir;
    fs::create_directories(sysdata);
    fs::create_directories(csvday);
    fs::create_directories(data / "credit");
    std::vector<double> dates;
    const store::SysHeader& h = s.app.db.sys_header;
    for (int n = h.first_price_file; n <= h.last_price_file; ++n)
        for (int slot = 1; slot <= store::daysinfile(h, n); ++slot)
            dates.push_back(store::dayheaderdate(data / store::pricefilename(n), slot));
    platform::write_text_lines(csvday / "^DJI.csv", maintenance_testing::csvrows(dates));
    // IBM's CSV holds its last 30 days only; KO has none.
    platform::write_text_lines(
        csvday / "IBM.csv", maintenance_testing::csvrows(std::vector<double>(dates.end() - 30, dates.end())));
    // A margin week of the database for IBM, which a CSV without rows would lose.
    platform::write_text_lines(sysdata / "dates.txt", { "日付", "2024/01/05", "2024/01/12" });
    s.prompter.answer(platform::Answer::Yes);
    withwindow(s, [&](maintenance2_Form& f) {
        platform::write_text_lines(data / "credit" / "IBM.csv", { "2024/01/05,1,2", "2024/01/12,3,4" });
        f.sysfiletext->setText(QString::fromStdString((sysdata / "dates.txt").string()));
        click(f, "Command13");
    });
    platform::write_text_lines(data / "credit" / "IBM.csv", { "年月日,売り残,買い残", "2024/01/12,3,4", "合計" });
    s.prompter.clear();
    const auto before = folderbytes(program);

    withwindow(s, [&](maintenance2_Form& f) {
        f.sysfiletext->setText(QString::fromStdString((csvday / "^DJI.csv").string()));
        s.prompter.answer(platform::Answer::No);
        click(f, "Command7");
        f.sysfiletext->setText(QString::fromStdString((sysdata / "dates.txt").string()));
        s.prompter.answer(platform::Answer::No);
        click(f, "Command13");
    });
    EXPECT_EQ(changedfiles(before, folderbytes(program)), std::vector<std::string> {});
    const std::vector<testing_support::ShownMessage>& shown = s.prompter.shown();
    ASSERT_EQ(shown.size(), 2u) << testing::PrintToString(s.prompter.texts());
    for (const testing_support::ShownMessage& asked : shown) {
        EXPECT_EQ(asked.title, "ポルカナ");
        EXPECT_EQ(asked.style.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(asked.style.icon, platform::Icon::Question);
        EXPECT_EQ(asked.style.default_button, 2);
    }
    for (const char* named : { "作り直す株価ファイル：vemo001.dat～vemo004.dat（4ファイル）",
             "ＣＳＶファイルがないため、株価が空になる銘柄（1銘柄）：KO", "より少ない銘柄（1銘柄）：IBM（",
             "日→30日）" })
        EXPECT_NE(shown[0].text.find(named), std::string::npos) << named << " in " << shown[0].text;
    for (const char* named : { "信用データファイル作成をすると、信用データファイルを全銘柄分作り直します。",
             "作り直す信用データファイル：vemos001.dat（1ファイル）", "ＣＳＶファイルがないため、信用残が空になる銘柄",
             "ＣＳＶファイルの週数がデータベースより少ない銘柄（1銘柄）：IBM（2週→0週）" })
        EXPECT_NE(shown[1].text.find(named), std::string::npos) << named << " in " << shown[1].text;
}

// 日中足ファイル作成 does nothing while every file is there, makes only a missing one, dated by its stored day, and
// with more files than stored days dates the oldest 0.
TEST(SystemToolsWindow, IntradayFilesMakesOnlyTheMissingOnes)
{
    testing_support::Started s { registerwindows };
    const fs::path data = s.dir.path() / "data";
    ASSERT_EQ(s.app.registry_values.DaytimeFilecount, 3);
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(fs::exists(data / store::intradayfilename(n, ".dat"))) << n;
    // Stored bars in file 1, which no run may wipe.
    testing_support::write_bytes(data / store::intradayfilename(1, ".dat"), "stored bars");
    const auto before = folderbytes(data);
    fs::remove(data / store::intradayfilename(2, ".dat"));

    withwindow(s, [&](maintenance2_Form& f) {
        click(f, "Command33");
        EXPECT_EQ(changedfiles(before, folderbytes(data)), std::vector<std::string> {})
            << "file 2 is made again, no other changes";
        click(f, "Command33");
        EXPECT_EQ(changedfiles(before, folderbytes(data)), std::vector<std::string> {});
    });
    EXPECT_EQ(testing_support::read_bytes(data / store::intradayfilename(2, ".dat")).substr(0, 8),
        store::gridrecord(storeddate(data, 399)).bytes().substr(0, 8));

    // Four more files than stored days: the three oldest get date 0, file 4 the first stored day.
    for (int n = 1; n <= 3; ++n)
        fs::remove(data / store::intradayfilename(n, ".dat"));
    s.app.registry_values.DaytimeFilecount = 403;
    withwindow(s, [&](maintenance2_Form& f) { click(f, "Command33"); });
    const auto grid
        = [&](int n) { return testing_support::read_bytes(data / store::intradayfilename(n, ".dat")).substr(0, 3200); };
    EXPECT_EQ(grid(1), store::gridrecord(0).bytes());
    EXPECT_EQ(grid(3), store::gridrecord(0).bytes());
    EXPECT_EQ(grid(4), store::gridrecord(storeddate(data, 1)).bytes());
    EXPECT_EQ(grid(403), store::gridrecord(storeddate(data, 400)).bytes());
    EXPECT_EQ(s.prompter.texts(), std::vector<std::string> {});
}

// 信用データファイル作成 from the date file in sysfiletext, 最後を削除 from the list in sysfiletext2, and 今日の日足:
// the margin files and vemo.sys's header, the report of the stocks passed over shown once, the cut CSV, and
// yahoo/CheckTodayData.txt under the program folder.
TEST(SystemToolsWindow, MarginFilesLastLineCutAndNewestDay)
{
    testing_support::Started s { registerwindows };
    const fs::path program = s.dir.path();
    const fs::path data = program / "data";
    const fs::path sysdata = program / "sysdata";
    fs::create_directories(sysdata);
    fs::create_directories(data / "credit");
    platform::write_text_lines(sysdata / "dates.txt", { "日付", "2024/01/05", "2024/01/12", "20240119" });
    platform::write_text_lines(
        data / "credit" / "KO.csv", { "年月日,売り残,買い残", "2024/01/12,300,400", "2024/01/19,500,600", "合計" });
    platform::write_text_lines(data / "credit" / "IBM.csv", { "2024/01/05,1,2" });
    platform::write_text_lines(sysdata / "list.txt", { "20240119", "KO,1,\"COCA\"" });

    withwindow(s, [&](maintenance2_Form& f) {
        f.sysfiletext->setText(QString::fromStdString((sysdata / "dates.txt").string()));
        s.prompter.answer(platform::Answer::Yes).answer(platform::Answer::Yes);
        click(f, "Command13");
        f.sysfiletext2->setText(QString::fromStdString((sysdata / "list.txt").string()));
        // 最後を削除 and 今日の日足 sit on ツール２ and show their runs there, not on システムファイル作成.
        auto* system_files_bar = new ShowCounter(f.ProgressBar1);
        auto* tools2_bar = new ShowCounter(f.ProgressBar2);
        // The cut runs under a caption of its own and leaves the product's name as the caption.
        std::vector<std::string> captions; // the caption at each stock the cut shows
        QObject::connect(f.ProgressBar2, &QProgressBar::valueChanged, &f, [&](int value) {
            if (value > 0 && !f.meigaralabel2->text().isEmpty())
                captions.push_back(f.windowTitle().toStdString());
        });
        click(f, "Command25");
        EXPECT_EQ(tools2_bar->shown, 1);
        EXPECT_FALSE(captions.empty());
        EXPECT_EQ(captions, std::vector<std::string>(captions.size(), "ポルカナ（ＣＳＶデータの最後を削除）"));
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ");
        f.sysfiletext->setText(QString::fromStdString((sysdata / "dates.txt").string()));
        click(f, "Command13");
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス２）")
            << "the build puts the window's own back";
        EXPECT_EQ(system_files_bar->shown, 2) << "信用データファイル作成 runs on its own tab: the survey for its "
                                                 "question, then the build";
        EXPECT_EQ(tools2_bar->shown, 1);
        click(f, "Command38");
        EXPECT_EQ(tools2_bar->shown, 2);
        EXPECT_EQ(system_files_bar->shown, 2);
    });
    const store::SysHeader h = store::diskheader(data);
    EXPECT_EQ(h.first_margin_file, 1);
    EXPECT_EQ(h.last_margin_file, 1);
    EXPECT_EQ(s.app.db.sys_header.last_margin_file, 1);
    platform::RecordFile margins(
        data / store::marginfilename(1), store::kMarginRecordLength, platform::RecordFile::Mode::Read);
    EXPECT_EQ(margins.read(1).f64(32), platform::makedate(2024, 1, 19));
    const platform::Record ko = margins.read(static_cast<std::uint64_t>(
        s.app.db.stock_table[static_cast<std::size_t>(store::findstockrecord(s.app.db, "KO"))].data_record));
    EXPECT_EQ(ko.cy(16), Currency(300));
    EXPECT_EQ(ko.cy(40), Currency(600));

    const std::vector<testing_support::ShownMessage>& shown = s.prompter.shown();
    ASSERT_EQ(shown.size(), 4u) << testing::PrintToString(s.prompter.texts());
    EXPECT_EQ(shown[0].style.buttons, platform::Buttons::YesNo) << "each build asks first";
    EXPECT_EQ(shown[2].style.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(shown[1].title, "ポルカナ（メンテナンス：信用データファイル作成）");
    EXPECT_NE(shown[1].text.find("^DJI"), std::string::npos) << shown[1].text;
    EXPECT_NE(shown[1].text.find("KO.csv：2行目から3行目の2行は、後の4行目（「合計」）"), std::string::npos)
        << "KO's total line is named" << shown[1].text;
    EXPECT_EQ(shown[3].title, shown[1].title) << "the second build names ^DJI again; the cut says nothing";
    EXPECT_EQ(shown[3].text.find("KO.csv"), std::string::npos) << "after the cut KO's rows are used" << shown[3].text;

    const std::optional<std::vector<std::string>> today
        = platform::read_text_lines(program / "yahoo" / "CheckTodayData.txt");
    ASSERT_TRUE(today.has_value());
    ASSERT_EQ(today->size(), 4u);
    EXPECT_EQ(today->front(), platform::formatdate8(storeddate(data, 400)));
}

} // namespace system_tools_form_test
