// The lending-stock tools through the real main window: システム保守's 貸借銘柄情報の修正 and 東証大証貸借銘柄.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "lists/meigaraselect2_form.h"
#include "maintenance/maintenance2_form.h"
#include "platform/files.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace lending_flags_form_test {

using testing_support::Started;
namespace fs = std::filesystem;

namespace {

// Names the day's a-file and d-file that marking writes into the start folder, and is the date
// line each file begins with.
constexpr std::string_view kLendingFormDay = "20240116"; // the fixed clock's local date

// Passed to Started so that the main window built for the test has the maintenance form and the
// picker and calendar forms registered.
void registerlendingwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenance2form(app, windows);
    lists::registerpickerforms(app, windows);
    lists::registercalendarform(app, windows);
}

} // namespace

TEST(LendingFlagsWindow, MarksTheListedStockAndMergesTheLists)
{
    Started s { registerlendingwindows };
    const fs::path list = s.dir.path() / "lending.csv";
    // The fifth field, ニューヨーク銘柄, is the section a list line must carry for its code to be marked.
    platform::write_text_lines(list, { "IBM,名前,東証,貸借,ニューヨーク銘柄" });
    const fs::path folder = s.dir.path() / "lists";
    fs::create_directories(folder);
    testing_support::openmodal<maintenance2_Form>(
        testing_support::mainitem(s.main, "system_maintenance_2"),
        [&](maintenance2_Form& f) {
            auto* mark = f.findChild<QPushButton*>("Command40");
            auto* merge = f.findChild<QPushButton*>("Command41");
            ASSERT_TRUE(mark->isEnabled());
            ASSERT_TRUE(merge->isEnabled());
            f.sysfiletext->setText(QString::fromStdString(list.string()));
            mark->click();
            // No prompt means marking ran without a missing list or a passed-over stock, and the
            // progress bar is hidden again afterwards.
            EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
            EXPECT_TRUE(mark->isEnabled());
            EXPECT_TRUE(f.ProgressBar1->isHidden());

            // Appending "" leaves a trailing separator, and the merge reads it as the folder of
            // the two lists.
            f.sysfiletext->setText(QString::fromStdString((folder / "").string()));
            merge->click();
            // The Tokyo list is looked for first, so its absence is told once and no merged file
            // is written.
            ASSERT_EQ(s.prompter.texts().size(), 1U) << "a missing Tokyo list is said";
            EXPECT_NE(s.prompter.texts()[0].find("東証ニューヨーク銘柄.csv"), std::string::npos);
            EXPECT_FALSE(fs::exists(folder / "東証大証ニューヨーク銘柄.csv"));
            platform::write_text_lines(folder / "東証ニューヨーク銘柄.csv", { "IBM,a,b,c,ニューヨーク銘柄" });
            platform::write_text_lines(folder / "大証ニューヨーク銘柄.csv", { "KO,a,b,c,ニューヨーク銘柄" });
            merge->click();
            // The second click adds no prompt, so the merge ran once both lists existed.
            EXPECT_EQ(s.prompter.texts().size(), 1U) << testing::PrintToString(s.prompter.texts());
        },
        &maintenance2_Form::Command12_Click);
    const store::StockRec& ibm
        = s.app.db.stock_table.at(static_cast<std::size_t>(store::findstockrecord(s.app.db, "IBM")));
    EXPECT_EQ(ibm.kind, 4);
    // Using value_or turns a missing a-file into an empty list, so the size check below fails
    // instead of throwing.
    const std::vector<std::string> a
        = platform::read_text_lines(s.dir.path() / ("a" + std::string(kLendingFormDay) + ".txt"))
              .value_or(std::vector<std::string> {});
    ASSERT_EQ(a.size(), 2U);
    EXPECT_EQ(a[0], kLendingFormDay);
    EXPECT_EQ(store::splitfields(a[1], ",")[0], "IBM");
    EXPECT_TRUE(fs::exists(s.dir.path() / ("d" + std::string(kLendingFormDay) + ".txt")));
    // The Tokyo lines come first, then the Osaka lines of codes Tokyo lacks.
    EXPECT_EQ(platform::read_text_lines(folder / "東証大証ニューヨーク銘柄.csv"),
        (std::vector<std::string> { "IBM,a,b,c,ニューヨーク銘柄", "KO,a,b,c,ニューヨーク銘柄" }));
}

} // namespace lending_flags_form_test
