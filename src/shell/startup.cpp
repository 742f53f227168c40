// The numbered start-up steps, their error file, the helpers they call, and the shut-down.
#include "shell/startup.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "app/app.h"
#include "chart/kinds.h"
#include "config/settings.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "shell/commandline.h"
#include "shell/ramdisk.h"
#include "shell/running_markers.h"
#include "store/company_files.h"
#include "store/fee_file.h"
#include "store/file_support.h"
#include "store/intraday_files.h"
#include "store/key_file.h"
#include "store/layouts.h"
#include "store/list_files.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/margin_files.h"
#include "store/market_stats_file.h"
#include "store/master.h"
#include "store/rank_file.h"
#include "store/split_list.h"

namespace shell {

namespace {

namespace fs = std::filesystem;
using platform::Buttons;
using platform::Icon;

constexpr std::string_view kProductTitle = "ポルカナ";
constexpr std::string_view kSecondCopyTitle = "ポルカナ（複数起動、異常状態チェック）";
constexpr std::string_view kErrorTitle = "ポルカナ（初期化中のエラー）";
constexpr const char* kIndexCode = "^DJI";
constexpr std::size_t kLineRecordLength = 320; // ten trend lines of a stock

// Runs one routine when the program has it.
template <typename F, typename... Args> void call(const F& routine, App& app, Args&&... args)
{
    if (routine)
        routine(app, std::forward<Args>(args)...);
}

std::string folderline(const fs::path& folder)
{
    return folder.empty() ? std::string() : config::asfolder(folder).string();
}

double today(const App& app) { return platform::dateonly(app.clock.now_local()); }

void readplacement(App& app, StartupHost& host, int group)
{
    app.registry_values.main_window = host.placement();
    config::loadregistry(app.registryaccess(), group);
    app.shell.registry_groups_read.insert(group);
    host.applyplacement(app.registry_values.main_window);
}

void read(App& app, int group)
{
    config::loadregistry(app.registryaccess(), group);
    app.shell.registry_groups_read.insert(group);
}

void message(StartupHost& host, std::string_view text)
{
    host.progress(text);
    host.yield();
}

// A loader kept what a damaged file holds: the file is named once.
void keptwhatisheld(App& app, bool whole, const fs::path& file)
{
    if (!whole)
        store::reportshortenedfile(app.prompter, file);
}

// Step 22: the [Bus] data folders that are set to nothing. Nothing is ever read from or written to the
// current folder in their place: the steps that need such a folder are skipped, and the user is told once.
void tellemptydatafolders(App& app)
{
    const config::Settings::Bus& bus = app.settings.bus;
    std::string keys;
    for (const auto& [key, value] : { std::pair<const char*, const std::string*> { "system_dir", &bus.system_dir },
             { "random_dir", &bus.random_dir }, { "daily_random_dir", &bus.daily_random_dir } })
        if (value->empty())
            keys += std::string("\r\n[Bus] ") + key;
    if (keys.empty())
        return;
    app.prompter.message("設定ファイルの次の項目にフォルダが指定されていません。\r\n"
            + config::inifilepath(app.folders).string() + "\r\n" + keys
            + "\r\n\r\nこのフォルダを使う処理は行いません。環境設定でフォルダを指定して下さい。",
        kProductTitle, { Buttons::Ok, Icon::Exclamation });
}

// Step 22, in the copy that owns the data, before the data folders are read: what a run that was killed
// left behind. Temporary files of writes cut short go, and RAM-disk files newer than the hard disk come
// back to it. A failure here is told and the start-up goes on: the data on the hard disk is still whole.
void tidydatafolders(App& app)
{
    if (!app.shell.actfile_owner)
        return;
    const config::Settings::Bus& bus = app.settings.bus;
    for (const std::string* folder : { &bus.system_dir, &bus.random_dir, &bus.daily_random_dir, &bus.ramdisk_dir })
        if (fs::path(*folder).is_absolute())
            platform::remove_temporary_files(*folder);
    try {
        ramdiskrecover(app);
    } catch (const std::exception& e) {
        app.prompter.message(
            "ＲＡＭディスクのファイルをハードディスクに戻せませんでした。\r\n" + platform::failuretext(e),
            kProductTitle, { Buttons::Ok, Icon::Exclamation });
    }
}

// Step 591: the RAM disk, when one is set and can be used; otherwise the run goes on with the hard-disk
// folders and the user is told once.
void startramdisk(App& app, StartupHost& host)
{
    config::Settings::Bus& bus = app.settings.bus;
    if (bus.ramdisk_dir.empty())
        return;
    // Without all three hard-disk folders nothing could be copied back (they were named at step 22).
    if (bus.system_dir.empty() || bus.random_dir.empty() || bus.daily_random_dir.empty())
        return;
    const std::string unusable = "ＲＡＭディスクを使用できません。ハードディスクのフォルダで続けます。\r\n";
    std::error_code ec;
    if (!fs::is_directory(bus.ramdisk_dir, ec)) {
        app.prompter.message(unusable + "ＲＡＭディスクのフォルダがありません：" + bus.ramdisk_dir, kProductTitle,
            { Buttons::Ok, Icon::Exclamation });
        return;
    }
    message(host, "ＲＡＭディスクにファイルをコピー中です。");
    try {
        ramdiskcopy(app);
    } catch (const std::exception& e) {
        // The folders were not switched: the run works on the hard disk.
        app.prompter.message(unusable + platform::failuretext(e), kProductTitle, { Buttons::Ok, Icon::Exclamation });
    }
}

// Steps 40 and 41: a copy that could not claim a marker runs with the menus of what it does not own
// disabled, and asks whether another copy runs. No recovers only the markers no live copy holds.
void checksecondcopy(App& app, StartupHost& host)
{
    ShellState& s = app.shell;
    app.shell.startup_step = 40;
    if (!s.actfile_owner) {
        setmenuswitches(app.shell);
        host.applymenuswitches();
    }
    app.shell.startup_step = 41;
    if (s.actfile_owner && s.useractfile_owner)
        return;
    auto answer = app.prompter.message("ポルカナが複数起動されてるか、または、ポルカナの異常状態です。\r\n"
                                       "ポルカナは複数起動されていますか？\r\n"
                                       "はい　：そのままポルカナを使用します。\r\n"
                                       "いいえ：異常状態を回復します。",
        kSecondCopyTitle, { Buttons::YesNo, Icon::Information });
    if (answer != platform::Answer::No)
        return;
    bool all = recovermarkers(app.shell, app.folders, app.settings);
    host.applymenuswitches();
    if (!all)
        app.prompter.message(kCannotRecoverText, kSecondCopyTitle, { Buttons::Ok, Icon::Information });
}

void steps(App& app, StartupHost& host, const StartupRoutines& r, std::string_view commandline, bool& logged_in)
{
    ShellState& s = app.shell;
    config::RegistryValues& v = app.registry_values;
    auto step = [&](int n) { s.startup_step = n; };

    step(1);
    CommandLine cl = readcommandline(commandline);
    s.commandline_code = cl.code;
    step(2);
    s.commandline_inidir = cl.inidir;
    step(3);
    if (app.folders.program_dir.empty())
        app.folders.program_dir = config::defaultprogramdir();
    app.folders.program_dir = config::asfolder(app.folders.program_dir);
    fs::create_directories(app.folders.program_dir);
    s.help_file = (app.folders.resource_dir / "Help" / "vemohelp.hlp").string();
    step(4);
    host.hidestatuspanels();
    step(5);
    setactfile(app.shell, app.folders);
    step(6);
    readplacement(app, host, 0);
    step(8);
    read(app, config::kFolderGroup);
    step(801);
    checkinidir(app);
    step(14);
    read(app, config::kTranslateGroup);
    read(app, config::kIntradayFilesGroup);
    config::saveregistry(app.registryaccess(), config::kIntradayFilesGroup);
    read(app, config::kRankErrorGroup);
    read(app, config::kWebSiteGroup);
    step(15);
    host.showlogo();
    host.yield();
    step(16);
    if (v.vemoinidirnocheck) {
        if (!s.commandline_inidir.empty())
            app.folders.Vemoinidir = config::asfolder(s.commandline_inidir);
        s.logon_ok = true;
    } else {
        host.showlogon();
    }
    step(17);
    if (!s.logon_ok)
        return;
    logged_in = true;
    s.startup_running = true;
    host.showprogress();
    message(host, "レジストリ情報を読み込み中です。");
    host.setbusy(true);
    step(18);
    readplacement(app, host, 1);
    read(app, config::kBrokerGroup);
    step(19);
    setuseractfile(app.shell, app.folders);
    s.chart_gap_ratio = platform::Currency::from_raw(500); // 0.05
    s.saved_chart1hiritu = v.Chart1Hiritu;
    step(20);
    config::Settings& settings = app.settings;
    config::loadallini(settings, app.folders, app.prompter);
    v.LogoPicture = settings.bus.picture_file;
    step(21);
    host.setlogopicture(settings.bus.picture_file);
    step(22);
    message(host, "システム情報を読み込み中です。");
    // A settings file that cannot be written has been reported by the writer; the run goes on with
    // the defaults in memory.
    if (!platform::isfile(config::inifilepath(app.folders)))
        config::saveallini(settings, app.folders, 0, app.prompter);
    tellemptydatafolders(app);
    setdataactfile(app.shell, app.folders, app.settings);
    tidydatafolders(app);
    store::Database& db = app.db;
    // The folders as the settings name them at each step: the master's question may change them.
    const auto system_dir = [&settings] { return fs::path(settings.bus.system_dir); };
    const store::OptionsSource options = [&app] { return config::storeoptions(app.settings, app.folders); };
    step(23);
    if (!system_dir().empty())
        keptwhatisheld(app, store::loaddelfile(db, system_dir()), system_dir() / "vemo.del");
    step(24);
    if (store::loadsysfile(db, options, app.prompter, app.windows) == store::LoadOutcome::Quit)
        throw StartupEnded {};
    step(25);
    if (store::loadindfile(db, 0, options, app.prompter, app.windows) == store::LoadOutcome::Quit)
        throw StartupEnded {};
    step(26);
    keptwhatisheld(app, store::loadaddfile(db, system_dir()), system_dir() / "vemo.add");
    step(27);
    for (int list = 1; list <= 5; ++list)
        keptwhatisheld(app, store::loadlistfile(db, app.folders.Vemoinidir, list),
            app.folders.Vemoinidir / store::listfilename(list));
    step(28);
    keptwhatisheld(app, store::loadfeefile(db, system_dir()), system_dir() / "vemo.fee");
    step(29);
    store::loadanafile(db, app.folders.Vemoinidir);
    step(30);
    store::loadkeyfile(db, app.folders.Vemoinidir, app.prompter);
    step(31);
    store::loadurllist(db, system_dir());
    step(32);
    store::loadsplitlist(db, system_dir());
    step(33);
    keptwhatisheld(app, store::loadfinfile(db, system_dir()), system_dir() / "vemo.fin");
    step(3301);
    keptwhatisheld(app, store::loadaccfile(db, system_dir()), system_dir() / "vemo.acc");
    step(3302);
    call(r.checkindexcodes, app);
    step(34);
    read(app, config::kUpdateGroup);
    step(35);
    config::loadtaxini(settings, app.folders, app.prompter);
    step(36);
    call(r.serial_load, app);
    message(host, "取引明細情報を読み込み中です。");
    call(r.torihiki_load, app);
    call(r.keycode_load, app);
    step(37);
    call(r.setmainmenukey, app);
    step(38);
    call(r.readmemoryfile, app);
    s.history_read = true;
    step(39);
    call(r.clearmemorymenu, app);
    checksecondcopy(app, host);
    step(43);
    makeyahoodir(app.folders);

    step(44);
    // Without the index in the master the chart starts without it: its lookup says so once, and the
    // steps that would load it are skipped. Without a price folder no series is read.
    const bool prices = !settings.bus.random_dir.empty();
    std::string index = kIndexCode;
    int index_record = r.selectchartmeigara ? r.selectchartmeigara(app, index) : store::kNoValue;
    if (index_record != store::kNoValue && prices)
        call(r.loadpriceseries, app, index_record, today(app));
    step(45);
    if (index_record != store::kNoValue && r.selectsecondmeigara) {
        index = kIndexCode;
        int second = r.selectsecondmeigara(app, index);
        if (second != store::kNoValue && prices)
            call(r.loadsecondseries, app, second, today(app));
    }
    if (db.daily_count >= 1 && static_cast<std::size_t>(db.daily_count) < db.daily_bars.size())
        s.last_data_date = db.daily_bars[static_cast<std::size_t>(db.daily_count)].date;
    step(47);
    app.view.chart2_sync = true;
    s.chart_started = true;
    step(48);
    read(app, config::kChart2Group);
    app.view.chart_kind = v.Chart2Default;
    if (chart::startupsecondkind(app.view.chart_kind)) {
        std::string second_code = v.SearchMeigaraCode2Default;
        int second = r.selectsecondmeigara ? r.selectsecondmeigara(app, second_code) : store::kNoValue;
        if (second != store::kNoValue && prices)
            call(r.loadsecondseries, app, second, today(app));
    }
    step(49);
    read(app, config::kTrendlineGroup);
    step(50);
    read(app, config::kComplexChartGroup);
    step(51);
    read(app, config::kFixedScaleGroup);
    message(host, "ランキング情報を読み込み中です。");
    step(52);
    store::loadrankfile(db, app.folders.Vemoinidir, "vemo.rnk", app.prompter, settings.stockranking.rank_sort_key,
        settings.stockranking.rank_sort_array);
    readrankinghistory(app);
    // Step 54 read the ranking header of "vemo.rnk" again because the history dates were read through the
    // same header; here they are read on their own, so the header is still the one the load left.
    step(54);
    step(55);
    const fs::path random_dir = settings.bus.random_dir;
    const fs::path daily_random_dir = settings.bus.daily_random_dir;
    if (!random_dir.empty() && !daily_random_dir.empty())
        store::makerealtimefiles(db, v.DaytimeFilecount, random_dir, daily_random_dir, db.stock_count);
    step(56);
    if (int at = store::findstockrecord(db, kIndexCode); at != store::kNoValue && !daily_random_dir.empty())
        store::loadintradaybars(db, db.stock_table[static_cast<std::size_t>(at)].data_record, v.DaytimeFilecount,
            daily_random_dir, settings.chartaction.daily_hige_check == 1);
    step(57);
    if (!system_dir().empty())
        makelinefile(system_dir(), db.stock_count);
    db.margin_data_present = -1;
    step(58);
    // A newest margin file that holds no week is no margin data at all: it goes, and the charts
    // know there is none. Without a price folder there is none either.
    if (random_dir.empty()) {
        db.margin_data_present = 0;
    } else if (store::findlastmarginslot(db, options(), store::kNoValue) == store::kNoValue) {
        db.margin_data_present = 0;
        std::error_code ec;
        fs::remove(random_dir / store::marginfilename(db.sys_header.last_margin_file), ec);
    }
    step(59);
    host.showstatusbar(settings.chartaction.statusbar_check == 1);
    step(591);
    startramdisk(app, host);
    s.startup_running = false;
    host.closeprogress();
}

// Step 60, after the error trap: opens the stock the command line named.
void showcommandlinestock(App& app, StartupHost& host, const StartupRoutines& r)
{
    ShellState& s = app.shell;
    s.startup_step = 60;
    try {
        std::string code = s.commandline_code;
        if (!code.empty() && r.selectchartmeigara && r.selectchartmeigara(app, code) != store::kNoValue) {
            // The whole database up to its newest day.
            const store::SysHeader& h = app.db.sys_header;
            app.db.daily_count = static_cast<int>(store::daysinstore(h));
            app.db.daily_pos = app.db.daily_count;
            app.chart_window.move_base = 1;
            call(r.chartlayout, app);
            call(r.showchart, app, code);
            host.showchartwindow();
        }
    } catch (const std::exception& e) {
        app.prompter.message("コマンドラインの銘柄を表示できません。\r\n" + platform::failuretext(e), kProductTitle,
            { Buttons::Ok, Icon::Exclamation });
    }
    host.setbusy(false);
}

} // namespace

std::vector<std::string_view> emptyslots(const StartupRoutines& r)
{
    std::vector<std::string_view> empty;
    auto note = [&](std::string_view name, const auto& slot) {
        if (!slot)
            empty.push_back(name);
    };
    note("checkindexcodes", r.checkindexcodes);
    note("serial_load", r.serial_load);
    note("torihiki_load", r.torihiki_load);
    note("keycode_load", r.keycode_load);
    note("setmainmenukey", r.setmainmenukey);
    note("readmemoryfile", r.readmemoryfile);
    note("clearmemorymenu", r.clearmemorymenu);
    note("writememoryfile", r.writememoryfile);
    note("selectchartmeigara", r.selectchartmeigara);
    note("selectsecondmeigara", r.selectsecondmeigara);
    note("loadpriceseries", r.loadpriceseries);
    note("loadsecondseries", r.loadsecondseries);
    note("chartlayout", r.chartlayout);
    note("showchart", r.showchart);
    return empty;
}

StartupResult MDIForm_Load(App& app, StartupHost& host, const StartupRoutines& routines, std::string_view commandline)
{
    bool logged_in = false;
    try {
        steps(app, host, routines, commandline, logged_in);
    } catch (const StartupEnded&) {
        app.shell.startup_running = false;
        host.closeprogress();
        host.setbusy(false);
        return StartupResult::Ended;
    } catch (const std::exception& e) {
        app.shell.startup_running = false;
        host.closeprogress();
        host.setbusy(false);
        const std::string failure = platform::failuretext(e);
        try {
            fs::path file = writeerrorfile(app, platform::failurenumber(e), failure);
            app.prompter.message(
                "エラー情報が" + file.string() + "に出力されています。", kErrorTitle, { Buttons::Ok, Icon::Critical });
        } catch (const std::exception& unwritten) {
            app.prompter.message("エラー情報を出力できませんでした。\r\nポルカナエラーＮＯ："
                    + std::to_string(app.shell.startup_step) + "\r\nエラー文字列：" + failure + "\r\n"
                    + platform::failuretext(unwritten),
                kErrorTitle, { Buttons::Ok, Icon::Critical });
        }
        return StartupResult::Failed;
    }
    if (!logged_in)
        return StartupResult::Ended;
    showcommandlinestock(app, host, routines);
    return StartupResult::Ready;
}

void MDIForm_Unload(App& app, StartupHost& host, const StartupRoutines& routines)
{
    ShellState& s = app.shell;
    if (s.shutdown_done)
        return;
    s.shutdown_done = true;
    auto attempt = [](auto&& work) {
        try {
            work();
        } catch (const std::exception&) {
            // Shutting down: what cannot be written now is left as it was on disk.
        }
    };
    auto saveifread = [&](int group) {
        attempt([&] {
            if (s.registry_groups_read.count(group))
                config::saveregistry(app.registryaccess(), group);
        });
    };
    attempt([&] {
        if (s.history_read)
            call(routines.writememoryfile, app);
    });
    attempt([&] {
        if (s.registry_groups_read.count(config::kPlacementGroup)) {
            app.registry_values.main_window = host.placement();
            config::saveregistry(app.registryaccess(), config::kPlacementGroup);
        }
    });
    attempt([&] {
        // A group 10 that this run did not read (its step never came) holds no value of its own.
        if (!s.chart_started || !s.registry_groups_read.count(config::kChart2Group))
            return;
        config::RegistryValues& v = app.registry_values;
        if (app.view.chart_kind == 0)
            app.view.chart_kind = v.Chart2Default != 0 ? v.Chart2Default : chart::kind_volume;
        v.Chart2Default = app.view.chart_kind;
        config::saveregistry(app.registryaccess(), config::kChart2Group);
    });
    for (int group :
        { config::kTrendlineGroup, config::kComplexChartGroup, config::kRankErrorGroup, config::kWebSiteGroup })
        saveifread(group);
    attempt([&] {
        // What changed on the RAM disk during the run goes back to the hard disk before the markers go.
        if (!s.ramdisk_in_use.empty())
            ramdiskrestore(app, s.ramdisk_in_use);
    });
    attempt([&] { killactfile(app.shell); });
    attempt([&] { killuseractfile(app.shell); });
}

void readrankinghistory(App& app)
{
    store::Database& db = app.db;
    const int most = std::max(app.settings.stockranking.rankmaxfilecount, 0);
    db.date_table.assign(static_cast<std::size_t>(most) + 1, 0.0);
    int found = 0;
    // The numbering stops at the first missing copy: copies after a gap are not seen.
    for (int k = 0; k < most; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "vemom%03d.rnk", k);
        fs::path copy = app.folders.Vemoinidir / name;
        if (!platform::isfile(copy))
            break;
        platform::RecordFile file(copy, store::kRankRecordLength, platform::RecordFile::Mode::Read);
        db.date_table[static_cast<std::size_t>(k) + 1] = file.read(1).f64(2);
        ++found;
    }
    app.shell.startup_step = 53;
    if (found == 0) {
        fs::path ranking = app.folders.Vemoinidir / "vemo.rnk";
        if (platform::isfile(ranking)) {
            auto bytes = platform::read_file_bytes(ranking);
            if (!bytes)
                throw std::runtime_error("ファイルを読み込めません：" + ranking.string());
            platform::write_file_atomically(app.folders.Vemoinidir / "vemom000.rnk", *bytes);
            db.date_count = 0;
        } else {
            // No copy at all: −1, as the dated ranking lookups read it.
            db.date_count = -1;
        }
    } else {
        db.date_count = found - 1;
    }
    app.shell.rank_file_no = db.date_count + 1;
}

fs::path writeerrorfile(App& app, int error_number, std::string_view error_text)
{
    const ShellState& s = app.shell;
    fs::path file = app.folders.program_dir / "vemoerr.txt";
    std::string launch = app.folders.resource_dir.string();
    while (launch.size() > 1 && launch.back() == '/')
        launch.pop_back();
    std::vector<std::string> lines {
        "ポルカナエラーＮＯ：" + std::to_string(s.startup_step),
        "エラー番号：" + std::to_string(error_number),
        "エラー文字列：" + std::string(error_text),
        "起動パス：" + launch,
        "アプリケーションパス：" + folderline(app.folders.program_dir),
        "コマンドライン初期設定パス：" + s.commandline_inidir,
        "初期設定パス：" + folderline(app.folders.Vemoinidir),
        "システム用ディレクトリ：" + app.settings.bus.system_dir,
        "ランダム形式ディレクトリ：" + app.settings.bus.random_dir,
        "リアルタイムランダム形式ディレクトリ：" + app.settings.bus.daily_random_dir,
        "ラムディスクディレクトリ：" + app.settings.bus.ramdisk_dir,
    };
    platform::write_text_lines(file, lines);
    return file;
}

void checkinidir(App& app)
{
    std::error_code ec;
    if (fs::is_directory(app.folders.Vemoinidir, ec))
        return;
    app.folders.Vemoinidir = app.folders.program_dir;
    config::saveregistry(app.registryaccess(), config::kFolderGroup);
}

void makeyahoodir(const config::Folders& folders)
{
    fs::path folder = folders.program_dir / "yahoo";
    std::error_code ec;
    if (fs::exists(fs::symlink_status(folder, ec)))
        return;
    fs::create_directory(folder);
}

void makelinefile(const fs::path& system_dir, int stock_count)
{
    fs::path file = system_dir / "vemo.lin";
    if (platform::isfile(file))
        return;
    std::size_t records = stock_count > 0 ? static_cast<std::size_t>(stock_count) : 0;
    platform::write_file_atomically(file, std::string(records * kLineRecordLength, '\0'));
}

namespace {

RamdiskRanges rangesof(const App& app)
{
    const store::SysHeader& h = app.db.sys_header;
    return { h.first_price_file, h.last_price_file, h.last_margin_file, app.registry_values.DaytimeFilecount };
}

} // namespace

void ramdiskcopy(App& app)
{
    config::Settings::Bus& bus = app.settings.bus;
    if (bus.ramdisk_dir.empty())
        return;
    const std::string ram = config::asfolder(bus.ramdisk_dir).string();
    ramdiskcopy({ bus.system_dir, bus.random_dir, bus.daily_random_dir }, ram, rangesof(app), app.shell.ramdisk);
    app.shell.ramdisk_in_use = ram;
}

void ramdiskrestore(App& app, const std::string& old_ramdisk_dir)
{
    config::Settings::Bus& bus = app.settings.bus;
    const std::string ram = old_ramdisk_dir.empty() ? std::string() : config::asfolder(old_ramdisk_dir).string();
    ramdiskrestore({ bus.system_dir, bus.random_dir, bus.daily_random_dir }, ram, rangesof(app),
        app.shell.actfile_owner, app.shell.ramdisk, app.db.realtime_file_dates, app.db.realtime_file_dates2);
    if (bus.system_dir == app.shell.ramdisk.saved_system_dir)
        app.shell.ramdisk_in_use.clear();
}

int ramdiskrecover(App& app)
{
    config::Settings::Bus& bus = app.settings.bus;
    std::error_code ec;
    if (!app.shell.actfile_owner || bus.ramdisk_dir.empty() || !fs::is_directory(bus.ramdisk_dir, ec))
        return 0;
    return ramdiskrecover(
        { bus.system_dir, bus.random_dir, bus.daily_random_dir }, config::asfolder(bus.ramdisk_dir).string());
}

void ramdiskrealtimecopy(App& app)
{
    const config::Settings::Bus& bus = app.settings.bus;
    ramdiskrealtimecopy(bus.daily_random_dir, bus.random_dir, app.registry_values.DaytimeFilecount,
        app.shell.actfile_owner, app.db.realtime_file_dates, app.db.realtime_file_dates2);
}

} // namespace shell
