// The update-file list, the code list tools, the side lists and the conversions of the system-maintenance window,
// run from the real main window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "maintenance/build_testing.h"
#include "maintenance/code_lists.h"
#include "maintenance/conversions.h"
#include "maintenance/maintenance2_form.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "store/layouts.h"
#include "support/temp_dir.h"
#include "update/update_window.h"

namespace list_tools_form_test {

using testing_support::Started;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Registers the maintenance window that the system_maintenance_2 menu item opens, with the picker
// and calendar forms.
void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenance2form(app, windows);
    lists::registerpickerforms(app, windows);
    lists::registercalendarform(app, windows);
}

// Line edits take a QString, so test paths are passed through this.
QString qtext(const fs::path& path) { return QString::fromStdString(path.string()); }

// Each test builds a fresh started app over its own temporary folder, so files written by one test
// never reach another.
struct Window {
    // IBM is an entry of vemo.add.
    Started s { registerwindows, [](testing_support::StockBuilder& ibm) { ibm.added(); } };

    fs::path program() const { return s.dir.path(); }
    // The system folder is data/ under the program folder; updatefile.txt and the price lists go
    // one level deeper, in data/data.
    fs::path system() const { return s.dir.path() / "data"; }
    // Opens the maintenance form modally from the main menu and runs the steps while it is shown.
    void open(const std::function<void(maintenance2_Form&)>& steps)
    {
        testing_support::openmodal(
            testing_support::mainitem(s.main, "system_maintenance_2"), steps, &maintenance2_Form::Command12_Click);
    }
    // Parent folders are created first so nested inputs such as sysdata/ or optionc/ can be
    // written; returning the path lets a call sit inside setText.
    fs::path file(const fs::path& path, const Lines& lines) const
    {
        fs::create_directories(path.parent_path());
        platform::write_text_lines(path, lines);
        return path;
    }
    // A missing file reads as "<missing>", so it fails a comparison visibly.
    Lines read(const fs::path& path) const { return platform::read_text_lines(path).value_or(Lines { "<missing>" }); }
    // Looks a button up by its object name.
    static QPushButton* button(maintenance2_Form& f, const char* name) { return f.findChild<QPushButton*>(name); }
};

} // namespace

// システムファイル作成: UPDATEFILE..TXT作成 writes the list the price update's list mode reads; KＡBUCODE．ＤＡＴの修正
// drops the lines the error file names; a missing input says so and writes nothing.
TEST(ListToolsForm, TheSystemFileTabsTools)
{
    Window w;
    w.open([&](maintenance2_Form& f) {
        // Command21 writes updatefile.txt from the dates named in sysfiletext.
        QPushButton* list = Window::button(f, "Command21");
        ASSERT_TRUE(list->isEnabled());
        f.sysfiletext->setText(qtext(w.file(w.program() / "dates.txt", { "2024/01/05", "2024/01/08" })));
        list->click();
        const fs::path updatefile = w.system() / "data" / "updatefile.txt";
        // Each date becomes a K file named by the date without slashes, 2024/01/05 giving
        // K20240105.txt, in the same data/data folder.
        EXPECT_EQ(update::listfilepaths(updatefile),
            (std::vector<fs::path> { w.system() / "data" / "K20240105.txt", w.system() / "data" / "K20240108.txt" }));
        // Success shows no message.
        EXPECT_TRUE(w.s.prompter.texts().empty());

        // The input master sits in sysdata/, but the result is read from the system folder itself.
        w.file(w.system() / "sysdata" / "kabucode.dat", { "101,1,x,トヨタ*", "102,1,x,日産*" });
        f.sysfiletext->setText(qtext(w.file(w.program() / "KB0001.ERR", { "e,1,0101,トヨタ" })));
        Window::button(f, "Command19")->click();
        EXPECT_EQ(w.read(w.system() / "kabucode.dat"), Lines { "102,1,x,日産*" });

        // A missing input gives one message naming the file, leaves the earlier updatefile.txt
        // with its two paths and enables the button again.
        f.sysfiletext->setText(qtext(w.program() / "none.txt"));
        list->click();
        ASSERT_EQ(w.s.prompter.shown().size(), 1u);
        EXPECT_NE(w.s.prompter.texts()[0].find("none.txt"), std::string::npos);
        EXPECT_EQ(update::listfilepaths(updatefile).size(), 2u);
        EXPECT_TRUE(list->isEnabled());
    });
}

// システムファイル作成 asks first, naming what it removes: No (the default) leaves every file byte for byte; Yes
// builds the master and removes the old price, margin and intraday files with vemo.add.
TEST(ListToolsForm, TheSystemFileBuildAsksBeforeItRemovesAnything)
{
    Window w;
    // csvday_dir is given with a trailing slash, and the ^DJI price csv below is written into it.
    const fs::path csv = w.program() / "csv";
    w.s.app.settings.bus.csvday_dir = csv.string() + "/";
    std::vector<std::string> calendar { "^DJI,3", "年月日,始値,高値,安値,終値,出来高" };
    for (int d = 1; d <= 30; ++d)
        calendar.push_back("2020/02/" + std::string(d < 10 ? "0" : "") + std::to_string(d) + ",1,1,1,1,1");
    w.file(csv / "^DJI.csv", calendar);
    // The source holds a date line and two stock lines; after Yes the master is expected to hold 3
    // stocks against the 4 before.
    const fs::path source = w.file(w.program() / "sysdata" / "addind.txt",
        { "20200106", "MSFT,1,\"MICROSOFT\",\"C\",\"R\",10,1,0", "AA,1,\"ALCOA\",\"C\",\"R\",10,1,0" });
    // A margin file of the old master's records (the start-up removed the builder's, which held no week).
    testing_support::write_bytes(w.system() / "vemos001.dat", std::string(4 * store::kMarginRecordLength, '\x01'));
    // The intraday file must exist here so that its removal after Yes proves something.
    ASSERT_TRUE(fs::exists(w.system() / "vemot001.dat")) << "the start-up made the intraday files";
    w.open([&](maintenance2_Form& f) {
        f.sysfiletext->setText(qtext(source));
        // Snapshot of every file under the program folder, compared after No.
        const auto before = maintenance_testing::folderbytes(w.program());
        w.s.prompter.answer(platform::Answer::No);
        f.Command6_Click();
        ASSERT_EQ(w.s.prompter.shown().size(), 1u);
        const testing_support::ShownMessage asked = w.s.prompter.shown()[0];
        EXPECT_EQ(asked.title, "ポルカナ");
        EXPECT_EQ(asked.style.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(asked.style.icon, platform::Icon::Question);
        EXPECT_EQ(asked.style.default_button, 2);
        // Each removed group must be named in the question with its file count, for example the
        // four price files vemo001.dat to vemo004.dat.
        for (const char* named : { "銘柄マスター（vemo.sys）を作り直し", "追加銘柄ファイル：vemo.add（1ファイル）",
                 "株価ファイル：vemo001.dat～vemo004.dat（4ファイル）", "信用残ファイル：vemos001.dat（1ファイル）",
                 "日中足ファイル：vemot001.adm～" })
            EXPECT_NE(asked.text.find(named), std::string::npos) << named << " in " << asked.text;
        EXPECT_TRUE(maintenance_testing::folderbytes(w.program()) == before) << "No changes nothing";
        // The loaded master also stays at its 4 stocks.
        EXPECT_EQ(w.s.app.db.stock_count, 4);

        w.s.prompter.clear();
        w.s.prompter.answer(platform::Answer::Yes);
        // Yes shows the same question once more and then rebuilds with no other message.
        f.Command6_Click();
        ASSERT_EQ(w.s.prompter.shown().size(), 1u) << testing::PrintToString(w.s.prompter.texts());
        EXPECT_EQ(w.s.prompter.shown()[0].text, asked.text);
        EXPECT_EQ(w.s.app.db.stock_count, 3) << "the new master is loaded";
        // vemo.add and the price, margin and intraday files are gone afterwards, while vemo.del is
        // present.
        for (const char* gone :
            { "vemo.add", "vemo001.dat", "vemo004.dat", "vemos001.dat", "vemot001.dat", "vemot001.adm" })
            EXPECT_FALSE(fs::exists(w.system() / gone)) << gone;
        EXPECT_TRUE(fs::exists(w.system() / "vemo.del"));
    });
}

// ツール２: vemo.add印刷 twice gives its lines twice; ｈａｈａｈａ＋ from sysfiletext2; Command15 on a column line of
// 18 fields writes the title and says "株価フォーマットが違います。".
TEST(ListToolsForm, TheSecondToolTabsSideLists)
{
    Window w;
    w.open([&](maintenance2_Form& f) {
        // Two clicks give the IBM line twice, so the file is added to, not rewritten.
        Window::button(f, "Command28")->click();
        Window::button(f, "Command28")->click();
        EXPECT_EQ(w.read(w.program() / "追加銘柄.txt"), (Lines { "IBM,IBM", "IBM,IBM" }));

        // Stockdat.txt lists IBM; from in.txt only the line whose code matches it exactly is left
        // out, so lowercase ibm is kept.
        w.file(w.program() / "Stockdat.txt", { "IBM" });
        f.sysfiletext2->setText(qtext(w.file(w.program() / "in.txt", { "IBM,1", "ibm,2" })));
        Window::button(f, "Command30")->click();
        EXPECT_EQ(w.read(w.program() / "NonStockdat.txt"), Lines { "ibm,2" });

        // Of two lines with the same code A and market 3, only the second is written.
        w.file(w.program() / "vemodata2.csv", { "A,3,a", "A,3,b" });
        Window::button(f, "Command29")->click();
        EXPECT_EQ(w.read(w.program() / "その他市場二重銘柄.txt"), Lines { "A,3,b" });
        EXPECT_TRUE(w.s.prompter.texts().empty());

        // A title line and a column line of 18 fields: the output holds the title only, and a
        // critical message follows.
        w.file(w.program() / "html" / "stockhtm.txt", { "題", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18" });
        Window::button(f, "Command15")->click();
        EXPECT_EQ(w.read(w.program() / "html" / "vemosysind.txt"), Lines { "題" });
        ASSERT_EQ(w.s.prompter.shown().size(), 1u);
        EXPECT_EQ(w.s.prompter.shown()[0].text, maintenance::kStockListFormatText);
        EXPECT_EQ(w.s.prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(w.s.prompter.shown()[0].style.icon, platform::Icon::Critical);
    });
}

// ツール: option 1 on a file in optionc/ converts both sibling files into optionall/; on the bare folder it says one
// message and writes nothing; option 3 with another list name says which lists it takes.
TEST(ListToolsForm, TheConversionOptions)
{
    Window w;
    // Sibling files of the same name in optionc/ and optionp/; option 1 reads both.
    w.file(w.program() / "optionc" / "a.txt", { "240315", "コ", "3月", "10" });
    w.file(w.program() / "optionp" / "a.txt", { "240315", "プ", "3月", "20" });
    w.open([&](maintenance2_Form& f) {
        // Option 1 is checked and the button enabled when the form opens.
        EXPECT_TRUE(f.transopt[1]->isChecked());
        EXPECT_TRUE(f.transcmd->isEnabled());
        // With transtxt empty there is one message, titled with the product title, and no
        // optionall/ folder.
        f.transcmd->click();
        ASSERT_EQ(w.s.prompter.shown().size(), 1u);
        EXPECT_EQ(w.s.prompter.shown()[0].title, platform::kProductTitle);
        EXPECT_FALSE(fs::exists(w.program() / "optionall"));

        w.s.prompter.clear();
        // Pointing at the optionc/ file: the six-digit date 240315 becomes 20240315 and 3月 becomes
        // 202403; the optionc value 10 gets 0 in the third field and the optionp value 20 gets 1.
        f.transtxt->setText(qtext(w.program() / "optionc" / "a.txt"));
        f.transcmd->click();
        EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
        EXPECT_EQ(w.read(w.program() / "optionall" / "O20240315.txt"),
            (Lines { "20240315,202403,0,10", "20240315,202403,1,20" }));
        // After the run the window title is the maintenance caption again and transcmd is enabled.
        EXPECT_EQ(f.windowTitle().toStdString(), kSystemMaintenanceCaption);
        EXPECT_TRUE(f.transcmd->isEnabled());

        // Option 3 with a list file holding one date line gets a single exclamation message,
        // kKabukatuListText.
        f.transopt[3]->click();
        f.transtxt->setText(qtext(w.file(w.program() / "html" / "list.txt", { "20240105" })));
        f.transcmd->click();
        ASSERT_EQ(w.s.prompter.texts(), Lines { std::string(maintenance::kKabukatuListText) });
        EXPECT_EQ(w.s.prompter.shown()[0].style.icon, platform::Icon::Exclamation);
    });
}

} // namespace list_tools_form_test
