// The main window headless: a first start, a failing step, a second copy, and the windows the start-up opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>

#include "config/folders.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "platform/qt/termination_signals.h"
#include "platform/qt/window_registry.h"
#include "platform/routine_slot.h"
#include "shell/dirset_form.h"
#include "shell/main_menu.h"
#include "shell/main_menu_form.h"
#include "shell/mdi_form.h"
#include "shell/shell_fixture.h"
#include "shell/startup.h"
#include "shell/version_form.h"
#include "shell/windows_to_come.h"
#include "store/fee_file.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/without_privileges.h"

namespace main_window_form_test {

using shell::StartupResult;
using shell_testing::ShellFixture;
namespace fs = std::filesystem;

namespace {

// Drives the main window, MDIForm1, without a display through whole start-ups and shut-downs on
// temporary folders built by ShellFixture. Each test first lays out the folders, then constructs
// and shows the window, calls MDIForm_Load with a command line, and closes the window, since
// closing runs the shut-down that gives back the vemo.act marker and saves the registry store. The
// read-only cases let an earlier copy from f.another() make every file, then strip write
// permission, drop privileges through WithoutPrivileges, and compare tree snapshots taken before
// and after. The rest wire their own windows and routines to follow the window registry,
// termination signals, the slot tables and the folder chooser.
bool menuenabled(QWidget* window, const char* name)
{
    auto* menu = window->findChild<QMenu*>(name);
    // A menu that cannot be found counts as disabled, so a wrong object name fails the enabled
    // checks but passes the disabled ones.
    return menu && menu->menuAction()->isEnabled();
}

using testing_support::WithoutPrivileges;

// Every entry under a folder, by its path below it: a folder's entry is "<folder>", a file's its bytes.
std::map<std::string, std::string> tree(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    // Keys are paths relative to the folder and the map keeps them sorted, so two snapshots
    // compare equal whatever order the iterator visits entries in, and only when the same names
    // hold the same bytes.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        entries[fs::relative(e.path(), folder).string()]
            = e.is_directory() ? "<folder>" : testing_support::read_bytes(e.path());
    return entries;
}

} // namespace

// A single copy on writable folders: the start-up owns the marker, enables every data menu and
// asks nothing, and closing gives the marker back and saves the settings.
TEST(MainWindow, AFirstStartOnAFreshFolderAndItsShutDown)
{
    ShellFixture f;
    f.writedata();
    {
        // A default-constructed routine table is passed here, while the tests that leave it out
        // get the window's own table.
        MDIForm1 window(f.app, shell::StartupRoutines {});
        window.show();
        EXPECT_EQ(window.windowTitle().toStdString(), "ポルカナ");
        // An empty command line names no stock for the start-up to chart.
        ASSERT_EQ(window.MDIForm_Load(""), StartupResult::Ready);
        EXPECT_TRUE(window.isMaximized()) << "an empty registry opens the window maximised";
        EXPECT_FALSE(window.panel(1)->isHidden());
        // The message counts panels from one, so a visible panel at index 2 is reported as panel
        // 3.
        for (int i = 2; i < 10; ++i)
            EXPECT_TRUE(window.panel(i)->isHidden()) << "panel " << i + 1;
        EXPECT_EQ(window.findChild<version_Form*>(), nullptr) << "the progress window is gone";
        EXPECT_NE(window.cursor().shape(), Qt::WaitCursor);
        for (const char* menu : { "kabuka_updateselect", "kabuka_check", "vemo_iniselect", "vemo_transselect",
                 "vemo_marketanalysisselect", "vemo_maintenance" })
            EXPECT_TRUE(menuenabled(&window, menu)) << menu;
        // The marker exists only while this copy runs; the checks after the closing brace show
        // that the shut-down removed it.
        EXPECT_TRUE(fs::exists(f.program() / "vemo.act"));
        EXPECT_TRUE(f.prompter.shown().empty());
        window.close();
    }
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
    EXPECT_FALSE(fs::exists(f.program() / "vemouser.act"));
    auto store = f.saved();
    // Closing wrote the window state and the chart default to the registry store that saved()
    // reads back.
    EXPECT_EQ(store.get("VEMO", "Common", "WindowState"), "2");
    EXPECT_TRUE(platform::isfile(f.program() / "vemo.ini"));
    EXPECT_EQ(store.get("VEMO", "Common", "Chart2Default"), "40");
}

TEST(MainWindow, AFailingStepWritesTheErrorFileAndTheWindowCloses)
{
    ShellFixture f;
    f.writedata();
    // The first ranking history copy of the ranking cannot be made: a folder stands where it goes.
    platform::write_text_lines(f.program() / "vemo.rnk", {});
    // A folder with an entry in it stands at the history copy's path, so writing a file there
    // fails and the start-up stops with Failed.
    fs::create_directories(f.program() / "vemom000.rnk" / "x");
    MDIForm1 window(f.app, shell::StartupRoutines {});
    window.show();
    ASSERT_EQ(window.MDIForm_Load(""), StartupResult::Failed);
    auto lines = platform::read_text_lines(f.program() / "vemoerr.txt");
    // The error file is read as text lines and must hold exactly 11 of them, or the indexed checks
    // below would read past its end.
    ASSERT_TRUE(lines && lines->size() == 11);
    EXPECT_EQ((*lines)[0], "ポルカナエラーＮＯ：53");
    // rfind at position 0 tests for a prefix: the message must begin with the failure text and the
    // path, and may carry more after them.
    EXPECT_EQ(
        (*lines)[2].rfind("エラー文字列：ファイルに書き込めません：" + (f.program() / "vemom000.rnk").string(), 0), 0u)
        << (*lines)[2];
    // The progress window is gone after a failed start as well as after a good one.
    EXPECT_EQ(window.findChild<version_Form*>(), nullptr);
    window.close();
    // Even a failed start gives the program folder's marker back when the window closes.
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
}

// A second copy on the same folders finds the first one's marker, asks one question and, answered
// Yes, opens with the data menus off.
TEST(MainWindow, ASecondCopyGetsTheDisabledMenusAndTheQuestion)
{
    ShellFixture f;
    f.writedata();
    MDIForm1 first(f.app, shell::StartupRoutines {});
    first.show();
    ASSERT_EQ(first.MDIForm_Load(""), StartupResult::Ready);

    // another() gives a second app over the same folders with its own prompter, so each copy's
    // questions are counted apart.
    auto copy = f.another();
    // The answer is queued before the start-up asks, since MDIForm_Load runs the question itself.
    copy->prompter.answer(platform::Answer::Yes);
    MDIForm1 second(copy->app, shell::StartupRoutines {});
    second.show();
    ASSERT_EQ(second.MDIForm_Load(""), StartupResult::Ready);
    ASSERT_EQ(copy->prompter.shown().size(), 1u);
    EXPECT_EQ(copy->prompter.shown()[0].title, "ポルカナ（複数起動、異常状態チェック）");
    for (const char* menu : { "kabuka_updateselect", "kabuka_check", "vemo_iniselect", "vemo_transselect",
             "vemo_marketanalysisselect", "vemo_maintenance" })
        EXPECT_FALSE(menuenabled(&second, menu)) << menu;
    // The stock list menu stays on in the second copy; only the menus that change data or the
    // user's settings are turned off.
    EXPECT_TRUE(menuenabled(&second, "meigara_mnu"));
    second.close();
    // The first copy still runs, so its marker must survive the second copy's shut-down.
    EXPECT_TRUE(fs::exists(f.program() / "vemo.act")) << "the second copy never owned the marker";
    first.close();
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
}

// A data folder apart from the program folder, readable but not writable, opens read only with one
// notice and leaves the data untouched.
TEST(MainWindow, ADataFolderThatCannotBeWrittenOpensWithTheDataMenusOff)
{
    ShellFixture f;
    const fs::path data = f.dir / "data";
    ShellFixture::writedatain(data);
    // The settings file points all three Bus folders at the data folder, with a trailing slash and
    // CRLF line ends.
    testing_support::write_bytes(f.program() / "vemo.ini",
        "[Bus]\r\nsystem_dir=" + data.string() + "/\r\nrandom_dir=" + data.string()
            + "/\r\ndaily_random_dir=" + data.string() + "/\r\n");
    // The temporary root is opened to everyone so that the unprivileged user taken on below can
    // still reach the folders.
    fs::permissions(f.dir.path(), fs::perms::all);
    WithoutPrivileges user(f.dir.path());
    // GTEST_SKIP returns from the test body, so nothing after it runs when privileges cannot be
    // dropped.
    if (!user.ok)
        GTEST_SKIP() << "running as root, and the file-system user cannot be changed: permissions do not bind";
    {
        // An earlier run, when the folder could still be written, made the files a data folder has.
        auto earlier = f.another();
        MDIForm1 window(earlier->app, shell::StartupRoutines {});
        window.show();
        ASSERT_EQ(window.MDIForm_Load(""), StartupResult::Ready);
        window.close();
    }
    // Read and execute are kept for everyone, so the folder can still be listed and its files
    // opened; only writing is taken away.
    const fs::perms readonly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
        | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // The company address and split lists are missing, as in a folder where none was ever made.
    for (const char* list : { "企業url.txt", "株式分割.txt" })
        fs::remove(data / list);
    fs::permissions(data, readonly);
    // A probe file that can be created shows the permissions do not bind here, so the test gives
    // the rights back and skips instead of failing.
    if (std::ofstream(data / "probe").is_open()) {
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
        GTEST_SKIP() << "the data folder can be written despite its permissions";
    }
    // The snapshot is taken after the folder was locked and probed, so the comparison at the end
    // covers only what the start-up and the shut-down did.
    const auto before = tree(data);
    MDIForm1 window(f.app, shell::StartupRoutines {});
    window.show();
    ASSERT_EQ(window.MDIForm_Load(""), StartupResult::Ready)
        << testing_support::read_bytes(f.program() / "vemoerr.txt");
    // The notice is the only text shown, and it ends with the data folder's path as written in the
    // settings file, trailing slash included.
    EXPECT_EQ(f.prompter.texts(),
        (std::vector<std::string> { "データフォルダに書き込めないため、読み取り専用で開きます。\r\n"
                                    "株価データを変更するメニューは使用できません。\r\n"
            + data.string() + "/" }));
    EXPECT_EQ(f.app.db.stock_count, 4) << "the master was read";
    for (const char* menu : { "kabuka_updateselect", "vemo_marketanalysisselect", "vemo_maintenance" })
        EXPECT_FALSE(menuenabled(&window, menu)) << menu;
    // These four menus stay on, because they touch only the user's own files, not the locked data
    // folder.
    for (const char* menu : { "kabuka_check", "vemo_iniselect", "vemo_transselect", "meigara_mnu" })
        EXPECT_TRUE(menuenabled(&window, menu)) << menu << ": the user's own settings stay this copy's";
    EXPECT_FALSE(f.app.shell.actfile_owner);
    EXPECT_TRUE(f.app.shell.data_folder_readonly);
    window.close();
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act")) << "the program folder's marker was given back";
    EXPECT_EQ(tree(data), before) << "nothing in the data folder was created or changed";
    // Write permission is handed back so the folder's contents can be deleted once the test ends.
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
}

// A data folder that cannot be written and lacks the files other start-up steps make when missing (commissions,
// company data, intraday and trend-line files) still opens: each missing file reads as empty or as its default,
// and nothing in the folder is created or changed.
TEST(MainWindow, AReadOnlyDataFolderWithoutTheMadeFilesOpensAndCreatesNothing)
{
    // name labels the case in failure output through SCOPED_TRACE, and missing lists the files
    // removed from the data folder before it is locked.
    struct Case {
        const char* name;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        { "commissions", { "vemo.fee" } },
        { "company data", { "vemo.fin", "vemo.acc" } },
        { "intraday and trend lines",
            { "vemot001.dat", "vemot001.adm", "vemot002.dat", "vemot002.adm", "vemot003.dat", "vemot003.adm",
                "vemo.lin" } },
        { "all of them", { "vemo.fee", "vemo.fin", "vemo.acc", "vemot001.dat", "vemot001.adm", "vemo.lin" } },
    };
    // Each case builds its own fixture and folders, so no file removed in one case affects the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellFixture f;
        const fs::path data = f.dir / "data";
        ShellFixture::writedatain(data);
        testing_support::write_bytes(f.program() / "vemo.ini",
            "[Bus]\r\nsystem_dir=" + data.string() + "/\r\nrandom_dir=" + data.string()
                + "/\r\ndaily_random_dir=" + data.string() + "/\r\n");
        fs::permissions(f.dir.path(), fs::perms::all);
        WithoutPrivileges user(f.dir.path());
        // A skip ends the whole test, not just this case, since GTEST_SKIP returns from the test
        // body.
        if (!user.ok)
            GTEST_SKIP() << "running as root, and the file-system user cannot be changed: permissions do not bind";
        {
            auto earlier = f.another();
            MDIForm1 window(earlier->app, shell::StartupRoutines {});
            window.show();
            ASSERT_EQ(window.MDIForm_Load(""), StartupResult::Ready);
            window.close();
        }
        for (const std::string& file : c.missing) {
            // The file must exist before it is removed, or the case would not test reading a file
            // that is missing.
            ASSERT_TRUE(fs::exists(data / file)) << file << ": the earlier run made it";
            fs::remove(data / file);
        }
        // Unlike the earlier test, only the write bits are removed, and every other permission is
        // left as it was.
        fs::permissions(
            data, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
        if (std::ofstream(data / "probe").is_open()) {
            fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
            GTEST_SKIP() << "the data folder can be written despite its permissions";
        }
        const auto before = tree(data);
        {
            MDIForm1 window(f.app, shell::StartupRoutines {});
            window.show();
            ASSERT_EQ(window.MDIForm_Load(""), StartupResult::Ready)
                << testing_support::read_bytes(f.program() / "vemoerr.txt");
            // Exactly one box is shown; a second would mean a missing file caused a question or an
            // error.
            ASSERT_EQ(f.prompter.texts().size(), 1u) << testing::PrintToString(f.prompter.texts());
            EXPECT_TRUE(
                f.prompter.texts()[0].starts_with("データフォルダに書き込めないため、読み取り専用で開きます。"));
            EXPECT_TRUE(f.app.shell.data_folder_readonly);
            EXPECT_EQ(f.app.db.stock_count, 4) << "the master was read";
            // A missing commission file reads as one plan that is also the default; the table
            // holds plan_count + 1 entries, so one plan gives size 2 with the plan at index 1.
            EXPECT_EQ(f.app.db.fee_header.plan_count, 1) << "a missing commission file is the template plan";
            EXPECT_EQ(f.app.db.fee_header.fee_default_plan, 1);
            ASSERT_EQ(f.app.db.fee_table.size(), 2u);
            EXPECT_EQ(f.app.db.fee_table[1], store::defaultfeeplan());
            // Missing company files read as empty lists with a count of zero rather than as
            // errors.
            EXPECT_EQ(f.app.db.fin_header.count, 0);
            EXPECT_EQ(f.app.db.acc_header.count, 0);
            window.close();
        }
        // The snapshot is compared after the window's scope has ended, so the shut-down's writes
        // are covered too.
        EXPECT_EQ(tree(data), before) << "nothing in the data folder was created or changed";
        EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
    }
}

// A program folder, a settings folder that also holds the data, or both, that this user cannot write, every file a
// start makes there present and a selected-stocks list still in the older layout: the start-up reaches the main window
// read only, one box names each folder it cannot write and what that leaves off, the list is read, and nothing in
// those folders is created or changed through the start and the shut-down.
TEST(MainWindow, FoldersThatCannotBeWrittenOpenReadOnlyWithOneBox)
{
    // shared is only set together with program and user, since a folder that is both cannot be
    // locked for one role alone.
    struct Case {
        const char* name;
        bool program; // the program folder cannot be written
        bool user; // the settings and data folder cannot be written
        bool shared = false; // the program folder is the settings and data folder
    };
    const Case cases[] = {
        { "the program folder", true, false },
        { "the settings and data folder", false, true },
        { "both", true, true },
        { "a program folder that is the settings and data folder", true, true, true },
    };
    // The shared tail of each read-only block: after it comes the folder's path.
    const std::string readonly = "読み取り専用で開きます。\r\n株価データを変更するメニューは使用できません。\r\n";
    // Builds the line reporting the marker that could not be opened, with the platform's text for
    // a permission denial.
    const auto nomarker = [](const fs::path& file) {
        return "起動中の印のファイルを開けません：" + file.string() + "（" + platform::reasontext(EACCES) + "）";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellFixture f;
        const std::string program = config::asfolder(f.program()).string();
        // In the shared case the settings, data and program folders are one folder, so the
        // settings file below overwrites the program folder's own.
        const fs::path user = c.shared ? f.program() : f.dir / "user";
        const std::string userfolder = config::asfolder(user).string();
        ShellFixture::writedatain(user);
        testing_support::write_bytes(user / "vemo.ini",
            "[Bus]\r\nsystem_dir=" + userfolder + "\r\nrandom_dir=" + userfolder + "\r\ndaily_random_dir=" + userfolder
                + "\r\n");
        // The registry entry points the settings folder at the user folder, which is where the
        // start-up looks for vemouser.act.
        testing_support::write_bytes(f.dir / "registry.ini", "[VEMO\\Common]\r\nVemoinidir=" + userfolder + "\r\n");
        fs::permissions(f.dir.path(), fs::perms::all);
        WithoutPrivileges nobody(f.dir.path());
        if (!nobody.ok)
            GTEST_SKIP() << "running as root, and the file-system user cannot be changed: permissions do not bind";
        {
            // An earlier run, when the folders could still be written, made every file a start makes.
            auto earlier = f.another();
            MDIForm1 window(earlier->app);
            window.show();
            ASSERT_EQ(window.MDIForm_Load(""), StartupResult::Ready);
            window.close();
        }
        // The selected stocks as an older version left them: 8-byte records, the count and then one code each.
        std::string older(24, '\0');
        older[0] = 2;
        older.replace(8, 16, "AAPL    MSFT    ");
        testing_support::write_bytes(user / "vemo.per", older);
        std::vector<fs::path> locked;
        if (c.program)
            locked.push_back(f.program());
        // A shared folder is pushed once, through the program flag, so it is locked and
        // snapshotted only once.
        if (c.user && !c.shared)
            locked.push_back(user);
        const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        std::vector<std::map<std::string, std::string>> before;
        for (const fs::path& folder : locked) {
            // Write is taken from every entry as well as from the folder, so existing files cannot
            // be rewritten in place either.
            for (const auto& e : fs::recursive_directory_iterator(folder))
                fs::permissions(e.path(), write, fs::perm_options::remove);
            fs::permissions(folder, write, fs::perm_options::remove);
            if (std::ofstream(folder / "probe").is_open())
                GTEST_SKIP() << "the folder can be written despite its permissions";
            // before keeps the same order as locked, so index i of each refers to the same folder.
            before.push_back(tree(folder));
        }
        // The blocks are added in the order the box shows them: program marker, data folder,
        // settings marker.
        std::vector<std::string> box;
        if (c.program)
            box.push_back("プログラムフォルダに起動中の印（vemo.act）を作成できないため、" + readonly + program + "\r\n"
                + nomarker(f.program() / "vemo.act"));
        // A data folder that is the program folder is named once.
        if (c.user && !c.shared)
            box.push_back("データフォルダに書き込めないため、" + readonly + userfolder);
        // The settings marker block is added in the shared case as well, because vemouser.act
        // still cannot be made there.
        if (c.user)
            box.push_back("設定フォルダに起動中の印（vemouser.act）を作成できないため、"
                          "環境設定、取引明細などのメニューも使用できません。\r\n"
                + userfolder + "\r\n" + nomarker(user / "vemouser.act"));
        std::string text;
        // Blocks are joined by a blank line: CRLF twice between blocks, and nothing before the
        // first one.
        for (const std::string& block : box)
            text += (text.empty() ? "" : "\r\n\r\n") + block;
        {
            MDIForm1 window(f.app);
            window.show();
            ASSERT_EQ(window.MDIForm_Load(""), StartupResult::Ready) << testing::PrintToString(f.prompter.texts());
            ASSERT_EQ(f.prompter.shown().size(), 1u) << testing::PrintToString(f.prompter.texts());
            EXPECT_EQ(f.prompter.texts()[0], text);
            EXPECT_EQ(f.prompter.shown()[0].title, "ポルカナ");
            EXPECT_EQ(f.app.db.stock_count, 4) << "the master was read";
            // The older 8-byte layout is read into the current list, with the padding spaces gone
            // from the codes.
            EXPECT_EQ(f.app.db.per_header.count, 2);
            ASSERT_EQ(f.app.db.per_list.size(), 3u);
            EXPECT_EQ(f.app.db.per_list[1].code, "AAPL");
            EXPECT_EQ(f.app.db.per_list[2].code, "MSFT");
            EXPECT_EQ(f.app.shell.data_folder_readonly, c.user);
            for (const char* menu : { "kabuka_updateselect", "vemo_marketanalysisselect", "vemo_maintenance" })
                EXPECT_FALSE(menuenabled(&window, menu)) << menu;
            // The user's menus follow the settings marker: they are on only when vemouser.act
            // could be made.
            for (const char* menu : { "kabuka_check", "vemo_iniselect", "vemo_transselect" })
                EXPECT_EQ(menuenabled(&window, menu), !c.user) << menu << ": the user's menus need a marker";
            window.close();
        }
        for (std::size_t i = 0; i < locked.size(); ++i) {
            EXPECT_EQ(tree(locked[i]), before[i]) << locked[i] << ": nothing was created or changed";
            fs::permissions(locked[i], fs::perms::owner_all, fs::perm_options::add);
        }
    }
}

// Builds the App by hand with its own window registry, so each window the start-up opens is caught
// by its factory.
TEST(MainWindow, TheLogoAndTheCommandLineStockOpenThroughTheWindowRegistry)
{
    testing_support::TempDir dir;
    testing_support::DbBuilder data;
    // The index comes first in the database, and the stock the command line names comes second.
    data.days(60).stock("^DJI", "Dow");
    data.stock("AAPL", "Apple");
    data.write(dir / "program");
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    platform::RegistryStore registry(dir / "registry.ini");
    platform::WindowRegistry windows;
    App app(prompter, http, clock, registry, windows);
    app.folders.program_dir = config::asfolder(dir / "program");
    QWidget* logo = nullptr;
    QWidget* chart = nullptr;
    // The logo factory gives its window a label named Image1, which the start-up finds to set the
    // picture checked below.
    windows.add("logo_Form", [&] {
        logo = new QWidget;
        (new QLabel(logo))->setObjectName("Image1");
        return logo;
    });
    windows.add("chart_Form", [&] { return chart = new QWidget; });
    QWidget* ledger = nullptr;
    windows.add("torihiki_Form", [&] { return ledger = new QWidget; });
    QWidget* serial = nullptr;
    windows.add("serial_Form", [&] { return serial = new QWidget; });
    // The program's table is used as it stands, except for the two chart slots replaced here so
    // the test can see which code was charted.
    shell::StartupRoutines routines = MDIForm1::programroutines();
    std::string shown;
    // Only AAPL is given 5 here; every other code gets -999.
    routines.selectchartmeigara = [](App&, std::string& code) { return code == "AAPL" ? 5 : -999; };
    routines.showchart = [&](App&, std::string& code) { shown = code; };

    MDIForm1 window(app, routines);
    window.show();
    // The command line carries the code behind a slash, and the code reaches showchart without it.
    ASSERT_EQ(window.MDIForm_Load("/AAPL"), StartupResult::Ready);
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->isVisible());
    auto* image = logo->findChild<QLabel*>("Image1");
    EXPECT_FALSE(image->pixmap().isNull()) << "the built-in logo stands in for a missing picture file";
    EXPECT_EQ(shown, "AAPL");
    // The ledger and consecutive-display windows are made but stay hidden; only the logo and chart
    // windows are shown.
    ASSERT_NE(ledger, nullptr) << "the trade ledger's load ran by making the window";
    EXPECT_FALSE(ledger->isVisible());
    ASSERT_NE(serial, nullptr) << "the consecutive-display dialog is loaded, so that its timer exists";
    EXPECT_FALSE(serial->isVisible());
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    window.close();
}

TEST(MainWindow, TheIndexDatesTheDatabaseAndTheCommandLineStockIsChosen)
{
    ShellFixture f;
    testing_support::DbBuilder data = f.writedata();
    // A local time after the data's last day, so the newest date comes from the index rather than
    // from the clock.
    f.copy->clock.set_local(2021, 1, 4, 10, 0, 0); // after the last trading day of the data
    MDIForm1 window(f.app);
    window.show();
    ASSERT_EQ(window.MDIForm_Load("/MSFT"), StartupResult::Ready);
    EXPECT_EQ(f.app.db.second_slot.code, "^DJI");
    // The database is dated by the index's newest day, which is day day_count() of the builder's
    // data.
    EXPECT_EQ(f.app.shell.last_data_date, data.date(data.day_count())) << "the index's newest day";
    EXPECT_EQ(f.app.shell.commandline_code, "MSFT") << "a code the master holds is kept";
    // The command-line code is kept through the start-up and only becomes the chart stock at its
    // end.
    EXPECT_EQ(f.app.db.cur_slot.code, "MSFT") << "and becomes the chart stock at the end";
    EXPECT_EQ(f.app.db.chart.daily_count, data.day_count()) << "over the whole database";
    EXPECT_EQ(f.app.chart_window.move_base, 1);
    window.close();
}

TEST(MainWindow, SigtermAndSighupRunTheShutDownAsClosingTheWindowDoes)
{
    // Each signal gets a fresh fixture, window and handler, which are dropped at the end of the
    // iteration.
    for (int signal_number : { SIGTERM, SIGHUP }) {
        ShellFixture f;
        f.writedata();
        MDIForm1 window(f.app, shell::StartupRoutines {});
        window.show();
        ASSERT_EQ(window.MDIForm_Load(""), StartupResult::Ready);
        ASSERT_TRUE(fs::exists(f.program() / "vemo.act"));
        // The handler is installed after the load, so the marker already exists when the signal
        // comes.
        platform::TerminationSignals termination([&window] { window.close(); });
        ASSERT_EQ(::raise(signal_number), 0);
        // The close does not happen inside raise: events are pumped in 20 ms turns, at most 50 of
        // them, until the window is hidden.
        for (int i = 0; i < 50 && window.isVisible(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(window.isVisible()) << signal_number;
        EXPECT_FALSE(fs::exists(f.program() / "vemo.act")) << signal_number << ": the markers were given back";
        EXPECT_FALSE(fs::exists(f.program() / "vemouser.act")) << signal_number;
        // A signal runs the same shut-down as closing the window, so the registry store is saved
        // as well.
        EXPECT_EQ(f.saved().get("VEMO", "Common", "Chart2Default"), "40") << signal_number << ": the registry saved";
    }
}

// The program's tables fill every slot: a whole start-up and shut-down with the program's start-up table logs
// no unwired slot, and the main-menu table holds none.
TEST(MainWindow, TheProgramsTablesLeaveNoSlotUnwired)
{
    {
        ShellFixture f;
        f.writedata();
        f.copy->clock.set_local(2021, 1, 4, 10, 0, 0);
        testing_support::LogCapture log;
        MDIForm1 window(f.app);
        window.show();
        // A command-line stock drives the chart steps at the end of the start-up, so their slots
        // run and are checked as well.
        ASSERT_EQ(window.MDIForm_Load("/MSFT"), StartupResult::Ready);
        window.close();
        // Any log line that mentions an unwired slot fails the test and is printed.
        EXPECT_EQ(log.lineswith("not wired"), std::vector<std::string> {});
    }
    ShellFixture f;
    QMainWindow main;
    shell::MainMenuRoutines r;
    // The main-menu table is filled against a bare main window, with no start-up run.
    shell::addprogramroutines(r, main, f.app);
    // Each check goes through EXPECT, so every unfilled slot is reported by name rather than the
    // first one ending the test.
    const auto wired = [](const char* name, const auto& slot) { EXPECT_TRUE(platform::wired(slot)) << name; };
    wired("show", r.show);
    wired("setbusy", r.setbusy);
    wired("lockupdate", r.lockupdate);
    wired("yield", r.yield);
    wired("help", r.help);
    wired("fillstocklist", r.fillstocklist);
    wired("meigarasearch", r.meigarasearch);
    wired("personalselect", r.personalselect);
    wired("rankselect", r.rankselect);
    wired("groupselect", r.groupselect);
    wired("showchart", r.showchart);
    wired("steppersonalchosen", r.steppersonalchosen);
    wired("startserial", r.startserial);
    wired("startcompare", r.startcompare);
    wired("chartpageback", r.chartpageback);
    wired("chartpageforward", r.chartpageforward);
    wired("chartstepback", r.chartstepback);
    wired("chartstepforward", r.chartstepforward);
    wired("lastbardate", r.lastbardate);
    wired("showmarketgraph", r.showmarketgraph);
    wired("chartmeigaraselect", r.chartmeigaraselect);
    wired("chartserialselect", r.chartserialselect);
    wired("chartcompareselect", r.chartcompareselect);
}

// Making a window for its load procedure: a registered window is made, a window still to come is skipped, and
// any other name is a wiring fault.
TEST(MainWindow, LoadingAnUnregisteredWindowThatIsNotToComeIsAFault)
{
    ShellFixture f;
    platform::WindowRegistry windows;
    // The fixture's prompter, HTTP, clock and registry are used with an empty window registry, so
    // only the names added below can be made.
    App app(f.prompter, f.copy->http, f.copy->clock, f.copy->registry, windows);
    QWidget* made = nullptr;
    windows.add("keycode_Form", [&] { return made = new QWidget; });
    // loadwindow makes the registered window by calling its factory.
    MDIForm1::loadwindow(app, "keycode_Form");
    EXPECT_NE(made, nullptr);
    delete made;
    for (std::string_view form : shell::kWindowsToCome)
        EXPECT_NO_THROW(MDIForm1::loadwindow(app, std::string(form).c_str()));
    // A name neither registered nor in kWindowsToCome throws std::logic_error.
    EXPECT_THROW(MDIForm1::loadwindow(app, "seriel_Form"), std::logic_error);
}

// A data folder without a master: a Yes to the question opens the folder chooser for the data folder, whose
// choice is loaded and kept in the settings file; nothing chosen asks again, and No then ends the start.
TEST(MainWindow, YesToTheMissingMasterQuestionChoosesTheDataFolder)
{
    struct Case {
        const char* name;
        bool choose;
        StartupResult result;
        std::size_t questions;
    };
    // Choosing a folder ends with one question and a Ready start; cancelling the chooser asks a
    // second time, and No to that ends the start.
    const Case cases[] = {
        { "chosen", true, StartupResult::Ready, 1 },
        { "cancelled", false, StartupResult::Ended, 2 },
    };
    for (const Case& c : cases) {
        ShellFixture f;
        f.writedata();
        const fs::path empty = f.dir.path() / "nothing";
        fs::create_directories(empty);
        // The program folder holds the master that writedata made, so it is the folder the chooser
        // picks.
        const std::string data = config::asfolder(f.program()).string();
        platform::write_text_lines(f.program() / "vemo.ini", { "[Bus]", "system_dir=" + empty.string() + "/" });
        // Answers are used in the order queued: Yes to the first question, and in the cancel case
        // No to the second.
        f.prompter.answer(platform::Answer::Yes);
        if (!c.choose)
            f.prompter.answer(platform::Answer::No);
        // The start-up yields to the event loop before the question: the chooser is answered once it is open.
        bool opened = false;
        // The timer fires during the start-up's own event processing and acts only while the
        // folder chooser is the active modal window.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<dirset_Form*>(QApplication::activeModalWidget());
            if (!d)
                return;
            opened = true;
            if (c.choose) {
                // Typing the folder and pressing the first button chooses it; the second button
                // cancels the chooser.
                d->Text1->setText(QString::fromStdString(data));
                d->Command1_Click();
            } else {
                d->Command2_Click();
            }
        });
        poll.start(10);
        MDIForm1 window(f.app);
        window.show();
        EXPECT_EQ(window.MDIForm_Load(""), c.result) << c.name;
        EXPECT_TRUE(opened) << c.name;
        std::size_t questions = 0;
        // Only boxes carrying the missing-master text are counted, so any other notice does not
        // change the count.
        for (const std::string& text : f.prompter.texts())
            questions += text.find("vemo.sysがありません。") != std::string::npos ? 1 : 0;
        EXPECT_EQ(questions, c.questions) << c.name << testing::PrintToString(f.prompter.texts());
        if (c.choose) {
            EXPECT_EQ(f.app.settings.bus.system_dir, data) << c.name;
            EXPECT_GT(f.app.db.stock_count, 1) << c.name;
            const auto ini = platform::read_text_lines(f.program() / "vemo.ini");
            ASSERT_TRUE(ini.has_value());
            // The chosen folder is written to the settings file as a system_dir line holding the
            // folder with its trailing separator.
            EXPECT_NE(std::find(ini->begin(), ini->end(), "system_dir=" + data), ini->end()) << c.name;
        }
        window.close();
    }
}

} // namespace main_window_form_test
