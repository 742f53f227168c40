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
                 { "checkindexcodes", &table.checkindexcodes }, { "serial_load", &table.serial_load },
                 { "torihiki_load", &table.torihiki_load }, { "keycode_load", &table.keycode_load },
                 { "setmainmenukey", &table.setmainmenukey }, { "readmemoryfile", &table.readmemoryfile },
                 { "clearmemorymenu", &table.clearmemorymenu }, { "writememoryfile", &table.writememoryfile },
                 { "chartlayout", &table.chartlayout } })
            *slot = note(name);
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

// True when step `a` runs after step `b` (the numbers are not in running order: 801 comes after 8, 3302
// before 34).
bool runsafter(int a, int b)
{
    static const std::vector<int> order { 1, 2, 3, 4, 5, 6, 8, 801, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
        27, 28, 29, 30, 31, 32, 33, 3301, 3302, 34, 35, 36, 37, 38, 39, 40, 41, 43, 44, 45, 47, 48, 49, 50, 51, 52, 53,
        54, 55, 56, 57, 58, 59, 591, 60 };
    auto at = [](int step) { return std::find(order.begin(), order.end(), step) - order.begin(); };
    return at(a) > at(b);
}

// A ranking file of one header record dated `date`.
std::string rankingfile(double date)
{
    platform::Record header(154);
    header.set_f64(2, date);
    return header.bytes();
}

std::string stored(const platform::RegistryStore& store, const char* name)
{
    return store.get("VEMO", "Common", name, "(absent)");
}

} // namespace

TEST(Startup, EachRoutineRunsAtItsStepAndTheDataIsLoaded)
{
    ShellFixture f;
    f.writedata();
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    const std::vector<std::string> expected {
        "checkindexcodes@3302",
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
    };
    EXPECT_EQ(r.ran, expected);
    EXPECT_EQ(f.app.db.stock_count, 4) << "the master was loaded";
    EXPECT_EQ(f.app.db.index_count, 3) << "the name index was loaded";
    // Reading a missing ranking makes no file, so there is no ranking to copy as the first history copy.
    EXPECT_FALSE(platform::isfile(f.program() / "vemo.rnk")) << "no ranking file is made by reading it";
    EXPECT_FALSE(platform::isfile(f.program() / "vemom000.rnk")) << "nor a history copy of none";
    EXPECT_EQ(f.app.settings.chartaction.veawday, 240) << "the settings file's defaults were taken";
    EXPECT_EQ(host.progress_texts,
        (std::vector<std::string> { "レジストリ情報を読み込み中です。", "システム情報を読み込み中です。",
            "取引明細情報を読み込み中です。", "ランキング情報を読み込み中です。" }));
    EXPECT_TRUE(f.prompter.shown().empty());
    EXPECT_FALSE(f.app.shell.startup_running);
    EXPECT_TRUE(f.app.shell.chart_started);
    EXPECT_EQ(f.app.shell.chart_kind, 40);
    EXPECT_EQ(host.calls.back(), "idle");
    EXPECT_TRUE(host.saw("showlogo"));
    EXPECT_TRUE(host.saw("setlogopicture " + f.app.settings.bus.picture_file));
    EXPECT_EQ(f.app.registry_values.LogoPicture, f.app.settings.bus.picture_file);
    EXPECT_FALSE(host.saw("showlogon")) << "the login is skipped by default";
    EXPECT_FALSE(host.saw("showchartwindow"));
}

TEST(Startup, AFirstStartCreatesItsFilesAndTheShutDownWritesBack)
{
    ShellFixture f;
    auto data = f.writedata();
    write_bytes(f.program() / "vemo.rnk", rankingfile(45000));
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_EQ(read_bytes(f.program() / "vemo.act"), "\xFF\xFF");
    EXPECT_EQ(read_bytes(f.program() / "vemouser.act"), "\xFF\xFF");
    EXPECT_TRUE(platform::isfile(f.program() / "vemo.ini")) << "created with every default";
    EXPECT_EQ(read_bytes(f.program() / "vemom000.rnk"), rankingfile(45000));
    EXPECT_EQ(f.app.db.date_count, 0);
    EXPECT_EQ(f.app.shell.rank_file_no, 1);
    EXPECT_TRUE(fs::is_directory(f.program() / "yahoo"));
    EXPECT_TRUE(platform::isfile(f.program() / "vemot001.dat")) << "the intraday files were prepared";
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

TEST(Startup, TheTrendLineFileIsMadeForEveryRecordOfTheMaster)
{
    ShellFixture f;
    f.writedata();
    fs::remove(f.program() / "vemo.lin");
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_EQ(read_bytes(f.program() / "vemo.lin"), std::string(4 * 320, '\0'));
}

TEST(Startup, TheRankingHistoryIsReadUpToTheFirstGap)
{
    ShellFixture f;
    f.writedata();
    write_bytes(f.program() / "vemo.rnk", rankingfile(45010));
    write_bytes(f.program() / "vemom000.rnk", rankingfile(45005));
    write_bytes(f.program() / "vemom001.rnk", rankingfile(45004));
    write_bytes(f.program() / "vemom003.rnk", rankingfile(45002));
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_EQ(f.app.db.date_count, 1);
    EXPECT_EQ(f.app.shell.rank_file_no, 2);
    ASSERT_EQ(f.app.db.date_table.size(), static_cast<std::size_t>(f.app.settings.stockranking.rankmaxfilecount) + 1);
    EXPECT_EQ(f.app.db.date_table[1], 45005);
    EXPECT_EQ(f.app.db.date_table[2], 45004);
    EXPECT_EQ(f.app.db.date_table[3], 0);
}

TEST(Startup, AnEmptyNewestMarginFileIsDeletedAndMarginDataIsOff)
{
    struct Case {
        const char* name;
        bool dated;
    };
    for (const Case& c : { Case { "no week in the newest file", false }, Case { "weeks stored", true } }) {
        ShellFixture f;
        testing_support::DbBuilder data;
        data.days(60).stock("^DJI", "Dow");
        if (c.dated)
            data.margin_dates({ data.date(5), data.date(10) });
        data.write(f.program());
        RecordingHost host(f.app);
        Routines r;
        ASSERT_TRUE(platform::isfile(f.program() / "vemos001.dat")) << c.name;
        ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready) << c.name;
        EXPECT_EQ(f.app.db.margin_data_present, c.dated ? -1 : 0) << c.name;
        EXPECT_EQ(platform::isfile(f.program() / "vemos001.dat"), c.dated) << c.name;
    }
}

TEST(Startup, ARamDiskFolderTakesTheDataAndGivesChangesBackAtTheEnd)
{
    ShellFixture f;
    f.writedata();
    fs::path ram = f.dir / "ram";
    fs::create_directories(ram);
    write_bytes(f.program() / "vemo.ini", "[Bus]\r\nramdisk_dir=" + ram.string() + "/\r\n");
    write_bytes(f.program() / "vemo.mem", "old history");
    RecordingHost host(f.app);
    Routines r;
    r.table.writememoryfile
        = [&](App& app) { write_bytes(fs::path(app.settings.bus.system_dir) / "vemo.mem", "history of this run"); };
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_EQ(host.progress_texts.size(), 5u);
    EXPECT_EQ(host.progress_texts.back(), "ＲＡＭディスクにファイルをコピー中です。");
    EXPECT_EQ(fs::path(f.app.settings.bus.system_dir), shell::asfolder(ram));
    EXPECT_EQ(fs::path(f.app.settings.bus.random_dir), shell::asfolder(ram));
    EXPECT_EQ(read_bytes(ram / "vemo.sys"), read_bytes(f.program() / "vemo.sys"));
    EXPECT_TRUE(platform::isfile(ram / "vemo001.dat"));

    shell::MDIForm_Unload(f.app, host, r.table);
    EXPECT_EQ(read_bytes(f.program() / "vemo.mem"), "history of this run") << "changed RAM-disk files come back";
    EXPECT_EQ(fs::path(f.app.settings.bus.system_dir), f.program());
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
        f.writedata();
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
        const char* damaged_file; // a data file whose count does not fit it, or nullptr
        int step;
        const char* last_ran; // the last routine that ran, "" for none
    };
    const Case cases[] = {
        { "placement", nullptr, "WindowState", nullptr, 6, "" },
        { "intraday file count", nullptr, "DaytimeFilecount", nullptr, 14, "" },
        { "deleted list", nullptr, nullptr, "vemo.del", 23, "" },
        { "index codes", "checkindexcodes", nullptr, nullptr, 3302, "checkindexcodes@3302" },
        { "trade ledger", "torihiki_load", nullptr, nullptr, 36, "torihiki_load@36" },
        { "fixed scale", nullptr, "FixKabukaTakane", nullptr, 51, "loadsecondseries 1@45" },
        { "chart-2 kind", nullptr, "Chart2Default", nullptr, 48, "loadsecondseries 1@45" },
    };
    for (const Case& c : cases) {
        ShellFixture f;
        f.writedata();
        RecordingHost host(f.app);
        Routines r;
        if (c.failing_routine)
            r.fail = c.failing_routine;
        if (c.registry_value)
            f.app.registry.set("VEMO", "Common", c.registry_value, "x");
        if (c.damaged_file)
            write_bytes(f.program() / c.damaged_file, std::string("\x05\x00", 2) + std::string(26, '\0'));
        ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Failed) << c.name;

        fs::path file = f.program() / "vemoerr.txt";
        auto lines = platform::read_text_lines(file);
        ASSERT_TRUE(lines) << c.name;
        ASSERT_EQ(lines->size(), 11u) << c.name;
        EXPECT_EQ((*lines)[0], "ポルカナエラーＮＯ：" + std::to_string(c.step)) << c.name;
        EXPECT_EQ((*lines)[1], "エラー番号：5") << c.name;
        const char* named = c.failing_routine ? c.failing_routine
            : c.registry_value                ? c.registry_value
                                              : c.damaged_file;
        EXPECT_NE((*lines)[2].find(named), std::string::npos) << c.name << ": " << (*lines)[2];
        EXPECT_EQ((*lines)[4], "アプリケーションパス：" + f.program().string()) << c.name;
        EXPECT_EQ((*lines)[6], "初期設定パス：" + f.program().string()) << c.name;
        EXPECT_EQ((*lines)[7], "システム用ディレクトリ：" + f.app.settings.bus.system_dir) << c.name;
        EXPECT_EQ((*lines)[10], "ラムディスクディレクトリ：") << c.name;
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
        EXPECT_EQ(stored(store, "Chart2Default") != "(absent)", runsafter(c.step, 47)) << c.name << ": chart started";
        EXPECT_EQ(stored(store, "ShowTrendline") != "(absent)", runsafter(c.step, 49)) << c.name << ": group 17 read";
        EXPECT_EQ(stored(store, "MdiFormTop") != "(absent)", runsafter(c.step, 6)) << c.name << ": group 0 read";
        EXPECT_EQ(r.saw("writememoryfile@" + std::to_string(c.step)), runsafter(c.step, 38))
            << c.name << ": history read";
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
        f.writedata();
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
    f.writedata();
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
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ended);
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

TEST(Startup, NoToTheMissingMasterQuestionEndsWithoutAnErrorFile)
{
    ShellFixture f;
    RecordingHost host(f.app);
    Routines r;
    f.prompter.answer(Answer::No);
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ended);
    EXPECT_EQ(f.prompter.texts(),
        (std::vector<std::string> {
            "初期設定ファイルで指定した場所にvemo.sysがありません。\n\r初期設定ファイルを変更しますか？" }));
    EXPECT_FALSE(fs::exists(f.program() / "vemoerr.txt"));
    EXPECT_TRUE(host.saw("closeprogress"));
    shell::MDIForm_Unload(f.app, host, r.table);
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
}

TEST(Startup, TheCommandLineNamesTheSettingsFolderAndTheStockToOpen)
{
    ShellFixture f;
    f.writedata();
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
    g.writedata();
    RecordingHost other(g.app);
    Routines unknown;
    ASSERT_EQ(shell::MDIForm_Load(g.app, other, unknown.table, "/MSFT"), StartupResult::Ready);
    EXPECT_FALSE(unknown.saw("showchart MSFT@60"));
    EXPECT_FALSE(other.saw("showchartwindow"));
}

TEST(Startup, WithoutTheIndexInTheMasterTheChartStartsWithoutIt)
{
    ShellFixture f;
    f.writedata({ "AAPL" });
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
    f.writedata();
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
