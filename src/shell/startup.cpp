// The numbered start-up steps, their error file, the helpers they call, and the shut-down.
#include "shell/startup.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "app/app.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "shell/commandline.h"
#include "shell/running_markers.h"
#include "shell/settings.h"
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

std::string folderline(const fs::path& folder) { return folder.empty() ? std::string() : asfolder(folder).string(); }

// The error number written to the error file: the system's error code where there is one, else the
// number the same kind of failure has always had (9 subscript out of range, 13 type mismatch, 6
// overflow), else 5 (invalid call).
int errornumber(const std::exception& e)
{
    if (auto* s = dynamic_cast<const std::system_error*>(&e))
        return s->code().value();
    if (dynamic_cast<const std::out_of_range*>(&e) || dynamic_cast<const std::length_error*>(&e))
        return 9;
    if (dynamic_cast<const std::invalid_argument*>(&e))
        return 13;
    if (dynamic_cast<const std::overflow_error*>(&e))
        return 6;
    return 5;
}

double today(const App& app) { return platform::dateonly(app.clock.now_local()); }

void readplacement(App& app, StartupHost& host, int group)
{
    app.registry_values.main_window = host.placement();
    loadregistry(app, group);
    app.shell.registry_groups_read.insert(group);
    host.applyplacement(app.registry_values.main_window);
}

void read(App& app, int group)
{
    loadregistry(app, group);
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
    const Settings::Bus& bus = app.settings.bus;
    std::string keys;
    for (const auto& [key, value] : { std::pair<const char*, const std::string*> { "system_dir", &bus.system_dir },
             { "random_dir", &bus.random_dir }, { "daily_random_dir", &bus.daily_random_dir } })
        if (value->empty())
            keys += std::string("\r\n[Bus] ") + key;
    if (keys.empty())
        return;
    app.prompter.message("設定ファイルの次の項目にフォルダが指定されていません。\r\n"
            + inifilepath(app.folders).string() + "\r\n" + keys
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
    const Settings::Bus& bus = app.settings.bus;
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
    Settings::Bus& bus = app.settings.bus;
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
        setmenuswitches(app);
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
    bool all = recovermarkers(app);
    host.applymenuswitches();
    if (!all)
        app.prompter.message(kCannotRecoverText, kSecondCopyTitle, { Buttons::Ok, Icon::Information });
}

void steps(App& app, StartupHost& host, const StartupRoutines& r, std::string_view commandline, bool& logged_in)
{
    ShellState& s = app.shell;
    RegistryValues& v = app.registry_values;
    auto step = [&](int n) { s.startup_step = n; };

    step(1);
    CommandLine cl = readcommandline(commandline);
    s.commandline_code = cl.code;
    step(2);
    s.commandline_inidir = cl.inidir;
    step(3);
    if (app.folders.program_dir.empty())
        app.folders.program_dir = defaultprogramdir();
    app.folders.program_dir = asfolder(app.folders.program_dir);
    fs::create_directories(app.folders.program_dir);
    s.help_file = (app.folders.resource_dir / "Help" / "vemohelp.hlp").string();
    step(4);
    host.hidestatuspanels();
    step(5);
    setactfile(app);
    step(6);
    readplacement(app, host, 0);
    step(8);
    read(app, 4);
    step(801);
    checkinidir(app);
    step(14);
    read(app, 8);
    read(app, 14);
    saveregistry(app, 14);
    read(app, 19);
    read(app, 20);
    step(15);
    host.showlogo();
    host.yield();
    step(16);
    if (v.vemoinidirnocheck) {
        if (!s.commandline_inidir.empty())
            app.folders.Vemoinidir = asfolder(s.commandline_inidir);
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
    read(app, 3);
    step(19);
    setuseractfile(app);
    s.chart_gap_ratio = platform::Currency::from_raw(500); // 0.05
    s.saved_chart1hiritu = v.Chart1Hiritu;
    step(20);
    Settings& settings = app.settings;
    loadallini(settings, app.folders, app.prompter);
    v.LogoPicture = settings.bus.picture_file;
    step(21);
    host.setlogopicture(settings.bus.picture_file);
    step(22);
    message(host, "システム情報を読み込み中です。");
    // A settings file that cannot be written has been reported by the writer; the run goes on with
    // the defaults in memory.
    if (!platform::isfile(inifilepath(app.folders)))
        saveallini(settings, app.folders, 0, app.prompter);
    tellemptydatafolders(app);
    setdataactfile(app);
    tidydatafolders(app);
    store::Database& db = app.db;
    // The folders as the settings name them at each step: the master's question may change them.
    const auto system_dir = [&settings] { return fs::path(settings.bus.system_dir); };
    const store::OptionsSource options = [&app] { return storeoptions(app); };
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
    read(app, 2);
    step(35);
    loadtaxini(settings, app.folders, app.prompter);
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
    makeyahoodir(app);

    step(44);
    // Without the index in the master the chart starts without it: its lookup says so once, and the
    // steps that would load it are skipped. Without a price folder no series is read.
    const bool prices = !settings.bus.random_dir.empty();
    std::string index = kIndexCode;
    int index_record = r.selectchartmeigara ? r.selectchartmeigara(app, index) : -999;
    if (index_record != -999 && prices)
        call(r.loadpriceseries, app, index_record, today(app));
    step(45);
    if (index_record != -999 && r.selectsecondmeigara) {
        index = kIndexCode;
        int second = r.selectsecondmeigara(app, index);
        if (second != -999 && prices)
            call(r.loadsecondseries, app, second, today(app));
    }
    if (db.daily_count >= 1 && static_cast<std::size_t>(db.daily_count) < db.daily_bars.size())
        s.last_data_date = db.daily_bars[static_cast<std::size_t>(db.daily_count)].date;
    step(47);
    s.chart2_sync = true;
    s.chart_started = true;
    step(48);
    read(app, 10);
    s.chart_kind = v.Chart2Default;
    if (s.chart_kind == 180 || s.chart_kind == 910 || s.chart_kind == 920 || s.chart_kind == 930
        || s.chart_kind == 940) {
        std::string second_code = v.SearchMeigaraCode2Default;
        int second = r.selectsecondmeigara ? r.selectsecondmeigara(app, second_code) : -999;
        if (second != -999 && prices)
            call(r.loadsecondseries, app, second, today(app));
    }
    step(49);
    read(app, 17);
    step(50);
    read(app, 15);
    step(51);
    read(app, 13);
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
    if (int at = store::findstockrecord(db, kIndexCode); at != -999 && !daily_random_dir.empty())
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
    } else if (store::findlastmarginslot(db, storeoptions(app), -999) == -999) {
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
        if (!code.empty() && r.selectchartmeigara && r.selectchartmeigara(app, code) != -999) {
            // The whole database up to its newest day.
            const store::SysHeader& h = app.db.sys_header;
            app.db.daily_count = (h.last_price_file - h.first_price_file) * 100 + h.last_file_days;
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
            fs::path file = writeerrorfile(app, errornumber(e), failure);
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
                saveregistry(app, group);
        });
    };
    attempt([&] {
        if (s.history_read)
            call(routines.writememoryfile, app);
    });
    attempt([&] {
        if (s.registry_groups_read.count(0)) {
            app.registry_values.main_window = host.placement();
            saveregistry(app, 0);
        }
    });
    attempt([&] {
        // A group 10 that this run did not read (its step never came) holds no value of its own.
        if (!s.chart_started || !s.registry_groups_read.count(10))
            return;
        RegistryValues& v = app.registry_values;
        if (s.chart_kind == 0)
            s.chart_kind = v.Chart2Default != 0 ? v.Chart2Default : 40;
        v.Chart2Default = s.chart_kind;
        saveregistry(app, 10);
    });
    for (int group : { 17, 15, 19, 20 })
        saveifread(group);
    attempt([&] {
        // What changed on the RAM disk during the run goes back to the hard disk before the markers go.
        if (!s.ramdisk_in_use.empty())
            ramdiskrestore(app, s.ramdisk_in_use);
    });
    attempt([&] { killactfile(app); });
    attempt([&] { killuseractfile(app); });
}

store::StoreOptions storeoptions(const App& app)
{
    const Settings& settings = app.settings;
    store::StoreOptions o;
    o.system_dir = settings.bus.system_dir;
    o.random_dir = settings.bus.random_dir;
    o.program_dir = app.folders.program_dir;
    o.deleteshow_check = settings.chartaction.deleteshow_check;
    o.bunkatsu_auto_check = settings.chartaction.bunkatsu_auto_check;
    o.veawday = settings.chartaction.veawday;
    o.shownow_check = settings.chartaction.shownow_check;
    return o;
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
        }
        db.date_count = 0;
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
    saveregistry(app, 4);
}

void makeyahoodir(App& app)
{
    fs::path folder = app.folders.program_dir / "yahoo";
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

} // namespace shell
