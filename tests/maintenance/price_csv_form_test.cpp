// コンバート and ファイルで一括修正 of the user-maintenance window opened from the real main window's menu ユーザ保守.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "maintenance/maintenance_form.h"
#include "maintenance/price_csv.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace price_csv_form_test {

namespace fs = std::filesystem;
using testing_support::Started;

namespace {

// Registers the maintenance form with the window registry; it is the only window this test's
// application has to open from its menu.
void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenanceform(app, windows);
}

// Each test builds one fixture. The application starts with the registration above, open() runs
// the test's steps inside the form, and the path helpers find what the export left under the
// folder's data directory.
struct CsvWindow {
    Started s { registerwindows };
    // The steps receive the form opened from the menu item "user_maintenance_1", with
    // Command12_Click passed as its handler. Every check that needs the live form belongs inside
    // the steps.
    void open(const std::function<void(maintenance_Form&)>& steps)
    {
        testing_support::openmodal(
            testing_support::mainitem(s.main, "user_maintenance_1"), steps, &maintenance_Form::Command12_Click);
    }
    fs::path data() const { return s.dir.path() / "data"; }
    // Uses the same pricecsvpath the export calls, for the daily period, so the tests never spell
    // the export's file names themselves.
    fs::path csv(const std::string& code) const
    {
        return maintenance::pricecsvpath(data(), code, maintenance::CsvPeriod::Daily);
    }
};

} // namespace

// Every stock, daily, the full format: a file per stock of the master (IBM, KO, ^DJI), the code field emptied.
TEST(PriceCsvWindow, AllStocksAreExportedAndTheCodeFieldEmptied)
{
    CsvWindow w;
    w.open([&](maintenance_Form& f) {
        // The tab at index 4 is selected before any button is used. Both buttons are expected to
        // be enabled there before anything runs.
        f.SSTab1->setCurrentIndex(4);
        EXPECT_TRUE(f.Command2->isEnabled());
        EXPECT_TRUE(f.kabu_file_change_Command->isEnabled());
        // The target "*fnallcode" exports each stock of the master. The focus-loss handler is
        // called by hand because setText moves no focus and raises no such event.
        f.Text1->setText("*fnallcode");
        f.fields().Text1_LostFocus();
        // Combo index 0 must give the daily period, since the files checked after the form closes
        // are the daily ones.
        f.csv_combo->setCurrentIndex(0);
        // No to the four-prices question picks the full format, whose ten-column caption with 前日比
        // is checked below.
        w.s.prompter.answer(platform::Answer::No);
        f.Command2->click();
        // The whole run asks one question and shows nothing after it, so a finished export ends
        // without a closing message.
        EXPECT_EQ(w.s.prompter.texts(), std::vector<std::string> { std::string(maintenance::kFourPricesQuestion) });
        // After a finished run the code field and Label3[0] are emptied and the title is the
        // form's own again. A stopped run, tested next, keeps the target instead.
        EXPECT_EQ(f.Text1->text().toStdString(), "");
        EXPECT_EQ(f.Label3[0]->text().toStdString(), "");
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス）");
        EXPECT_TRUE(f.Command2->isEnabled());
    });
    for (const char* code : { "IBM", "KO", "^DJI" }) {
        const std::vector<std::string> lines
            = platform::read_text_lines(w.csv(code)).value_or(std::vector<std::string> {});
        // Each file has two opening lines (code and name, then the caption) and one row per day
        // with data, so 402 lines are 400 rows.
        ASSERT_EQ(lines.size(), 402u) << code;
        EXPECT_EQ(lines[1], "年月日,始値,高値,安値,終値,前日比,出来高,１４日ＲＳＩ,２５日ＶＲ,２６日乖離") << code;
        // The last row has as many fields as the caption; the three formula columns count even
        // where a value is missing.
        EXPECT_EQ(store::splitfields(lines[401], ",").size(), 10u) << code;
    }
}

// 中止 pressed while the second stock is under way: the first file whole, no later file, and how far it got.
TEST(PriceCsvWindow, AStopMidwayKeepsTheFilesWritten)
{
    CsvWindow w;
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(4);
        f.Text1->setText("*fnallcode");
        // stop_cmd holds one stop button per panel, indexed by the Panel enum.
        QPushButton* stop = f.stop_cmd[static_cast<std::size_t>(maintenance_Form::Panel::Prices)];
        // The stop is clicked from the progress bar's valueChanged, and only once the stock label
        // shows the second code. So it falls while that stock is being exported, after the first
        // file is finished.
        QObject::connect(f.ProgressBar2, &QProgressBar::valueChanged, stop, [&f, stop] {
            if (f.meigaralabel2->text() == "KO")
                stop->click();
        });
        // Yes picks the four prices, so the first file's caption below has six columns.
        w.s.prompter.answer(platform::Answer::Yes);
        f.Command2->click();
        const std::vector<std::string> texts = w.s.prompter.texts();
        // The messages are the four-prices question, then the stop report with the count of
        // finished stocks and the last one finished.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1], "株価ＣＳＶ出力を中止しました。\n処理済み：1銘柄（最後：IBM）");
        EXPECT_EQ(f.Text1->text().toStdString(), "*fnallcode") << "a stopped run keeps the target";
    });
    const std::vector<std::string> ibm = platform::read_text_lines(w.csv("IBM")).value_or(std::vector<std::string> {});
    EXPECT_EQ(ibm.size(), 402u);
    EXPECT_EQ(ibm[1], "年月日,始値,高値,安値,終値,出来高");
    // Neither the stock under way at the stop nor the one after it leaves a file, not even a
    // partial one.
    EXPECT_FALSE(fs::exists(w.csv("KO")));
    EXPECT_FALSE(fs::exists(w.csv("^DJI")));
}

// ファイルで一括修正 with IBM's file: the day's record written; the reserve gesture answered No changes nothing.
TEST(PriceCsvWindow, AFileImportWritesTheDayAndTheGestureAsksFirst)
{
    CsvWindow w;
    // The import reads its file from the export folder, which does not exist until it is made
    // here. The file has the four-prices caption and one row.
    fs::create_directories(w.data() / "export");
    platform::write_text_lines(
        w.csv("IBM"), { "IBM,\"IBM\"", "年月日,始値,高値,安値,終値,出来高", "2020/01/08,1,2,0.5,1.5,7" });
    const fs::path file = w.data() / "vemo001.dat";
    // The price file as loaded. The expected result is this snapshot with one day rewritten, so a
    // change anywhere else fails the last check.
    std::string before = platform::read_file_bytes(file).value_or("");
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(4);
        f.Text1->setText("IBM");
        f.fields().Text1_LostFocus();
        f.kabu_file_change_Command->click();
        // An import with nothing to report shows no message and leaves the button usable.
        EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
        EXPECT_TRUE(f.kabu_file_change_Command->isEnabled());

        // Kept to prove that the reserve gesture, answered No, writes no byte of the price file.
        const std::string written = platform::read_file_bytes(file).value_or("");
        w.s.prompter.answer(platform::Answer::No);
        const Qt::KeyboardModifiers shift_ctrl = Qt::ShiftModifier | Qt::ControlModifier;
        // Left button with Shift and Ctrl, then right button with Shift alone: neither asks. Only
        // the right button with both modifiers brings up the reserve question.
        testing_support::mouse(f.kabu_file_change_Command, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton,
            Qt::LeftButton, shift_ctrl);
        testing_support::mouse(f.kabu_file_change_Command, QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton,
            Qt::RightButton, Qt::ShiftModifier);
        EXPECT_TRUE(w.s.prompter.texts().empty()) << "the left button, or Shift alone, does nothing";
        testing_support::mouse(f.kabu_file_change_Command, QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton,
            Qt::RightButton, shift_ctrl);
        ASSERT_EQ(w.s.prompter.texts().size(), 1u);
        EXPECT_EQ(w.s.prompter.texts()[0], maintenance::kReserveQuestion);
        EXPECT_EQ(platform::read_file_bytes(file).value_or(""), written);
    });
    // data_record is the stock's 1-based record in the price file. The record starts at (record -
    // 1) * kPriceRecordLength, and the row's day sits two day lengths into it; record 3, for
    // example, gives 2 * kPriceRecordLength + 2 * kPriceDayLength.
    const int record
        = w.s.app.db.stock_table[static_cast<std::size_t>(store::findstockrecord(w.s.app.db, "IBM"))].data_record;
    const std::size_t at
        = static_cast<std::size_t>(record - 1) * store::kPriceRecordLength + 2 * store::kPriceDayLength;
    // The row's prices and volume are encoded into the snapshot in place. The file after the run
    // must equal it byte for byte, so the import changed that day and nothing else.
    store::encodepriceday({ 0, platform::Currency(1), platform::Currency(2), platform::Currency::from_double(0.5),
                              platform::Currency::from_double(1.5), platform::Currency(7) },
        before.data() + at);
    EXPECT_EQ(platform::read_file_bytes(file).value_or(""), before);
}

} // namespace price_csv_form_test
