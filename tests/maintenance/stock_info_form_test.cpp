// The stock-information corrections through the real main window: ユーザ保守's tab 銘柄情報修正 (the one-stock edit,
// the asked stock name, the bulk correction and the list files) and システム保守's システムファイル修正 and ＯＫ.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "lists/meigaraselect2_form.h"
#include "maintenance/list_files.h"
#include "maintenance/maintenance2_form.h"
#include "maintenance/maintenance_form.h"
#include "platform/files.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace stock_info_form_test {

using testing_support::Started;
namespace fs = std::filesystem;

namespace {

// Drives the real main window through its two maintenance windows and checks the stock data
// afterwards. Program starts the application with the maintenance, picker and calendar windows
// registered. user and system open their window from a main-menu item and run a test's steps while
// it is open. The checks then compare two names: the one the name lookup returns (company) and the
// one in the master record (stock).
constexpr std::string_view kFormDay = "20240116"; // the fixed clock's local date

// Handed to Started so that every window the steps can open is registered before the main window
// runs: both maintenance windows, the stock pickers and the calendar.
void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenanceform(app, windows);
    maintenance::registermaintenance2form(app, windows);
    lists::registerpickerforms(app, windows);
    lists::registercalendarform(app, windows);
}

// Sends a left press and release at (2,2) straight to the widget, so a QLabel can be clicked even
// though it has no click() slot; the release reports no buttons still held.
void click(QWidget* widget)
{
    const QPointF at(2, 2);
    QMouseEvent press(
        QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent up(
        QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

struct Program {
    Started s { registerwindows };
    void user(const std::function<void(maintenance_Form&)>& steps)
    {
        // Opens the window from the main item user_maintenance_1 and runs the steps inside it;
        // Command12_Click is handed to openmodal along with them.
        testing_support::openmodal(
            testing_support::mainitem(s.main, "user_maintenance_1"), steps, &maintenance_Form::Command12_Click);
    }
    void system(const std::function<void(maintenance2_Form&)>& steps)
    {
        testing_support::openmodal(
            testing_support::mainitem(s.main, "system_maintenance_2"), steps, &maintenance2_Form::Command12_Click);
    }
    // findstockrecord's index is cast to size_t and read with at(), so a code that is not found
    // throws std::out_of_range instead of reading past the table.
    const store::StockRec& stock(const std::string& code) const
    {
        return s.app.db.stock_table.at(static_cast<std::size_t>(store::findstockrecord(s.app.db, code)));
    }
    std::string company(const std::string& code) const
    {
        // lookupstockname takes the code by non-const reference, so a copy is passed; the result
        // is compared after trimming trailing blanks.
        std::string c = code, name, reading;
        store::lookupstockname(s.app.db, c, name, reading);
        return store::trimtrailblanks(name);
    }
};

} // namespace

// ユーザ保守: a code looked up, 登記社名 changed and ＯＫ: the index and the master take it and the fields empty; three
// clicks on 登記社名： ask for the stock name; 情報出力 writes the 19 files.
TEST(StockInfoWindow, TheOneStockEditAndTheListFilesOfTheUserWindow)
{
    Program p;
    p.user([&](maintenance_Form& f) {
        // Index 5 is the 銘柄情報修正 tab, where Command9 is the ＯＫ button.
        f.SSTab1->setCurrentIndex(5);
        EXPECT_TRUE(f.Command9->isEnabled());
        f.Text3->setText("ko");
        // setText does not move focus, so the lost-focus handler is called directly; it looks the
        // code up and shows the current name "COCA" in Label11.
        f.fields().Text3_LostFocus();
        EXPECT_EQ(f.Label11->text().toStdString(), "COCA");
        f.Text5->setText("COKE NEW");
        f.Command9->click();
        EXPECT_TRUE(p.s.prompter.texts().empty()) << testing::PrintToString(p.s.prompter.texts());
        EXPECT_TRUE(f.Text3->text().isEmpty());
        EXPECT_EQ(f.gyousyucombo->currentIndex(), -1);
        EXPECT_TRUE(f.Command9->isEnabled());
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス）");

        // Three clicks on Label13 make the next ＯＫ ask for the stock name, proposing the code;
        // after that edit the count is back to 0.
        for (int i = 0; i < 3; ++i)
            click(f.Label13);
        EXPECT_EQ(f.label13clicks(), 3);
        f.Text3->setText("IBM");
        f.fields().Text3_LostFocus();
        p.s.prompter.type(std::string("BIGBLUE"));
        f.Command9->click();
        ASSERT_EQ(p.s.prompter.prompts().size(), 1u);
        EXPECT_EQ(p.s.prompter.proposals()[0], "IBM");
        EXPECT_EQ(f.label13clicks(), 0);

        // The fields were emptied by the edit before, so this ＯＫ only reports the missing data.
        f.Command9->click();
        EXPECT_EQ(p.s.prompter.texts(), std::vector<std::string> { "必要なデータが設定されていません。" });

        f.Command7->click();
    });
    // The lookup name became "COKE" from "COKE NEW", while the master's KO name stays "COCA" and
    // IBM's master name takes the typed "BIGBLUE".
    EXPECT_EQ(p.company("KO"), "COKE");
    EXPECT_EQ(store::trimtrailblanks(p.stock("KO").name), "COCA");
    EXPECT_EQ(store::trimtrailblanks(p.stock("IBM").name), "BIGBLUE");
    EXPECT_FALSE(fs::exists(p.s.dir.path() / ("a" + std::string(kFormDay) + ".txt"))) << "ユーザ保守 keeps no log";
    for (const maintenance::ListFile& l : maintenance::kListFiles)
        EXPECT_TRUE(fs::exists(p.s.dir.path() / "patrol" / std::string(l.file))) << l.file;
    EXPECT_EQ(platform::read_text_lines(p.s.dir.path() / "patrol" / "全銘柄.txt")
                  .value_or(std::vector<std::string> {})
                  .size(),
        5u);
}

// ユーザ保守's 一括修正 applies the file chosen by 検索...; a bad file is said once and changes nothing.
TEST(StockInfoWindow, TheBulkCorrectionOfTheUserWindow)
{
    Program p;
    const fs::path file = p.s.dir.path() / "info.txt";
    // The IBM line has the eight fields and ZZZ has too few; only the unknown ZZZ is reported, and
    // the final checks show that the IBM line was applied.
    platform::write_text_lines(file, { "20240116", "IBM,1,\"BLUE\",\"BLUE CO\",\"ブルー\",90,2,0", "ZZZ,1" });
    p.user([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(5);
        testing_support::answerfiledialog(file);
        f.Command4->click();
        EXPECT_EQ(f.sysfiletext->text().toStdString(), file.string());
        f.Command8->click();
        EXPECT_EQ(p.s.prompter.texts(), std::vector<std::string> { "銘柄コード：ZZZが見つかりません。" });
        p.s.prompter.clear();
        // A seven-field file is refused with a single message, and Command8 stays enabled
        // afterwards.
        platform::write_text_lines(file, { "IBM,1,\"X\",\"X\",\"X\",90,2" });
        f.Command8->click();
        ASSERT_EQ(p.s.prompter.texts().size(), 1u);
        EXPECT_NE(p.s.prompter.texts()[0].find("1行目の項目が8つに足りません"), std::string::npos);
        EXPECT_TRUE(f.Command8->isEnabled());
    });
    EXPECT_EQ(p.company("IBM"), "BLUE CO");
    EXPECT_EQ(p.stock("IBM").industry, 90);
    EXPECT_EQ(p.stock("IBM").kind, 2);
}

// システム保守: システムファイル修正 corrects the master alone; ＯＫ of 銘柄情報修正 edits one stock and logs its line.
TEST(StockInfoWindow, TheSystemWindowCorrectsTheMasterAndLogsTheEdit)
{
    Program p;
    const fs::path file = p.s.dir.path() / "sys.txt";
    // The eighth field, 9, becomes IBM's rank in the master.
    platform::write_text_lines(file, { "IBM,2,\"SYS\",\"SYS CO\",\"シス\",60,3,9" });
    p.system([&](maintenance2_Form& f) {
        f.sysfiletext->setText(QString::fromStdString(file.string()));
        // Command5 is found by its object name.
        f.findChild<QPushButton*>("Command5")->click();
        EXPECT_TRUE(p.s.prompter.texts().empty()) << testing::PrintToString(p.s.prompter.texts());
        f.SSTab1->setCurrentIndex(2);
        f.Text3->setText("KO");
        f.fields().Text3_LostFocus();
        // The name holds a full-width blank; the lookup name drops it ("COKEBOTTLING"), while the
        // log line keeps the text as typed.
        f.Text5->setText("COKE　BOTTLING");
        f.Command9->click();
        EXPECT_TRUE(p.s.prompter.texts().empty()) << testing::PrintToString(p.s.prompter.texts());
        EXPECT_TRUE(f.Text3->text().isEmpty());
        EXPECT_TRUE(f.Command9->isEnabled());
    });
    EXPECT_EQ(p.stock("IBM").rank, 9);
    EXPECT_EQ(store::trimtrailblanks(p.stock("IBM").name), "SYS");
    EXPECT_EQ(p.company("IBM"), "IBM CORP") << "the master correction leaves the index";
    EXPECT_EQ(p.company("KO"), "COKEBOTTLING");
    // The system window writes its edit to a<day>.txt in the program folder, unlike the user
    // window.
    EXPECT_EQ(platform::read_text_lines(p.s.dir.path() / ("a" + std::string(kFormDay) + ".txt")),
        (std::vector<std::string> { "KO,1,\"COCA\",\"COKE　BOTTLING\",\"COCA\",10,1,0" }));
}

} // namespace stock_info_form_test
