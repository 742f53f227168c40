// 50音順テキスト作成 through the real main window: the questions, then the nine list texts or the code file's list.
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
#include "maintenance/list_texts.h"
#include "maintenance/maintenance2_form.h"
#include "platform/files.h"

namespace list_texts_form_test {

using testing_support::Started;
namespace fs = std::filesystem;

namespace {

// Written as the first line of each list text, as the check on 他市場銘柄.txt below expects; no title
// line comes before it.
constexpr std::string_view kListTextsFormDay = "20240116"; // the fixed clock's local date

// Started is given this function; it registers the maintenance window the main-window menu opens,
// with the picker and calendar forms beside it.
void registerlisttextwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenance2form(app, windows);
    lists::registerpickerforms(app, windows);
    lists::registercalendarform(app, windows);
}

// Prompter answers must be queued before calling, since the questions come during the click, and
// before fills the form's fields first; afterwards the progress bar must be hidden and Command17
// enabled again, so the run ends with the form idle.
void runlisttexts(Started& s, const std::function<void(maintenance2_Form&)>& before)
{
    testing_support::openmodal<maintenance2_Form>(
        testing_support::mainitem(s.main, "system_maintenance_2"),
        [&](maintenance2_Form& f) {
            before(f);
            auto* button = f.findChild<QPushButton*>("Command17");
            ASSERT_TRUE(button->isEnabled());
            button->click();
            EXPECT_TRUE(f.ProgressBar1->isHidden());
            EXPECT_TRUE(button->isEnabled());
        },
        &maintenance2_Form::Command12_Click);
}

} // namespace

// Yes (every stock), No (reading order): the nine files in the system folder.
TEST(ListTextsWindow, YesThenNoWritesTheNineFiles)
{
    Started s { registerlisttextwindows };
    // Answers are used in the order asked: mode first, then order.
    s.prompter.answer(platform::Answer::Yes).answer(platform::Answer::No);
    runlisttexts(s, [](maintenance2_Form&) {});
    // Exactly the two prompts, mode then order, and no message after them.
    EXPECT_EQ(s.prompter.texts(),
        (std::vector<std::string> {
            std::string(maintenance::kListTextModePrompt), std::string(maintenance::kListTextOrderPrompt) }));
    const fs::path data = s.dir.path() / "data";
    for (std::string_view name : maintenance::kListTextFiles)
        EXPECT_TRUE(fs::exists(data / name)) << name;
    // The whole file is the date line and one stock line, ^DJI with market 3.
    EXPECT_EQ(platform::read_text_lines(data / "他市場銘柄.txt"),
        (std::vector<std::string> { std::string(kListTextsFormDay), "^DJI,3,\"DOW\",\"DOW\",\"DOW\",10,1,0" }));
}

// No (a code file), No (ニューヨーク銘柄): the file's stocks with kind 4; a missing code file is said, named.
TEST(ListTextsWindow, TheCodeFileMode)
{
    Started s { registerlisttextwindows };
    const fs::path codes = s.dir.path() / "codes.txt";
    // The code file names a single stock, KO.
    platform::write_text_lines(codes, { "KO" });
    s.prompter.answer(platform::Answer::No).answer(platform::Answer::No);
    runlisttexts(s, [&](maintenance2_Form& f) { f.sysfiletext->setText(QString::fromStdString(codes.string())); });
    // Only the two questions: a code file that reads fine raises no further message.
    EXPECT_EQ(s.prompter.texts().size(), 2U) << testing::PrintToString(s.prompter.texts());
    const fs::path data = s.dir.path() / "data";
    const auto lines = platform::read_text_lines(data / "ニューヨーク銘柄.txt");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2U);
    // The stock line begins with the listed code and ends with kind 4 and rank 0.
    EXPECT_EQ(lines->at(1).substr(0, 3), "KO,");
    EXPECT_EQ(lines->at(1).substr(lines->at(1).size() - 4), ",4,0");

    s.prompter.clear();
    // No then Yes picks the Nasdaq file, this time over a code file that does not exist.
    s.prompter.answer(platform::Answer::No).answer(platform::Answer::Yes);
    runlisttexts(s, [&](maintenance2_Form& f) {
        f.sysfiletext->setText(QString::fromStdString((s.dir.path() / "none.txt").string()));
    });
    // The third prompt reports the missing file by name, and the Nasdaq list is not created.
    ASSERT_EQ(s.prompter.texts().size(), 3U) << testing::PrintToString(s.prompter.texts());
    EXPECT_NE(s.prompter.texts()[2].find("none.txt"), std::string::npos);
    EXPECT_FALSE(fs::exists(data / "ナスダックナショナルマーケット銘柄.txt"));
}

} // namespace list_texts_form_test
