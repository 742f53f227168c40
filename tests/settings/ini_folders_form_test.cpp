// Folders stored through the settings dialog that do not exist, through the real main window: the dialog warns, the
// intraday folder follows every change of the price folder, and the next start still reaches the dialog.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "config/settings.h"
#include "platform/files.h"
#include "settings/ini_dialog_visit.h"
#include "settings/ini_form.h"
#include "settings/ini_lifecycle.h"
#include "support/db_builder.h"
#include "support/main_window_fixture.h"
#include "support/temp_dir.h"

namespace ini_folders_form_test {

namespace {

namespace fs = std::filesystem;

// The program on a data folder of its own, named by the settings file `ini` (written before the start), or by a new
// settings file that names `data`.
struct Program : testing_support::MainWindowProgram {
    Program(const fs::path& data, const std::string& ini = {})
    {
        app.folders.program_dir = app.folders.Vemoinidir = config::asfolder(dir.path());
        const std::string folder = data.string() + "/";
        if (ini.empty())
            platform::write_text_lines(dir.path() / "vemo.ini",
                { "[Bus]", "system_dir=" + folder, "random_dir=" + folder, "daily_random_dir=" + folder });
        else
            testing_support::write_bytes(dir.path() / "vemo.ini", ini);
    }
    shell::StartupResult start() { return startmain({ chart::registerchartform, settings::registeriniform }); }
    void visit(std::function<void(ini_Form&)> steps) { settings_testing::visitini(*this, std::move(steps)); }
};

QLineEdit* field(ini_Form& w, std::string_view name)
{
    auto* e = qobject_cast<QLineEdit*>(w.control({ name }));
    EXPECT_NE(e, nullptr) << name;
    return e;
}

std::string missing(const std::vector<std::pair<const char*, std::string>>& folders)
{
    std::string text(settings::kMissingFoldersText);
    for (const auto& [key, folder] : folders)
        text += "\r\n" + std::string(key) + "：" + folder;
    return text;
}

} // namespace

// A mistyped price folder stored with 更新 is named with the intraday folder that followed it; a second change
// moves the intraday folder again; the next start on those settings reaches its main window and the dialog, where
// the folder is set right without a word.
TEST(SettingsDialogFolders, AMistypedPriceFolderIsNamedAndTheNextStartStillReachesTheDialog)
{
    testing_support::TempDir data_dir;
    const fs::path data = data_dir / "data";
    testing_support::DbBuilder db;
    db.days(30);
    db.stock("^DJI", "DOW").market(3);
    db.stock("IBM", "IBM CORP");
    db.write(data);
    std::string ini;
    const std::string typo = (data_dir / "dta").string() + "/";
    const std::string typo2 = (data_dir / "daat").string() + "/";
    {
        Program p(data);
        ASSERT_EQ(p.start(), shell::StartupResult::Ready) << testing::PrintToString(p.prompter.texts());
        p.prompter.clear();
        p.visit([&](ini_Form& w) {
            field(w, "random_dir")->setText(QString::fromStdString(typo));
            w.ini_file_change->click();
            EXPECT_EQ(p.prompter.texts(),
                std::vector<std::string> { missing({ { "random_dir", typo }, { "daily_random_dir", typo } }) });
            EXPECT_EQ(p.app.settings.bus.daily_random_dir, typo);
            p.prompter.clear();
            field(w, "random_dir")->setText(QString::fromStdString(typo2));
            w.ini_file_change->click();
            EXPECT_EQ(p.prompter.texts(),
                std::vector<std::string> { missing({ { "random_dir", typo2 }, { "daily_random_dir", typo2 } }) });
            EXPECT_EQ(p.app.settings.bus.daily_random_dir, typo2) << "the second change moves the intraday folder too";
            p.prompter.clear();
            // A change that leaves the folders alone names none.
            field(w, "picture_file")->setText("x.bmp");
            w.ini_file_change->click();
            EXPECT_TRUE(p.prompter.texts().empty()) << testing::PrintToString(p.prompter.texts());
        });
        config::Settings written;
        config::loadallini(written, p.app.folders, p.prompter);
        EXPECT_EQ(written.bus.random_dir, typo2);
        EXPECT_EQ(written.bus.daily_random_dir, typo2);
        ini = testing_support::read_bytes(p.dir / "vemo.ini");
        p.main->close();
    }
    Program next(data, ini);
    ASSERT_EQ(next.start(), shell::StartupResult::Ready) << testing_support::read_bytes(next.dir / "vemoerr.txt");
    const std::vector<std::string> told = next.prompter.texts();
    EXPECT_TRUE(std::any_of(
        told.begin(), told.end(), [&](const std::string& text) { return text.find(typo2) != std::string::npos; }))
        << "the missing intraday folder is named: " << testing::PrintToString(told);
    next.prompter.clear();
    next.visit([&](ini_Form& w) {
        field(w, "random_dir")->setText(QString::fromStdString(data.string() + "/"));
        w.ini_file_change->click();
    });
    EXPECT_TRUE(next.prompter.texts().empty()) << testing::PrintToString(next.prompter.texts());
    EXPECT_EQ(next.app.settings.bus.daily_random_dir, data.string() + "/");
    EXPECT_FALSE(fs::exists(typo)) << "no folder is made in a mistyped one's place";
    EXPECT_FALSE(fs::exists(typo2));
}

} // namespace ini_folders_form_test
