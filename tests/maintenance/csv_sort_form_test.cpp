// ＣＳＶテキストソート and 全データ用インデックス through the real main window.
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
#include "maintenance/csv_sort.h"
#include "maintenance/maintenance2_form.h"
#include "platform/files.h"

namespace csv_sort_form_test {

using testing_support::Started;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Passed to Started below so that the main window can open the maintenance form under test and the
// list forms registered beside it.
void registersortwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenance2form(app, windows);
    lists::registerpickerforms(app, windows);
    lists::registercalendarform(app, windows);
}

} // namespace

// Yes (Stockdat) sorts the text into the program folder; 全データ用インデックス then names the missing 50-sound
// text; after a 50-sound sort (No) it writes the index.
TEST(CsvSortWindow, SortsBothKindsAndWritesTheIndex)
{
    Started s { registersortwindows };
    const fs::path stockdat = s.dir.path() / "stockdat.csv";
    // A header and two rows out of key order, so the sorted copy shows both the reordering and the
    // blank removed from "COCA COLA".
    platform::write_text_lines(stockdat, { "20240116", "KO,1,COCA COLA,1,1,1,1,0,10", "IBM,1,IBM,1,1,1,1,0,80" });
    const fs::path fifty = s.dir.path() / "fifty.txt";
    platform::write_text_lines(fifty, { "20240116", "IBM,1,\"IBM\",\"IBM\",\"アイ\",80,1,0" });
    // The lambda runs while the form opened from the menu item is shown; Command12_Click is given
    // as the way the form is left.
    testing_support::openmodal<maintenance2_Form>(
        testing_support::mainitem(s.main, "system_maintenance_2"),
        [&](maintenance2_Form& f) {
            auto* sort = f.findChild<QPushButton*>("Command22");
            auto* index = f.findChild<QPushButton*>("Command23");
            ASSERT_TRUE(sort->isEnabled());
            ASSERT_TRUE(index->isEnabled());
            f.sysfiletext->setText(QString::fromStdString(stockdat.string()));
            // Yes at the sort's prompt picks the Stockdat kind; No further down picks the 50-sound
            // kind.
            s.prompter.answer(platform::Answer::Yes);
            sort->click();
            EXPECT_EQ(s.prompter.texts(), Lines { std::string(maintenance::kCsvSortPrompt) });
            // Clicked before any 50-sound sort, so the index's refusal is the second prompt and
            // names the missing 50-sound sample-first text.
            index->click();
            ASSERT_EQ(s.prompter.texts().size(), 2U);
            EXPECT_NE(
                s.prompter.texts()[1].find(std::string(maintenance::kFiftySoundSort.sample_first)), std::string::npos);
            f.sysfiletext->setText(QString::fromStdString(fifty.string()));
            s.prompter.answer(platform::Answer::No);
            sort->click();
            index->click();
            // Three prompts in all: the second sort asks once more and the index, now with both
            // texts present, asks nothing.
            EXPECT_EQ(s.prompter.texts().size(), 3U) << testing::PrintToString(s.prompter.texts());
            // After the work the sort button is enabled again and the progress bar hidden.
            EXPECT_TRUE(sort->isEnabled());
            EXPECT_TRUE(f.ProgressBar1->isHidden());
        },
        &maintenance2_Form::Command12_Click);
    const fs::path program = s.dir.path();
    // KO sorts after IBM by key.
    EXPECT_EQ(platform::read_text_lines(program / maintenance::kStockdatSort.update_copy),
        (Lines { "20240116", "IBM,1,IBM,1,1,1,1,0,80", "KO,1,COCACOLA,1,1,1,1,0,10" }));
    EXPECT_EQ(platform::read_text_lines(program / maintenance::kFullIndexFile),
        (Lines { "20240116", "IBM,1,\"IBM\",\"IBM\",\"アイ\",80,1,0" }));
}

} // namespace csv_sort_form_test
