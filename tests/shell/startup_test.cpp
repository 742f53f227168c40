// The start-up steps, their error file, a second running copy, a refused login and the shut-down.
#include <gtest/gtest.h>

#include <map>

#include "platform/files.h"
#include "platform/text.h"
#include "recording_host.h"
#include "shell/startup.h"
#include "shell_fixture.h"

using platform::Answer;
using shell::StartupResult;
using shell_testing::RecordingHost;
using shell_testing::ShellFixture;
using testing_support::read_bytes;
using testing_support::write_bytes;
namespace fs = std::filesystem;

namespace {

const std::string kSecondCopyQuestion = "ポルカナが複数起動されてるか、または、ポルカナの異常状態です。\r\n"
                                        "ポルカナは複数起動されていますか？\r\n"
                                        "はい　：そのままポルカナを使用します。\r\n"
                                        "いいえ：異常状態を回復します。";

// Routines that note their name and the step under way; `fail` makes one of them throw.
struct Routines {
    std::vector<std::string> ran;
    std::string fail;
    std::map<std::string, int> records { { "^DJI", 1 } }; // codes the master knows, with their records
    shell::StartupRoutines table;

    explicit Routines()
    {
        auto note = [this](const std::string& name) { return [this, name](App& app) { mark(app, name); }; };
        for (auto [name, slot] : std::initializer_list<std::pair<const char*, shell::StartupRoutines::Routine*>> {
                 { "loadallini", &table.loadallini }, { "loadtaxini", &table.loadtaxini },
                 { "loaddelfile", &table.loaddelfile }, { "loadsysfile", &table.loadsysfile },
                 { "loadaddfile", &table.loadaddfile }, { "loadfeefile", &table.loadfeefile },
                 { "loadanafile", &table.loadanafile }, { "loadkeyfile", &table.loadkeyfile },
                 { "loadurllist", &table.loadurllist }, { "loadsplitlist", &table.loadsplitlist },
                 { "loadfinfile", &table.loadfinfile }, { "loadaccfile", &table.loadaccfile },
                 { "checkindexcodes", &table.checkindexcodes }, { "serial_load", &table.serial_load },
                 { "torihiki_load", &table.torihiki_load }, { "keycode_load", &table.keycode_load },
                 { "setmainmenukey", &table.setmainmenukey }, { "readmemoryfile", &table.readmemoryfile },
                 { "clearmemorymenu", &table.clearmemorymenu }, { "writememoryfile", &table.writememoryfile },
                 { "loadrankfile", &table.loadrankfile }, { "makerealtimefiles", &table.makerealtimefiles },
                 { "loadintradaybars", &table.loadintradaybars }, { "chartlayout", &table.chartlayout } })
            *slot = note(name);
        table.saveallini = [this](App& app, int mode) { mark(app, "saveallini " + std::to_string(mode)); };
        table.loadindfile = [this](App& app, int mode) { mark(app, "loadindfile " + std::to_string(mode)); };
        table.loadlistfile = [this](App& app, int list) { mark(app, "loadlistfile " + std::to_string(list)); };
        table.selectchartmeigara = [this](App& app, std::string& code) { return select(app, "chart " + code, code); };
        table.selectsecondmeigara = [this](App& app, std::string& code) { return select(app, "second " + code, code); };
        table.loadpriceseries
            = [this](App& app, int record, double) { mark(app, "loadpriceseries " + std::to_string(record)); };
        table.loadsecondseries
            = [this](App& app, int record, double) { mark(app, "loadsecondseries " + std::to_string(record)); };
        table.showchart = [this](App& app, std::string& code) { mark(app, "showchart " + code); };
    }
    void mark(App& app, const std::string& name)
    {
        ran.push_back(name + "@" + std::to_string(app.shell.startup_step));
        if (name == fail)
            throw std::runtime_error("cannot read " + name);
    }
    int select(App& app, const std::string& name, const std::string& code)
    {
        mark(app, name);
        auto it = records.find(code);
        return it == records.end() ? -999 : it->second;
    }
    bool saw(const std::string& entry) const { return std::find(ran.begin(), ran.end(), entry) != ran.end(); }
};

std::string stored(const platform::RegistryStore& store, const char* name)
{
    return store.get("VEMO", "Common", name, "(absent)");
}

} // namespace

TEST(Startup, EachRoutineRunsAtItsStepAndTheProgressWindowShowsFourTexts)
{
    ShellFixture f;
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    const std::vector<std::string> expected {
        "loadallini@20",
        "saveallini 0@22",
        "loaddelfile@23",
        "loadsysfile@24",
        "loadindfile 0@25",
        "loadaddfile@26",
        "loadlistfile 1@27",
        "loadlistfile 2@27",
        "loadlistfile 3@27",
        "loadlistfile 4@27",
        "loadlistfile 5@27",
        "loadfeefile@28",
        "loadanafile@29",
        "loadkeyfile@30",
        "loadurllist@31",
        "loadsplitlist@32",
        "loadfinfile@33",
        "loadaccfile@3301",
        "checkindexcodes@3302",
        "loadtaxini@35",
        "serial_load@36",
        "torihiki_load@36",
        "keycode_load@36",
        "setmainmenukey@37",
        "readmemoryfile@38",
        "clearmemorymenu@39",
        "chart ^DJI@44",
        "loadpriceseries 1@44",
        "second ^DJI@45",
        "loadsecondseries 1@45",
        "loadrankfile@52",
        "makerealtimefiles@55",
        "loadintradaybars@56",
    };
    EXPECT_EQ(r.ran, expected);
    EXPECT_EQ(host.progress_texts,
        (std::vector<std::string> { "レジストリ情報を読み込み中です。", "システム情報を読み込み中です。",
            "取引明細情報を読み込み中です。", "ランキング情報を読み込み中です。" }));
    EXPECT_TRUE(f.prompter.shown().empty());
    EXPECT_FALSE(f.app.shell.startup_running);
    EXPECT_TRUE(f.app.shell.chart_started);
    EXPECT_EQ(f.app.shell.chart_kind, 40);
    EXPECT_EQ(host.calls.back(), "idle");
    EXPECT_TRUE(host.saw("showlogo"));
    EXPECT_FALSE(host.saw("showlogon")) << "the login is skipped by default";
    EXPECT_FALSE(host.saw("showchartwindow"));
}

TEST(Startup, AFirstStartCreatesItsFilesAndTheShutDownWritesBack)
{
    ShellFixture f;
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_EQ(read_bytes(f.program() / "vemo.act"), "\xFF\xFF");
    EXPECT_EQ(read_bytes(f.program() / "vemouser.act"), "\xFF\xFF");
    EXPECT_TRUE(fs::is_directory(f.program() / "yahoo"));
    EXPECT_EQ(stored(f.saved(), "DaytimeFilecount"), "3") << "group 14 is written back at once";
    EXPECT_EQ(stored(f.saved(), "Chart2Default"), "(absent)");

    f.app.shell.chart_kind = 150;
    host.window = { 0, 1200, 300, 9000, 6000 };
    shell::MDIForm_Unload(f.app, host, r.table);
    auto store = f.saved();
    EXPECT_EQ(stored(store, "Chart2Default"), "150");
    EXPECT_EQ(stored(store, "MdiFormTop"), "1200");
    EXPECT_EQ(stored(store, "ShowTrendline"), "False");
    EXPECT_EQ(stored(store, "ComplexchartDefault"), "1");
    EXPECT_EQ(stored(store, "RankErrDefault"), "0");
    EXPECT_EQ(stored(store, "StockWebSite"), "1");
    EXPECT_EQ(r.ran.back(), "writememoryfile@60");
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
    EXPECT_FALSE(fs::exists(f.program() / "vemouser.act"));

    std::size_t ran = r.ran.size();
    shell::MDIForm_Unload(f.app, host, r.table);
    EXPECT_EQ(r.ran.size(), ran) << "the shut-down runs once";
}

TEST(Startup, AChartKindOfZeroIsSavedAsTheDefaultOrTheVolumePane)
{
    struct Case {
        int kind, chart2default;
        const char* saved;
    };
    const Case cases[] = { { 0, 0, "40" }, { 0, 120, "120" }, { 910, 40, "910" } };
    for (const Case& c : cases) {
        ShellFixture f;
        RecordingHost host(f.app);
        Routines r;
        ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
        f.app.shell.chart_kind = c.kind;
        f.app.registry_values.Chart2Default = c.chart2default;
        shell::MDIForm_Unload(f.app, host, r.table);
        EXPECT_EQ(stored(f.saved(), "Chart2Default"), c.saved) << c.kind << "/" << c.chart2default;
    }
}

TEST(Startup, AFailureInAStepWritesTheErrorFileWithThatStep)
{
    struct Case {
        const char* name;
        const char* failing_routine; // or nullptr
        const char* registry_value; // a value that does not convert, or nullptr
        int step;
        const char* last_ran; // the last routine that ran, "" for none
    };
    const Case cases[] = {
        { "placement", nullptr, "WindowState", 6, "" },
        { "intraday file count", nullptr, "DaytimeFilecount", 14, "" },
        { "stock master", "loadsysfile", nullptr, 24, "loadsysfile@24" },
        { "trade ledger", "torihiki_load", nullptr, 36, "torihiki_load@36" },
        { "fixed scale", nullptr, "FixKabukaTakane", 51, "loadsecondseries 1@45" },
        { "ranking file", "loadrankfile", nullptr, 52, "loadrankfile@52" },
    };
    for (const Case& c : cases) {
        ShellFixture f;
        RecordingHost host(f.app);
        Routines r;
        if (c.failing_routine)
            r.fail = c.failing_routine;
        if (c.registry_value)
            f.app.registry.set("VEMO", "Common", c.registry_value, "x");
        ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Failed) << c.name;

        fs::path file = f.program() / "vemoerr.txt";
        auto lines = platform::read_text_lines(file);
        ASSERT_TRUE(lines) << c.name;
        ASSERT_EQ(lines->size(), 11u) << c.name;
        EXPECT_EQ((*lines)[0], "ポルカナエラーＮＯ：" + std::to_string(c.step)) << c.name;
        EXPECT_EQ((*lines)[1], "エラー番号：5") << c.name;
        EXPECT_NE((*lines)[2].find(c.failing_routine ? c.failing_routine : c.registry_value), std::string::npos)
            << c.name;
        EXPECT_EQ((*lines)[4], "アプリケーションパス：" + f.program().string()) << c.name;
        EXPECT_EQ((*lines)[6], "初期設定パス：" + f.program().string()) << c.name;
        EXPECT_EQ(read_bytes(file).rfind(
                      platform::utf8_to_cp932("ポルカナエラーＮＯ：") + std::to_string(c.step) + "\r\n", 0),
            0u)
            << c.name << ": CP932 lines ended by CR LF";
        ASSERT_EQ(f.prompter.shown().size(), 1u) << c.name;
        EXPECT_EQ(f.prompter.shown()[0].text, "エラー情報が" + file.string() + "に出力されています。") << c.name;
        EXPECT_EQ(f.prompter.shown()[0].title, "ポルカナ（初期化中のエラー）") << c.name;
        EXPECT_EQ(f.prompter.shown()[0].style.icon, platform::Icon::Critical) << c.name;
        EXPECT_FALSE(f.app.shell.startup_running) << c.name;
        EXPECT_EQ(r.ran.empty() ? "" : r.ran.back(), c.last_ran) << c.name << ": no step runs after the failure";

        shell::MDIForm_Unload(f.app, host, r.table);
        auto store = f.saved();
        EXPECT_EQ(stored(store, "Chart2Default") != "(absent)", c.step > 47) << c.name << ": chart started";
        EXPECT_EQ(stored(store, "ShowTrendline") != "(absent)", c.step > 49) << c.name << ": group 17 read";
        EXPECT_EQ(stored(store, "MdiFormTop") != "(absent)", c.step > 6) << c.name << ": group 0 read";
        EXPECT_EQ(r.saw("writememoryfile@" + std::to_string(c.step)), c.step > 38) << c.name << ": history read";
        EXPECT_FALSE(fs::exists(f.program() / "vemo.act")) << c.name;
    }
}

TEST(Startup, ASecondCopyGetsTheDisabledMenusAndTheQuestionAndNeverOwnsTheData)
{
    struct Case {
        Answer answer;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        { Answer::Yes, { kSecondCopyQuestion } },
        { Answer::No,
            { kSecondCopyQuestion,
                "他のポルカナが起動中のため、異常状態を回復できません。\r\nそのままポルカナを使用します。" } },
    };
    for (const Case& c : cases) {
        ShellFixture f;
        RecordingHost first_host(f.app);
        Routines first_routines;
        ASSERT_EQ(shell::MDIForm_Load(f.app, first_host, first_routines.table, ""), StartupResult::Ready);

        auto second = f.another();
        RecordingHost host(second->app);
        Routines r;
        second->prompter.answer(c.answer);
        ASSERT_EQ(shell::MDIForm_Load(second->app, host, r.table, ""), StartupResult::Ready);
        EXPECT_EQ(second->prompter.texts(), c.texts);
        EXPECT_EQ(second->prompter.shown()[0].title, "ポルカナ（複数起動、異常状態チェック）");
        EXPECT_FALSE(host.data_menus);
        EXPECT_FALSE(host.user_menus);
        EXPECT_FALSE(second->app.shell.actfile_owner);
        EXPECT_FALSE(second->app.shell.useractfile_owner);
        shell::MDIForm_Unload(second->app, host, r.table);
        EXPECT_EQ(read_bytes(f.program() / "vemo.act"), "\xFF\xFF") << "the first copy's marker stays";

        shell::MDIForm_Unload(f.app, first_host, first_routines.table);
        EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
    }
}

TEST(Startup, MarkersLeftByACrashedCopyAreRecoveredWithoutAQuestion)
{
    ShellFixture f;
    write_bytes(f.program() / "vemo.act", "\xFF\xFF");
    write_bytes(f.program() / "vemouser.act", "\xFF\xFF");
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_TRUE(f.prompter.shown().empty());
    EXPECT_TRUE(f.app.shell.actfile_owner);
    EXPECT_TRUE(f.app.shell.useractfile_owner);
}

TEST(Startup, ALoginNotPassedEndsThroughTheShutDownSavingOnlyWhatWasRead)
{
    ShellFixture f;
    f.app.registry.set("VEMO", "Common", "Vemoinidirnocheck", "False");
    f.app.registry.set("VEMO", "Common", "ShowTrendline", "True");
    RecordingHost host(f.app);
    host.logon_passes = false;
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::NotLoggedIn);
    EXPECT_TRUE(host.saw("showlogon"));
    EXPECT_FALSE(host.saw("showprogress"));
    EXPECT_TRUE(r.ran.empty());
    EXPECT_FALSE(fs::exists(f.program() / "vemoerr.txt"));

    shell::MDIForm_Unload(f.app, host, r.table);
    auto store = f.saved();
    EXPECT_EQ(stored(store, "WindowState"), "2");
    EXPECT_EQ(stored(store, "RankErrDefault"), "0");
    EXPECT_EQ(stored(store, "Chart2Default"), "(absent)");
    EXPECT_EQ(stored(store, "ShowTrendline"), "True") << "a value this run never read is not overwritten";
    EXPECT_TRUE(r.ran.empty()) << "the history was never read, so it is not written";
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
}

TEST(Startup, TheCommandLineNamesTheSettingsFolderAndTheStockToOpen)
{
    ShellFixture f;
    fs::path data = f.dir / "data";
    write_bytes(data / "vemo.ini", "");
    RecordingHost host(f.app);
    Routines r;
    r.records["AAPL"] = 7;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, "/AAPL/" + data.string() + "/"), StartupResult::Ready);
    EXPECT_EQ(f.app.folders.Vemoinidir, shell::asfolder(data));
    EXPECT_EQ(stored(f.saved(), "Vemoinidir"), "(absent)") << "the command line's folder is for this run only";
    EXPECT_FALSE(r.saw("saveallini 0@22")) << "the folder holds vemo.ini";
    EXPECT_TRUE(fs::exists(data / "vemouser.act"));
    ASSERT_GE(r.ran.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(r.ran.end() - 3, r.ran.end()),
        (std::vector<std::string> { "chart AAPL@60", "chartlayout@60", "showchart AAPL@60" }));
    EXPECT_TRUE(host.saw("showchartwindow"));

    ShellFixture g;
    RecordingHost other(g.app);
    Routines unknown;
    ASSERT_EQ(shell::MDIForm_Load(g.app, other, unknown.table, "/MSFT"), StartupResult::Ready);
    EXPECT_FALSE(unknown.saw("showchart MSFT@60"));
    EXPECT_FALSE(other.saw("showchartwindow"));
}

TEST(Startup, WithoutTheIndexInTheMasterTheChartStartsWithoutIt)
{
    ShellFixture f;
    RecordingHost host(f.app);
    Routines r;
    r.records.clear();
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_TRUE(r.saw("chart ^DJI@44"));
    EXPECT_FALSE(r.saw("second ^DJI@45"));
    EXPECT_FALSE(r.saw("loadpriceseries 1@44"));
    EXPECT_FALSE(r.saw("loadintradaybars@56"));
    EXPECT_TRUE(f.app.shell.chart_started);
}

TEST(Startup, ASettingsFolderThatIsGoneFallsBackToTheProgramFolder)
{
    ShellFixture f;
    f.app.registry.set("VEMO", "Common", "Vemoinidir", (f.dir / "removed").string() + "/");
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_EQ(f.app.folders.Vemoinidir, f.program());
    EXPECT_EQ(stored(f.saved(), "Vemoinidir"), f.program().string());
}

TEST(Startup, HelpersCreateOnlyWhatIsMissing)
{
    ShellFixture f;
    shell::makelinefile(f.program(), 500);
    EXPECT_EQ(read_bytes(f.program() / "vemo.lin"), std::string(160000, '\0'));
    write_bytes(f.program() / "vemo.lin", "short");
    shell::makelinefile(f.program(), 500);
    EXPECT_EQ(read_bytes(f.program() / "vemo.lin"), "short");

    write_bytes(f.program() / "yahoo", "a plain file");
    shell::makeyahoodir(f.app);
    EXPECT_TRUE(fs::is_regular_file(f.program() / "yahoo"));
}
