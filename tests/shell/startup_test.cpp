// The start-up steps, their error file, a second running copy, a refused login and the shut-down.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "recording_host.h"
#include "shell/running_markers.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "store/file_records.h"
#include "store/layouts.h"
#include "support/log_capture.h"
#include "support/process_usage.h"

namespace startup_test {

using platform::Answer;
using shell::StartupResult;
using shell_testing::RecordingHost;
using shell_testing::ShellFixture;
using testing_support::read_bytes;
using testing_support::write_bytes;
namespace fs = std::filesystem;

namespace {

// The question a start asks when another running copy already holds the data. Its lines are joined
// by CR LF, and tests compare the prompter's texts with it exactly.
const std::string kSecondCopyQuestion = "ポルカナが複数起動されてるか、または、ポルカナの異常状態です。\r\n"
                                        "ポルカナは複数起動されていますか？\r\n"
                                        "はい　：そのままポルカナを使用します。\r\n"
                                        "いいえ：異常状態を回復します。";

// Routines that note their name and the step under way; `fail` makes one of them throw.
struct Routines {
    // One entry per routine call, in the form "name@step", where step is app.shell.startup_step at
    // the moment of the call. Tests check both the order and the step from it.
    std::vector<std::string> ran;
    // The name whose mark throws. Left empty, no noted name equals it, so no routine fails.
    std::string fail;
    // Maps a code to the record number that the selectors return. A code missing here makes select
    // return -999, which the tests treat as a stock the master lacks.
    std::map<std::string, int> records { { "^DJI", 1 } }; // codes the master knows, with their records
    // The routine table handed to MDIForm_Load and MDIForm_Unload; the constructor wires every
    // slot the tests watch.
    shell::StartupRoutines table;

    explicit Routines()
    {
        // Returns a routine that notes the given name. The name is captured by value, so each slot
        // keeps its own name after the loop moves on.
        auto note = [this](const std::string& name) { return [this, name](App& app) { mark(app, name); }; };
        // Wires the nine routines that take only the app; each of them just notes its own name.
        for (auto [name, slot] : std::initializer_list<std::pair<const char*, shell::StartupRoutines::Routine*>> {
                 { "checkindexcodes", &table.checkindexcodes }, { "serial_load", &table.serial_load },
                 { "torihiki_load", &table.torihiki_load }, { "keycode_load", &table.keycode_load },
                 { "setmainmenukey", &table.setmainmenukey }, { "readmemoryfile", &table.readmemoryfile },
                 { "clearmemorymenu", &table.clearmemorymenu }, { "writememoryfile", &table.writememoryfile },
                 { "chartlayout", &table.chartlayout } })
            *slot = note(name);
        // Both selectors note the kind of pane and the code, then return the record number from
        // records. They only read the code, although the slot passes it by reference.
        table.selectchartmeigara = [this](App& app, std::string& code) { return select(app, "chart " + code, code); };
        table.selectsecondmeigara = [this](App& app, std::string& code) { return select(app, "second " + code, code); };
        // The load routines note the record number they were given, so a test can see which record
        // was loaded at which step; the double argument is ignored.
        table.loadpriceseries
            = [this](App& app, int record, double) { mark(app, "loadpriceseries " + std::to_string(record)); };
        table.loadsecondseries
            = [this](App& app, int record, double) { mark(app, "loadsecondseries " + std::to_string(record)); };
        table.showchart = [this](App& app, std::string& code) { mark(app, "showchart " + code); };
    }
    // The entry is pushed before the throw, so after a failure the failing routine's own entry is
    // the last one in ran.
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
        // -999 stands for a code with no entry in records.
        return it == records.end() ? -999 : it->second;
    }
    // Exact match against the full "name@step" text, so a routine run at some other step does not
    // count.
    bool saw(const std::string& entry) const { return std::find(ran.begin(), ran.end(), entry) != ran.end(); }
};

// True when step `a` runs after step `b` (the numbers are not in running order: 801 comes after 8, 3302
// before 34).
bool runsafter(int a, int b)
{
    // The steps in the order the start-up runs them. Some numbers are out of numeric order, so
    // comparisons must go by position here.
    static const std::vector<int> order { 1, 2, 3, 4, 5, 6, 8, 801, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
        27, 28, 29, 30, 31, 32, 33, 3301, 3302, 34, 35, 36, 37, 38, 39, 40, 41, 43, 44, 45, 47, 48, 49, 50, 51, 52, 53,
        54, 55, 56, 57, 58, 59, 591, 60 };
    // The position of a step in order. A step that is not listed gets order.size(), so it counts
    // as running after every listed step.
    auto at = [](int step) { return std::find(order.begin(), order.end(), step) - order.begin(); };
    // Worked example: runsafter(3302, 34) puts 3302 at position 29 and 34 at position 30, so it is
    // false although 3302 > 34. runsafter(44, 38) compares 39 > 34 and is true.
    return at(a) > at(b);
}

// A ranking file of one header record dated `date`.
std::string rankingfile(double date)
{
    // A header record of 154 bytes with the date written by set_f64 at position 2. The date_table
    // checks show the start-up takes the date from there.
    platform::Record header(154);
    header.set_f64(2, date);
    return header.bytes();
}

std::string stored(const platform::RegistryStore& store, const char* name)
{
    // Reads the Common section of the VEMO key. A name the store lacks comes back as "(absent)",
    // which the tests compare against to tell a value that was never written.
    return store.get("VEMO", "Common", name, "(absent)");
}

} // namespace

// The plain start: data written, no settings file, no ranking and no login. It checks the order
// and step of every routine, what was loaded and what the host was asked to show.
TEST(Startup, EachRoutineRunsAtItsStepAndTheDataIsLoaded)
{
    ShellFixture f;
    f.writedata();
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    // checkindexcodes runs at step 3302, before the three loads that share step 36. The index is
    // selected and loaded at step 44 for the chart and at step 45 for the second pane, both as
    // record 1 from records.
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
    // The history counts follow the number of copies found: none gives date_count -1 and
    // rank_file_no 0, one gives 0 and 1, two give 1 and 2.
    EXPECT_EQ(f.app.db.date_count, -1) << "no history copy: the dated ranking lookups find none";
    EXPECT_EQ(f.app.shell.rank_file_no, 0);
    // No settings file was written here, so the chart action value comes from the defaults.
    EXPECT_EQ(f.app.settings.chartaction.veawday, 240) << "the settings file's defaults were taken";
    // Four progress texts, in order. A start with a RAM disk adds a fifth one after these.
    EXPECT_EQ(host.progress_texts,
        (std::vector<std::string> { "レジストリ情報を読み込み中です。", "システム情報を読み込み中です。",
            "取引明細情報を読み込み中です。", "ランキング情報を読み込み中です。" }));
    EXPECT_TRUE(f.prompter.shown().empty());
    EXPECT_FALSE(f.app.shell.startup_running);
    EXPECT_TRUE(f.app.shell.chart_started);
    EXPECT_EQ(f.app.view.chart_kind, 40);
    // The last thing asked of the host is "idle", after every other start-up call.
    EXPECT_EQ(host.calls.back(), "idle");
    EXPECT_TRUE(host.saw("showlogo"));
    EXPECT_TRUE(host.saw("setlogopicture " + f.app.settings.bus.picture_file));
    EXPECT_EQ(f.app.registry_values.LogoPicture, f.app.settings.bus.picture_file);
    EXPECT_FALSE(host.saw("showlogon")) << "the login is skipped by default";
    EXPECT_FALSE(host.saw("showchartwindow"));
}

// A first start on fresh data, followed by its shut-down, to see which files the start creates and
// which registry values are written back at each end.
TEST(Startup, AFirstStartCreatesItsFilesAndTheShutDownWritesBack)
{
    ShellFixture f;
    auto data = f.writedata();
    write_bytes(f.program() / "vemo.rnk", rankingfile(45000));
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    // Each ownership marker holds the two bytes 0xFF 0xFF while its copy runs.
    EXPECT_EQ(read_bytes(f.program() / "vemo.act"), "\xFF\xFF");
    EXPECT_EQ(read_bytes(f.program() / "vemouser.act"), "\xFF\xFF");
    EXPECT_TRUE(platform::isfile(f.program() / "vemo.ini")) << "created with every default";
    // The ranking file becomes the first history copy, byte for byte. That makes date_count 0 and
    // rank_file_no 1.
    EXPECT_EQ(read_bytes(f.program() / "vemom000.rnk"), rankingfile(45000));
    EXPECT_EQ(f.app.db.date_count, 0);
    EXPECT_EQ(f.app.shell.rank_file_no, 1);
    EXPECT_TRUE(fs::is_directory(f.program() / "yahoo"));
    EXPECT_TRUE(platform::isfile(f.program() / "vemot001.dat")) << "the intraday files were prepared";
    // DaytimeFilecount is in the file before any shut-down, while Chart2Default only appears after
    // the shut-down below.
    EXPECT_EQ(stored(f.saved(), "DaytimeFilecount"), "3") << "group 14 is written back at once";
    EXPECT_EQ(stored(f.saved(), "Chart2Default"), "(absent)");

    f.app.view.chart_kind = 150;
    // The second value of the window geometry is the one saved as MdiFormTop, as the check for
    // "1200" shows.
    host.window = { 0, 1200, 300, 9000, 6000 };
    shell::MDIForm_Unload(f.app, host, r.table);
    auto store = f.saved();
    EXPECT_EQ(stored(store, "Chart2Default"), "150");
    EXPECT_EQ(stored(store, "MdiFormTop"), "1200");
    EXPECT_EQ(stored(store, "ShowTrendline"), "False");
    EXPECT_EQ(stored(store, "ComplexchartDefault"), "1");
    EXPECT_EQ(stored(store, "RankErrDefault"), "0");
    EXPECT_EQ(stored(store, "StockWebSite"), "1");
    // writememoryfile runs at step 60, and it is the last routine the shut-down calls.
    EXPECT_EQ(r.ran.back(), "writememoryfile@60");
    // The shut-down removes both markers, so the next start finds the data free.
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
    EXPECT_FALSE(fs::exists(f.program() / "vemouser.act"));

    // A second shut-down calls no routine at all; the size of ran proves it.
    std::size_t ran = r.ran.size();
    shell::MDIForm_Unload(f.app, host, r.table);
    EXPECT_EQ(r.ran.size(), ran) << "the shut-down runs once";
}

TEST(Startup, TheTrendLineFileIsMadeForEveryRecordOfTheMaster)
{
    ShellFixture f;
    f.writedata();
    // Removed so that the start must create the trend line file itself.
    fs::remove(f.program() / "vemo.lin");
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    // The file holds 320 zero bytes for each master record. With the four records of this master
    // (stock_count 4) that is 1280 bytes; HelpersCreateOnlyWhatIsMissing checks 500 records as
    // 160000 bytes.
    EXPECT_EQ(read_bytes(f.program() / "vemo.lin"), std::string(4 * 320, '\0'));
}

TEST(Startup, TheRankingHistoryIsReadUpToTheFirstGap)
{
    ShellFixture f;
    f.writedata();
    write_bytes(f.program() / "vemo.rnk", rankingfile(45010));
    write_bytes(f.program() / "vemom000.rnk", rankingfile(45005));
    write_bytes(f.program() / "vemom001.rnk", rankingfile(45004));
    // History file 002 is missing, so file 003 comes after a gap and is never read, even though it
    // exists.
    write_bytes(f.program() / "vemom003.rnk", rankingfile(45002));
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    // Files 000 and 001 were read: date_count 1 is the index of the last copy read, and
    // rank_file_no 2 is the number the next copy would take.
    EXPECT_EQ(f.app.db.date_count, 1);
    EXPECT_EQ(f.app.shell.rank_file_no, 2);
    // The table has rankmaxfilecount + 1 slots. Slots after the last copy read stay 0, as slot 3
    // shows, although file 003 holds a date.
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
    // Without margin dates the builder leaves the newest margin file with no week in it. With two
    // dates that file holds weeks.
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
        // The empty newest file is deleted and margin data is marked absent (0). A file with weeks
        // stays, and the flag is -1.
        EXPECT_EQ(f.app.db.margin_data_present, c.dated ? -1 : 0) << c.name;
        EXPECT_EQ(platform::isfile(f.program() / "vemos001.dat"), c.dated) << c.name;
    }
}

// A RAM disk folder in the settings: the start copies the data there and points the data folders
// at it, and the shut-down copies the changed files back and points them at the program folder
// again.
TEST(Startup, ARamDiskFolderTakesTheDataAndGivesChangesBackAtTheEnd)
{
    ShellFixture f;
    f.writedata();
    fs::path ram = f.dir / "ram";
    fs::create_directories(ram);
    // The settings file uses CR LF lines, and the folder keeps its trailing slash.
    write_bytes(f.program() / "vemo.ini", "[Bus]\r\nramdisk_dir=" + ram.string() + "/\r\n");
    write_bytes(f.program() / "vemo.mem", "old history");
    RecordingHost host(f.app);
    Routines r;
    // Writes into whatever system_dir is when the shut-down calls it. That is still the RAM
    // folder, so the history only reaches the program folder through the copy back.
    r.table.writememoryfile
        = [&](App& app) { write_bytes(fs::path(app.settings.bus.system_dir) / "vemo.mem", "history of this run"); };
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    // The fifth progress text is the one for copying to the RAM disk.
    EXPECT_EQ(host.progress_texts.size(), 5u);
    EXPECT_EQ(host.progress_texts.back(), "ＲＡＭディスクにファイルをコピー中です。");
    EXPECT_EQ(fs::path(f.app.settings.bus.system_dir), config::asfolder(ram));
    EXPECT_EQ(fs::path(f.app.settings.bus.random_dir), config::asfolder(ram));
    // The master on the RAM disk equals the program folder's, and a price file was copied across
    // too.
    EXPECT_EQ(read_bytes(ram / "vemo.sys"), read_bytes(f.program() / "vemo.sys"));
    EXPECT_TRUE(platform::isfile(ram / "vemo001.dat"));

    shell::MDIForm_Unload(f.app, host, r.table);
    // The program folder's earlier history text was replaced by what this run wrote on the RAM
    // disk.
    EXPECT_EQ(read_bytes(f.program() / "vemo.mem"), "history of this run") << "changed RAM-disk files come back";
    EXPECT_EQ(fs::path(f.app.settings.bus.system_dir), f.program());
}

// A copy back from the RAM disk that fails at the end is said, naming the file that failed and every later one that
// was to come back, and the owner's marker stays so that the next start brings them back; the files before it did
// come back. Something that is not a file stands where the failing copy goes.
TEST(Startup, ACopyBackThatFailsAtTheEndIsSaidAndKeepsTheOwnersMarker)
{
    struct Case {
        const char* name;
        // The file in the program folder that the copy back cannot replace.
        std::string blocked; // nothing blocked when empty
        std::vector<std::string> left;
    };
    // Left lists what the message must name, in order. A failing price file leaves itself and the
    // history, while a failing history leaves only the history, which shows that prices are copied
    // back before the history.
    const Case cases[] = {
        { "a price file", "vemo002.dat", { "vemo002.dat", "vemo.mem" } },
        { "the history, after the prices", "vemo.mem", { "vemo.mem" } },
        { "nothing", "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellFixture f;
        f.writedata();
        const fs::path program = f.program();
        const fs::path ram = f.dir / "ram";
        fs::create_directories(ram);
        write_bytes(program / "vemo.ini", "[Bus]\r\nramdisk_dir=" + ram.string() + "/\r\n");
        // changed is the RAM file's time moved 5 seconds on. pricescameback is true only when the
        // program folder's price file carries exactly that time, meaning the copy back brought the
        // RAM copy over.
        fs::file_time_type changed;
        const auto pricescameback = [&] { return fs::last_write_time(program / "vemo002.dat") == changed; };
        {
            // A copy of its own, inside a block so that it is destroyed before the next start. Its
            // destruction ends it without a shut-down of its own.
            auto run = f.another();
            RecordingHost host(run->app);
            Routines r;
            r.table.writememoryfile = [](App& app) {
                write_bytes(fs::path(app.settings.bus.system_dir) / "vemo.mem", "history of this run");
            };
            ASSERT_EQ(shell::MDIForm_Load(run->app, host, r.table, ""), StartupResult::Ready);
            // ramdisk_in_use holds the RAM folder as the settings gave it, with its trailing
            // slash.
            ASSERT_EQ(run->app.shell.ramdisk_in_use, ram.string() + "/");
            // The run changes the newest price file on the RAM disk (its time tells the copies apart).
            changed = fs::last_write_time(ram / "vemo002.dat") + std::chrono::seconds(5);
            fs::last_write_time(ram / "vemo002.dat", changed);
            // The file is replaced by a folder that has something inside it, so copying a file
            // onto that path cannot succeed.
            if (!c.blocked.empty()) {
                fs::remove(program / c.blocked);
                fs::create_directories(program / c.blocked / "in the way");
            }
            // Messages from the start are dropped, so only the shut-down's messages are counted
            // below.
            run->prompter.clear();

            shell::MDIForm_Unload(run->app, host, r.table);
            // After a failure the owner's marker stays, so that the next start knows files are
            // still waiting on the RAM disk.
            EXPECT_EQ(fs::exists(program / "vemo.act"), !c.blocked.empty())
                << "the owner's marker stays only after a failure";
            EXPECT_FALSE(fs::exists(program / "vemouser.act"));
            if (c.blocked.empty()) {
                EXPECT_TRUE(run->prompter.shown().empty()) << testing::PrintToString(run->prompter.texts());
                EXPECT_TRUE(pricescameback());
                EXPECT_EQ(read_bytes(program / "vemo.mem"), "history of this run");
                continue;
            }
            ASSERT_EQ(run->prompter.shown().size(), 1u) << testing::PrintToString(run->prompter.texts());
            const std::string& text = run->prompter.shown()[0].text;
            std::string named
                = "ＲＡＭディスクのファイルをハードディスクに戻せませんでした。\r\nＲＡＭディスクに残ったファイル：";
            for (const std::string& file : c.left)
                named += "\r\n" + file;
            // rfind with position 0 only matches at the start, so this checks that the text begins
            // with the list of files left.
            EXPECT_EQ(text.rfind(named + "\r\n", 0), 0u) << text;
            // The reason for the failure names the path that could not be written.
            EXPECT_NE(text.find((program / c.blocked).string()), std::string::npos) << "the reason names the path";
            EXPECT_NE(text.find("次回の起動時、ＲＡＭディスク（" + ram.string() + "/）にファイルが残っていれば"),
                std::string::npos)
                << text;
            EXPECT_EQ(run->prompter.shown()[0].style.icon, platform::Icon::Exclamation);
            // Only when the history is the file that failed have the price files already come
            // back.
            EXPECT_EQ(pricescameback(), c.blocked == "vemo.mem") << "the files before the failure came back";
        }
        // The program has ended (its locks went with it); the next start that owns the data brings back what
        // stayed on the RAM disk.
        fs::remove_all(program / c.blocked);
        // A new copy on the same folders, with the RAM files still there. It must copy them back
        // without asking anything.
        auto next = f.another();
        RecordingHost next_host(next->app);
        Routines next_routines;
        ASSERT_EQ(shell::MDIForm_Load(next->app, next_host, next_routines.table, ""), StartupResult::Ready);
        EXPECT_TRUE(next->prompter.shown().empty()) << testing::PrintToString(next->prompter.texts());
        EXPECT_TRUE(pricescameback());
        EXPECT_EQ(read_bytes(program / "vemo.mem"), "history of this run");
        shell::MDIForm_Unload(next->app, next_host, next_routines.table);
    }
}

TEST(Startup, AChartKindOfZeroIsSavedAsTheDefaultOrTheVolumePane)
{
    struct Case {
        int kind, chart2default;
        const char* saved;
    };
    // Worked cases: kind 0 with a default of 0 saves 40, kind 0 with a default of 120 saves 120,
    // and kind 910 saves 910 whatever the default is.
    const Case cases[] = { { 0, 0, "40" }, { 0, 120, "120" }, { 910, 40, "910" } };
    for (const Case& c : cases) {
        ShellFixture f;
        f.writedata();
        RecordingHost host(f.app);
        Routines r;
        ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
        // Set after the start, so the shut-down sees these values and not what the start read.
        f.app.view.chart_kind = c.kind;
        f.app.registry_values.Chart2Default = c.chart2default;
        shell::MDIForm_Unload(f.app, host, r.table);
        EXPECT_EQ(stored(f.saved(), "Chart2Default"), c.saved) << c.kind << "/" << c.chart2default;
    }
}

// Step 48 loads the remembered second stock for the kinds that show one, the correlation kind among them.
TEST(Startup, TheSecondStockIsLoadedForTheKindsThatShowOne)
{
    struct Case {
        int kind;
        bool loads;
    };
    // Kinds 40 and 120 show no second stock; 180, 910, 930 and 940 do.
    for (const Case& c : { Case { 40, false }, Case { 120, false }, Case { 180, true }, Case { 910, true },
             Case { 930, true }, Case { 940, true } }) {
        ShellFixture f;
        f.writedata();
        {
            // A separate store on the same file, saved and then closed at the end of the block, so
            // the start reads these values from the file.
            platform::RegistryStore store = f.saved();
            store.set("VEMO", "Common", "Chart2Default", std::to_string(c.kind));
            store.set("VEMO", "Common", "SearchMeigaraCode2Default", "AAPL");
            store.save();
        }
        RecordingHost host(f.app);
        Routines r;
        // The remembered second stock gets record 2 here, so a load at step 48 is noted as
        // "loadsecondseries 2@48".
        r.records["AAPL"] = 2;
        ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready) << c.kind;
        EXPECT_EQ(f.app.view.chart_kind, c.kind);
        EXPECT_EQ(r.saw("second AAPL@48"), c.loads) << c.kind;
        EXPECT_EQ(r.saw("loadsecondseries 2@48"), c.loads) << c.kind;
    }
}

TEST(Startup, AFailureInAStepWritesTheErrorFileWithThatStep)
{
    struct Case {
        const char* name;
        const char* failing_routine;
        int step;
        int error_number;
        std::string error_text; // line 3 after its label
    };
    // A plain runtime_error is reported as error number 5 with the routine's message in the text.
    // A filesystem_error carries its error code, and no_space_on_device maps to ENOSPC, with both
    // paths named in the text.
    const Case cases[] = {
        { "index codes", "checkindexcodes", 3302, 5, "処理に失敗しました（cannot read checkindexcodes）" },
        { "trade ledger", "torihiki_load", 36, 5, "処理に失敗しました（cannot read torihiki_load）" },
        { "index series", "loadpriceseries 1", 44, 5, "処理に失敗しました（cannot read loadpriceseries 1）" },
        { "a file copy", "copy", 36, ENOSPC,
            "ファイルをコピーできません：/data/a.dat → /ram/a.dat（ディスクの空きが足りません）" },
    };
    for (const Case& c : cases) {
        ShellFixture f;
        f.writedata();
        RecordingHost host(f.app);
        Routines r;
        r.fail = c.failing_routine;
        // "copy" names no routine, so no noted routine fails. torihiki_load is replaced by one
        // that throws a filesystem error at step 36 without noting itself.
        if (r.fail == "copy")
            r.table.torihiki_load = [](App&) {
                throw fs::filesystem_error("cannot copy file", "/data/a.dat", "/ram/a.dat",
                    std::make_error_code(std::errc::no_space_on_device));
            };
        // Every failure case ends the start as Failed, not as Ended.
        ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Failed) << c.name;

        fs::path file = f.program() / "vemoerr.txt";
        auto lines = platform::read_text_lines(file);
        ASSERT_TRUE(lines) << c.name;
        // The file has 11 lines. The indexes count from 0, so index 2 is the third line.
        ASSERT_EQ(lines->size(), 11u) << c.name;
        EXPECT_EQ((*lines)[0], "ポルカナエラーＮＯ：" + std::to_string(c.step)) << c.name;
        EXPECT_EQ((*lines)[1], "エラー番号：" + std::to_string(c.error_number)) << c.name;
        EXPECT_EQ((*lines)[2], "エラー文字列：" + c.error_text) << c.name;
        EXPECT_EQ((*lines)[4], "アプリケーションパス：" + f.program().string()) << c.name;
        EXPECT_EQ((*lines)[6], "初期設定パス：" + f.program().string()) << c.name;
        EXPECT_EQ((*lines)[7], "システム用ディレクトリ：" + f.app.settings.bus.system_dir) << c.name;
        EXPECT_EQ((*lines)[10], "ラムディスクディレクトリ：") << c.name;
        // The raw bytes are CP932 with CR LF line ends. read_text_lines above gave the same lines
        // as UTF-8 text.
        EXPECT_EQ(read_bytes(file).rfind(
                      platform::utf8_to_cp932("ポルカナエラーＮＯ：") + std::to_string(c.step) + "\r\n", 0),
            0u)
            << c.name << ": CP932 lines ended by CR LF";
        // One message points to the error file; the error itself is shown only in the file.
        ASSERT_EQ(f.prompter.shown().size(), 1u) << c.name;
        EXPECT_EQ(f.prompter.shown()[0].text, "エラー情報が" + file.string() + "に出力されています。") << c.name;
        EXPECT_EQ(f.prompter.shown()[0].title, "ポルカナ（初期化中のエラー）") << c.name;
        EXPECT_EQ(f.prompter.shown()[0].style.icon, platform::Icon::Critical) << c.name;
        // startup_running is cleared even after a failure.
        EXPECT_FALSE(f.app.shell.startup_running) << c.name;
        // The copy case is skipped: its thrower noted nothing, so ran does not end with it.
        if (r.fail != "copy") {
            EXPECT_EQ(r.ran.back(), std::string(c.failing_routine) + "@" + std::to_string(c.step))
                << c.name << ": no step runs after the failure";
        }

        // The shut-down still runs after a failed start and saves only what that start read.
        shell::MDIForm_Unload(f.app, host, r.table);
        auto store = f.saved();
        // Group 10 is read at step 48: a run that stopped before it never holds its values.
        EXPECT_EQ(stored(store, "Chart2Default") != "(absent)", runsafter(c.step, 48)) << c.name << ": group 10 read";
        // Worked case: a failure at step 44 runs after 38 but not after 48. So the history is
        // written back, noted at step 44 because the shut-down leaves the step where the start
        // stopped, while group 10 stays absent.
        EXPECT_EQ(stored(store, "ShowTrendline") != "(absent)", runsafter(c.step, 49)) << c.name << ": group 17 read";
        EXPECT_EQ(stored(store, "MdiFormTop") != "(absent)", runsafter(c.step, 6)) << c.name << ": group 0 read";
        EXPECT_EQ(r.saw("writememoryfile@" + std::to_string(c.step)), runsafter(c.step, 38))
            << c.name << ": history read";
        // The failed start's marker is removed by the shut-down all the same.
        EXPECT_FALSE(fs::exists(f.program() / "vemo.act")) << c.name;
    }
}

TEST(Startup, GroupTenThatThisRunDidNotReadIsNotWrittenBack)
{
    ShellFixture f;
    f.writedata();
    // Set on the app's own store and saved, so that the start reads these values for group 10.
    f.app.registry.set("VEMO", "Common", "SearchMeigaraCode2Default", "AAPL");
    f.app.registry.set("VEMO", "Common", "Chart2Default", "910");
    f.app.registry.save();
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    // As a read of group 10 that never completed leaves it.
    f.app.shell.registry_groups_read.erase(10);
    // The in-memory values are reset, so if group 10 were written back the file would lose the
    // saved values.
    f.app.registry_values = {};
    shell::MDIForm_Unload(f.app, host, r.table);
    EXPECT_EQ(stored(f.saved(), "SearchMeigaraCode2Default"), "AAPL");
    EXPECT_EQ(stored(f.saved(), "Chart2Default"), "910");
}

// Four damaged values: each is replaced by its default with one message, the start still comes out
// Ready, and the defaults are written back at the end.
TEST(Startup, DamagedRegistryValuesTakeTheirDefaultsAndTheStartGoesOn)
{
    ShellFixture f;
    f.writedata();
    for (const char* name : { "WindowState", "DaytimeFilecount", "FixKabukaTakane", "Chart2Default" })
        f.app.registry.set("VEMO", "Common", name, "x");
    f.app.registry.save();
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    const auto texts = f.prompter.texts();
    ASSERT_EQ(texts.size(), 4u) << "one message for each group read";
    // The messages come in the order the groups are read, which is not the order the values were
    // set.
    const char* order[] = { "WindowState", "DaytimeFilecount", "Chart2Default", "FixKabukaTakane" };
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NE(texts[i].find(std::string("[Common] ") + order[i] + "=x"), std::string::npos) << texts[i];
    // The damaged Chart2Default gave way to kind 40, and the damaged DaytimeFilecount to 3.
    EXPECT_EQ(f.app.view.chart_kind, 40);
    EXPECT_EQ(f.app.registry_values.DaytimeFilecount, 3);
    EXPECT_FALSE(fs::exists(f.program() / "vemoerr.txt"));
    shell::MDIForm_Unload(f.app, host, r.table);
    EXPECT_EQ(stored(f.saved(), "Chart2Default"), "40") << "the default is written back at the end";
}

TEST(Startup, ASecondCopyGetsTheDisabledMenusAndTheQuestionAndNeverOwnsTheData)
{
    struct Case {
        Answer answer;
        std::vector<std::string> texts;
    };
    // With Yes the second copy only asks its question. With No it also says that it cannot recover
    // while the other copy runs, and goes on anyway.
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
        // The first copy loads first and holds the data while the second copy starts.
        ASSERT_EQ(shell::MDIForm_Load(f.app, first_host, first_routines.table, ""), StartupResult::Ready);

        auto second = f.another();
        RecordingHost host(second->app);
        Routines r;
        second->prompter.answer(c.answer);
        ASSERT_EQ(shell::MDIForm_Load(second->app, host, r.table, ""), StartupResult::Ready);
        EXPECT_EQ(second->prompter.texts(), c.texts);
        EXPECT_EQ(second->prompter.shown()[0].title, "ポルカナ（複数起動、異常状態チェック）");
        // Whatever the answer, the second copy gets neither set of menus and owns neither marker.
        EXPECT_FALSE(host.data_menus);
        EXPECT_FALSE(host.user_menus);
        EXPECT_FALSE(second->app.shell.actfile_owner);
        EXPECT_FALSE(second->app.shell.useractfile_owner);
        shell::MDIForm_Unload(second->app, host, r.table);
        // The second copy's shut-down leaves the first copy's marker in place; only the first
        // copy's own shut-down removes it.
        EXPECT_EQ(read_bytes(f.program() / "vemo.act"), "\xFF\xFF") << "the first copy's marker stays";

        shell::MDIForm_Unload(f.app, first_host, first_routines.table);
        EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
    }
}

TEST(Startup, MarkersLeftByACrashedCopyAreRecoveredWithoutAQuestion)
{
    ShellFixture f;
    f.writedata();
    // Marker files with no running copy behind them, as a crashed copy leaves them.
    write_bytes(f.program() / "vemo.act", "\xFF\xFF");
    write_bytes(f.program() / "vemouser.act", "\xFF\xFF");
    RecordingHost host(f.app);
    Routines r;
    // The start takes both markers over without asking the second-copy question.
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_TRUE(f.prompter.shown().empty());
    EXPECT_TRUE(f.app.shell.actfile_owner);
    EXPECT_TRUE(f.app.shell.useractfile_owner);
}

TEST(Startup, ALoginNotPassedEndsThroughTheShutDownSavingOnlyWhatWasRead)
{
    ShellFixture f;
    // Turns the login check on. These values sit in the app's store unsaved, and the start reads
    // them from there.
    f.app.registry.set("VEMO", "Common", "Vemoinidirnocheck", "False");
    f.app.registry.set("VEMO", "Common", "ShowTrendline", "True");
    RecordingHost host(f.app);
    // The host reports the login as failed, so the start ends right after it.
    host.logon_passes = false;
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ended);
    EXPECT_TRUE(host.saw("showlogon"));
    EXPECT_FALSE(host.saw("showprogress"));
    // No progress window and no routine: the start ended before any step that calls the table.
    EXPECT_TRUE(r.ran.empty());
    EXPECT_FALSE(fs::exists(f.program() / "vemoerr.txt"));

    shell::MDIForm_Unload(f.app, host, r.table);
    auto store = f.saved();
    // The groups read before the login, WindowState and RankErrDefault among them, are written
    // back at the shut-down.
    EXPECT_EQ(stored(store, "WindowState"), "2");
    EXPECT_EQ(stored(store, "RankErrDefault"), "0");
    EXPECT_EQ(stored(store, "Chart2Default"), "(absent)");
    EXPECT_EQ(stored(store, "ShowTrendline"), "True") << "a value this run never read is not overwritten";
    // ran is still empty after the shut-down, so writememoryfile was not called.
    EXPECT_TRUE(r.ran.empty()) << "the history was never read, so it is not written";
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
}

TEST(Startup, NoToTheMissingMasterQuestionEndsWithoutAnErrorFile)
{
    ShellFixture f;
    RecordingHost host(f.app);
    Routines r;
    // No data was written, so the start asks about the missing master, and this No ends it.
    f.prompter.answer(Answer::No);
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ended);
    // The text is compared exactly, including its LF CR pair in that order.
    EXPECT_EQ(f.prompter.texts(),
        (std::vector<std::string> {
            "初期設定ファイルで指定した場所にvemo.sysがありません。\n\r初期設定ファイルを変更しますか？" }));
    EXPECT_FALSE(fs::exists(f.program() / "vemoerr.txt"));
    // The progress window opened before the question is closed on this way out.
    EXPECT_TRUE(host.saw("closeprogress"));
    shell::MDIForm_Unload(f.app, host, r.table);
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
}

// A command line of the form /code/folder/ sets the stock to open at the end and the settings
// folder for this run only.
TEST(Startup, TheCommandLineNamesTheSettingsFolderAndTheStockToOpen)
{
    ShellFixture f;
    f.writedata();
    fs::path data = f.dir / "data";
    write_bytes(data / "vemo.ini", "");
    RecordingHost host(f.app);
    Routines r;
    r.records["AAPL"] = 7;
    // The settings folder comes after the code, between slashes.
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, "/AAPL/" + data.string() + "/"), StartupResult::Ready);
    EXPECT_EQ(f.app.folders.Vemoinidir, config::asfolder(data));
    EXPECT_EQ(stored(f.saved(), "Vemoinidir"), "(absent)") << "the command line's folder is for this run only";
    EXPECT_FALSE(r.saw("saveallini 0@22")) << "the folder holds vemo.ini";
    // The user marker is made in the settings folder that the command line gave.
    EXPECT_TRUE(fs::exists(data / "vemouser.act"));
    ASSERT_GE(r.ran.size(), 3u);
    // The stock from the command line is selected, laid out and shown at step 60, after everything
    // else.
    EXPECT_EQ(std::vector<std::string>(r.ran.end() - 3, r.ran.end()),
        (std::vector<std::string> { "chart AAPL@60", "chartlayout@60", "showchart AAPL@60" }));
    EXPECT_TRUE(host.saw("showchartwindow"));

    ShellFixture g;
    g.writedata();
    RecordingHost other(g.app);
    Routines unknown;
    // Only a code here. That stock has no entry in records, so it is never shown and no chart
    // window opens.
    ASSERT_EQ(shell::MDIForm_Load(g.app, other, unknown.table, "/MSFT"), StartupResult::Ready);
    EXPECT_FALSE(unknown.saw("showchart MSFT@60"));
    EXPECT_FALSE(other.saw("showchartwindow"));
}

TEST(Startup, WithoutTheIndexInTheMasterTheChartStartsWithoutIt)
{
    ShellFixture f;
    // A master with only one stock, and records emptied, so every select returns -999.
    f.writedata({ "AAPL" });
    RecordingHost host(f.app);
    Routines r;
    r.records.clear();
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    // The index is still selected at step 44, but with no record found it is not loaded and the
    // second pane is not selected at step 45.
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
    // A settings folder that was never created.
    f.app.registry.set("VEMO", "Common", "Vemoinidir", (f.dir / "removed").string() + "/");
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    // The start falls back to the program folder and stores that folder in place of the missing
    // one.
    EXPECT_EQ(f.app.folders.Vemoinidir, f.program());
    EXPECT_EQ(stored(f.saved(), "Vemoinidir"), f.program().string());
}

TEST(Startup, ARegistryThatCannotBeWrittenIsToldOnceAndTheStartGoesOn)
{
    // The values a start with a writable registry ends with.
    ShellFixture reference;
    reference.writedata();
    RecordingHost reference_host(reference.app);
    Routines reference_routines;
    // A start with a writable registry, whose values in memory the failing cases must match.
    ASSERT_EQ(shell::MDIForm_Load(reference.app, reference_host, reference_routines.table, ""), StartupResult::Ready);

    struct Case {
        const char* name;
        // Builds the unwritable registry path in the case's own temporary folder and returns it.
        std::function<fs::path(const fs::path&)> make; // the registry file's path, made unwritable
    };
    const Case cases[] = {
        { "a folder in the registry file's place",
            [](const fs::path& dir) {
                // A folder with something inside stands where the registry file should be.
                fs::create_directories(dir / "registry.ini" / "inner");
                return dir / "registry.ini";
            } },
        { "a file in the place of the registry's folder",
            [](const fs::path& dir) {
                // A plain file stands where the registry's folder should be.
                write_bytes(dir / "config", "not a folder");
                return dir / "config" / "registry.ini";
            } },
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        const fs::path registry = c.make(dir.path());
        // Built directly instead of through ShellFixture, so the registry path can be the
        // unwritable one.
        shell_testing::Copy copy(dir / "program", registry);
        ShellFixture::writedatain(dir / "program");
        RecordingHost host(copy.app);
        Routines r;
        ASSERT_EQ(shell::MDIForm_Load(copy.app, host, r.table, ""), StartupResult::Ready) << c.name;
        // Exactly one message, although more than one registry group may fail to be written during
        // the start.
        ASSERT_EQ(copy.prompter.texts().size(), 1u) << c.name;
        EXPECT_TRUE(copy.prompter.texts()[0].starts_with(
            "設定をレジストリに保存できません。読み込んだ設定のまま続けます。\r\n"))
            << c.name << ": " << copy.prompter.texts()[0];
        EXPECT_EQ(copy.prompter.shown()[0].title, "ポルカナ") << c.name;
        // The start went on past step 14 instead of stopping at the first failed write.
        EXPECT_GT(copy.app.shell.startup_step, 14) << c.name;
        EXPECT_FALSE(fs::exists(dir / "program" / "vemoerr.txt")) << c.name;
        // The values in memory and the loaded master match the reference run's.
        EXPECT_EQ(copy.app.registry_values.DaytimeFilecount, reference.app.registry_values.DaytimeFilecount)
            << c.name << ": the values in memory";
        EXPECT_EQ(copy.app.db.stock_count, reference.app.db.stock_count) << c.name;
        EXPECT_TRUE(host.data_menus) << c.name << ": the data is still this copy's";
        shell::MDIForm_Unload(copy.app, host, r.table);
        // The shut-down's failed write adds no second message.
        EXPECT_EQ(copy.prompter.texts().size(), 1u) << c.name << ": the shut-down's failures are not told again";
        // The registry path is still not a regular file, so nothing was written there.
        EXPECT_FALSE(fs::is_regular_file(registry)) << c.name;
    }
}

TEST(Startup, HelpersCreateOnlyWhatIsMissing)
{
    ShellFixture f;
    // 500 records at 320 zero bytes each give 160000 bytes.
    shell::makelinefile(f.program(), 500);
    EXPECT_EQ(read_bytes(f.program() / "vemo.lin"), std::string(160000, '\0'));
    // An existing line file is left as it is, even when it is shorter than the records call for.
    write_bytes(f.program() / "vemo.lin", "short");
    shell::makelinefile(f.program(), 500);
    EXPECT_EQ(read_bytes(f.program() / "vemo.lin"), "short");

    // A plain file stands where the folder should be, and the helper leaves it in place.
    write_bytes(f.program() / "yahoo", "a plain file");
    shell::makeyahoodir(f.app.folders);
    EXPECT_TRUE(fs::is_regular_file(f.program() / "yahoo"));
}

namespace {

// The missing-master question, with its LF CR pair as the start shows it.
const std::string kMasterQuestion
    = "初期設定ファイルで指定した場所にvemo.sysがありません。\n\r初期設定ファイルを変更しますか？";

// Runs the test's steps with the process's current folder in a folder of its own, and gives it back.
class InFolder {
public:
    // Keeps the current folder, then creates and enters the given one. The destructor goes back,
    // so a test never leaves the process in a folder that is about to be removed.
    explicit InFolder(const fs::path& folder)
        : kept_(fs::current_path())
    {
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(kept_); }
    // Not copyable, so the saved folder is restored exactly once.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path kept_;
};

bool emptyfolder(const fs::path& folder) { return fs::is_empty(folder); }

// A record file of `length`-byte records: a header naming `count` entries, then `held` entries.
std::string countedfile(std::size_t length, int count, int held, bool list = false)
{
    platform::Record header(length);
    // The header's count, as a 16-bit value at position 0, may be larger than the number of
    // entries that follow.
    header.set_i16(0, static_cast<std::int16_t>(count));
    // Stock lists also need the layout number at position 2 in their header.
    if (list)
        header.set_i16(2, 1); // the current layout of a stock list
    std::string bytes = header.bytes();
    // Each entry carries a stock code in its first 8 bytes. Worked example: countedfile(n, 5, 2)
    // is a header claiming 5 entries followed by 2 entries.
    for (int i = 0; i < held; ++i) {
        platform::Record entry(length);
        entry.set_text(0, 8, "AAPL");
        bytes += entry.bytes();
    }
    return bytes;
}

} // namespace

TEST(Startup, AMissingDataFolderReachesTheMastersQuestion)
{
    ShellFixture f;
    const fs::path gone = f.dir / "gone";
    // The data folder named in the settings does not exist.
    write_bytes(f.program() / "vemo.ini", "[Bus]\r\nsystem_dir=" + gone.string() + "/\r\n");
    RecordingHost host(f.app);
    Routines r;
    f.prompter.answer(Answer::No);
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ended);
    EXPECT_EQ(f.prompter.texts(), std::vector<std::string> { kMasterQuestion });
    // The question's default button is No.
    EXPECT_EQ(platform::default_answer(f.prompter.shown().back().style), Answer::No) << "Enter alone says いいえ";
    // Reading the lists did not create the missing folder.
    EXPECT_FALSE(fs::exists(gone)) << "reading the lists made nothing";
    EXPECT_FALSE(fs::exists(f.program() / "vemoerr.txt"));
}

TEST(Startup, ADamagedMasterIsNamedAsDamagedInTheQuestion)
{
    ShellFixture f;
    f.writedata();
    std::string noise(700, '\0');
    // A fixed linear congruential sequence, taking the top byte of each step, so every run writes
    // the same 700 bytes.
    std::uint32_t x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    write_bytes(f.program() / "vemo.sys", noise);
    RecordingHost host(f.app);
    Routines r;
    f.prompter.answer(Answer::No);
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ended);
    // One question that says what is wrong: it used to call the master missing right after naming it damaged.
    EXPECT_EQ(f.prompter.texts(),
        (std::vector<std::string> { "初期設定ファイルで指定した場所のvemo.sysが壊れています。\r\n"
            + (f.program() / "vemo.sys").string() + "\r\n初期設定ファイルを変更しますか？" }));
    EXPECT_EQ(platform::default_answer(f.prompter.shown().back().style), Answer::No) << "Enter alone says いいえ";
    // The damaged master is not rewritten or removed.
    EXPECT_EQ(read_bytes(f.program() / "vemo.sys"), noise) << "the damaged file is left for the user";
}

TEST(Startup, AHeaderCountLargerThanTheRecordsKeepsTheEntriesAndNamesTheFileOnce)
{
    struct Case {
        const char* file;
        std::string bytes;
        int held;
        std::function<int(const store::Database&)> count;
    };
    // Each header claims more entries than the file holds. Worked example: the add list claims 5
    // and holds 2, and after the start its count is 2.
    const Case cases[] = {
        { "vemo.del", countedfile(store::kDelAddRecordLength, 5, 1), 1,
            [](const store::Database& db) { return int(db.deleted_header.count); } },
        { "vemo.add", countedfile(store::kDelAddRecordLength, 5, 2), 2,
            [](const store::Database& db) { return int(db.added_header.count); } },
        { "vemo.fin", countedfile(store::kFinRecordLength, 9, 1), 1,
            [](const store::Database& db) { return int(db.fin_header.count); } },
        { "vemo.acc", countedfile(store::kAccRecordLength, 3, 1), 1,
            [](const store::Database& db) { return int(db.acc_header.count); } },
        { "vemo.fee", countedfile(store::kFeeRecordLength, 4, 1), 1,
            [](const store::Database& db) { return int(db.fee_header.plan_count); } },
        { "vemo.swk", countedfile(store::kWatchRecordLength, 7, 2, true), 2,
            [](const store::Database& db) { return int(db.swk_header.count); } },
    };
    for (const Case& c : cases) {
        ShellFixture f;
        f.writedata();
        write_bytes(f.program() / c.file, c.bytes);
        RecordingHost host(f.app);
        Routines r;
        ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready) << c.file;
        // One message, naming the damaged file by its full path.
        EXPECT_EQ(f.prompter.texts(),
            std::vector<std::string> {
                "次のファイルは壊れているため、読み込めた項目だけを使います。\r\n" + (f.program() / c.file).string() })
            << c.file;
        EXPECT_EQ(c.count(f.app.db), c.held) << c.file << ": lowered to the entries held";
        // Only the count in memory is lowered; the file keeps its bytes.
        EXPECT_EQ(read_bytes(f.program() / c.file), c.bytes) << c.file << ": the file itself is not rewritten";
    }
}

TEST(Startup, EmptyDataFoldersAreNamedOnceAndNothingIsWrittenInTheCurrentFolder)
{
    const std::string settings_error = "設定ファイルの次の項目にフォルダが指定されていません。";
    {
        ShellFixture f;
        f.writedata();
        // Two data folder keys are present but empty.
        write_bytes(f.program() / "vemo.ini", "[Bus]\r\nrandom_dir=\r\ndaily_random_dir=\r\n");
        // Declared after the fixture, so it is destroyed first and the current folder is restored
        // before the fixture's temporary folder is removed.
        InFolder elsewhere(f.dir / "current");
        RecordingHost host(f.app);
        Routines r;
        ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
        ASSERT_EQ(f.prompter.texts().size(), 1u);
        const std::string text = f.prompter.texts()[0];
        EXPECT_EQ(text.rfind(settings_error, 0), 0u) << text;
        // The empty keys are listed one per line, CR LF apart, each after its section name.
        EXPECT_NE(text.find("[Bus] random_dir\r\n[Bus] daily_random_dir"), std::string::npos) << text;
        // A key that was not empty is not named.
        EXPECT_EQ(text.find("[Bus] system_dir"), std::string::npos) << text;
        EXPECT_FALSE(r.saw("loadpriceseries 1@44")) << "no prices without their folder";
        EXPECT_EQ(f.app.db.margin_data_present, 0);
        shell::MDIForm_Unload(f.app, host, r.table);
        // Nothing fell back to the current folder while data was read or written.
        EXPECT_TRUE(emptyfolder(f.dir / "current"));
    }
    {
        ShellFixture f;
        f.writedata();
        write_bytes(f.program() / "vemo.ini", "[Bus]\r\nsystem_dir=\r\n");
        InFolder elsewhere(f.dir / "current");
        // A valid master in the current folder, to show the start does not take it for the empty
        // system folder.
        write_bytes(f.dir / "current" / "vemo.sys", read_bytes(f.program() / "vemo.sys"));
        RecordingHost host(f.app);
        Routines r;
        f.prompter.answer(Answer::No);
        ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ended)
            << "a master in the current folder is never taken";
        // The message about the empty key, then the missing-master question.
        ASSERT_EQ(f.prompter.texts().size(), 2u);
        EXPECT_NE(f.prompter.texts()[0].find("[Bus] system_dir"), std::string::npos);
        EXPECT_EQ(f.prompter.texts()[1], kMasterQuestion);
        shell::MDIForm_Unload(f.app, host, r.table);
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(f.dir / "current"))
            left.push_back(entry.path().filename());
        // After the shut-down the current folder still holds only the master placed there.
        EXPECT_EQ(left, std::vector<fs::path> { "vemo.sys" });
    }
}

TEST(Startup, AMissingRamDiskFolderIsToldOnceAndTheHardDiskIsUsed)
{
    ShellFixture f;
    f.writedata();
    const fs::path ram = f.dir / "no-ram";
    // The RAM folder named in the settings was never made.
    write_bytes(f.program() / "vemo.ini", "[Bus]\r\nramdisk_dir=" + ram.string() + "/\r\n");
    RecordingHost host(f.app);
    Routines r;
    // The start still comes out Ready: one message, and the data is used from the hard disk.
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_EQ(f.prompter.texts(),
        std::vector<std::string> { "ＲＡＭディスクを使用できません。ハードディスクのフォルダで続けます。\r\n"
                                   "ＲＡＭディスクのフォルダがありません："
            + ram.string() + "/" });
    EXPECT_EQ(fs::path(f.app.settings.bus.system_dir), f.program());
    EXPECT_TRUE(f.app.shell.ramdisk_in_use.empty());
    // The missing RAM folder is not created.
    EXPECT_FALSE(fs::exists(ram));
    EXPECT_FALSE(fs::exists(f.program() / "vemoerr.txt"));
}

TEST(Startup, RamDiskChangesOfAKilledRunReachTheHardDiskAtTheNextStart)
{
    ShellFixture f;
    f.writedata();
    // The deleted list as it was written, for checking that the hard disk keeps it until the
    // change is brought back.
    const std::string original = read_bytes(f.program() / "vemo.del");
    const fs::path ram = f.dir / "ram";
    fs::create_directories(ram);
    write_bytes(f.program() / "vemo.ini", "[Bus]\r\nramdisk_dir=" + ram.string() + "/\r\n");
    {
        // This copy is destroyed at the end of the block without a shut-down, so its RAM changes
        // are never copied back.
        auto run = f.another();
        RecordingHost host(run->app);
        Routines r;
        ASSERT_EQ(shell::MDIForm_Load(run->app, host, r.table, ""), StartupResult::Ready);
        ASSERT_EQ(run->app.shell.ramdisk_in_use, ram.string() + "/");
        // The run deletes a stock on the RAM disk and is then killed: no shut-down.
        write_bytes(ram / "vemo.del", countedfile(store::kDelAddRecordLength, 1, 1));
    }
    // The change exists only on the RAM disk.
    ASSERT_EQ(read_bytes(f.program() / "vemo.del"), original) << "the hard disk still has the old list";

    // A second copy that does not own the data copies nothing back while the owner lives.
    auto owner = f.another();
    // This owner never loads. setactfile gives it the marker directly, so the next copy finds the
    // data owned.
    RecordingHost owner_host(owner->app);
    Routines owner_routines;
    shell::setactfile(owner->app.shell, owner->app.folders);
    auto second = f.another();
    RecordingHost host(second->app);
    Routines r;
    // Yes keeps the second copy running without recovering anything.
    second->prompter.answer(Answer::Yes);
    ASSERT_EQ(shell::MDIForm_Load(second->app, host, r.table, ""), StartupResult::Ready);
    // The second copy reads the hard disk's list, with no entry, and brings nothing back.
    EXPECT_EQ(second->app.db.deleted_header.count, 0);
    EXPECT_EQ(read_bytes(f.program() / "vemo.del"), original);
    shell::MDIForm_Unload(second->app, host, r.table);
    // Releases the owner's marker, so the next start can own the data.
    shell::killactfile(owner->app.shell);

    // The next start that owns the data brings the change back before it reads the lists.
    auto next = f.another();
    RecordingHost next_host(next->app);
    Routines next_routines;
    ASSERT_EQ(shell::MDIForm_Load(next->app, next_host, next_routines.table, ""), StartupResult::Ready);
    // The next owning start copies the RAM list back before it reads the lists, so it reads one
    // entry.
    EXPECT_EQ(next->app.db.deleted_header.count, 1);
    EXPECT_EQ(read_bytes(f.program() / "vemo.del"), read_bytes(ram / "vemo.del"));
    EXPECT_TRUE(next->prompter.shown().empty());
}

TEST(Startup, StaleTemporaryFilesGoOnlyAtAStartThatOwnsTheData)
{
    ShellFixture f;
    f.writedata();
    // Names ending in .tmp followed by digits count as left over from a write that never finished.
    const std::vector<std::string> stale { "vemo.sys.tmp123456", "vemo001.dat.tmp7" };
    // Kept: no digits, seven digits, a letter after .tmp, or text after the digits.
    const std::vector<std::string> kept { "notes.tmp", "vemo.sys.tmp1234567", "vemo.sys.tmpx1", "a.tmp12.txt" };
    for (const std::string& name : stale)
        write_bytes(f.program() / name, "left by a killed write");
    for (const std::string& name : kept)
        write_bytes(f.program() / name, "not ours");

    RecordingHost host(f.app);
    Routines r;
    // The owner's start removes the stale files.
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready) << "the owner";
    auto second = f.another();
    // Written while the owner runs, as one of its writes in progress.
    write_bytes(f.program() / "vemo.ind.tmp55", "a write of the running owner");
    RecordingHost second_host(second->app);
    Routines second_routines;
    second->prompter.answer(Answer::Yes);
    ASSERT_EQ(shell::MDIForm_Load(second->app, second_host, second_routines.table, ""), StartupResult::Ready);
    // The second copy owns nothing and removes nothing, not even a name that matches.
    EXPECT_TRUE(fs::exists(f.program() / "vemo.ind.tmp55")) << "a copy that does not own the data removes nothing";
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(f.program() / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(f.program() / name)) << name;
}

namespace {

// Runs a transaction's changes in a child that dies before the end, as a killed update does: no rollback.
void killedrun(const std::function<void()>& changes)
{
    // The changes run in a forked child, so the parent's files and state stay as they are.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            // The lambdas end with _exit, which skips destructors, so an open FileTransaction is
            // never finished or rolled back, as after a kill.
            changes();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Anything but a normal exit with 0, including an exception (exit 2) or a crash, fails the
    // test.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Every file of a folder with its bytes (subfolders by name only).
std::map<std::string, std::string> folderbytes(const fs::path& folder)
{
    std::map<std::string, std::string> out;
    // Files map to their bytes; subfolders are not read into.
    for (const auto& e : fs::directory_iterator(folder))
        out[e.path().filename().string()] = e.is_regular_file() ? read_bytes(e.path()) : "(folder)";
    return out;
}

// The first line of the message after an undo; each folder undone follows on its own line.
const std::string kUndoneText = "前回の更新が途中で終了したため、更新前の状態に戻しました。";

} // namespace

TEST(Startup, AKilledUpdateIsUndoneBeforeTheDataIsReadAndToldOnce)
{
    ShellFixture f;
    f.writedata();
    write_bytes(f.program() / "vemo.ini", "");
    const fs::path data = f.program();
    const auto before = folderbytes(data);
    const std::string del = read_bytes(data / "vemo.del");
    killedrun([&] {
        platform::FileTransaction t(data);
        // Same size as before, but bytes the start could not read as the deleted list.
        t.write(data / "vemo.del", std::string(del.size(), '\x7f')); // a deleted list the start could not read
        // Bytes 0 to 15 of the master are kept first; the raw pwrite below then changes them
        // outside the transaction's own writes.
        t.keeprange(data / "vemo.sys", 0, 16);
        int fd = ::open((data / "vemo.sys").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "XXXXXXXXXXXXXXXX", 16, 0), 16);
        ::close(fd);
        // The add list is overwritten with a copy of the changed master.
        t.copy(data / "vemo.sys", data / "vemo.add");
        t.keeplength(data / "vemo001.dat");
        // Written without the transaction, so no undo should touch it.
        write_bytes(data / "vemo.new", "made by the run");
        // A temporary file as a write cut short leaves it.
        write_bytes(data / "vemo.ind.tmp123", "a write cut short");
        ::_exit(0);
    });
    // The journal stays because the child never ended the transaction.
    ASSERT_TRUE(fs::exists(data / "vemo.jnl"));

    RecordingHost host(f.app);
    Routines r;
    // The master reads as before the run (stock_count 4), so the undo ran before the data was
    // read.
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_EQ(f.app.db.stock_count, 4) << "the master read as it was before the run";
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    // The message names the folder where the undo happened.
    EXPECT_EQ(f.prompter.shown()[0].text, kUndoneText + "\r\n" + config::asfolder(data).string());
    EXPECT_EQ(f.prompter.shown()[0].title, "ポルカナ");
    // A start on the same folder that no run touched: the files it reads (and tidies) come out the same.
    ShellFixture untouched;
    // Same data and same empty settings file, but no run. Its folder after a start is the
    // reference for what a start leaves.
    untouched.writedata();
    write_bytes(untouched.program() / "vemo.ini", "");
    RecordingHost untouched_host(untouched.app);
    Routines untouched_routines;
    ASSERT_EQ(shell::MDIForm_Load(untouched.app, untouched_host, untouched_routines.table, ""), StartupResult::Ready);
    const auto reference = folderbytes(untouched.program());
    const auto after = folderbytes(data);
    // Every file from before the run exists after the undo only when a start after no run also has
    // it.
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(after.count(name), reference.count(name)) << name;
    for (const auto& [name, bytes] : reference) {
        // Marker files are left out of the byte comparison.
        if (before.count(name) && !name.ends_with(".act")) {
            EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " as at a start after no run";
        }
    }
    for (const auto& [name, bytes] : after) {
        if (before.count(name))
            continue;
        // Nothing new may be a temporary file, an undo side file or the journal.
        EXPECT_FALSE(platform::is_temporary_name(name) || platform::is_undo_name(name) || name == "vemo.jnl")
            << name << " left behind";
    }
    EXPECT_EQ(after.at("vemo.new"), "made by the run") << "written outside the transaction: not the journal's to undo";
    // The next start below runs once this copy has ended.
    shell::MDIForm_Unload(f.app, host, r.table);

    // The next start finds nothing to undo and says nothing.
    auto next = f.another();
    // Nothing is left to undo, so no message.
    RecordingHost next_host(next->app);
    Routines next_routines;
    ASSERT_EQ(shell::MDIForm_Load(next->app, next_host, next_routines.table, ""), StartupResult::Ready);
    EXPECT_TRUE(next->prompter.shown().empty());
}

// A work file in the journal's place that holds no entry it can read (random bytes) undoes nothing: the start
// removes it and says so, never that an update was put back, and the data stays as it was.
TEST(Startup, AnUnreadableJournalIsRemovedAndSaidAsSuchNotAsAnUndoneUpdate)
{
    ShellFixture f;
    f.writedata();
    write_bytes(f.program() / "vemo.ini", "");
    const fs::path data = f.program();
    std::string noise(512, '\0');
    // Another fixed linear congruential sequence, 512 bytes that are the same on every run.
    std::uint32_t seed = 2026;
    for (char& c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    write_bytes(data / "vemo.jnl", noise);
    const auto before = folderbytes(data);

    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_FALSE(fs::exists(data / "vemo.jnl"));
    ASSERT_EQ(f.prompter.shown().size(), 1u) << testing::PrintToString(f.prompter.texts());
    // The message says the work file was removed and that no file was put back, then names the
    // folder.
    EXPECT_EQ(f.prompter.shown()[0].text,
        "前回の更新の作業ファイルを読み取れなかったため、削除しました。戻したファイルはありません。\r\n"
            + config::asfolder(data).string());
    for (const auto& [name, bytes] : before) {
        // The master, the deleted list and the price files keep their bytes.
        if (name == "vemo.sys" || name == "vemo.del" || (name.starts_with("vemo0") && name.ends_with(".dat"))) {
            EXPECT_EQ(read_bytes(data / name), bytes) << name;
        }
    }
    shell::MDIForm_Unload(f.app, host, r.table);
}

TEST(Startup, ASideFileOfAJournalThatCannotBeUndoneSurvivesTheTidy)
{
    ShellFixture f;
    f.writedata();
    const fs::path data = f.program();
    // The file the killed transaction changes.
    write_bytes(data / "blocked.dat", "old");
    killedrun([&] {
        platform::FileTransaction t(data);
        t.write(data / "blocked.dat", "new");
        ::_exit(0);
    });
    // A folder now stands where the file was: the journal cannot be undone, so it stays with its side file.
    fs::remove(data / "blocked.dat");
    // A folder with something inside now stands at the file's path, so the undo cannot write the
    // old bytes back.
    fs::create_directories(data / "blocked.dat" / "inside");
    // The journal names exactly one side file, and it has an undo name.
    const std::vector<fs::path> sides = platform::journalsidefiles(data);
    ASSERT_EQ(sides.size(), 1u);
    ASSERT_TRUE(platform::is_undo_name(sides[0].filename().string()));
    // An undo side file with no journal naming it.
    write_bytes(data / "vemo.fin.undo42", "a side file no journal names");

    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    // The side file stays with the journal that still needs it.
    EXPECT_TRUE(fs::exists(sides[0])) << "named by the journal";
    EXPECT_TRUE(fs::exists(data / "vemo.jnl"));
    // The orphan is removed by the tidy.
    EXPECT_FALSE(fs::exists(data / "vemo.fin.undo42")) << "an orphan side file goes";
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    EXPECT_NE(f.prompter.shown()[0].text.find("戻せませんでした"), std::string::npos) << f.prompter.shown()[0].text;
    EXPECT_NE(f.prompter.shown()[0].text.find((data / "blocked.dat").string()), std::string::npos);
}

TEST(Startup, TemporaryFilesGoFromEveryFolderTheProgramWrites)
{
    ShellFixture f;
    f.writedata();
    struct Case {
        const char* key; // empty: the settings folder or the registry's
        // Each folder gets a .tmp and an .undo file.
        fs::path folder;
    };
    // Four keyed folders from the settings, plus the program folder and the temporary root where
    // the registry file lives.
    const std::vector<Case> cases {
        { "systemsave_dir", f.dir / "save" },
        { "datasave_dir", f.dir / "datasave" },
        { "csvday_dir", f.dir / "csvday" },
        { "csvweek_dir", f.dir / "csvweek" },
        { "", f.program() },
        { "", f.dir.path() },
    };
    std::string ini = "[Bus]\r\n";
    for (const Case& c : cases) {
        fs::create_directories(c.folder);
        // Only keyed folders go into the settings file; an empty key ends at its first character.
        if (*c.key)
            ini += std::string(c.key) + "=" + config::asfolder(c.folder).string() + "\r\n";
        write_bytes(c.folder / "left.csv.tmp12", "left by a kill");
        write_bytes(c.folder / "left.csv.undo12", "left by a kill");
    }
    write_bytes(f.program() / "vemo.ini", ini);
    RecordingHost host(f.app);
    Routines r;
    // Every one of these files goes, and no message is shown.
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    for (const Case& c : cases) {
        EXPECT_FALSE(fs::exists(c.folder / "left.csv.tmp12")) << c.folder;
        EXPECT_FALSE(fs::exists(c.folder / "left.csv.undo12")) << c.folder;
    }
    EXPECT_TRUE(f.prompter.shown().empty());
}

// The tools that write the program folder and the folders under the program and system folders journal there or
// leave side files there: a run killed in them is undone by the start-up of the copy that owns the data, before it
// reads anything, and what the run left behind goes, as in the data folders.
TEST(Startup, AKilledToolRunIsUndoneInTheProgramFolderAndTheToolsFolders)
{
    ShellFixture f;
    // The data lives outside the program folder, and the settings point all three data keys at it.
    const fs::path data = f.dir / "data";
    ShellFixture::writedatain(data);
    const std::string folder = config::asfolder(data).string();
    write_bytes(f.program() / "vemo.ini",
        "[Bus]\r\nsystem_dir=" + folder + "\r\nrandom_dir=" + folder + "\r\ndaily_random_dir=" + folder + "\r\n");
    const fs::path patrol = f.program() / "patrol";
    const fs::path credit = data / "credit";
    for (const fs::path& sub : { patrol, credit, credit / "data", f.program() / "yahoo", data / "export" })
        fs::create_directories(sub);
    // A list file that exists before the killed run; the run also adds a second, new one.
    write_bytes(patrol / "全銘柄.txt", "old list");
    write_bytes(credit / "KO.csv", "old rows");
    const auto patrol_before = folderbytes(patrol);
    const auto credit_before = folderbytes(credit);
    killedrun([&] {
        // A list run journalled in the program folder, and a margin CSV run journalled in the data folder.
        platform::FileTransaction lists(f.program());
        lists.write(patrol / "全銘柄.txt", "new list");
        lists.write(patrol / "指数.txt", "a new file");
        // A second transaction, journalled in the data folder and not in the program folder.
        platform::FileTransaction rows(data);
        rows.write(credit / "KO.csv", "new rows");
        ::_exit(0);
    });
    // One journal stays in each of the two folders.
    ASSERT_TRUE(fs::exists(f.program() / "vemo.jnl"));
    ASSERT_TRUE(fs::exists(data / "vemo.jnl"));
    for (const fs::path& left : { f.program() / "yahoo" / "page.txt.tmp7", credit / "data" / "S20200128.txt.tmp3",
             data / "export" / "IBM.csv.tmp1", f.program() / "a20200128.lending.tmp2" })
        write_bytes(left, "left by a kill");

    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    // The list folder is back as it was, and the file the run added is gone.
    EXPECT_EQ(folderbytes(patrol), patrol_before);
    EXPECT_EQ(folderbytes(credit), credit_before);
    for (const auto& [name, bytes] : folderbytes(f.program()))
        EXPECT_FALSE(platform::is_temporary_name(name) || platform::is_undo_name(name) || name == "vemo.jnl")
            << name << " left behind";
    // The leftover temporary files in the subfolders go too.
    for (const fs::path& sub : { f.program() / "yahoo", credit / "data", data / "export" })
        EXPECT_TRUE(fs::is_empty(sub)) << sub;
    ASSERT_EQ(f.prompter.shown().size(), 1u) << testing::PrintToString(f.prompter.texts());
    // One message names both folders undone, the data folder first.
    EXPECT_EQ(f.prompter.shown()[0].text,
        kUndoneText + "\r\n" + config::asfolder(data).string() + "\r\n" + config::asfolder(f.program()).string());
    shell::MDIForm_Unload(f.app, host, r.table);
}

TEST(Startup, ACopyWithItsOwnProgramFolderOnTheSameDataDoesNotOwnIt)
{
    ShellFixture f;
    f.writedata();
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    EXPECT_TRUE(f.app.shell.actfile_owner);

    // Another user's copy: its own program folder, with settings there that name the first copy's data.
    const std::string data = f.program().string();
    // Its own program folder, but the same registry file.
    shell_testing::Copy other(f.dir / "other", f.dir / "registry.ini");
    write_bytes(f.dir / "other" / "vemo.ini",
        "[Bus]\r\nsystem_dir=" + data + "\r\nrandom_dir=" + data + "\r\ndaily_random_dir=" + data + "\r\n");
    RecordingHost other_host(other.app);
    Routines other_routines;
    // No to the question, which cannot recover while the other copy holds the data.
    other.prompter.answer(Answer::No);
    ASSERT_EQ(shell::MDIForm_Load(other.app, other_host, other_routines.table, ""), StartupResult::Ready);
    // The marker in its own program folder was free, so it took that one.
    EXPECT_TRUE(fs::exists(f.dir / "other" / "vemo.act")) << "its own program folder's marker was free";
    EXPECT_EQ(other.prompter.texts(),
        (std::vector<std::string> { kSecondCopyQuestion, std::string(shell::kCannotRecoverText) }));
    EXPECT_FALSE(other.app.shell.actfile_owner);
    EXPECT_FALSE(other_host.data_menus);
    // The user menus come from its own program folder, while the data menus stay off.
    EXPECT_TRUE(other_host.user_menus) << "its own settings are its own";
    shell::MDIForm_Unload(other.app, other_host, other_routines.table);
    // Its shut-down removes only its own marker.
    EXPECT_TRUE(fs::exists(f.program() / "vemo.act")) << "the owner's marker stays";
    EXPECT_FALSE(fs::exists(f.dir / "other" / "vemo.act"));

    shell::MDIForm_Unload(f.app, host, r.table);
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act"));
}

// A slot that the table leaves as it was made reports its name in the log when the start-up calls it, and the
// start-up goes on as for a stock the master lacks.
TEST(Startup, AnUnwiredSlotReportsItsNameWhenCalled)
{
    ShellFixture f;
    f.writedata();
    RecordingHost host(f.app);
    Routines r;
    // Taken from a table made afresh, so these slots are left unwired.
    r.table.loadsecondseries = shell::StartupRoutines {}.loadsecondseries;
    r.table.selectchartmeigara = shell::StartupRoutines {}.selectchartmeigara;
    testing_support::LogCapture log;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, "/AAPL"), StartupResult::Ready);
    // Two log lines: one for the index at step 44 and one for the command line's stock at step 60.
    EXPECT_EQ(log.lineswith("not wired: selectchartmeigara").size(), 2u) << "the index at 44 and the stock at 60";
    EXPECT_TRUE(log.lineswith("not wired: loadsecondseries").empty())
        << "an unwired selector finds no index, so no second series is loaded";
    EXPECT_FALSE(r.saw("loadpriceseries 1@44"));
    EXPECT_FALSE(r.saw("showchart AAPL@60"));
    EXPECT_TRUE(r.saw("checkindexcodes@3302")) << "the other slots still run";
    shell::MDIForm_Unload(f.app, host, r.table);
}

// The shut-down goes on past a step that fails, and the log names what failed.
// The shut-down puts every group it saves into the store and writes the registry file once, keeping another
// program's section byte for byte: a large file costs one copy of itself, not one per group.
TEST(Startup, TheShutDownWritesTheRegistryOnceKeepingOtherSections)
{
    ShellFixture f;
    f.writedata();
    std::string foreign = "[Other]\r\n";
    for (int i = 0; foreign.size() < (16u << 20); ++i)
        foreign += "value" + std::to_string(i) + "=" + std::string(100, 'v') + "\r\n";
    write_bytes(f.dir / "registry.ini", foreign);
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    f.app.view.chart_kind = 150;
    host.window = { 0, 1200, 300, 9000, 6000 };
    const auto before = testing_support::iocounts();
    // Without per-process write counts the test is skipped.
    if (!before)
        GTEST_SKIP() << "this system does not tell a process its reads and writes";
    shell::MDIForm_Unload(f.app, host, r.table);
    const std::uint64_t written = testing_support::iocounts()->written - before->written;
    const std::string after = read_bytes(f.dir / "registry.ini");
    // The bytes written stay below one copy of the file plus 1 MiB, so the file is written once
    // and not once per group.
    EXPECT_LT(written, after.size() + (1u << 20))
        << "the registry file of " << after.size() << " bytes is written once";
    // The other section comes first, byte for byte, with this program's values after it.
    EXPECT_TRUE(after.starts_with(foreign)) << "the other program's section is as it was";
    auto store = f.saved();
    EXPECT_EQ(stored(store, "Chart2Default"), "150");
    EXPECT_EQ(stored(store, "MdiFormTop"), "1200");
    EXPECT_EQ(stored(store, "ShowTrendline"), "False");
    EXPECT_EQ(stored(store, "StockWebSite"), "1");
}

TEST(Startup, AShutDownStepThatFailsIsLogged)
{
    ShellFixture f;
    f.writedata();
    RecordingHost host(f.app);
    Routines r;
    ASSERT_EQ(shell::MDIForm_Load(f.app, host, r.table, ""), StartupResult::Ready);
    r.fail = "writememoryfile";
    testing_support::LogCapture log;
    shell::MDIForm_Unload(f.app, host, r.table);
    // The log line names the shut-down, the step (history) and the routine's error text, exactly
    // once.
    EXPECT_EQ(log.lineswith("shut-down: history: 処理に失敗しました（cannot read writememoryfile）").size(), 1u);
    // The marker is gone, so the steps after the failed one still ran.
    EXPECT_FALSE(fs::exists(f.program() / "vemo.act")) << "the steps after it ran";
}

} // namespace startup_test
