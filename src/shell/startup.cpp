// The numbered start-up steps, their error file, the helpers they call, and the shut-down.
#include "shell/startup.h"

#include <algorithm>
#include <future>
#include <stdexcept>
#include <system_error>

#include "chart/kinds.h"
#include "config/index_codes.h"
#include "config/settings.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prompter.h"
#include "platform/registry_store.h"
#include "shell/commandline.h"
#include "shell/ramdisk.h"
#include "shell/registry_writes.h"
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

constexpr std::string_view kSecondCopyTitle = "ポルカナ（複数起動、異常状態チェック）";
constexpr std::string_view kErrorTitle = "ポルカナ（初期化中のエラー）";
constexpr std::size_t kLineRecordLength = 320; // ten trend lines of a stock
constexpr std::string_view kNoIntradayFolderText
    = "リアルタイム株価データのフォルダがありません。リアルタイム株価データを使わずに続けます。\r\n"
      "環境設定でフォルダを指定して下さい。";
constexpr std::string_view kIntradayFilesFailedText
    = "リアルタイム株価データのファイルを準備できませんでした。リアルタイム株価データを使わずに続けます。";

std::string folderline(const fs::path& folder)
{
    return folder.empty() ? std::string() : config::asfolder(folder).string();
}

double today(const StartupParts& p) { return platform::dateonly(p.clock.now_local()); }

// A close or a termination signal that came while the last step let window events run ends the start-up here.
void step(const StartupParts& p, int n)
{
    if (p.shell.end_asked)
        throw StartupEnded {};
    p.shell.startup_step = n;
}

void readplacement(const StartupParts& p, StartupHost& host, int group)
{
    p.registry_values.main_window = host.placement();
    config::loadregistry(p.registry, group);
    p.shell.registry_groups_read.insert(group);
    host.applyplacement(p.registry_values.main_window);
}

void read(const StartupParts& p, int group)
{
    config::loadregistry(p.registry, group);
    p.shell.registry_groups_read.insert(group);
}

void message(StartupHost& host, std::string_view text)
{
    host.progress(text);
    host.yield();
}

// A loader kept what a damaged file holds: the file is named once.
void keptwhatisheld(const StartupParts& p, bool whole, const fs::path& file)
{
    if (!whole)
        store::reportshortenedfile(p.prompter, file);
}

// Step 22: the [Bus] data folders that are set to nothing. Nothing is ever read from or written to the
// current folder in their place: the steps that need such a folder are skipped, and the user is told once.
void tellemptydatafolders(const StartupParts& p)
{
    const config::Settings::Bus& bus = p.settings.bus;
    std::string keys;
    for (const auto& [key, value] : { std::pair<const char*, const std::string*> { "system_dir", &bus.system_dir },
             { "random_dir", &bus.random_dir }, { "daily_random_dir", &bus.daily_random_dir } })
        if (value->empty())
            keys += std::string("\r\n[Bus] ") + key;
    if (keys.empty())
        return;
    p.prompter.message("設定ファイルの次の項目にフォルダが指定されていません。\r\n"
            + config::inifilepath(p.folders).string() + "\r\n" + keys
            + "\r\n\r\nこのフォルダを使う処理は行いません。環境設定でフォルダを指定して下さい。",
        platform::kProductTitle, { Buttons::Ok, Icon::Exclamation });
}

// The folders this copy writes through temporary files and transactions and may tidy: the data and backup
// folders and the tools' work folders (the program folder among them) when it owns the data, the settings folder
// when it owns that too, and the registry's folder. Each once.
std::vector<fs::path> ownedfolders(const StartupParts& p)
{
    std::vector<fs::path> out;
    auto add = [&out](const fs::path& folder) {
        if (!folder.is_absolute())
            return;
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            return;
        for (const fs::path& seen : out)
            if (fs::equivalent(seen, folder, ec))
                return;
        out.push_back(folder);
    };
    const config::Settings::Bus& bus = p.settings.bus;
    for (const std::string* folder : { &bus.system_dir, &bus.random_dir, &bus.daily_random_dir, &bus.ramdisk_dir,
             &bus.systemsave_dir, &bus.datasave_dir, &bus.csvday_dir, &bus.csvweek_dir })
        add(fs::path(*folder));
    for (const fs::path& folder : config::workfolders(p.folders.program_dir, fs::path(bus.system_dir)))
        add(folder);
    if (p.shell.useractfile_owner)
        add(p.folders.Vemoinidir);
    add(p.registry.store.path().parent_path());
    return out;
}

// A run killed in the middle of its transaction is undone first, in every folder, and said once; then the
// temporary files of writes cut short go, but never a side file that a journal not undone still needs.
void undokilledruns(const StartupParts& p)
{
    const std::vector<fs::path> folders = ownedfolders(p);
    // Each folder's journal is replayed here first, to tell a run undone from a work file that named nothing to
    // undo (bytes that are no journal, or one cut short before its first entry): that one is only removed, and
    // saying that files were put back would not be true.
    std::vector<fs::path> undone;
    std::vector<fs::path> removed;
    for (const fs::path& folder : folders) {
        const platform::JournalReplay j = platform::replayjournal(folder);
        if (j.found && j.failed.empty())
            (j.restored.empty() ? removed : undone).push_back(folder);
    }
    // A journal that could not be undone is tried once more here, and the temporary files go.
    const platform::FolderRecovery r = platform::recoverfolders(folders);
    for (const fs::path& folder : r.undone)
        if (std::find(undone.begin(), undone.end(), folder) == undone.end())
            undone.push_back(folder);
    const std::vector<fs::path>& failed = r.failed;
    if (undone.empty() && removed.empty() && failed.empty())
        return;
    std::string text;
    if (!undone.empty()) {
        text = "前回の更新が途中で終了したため、更新前の状態に戻しました。";
        for (const fs::path& folder : undone)
            text += "\r\n" + folderline(folder);
    }
    if (!removed.empty()) {
        text += std::string(text.empty() ? "" : "\r\n\r\n")
            + "前回の更新の作業ファイルを読み取れなかったため、削除しました。戻したファイルはありません。";
        for (const fs::path& folder : removed)
            text += "\r\n" + folderline(folder);
    }
    if (!failed.empty()) {
        text += std::string(text.empty() ? "" : "\r\n\r\n")
            + "前回の更新が途中で終了しましたが、次のファイルを更新前の状態に戻せませんでした。";
        for (const fs::path& file : failed)
            text += "\r\n" + file.string();
    }
    p.prompter.message(
        text, platform::kProductTitle, { Buttons::Ok, failed.empty() ? Icon::Information : Icon::Exclamation });
}

// Step 22, in the copy that owns the data, before the data folders are read: what a run that was killed
// left behind. Its transaction is undone, temporary files of writes cut short go, and RAM-disk files newer than
// the hard disk come back to it. A failure here is told and the start-up goes on: the data on the hard disk is
// still whole.
void tidydatafolders(const StartupParts& p)
{
    if (!p.shell.actfile_owner)
        return;
    undokilledruns(p);
    config::Settings::Bus& bus = p.settings.bus;
    try {
        ramdiskrecover(bus, p.shell);
    } catch (const std::exception& e) {
        p.prompter.message(
            "ＲＡＭディスクのファイルをハードディスクに戻せませんでした。\r\n" + platform::failuretext(e),
            platform::kProductTitle, { Buttons::Ok, Icon::Exclamation });
    }
}

// Step 591: the RAM disk, when one is set and can be used; otherwise the run goes on with the hard-disk
// folders and the user is told once.
void startramdisk(const StartupParts& p, StartupHost& host)
{
    config::Settings::Bus& bus = p.settings.bus;
    if (bus.ramdisk_dir.empty())
        return;
    // Without all three hard-disk folders nothing could be copied back (they were named at step 22).
    if (bus.system_dir.empty() || bus.random_dir.empty() || bus.daily_random_dir.empty())
        return;
    const std::string unusable = "ＲＡＭディスクを使用できません。ハードディスクのフォルダで続けます。\r\n";
    std::error_code ec;
    if (!fs::is_directory(bus.ramdisk_dir, ec)) {
        p.prompter.message(unusable + "ＲＡＭディスクのフォルダがありません：" + bus.ramdisk_dir,
            platform::kProductTitle, { Buttons::Ok, Icon::Exclamation });
        return;
    }
    message(host, "ＲＡＭディスクにファイルをコピー中です。");
    try {
        ramdiskcopy(bus, ramdiskranges(p.db.sys_header, p.registry_values.DaytimeFilecount), p.shell);
    } catch (const std::exception& e) {
        // The folders were not switched: the run works on the hard disk.
        p.prompter.message(
            unusable + platform::failuretext(e), platform::kProductTitle, { Buttons::Ok, Icon::Exclamation });
    }
}

// Step 41: the folders where a marker could not be made, each named once with what this copy cannot do there.
// Nothing when every marker this copy lacks is held by another copy.
void tellunwritablefolders(const StartupParts& p)
{
    const ShellState& s = p.shell;
    std::string text;
    auto add = [&text](const std::string& block) { text += (text.empty() ? "" : "\r\n\r\n") + block; };
    const std::string readonly = "読み取り専用で開きます。\r\n株価データを変更するメニューは使用できません。\r\n";
    if (!s.program_marker_failure.empty())
        add("プログラムフォルダに起動中の印（vemo.act）を作成できないため、" + readonly
            + folderline(p.folders.program_dir) + "\r\n" + s.program_marker_failure);
    // A data folder that is the program folder was named with it.
    const fs::path data = harddisksystemdir(s, p.settings);
    std::error_code ec;
    if (s.data_folder_readonly
        && (s.program_marker_failure.empty() || !fs::equivalent(data, p.folders.program_dir, ec)))
        add("データフォルダに書き込めないため、" + readonly + data.string());
    if (!s.settings_marker_failure.empty())
        add(std::string("設定フォルダに起動中の印（vemouser.act）を作成できないため、")
            + (s.user_menus_enabled ? "銘柄リストは変更できません。"
                                    : "環境設定、取引明細などのメニューも使用できません。")
            + "\r\n" + folderline(p.folders.Vemoinidir) + "\r\n" + s.settings_marker_failure);
    if (!text.empty())
        p.prompter.message(text, platform::kProductTitle, { Buttons::Ok, Icon::Information });
}

// Steps 40 and 41: a copy that could not claim a marker runs with the menus of what it does not own
// disabled, and asks whether another copy runs. No recovers only the markers no live copy holds. A marker that
// could not be made (a folder that cannot be written) is no other copy: the user is told so instead.
void checksecondcopy(const StartupParts& p, StartupHost& host)
{
    ShellState& s = p.shell;
    step(p, 40);
    if (!s.actfile_owner) {
        setmenuswitches(s);
        host.applymenuswitches();
    }
    step(p, 41);
    if (s.actfile_owner && s.useractfile_owner)
        return;
    tellunwritablefolders(p);
    if (!anothercopyholds(s))
        return;
    auto answer = p.prompter.message("ポルカナが複数起動されてるか、または、ポルカナの異常状態です。\r\n"
                                     "ポルカナは複数起動されていますか？\r\n"
                                     "はい　：そのままポルカナを使用します。\r\n"
                                     "いいえ：異常状態を回復します。",
        kSecondCopyTitle, { Buttons::YesNo, Icon::Information });
    if (answer != platform::Answer::No)
        return;
    recovermarkers(s, p.folders, p.settings);
    host.applymenuswitches();
    if (anothercopyholds(s))
        p.prompter.message(kCannotRecoverText, kSecondCopyTitle, { Buttons::Ok, Icon::Information });
}

// Steps 1 to 5: the command line, the program folder and the help file beside the executable, the status bar,
// and this copy's claim on the program folder.
void startprogram(const StartupParts& p, StartupHost& host, std::string_view commandline)
{
    ShellState& s = p.shell;
    step(p, 1);
    CommandLine cl = readcommandline(commandline);
    s.commandline_code = cl.code;
    step(p, 2);
    s.commandline_inidir = cl.inidir;
    step(p, 3);
    if (p.folders.program_dir.empty())
        p.folders.program_dir = config::defaultprogramdir();
    p.folders.program_dir = config::asfolder(p.folders.program_dir);
    fs::create_directories(p.folders.program_dir);
    s.help_file = (p.folders.resource_dir / "Help" / "vemohelp.hlp").string();
    step(p, 4);
    host.hidestatuspanels();
    step(p, 5);
    setactfile(s, p.folders);
}

// A registry write of the start-up (a registry file that is a folder or read only): the user is told once, and
// the run goes on with the values in memory, which the shut-down tries to write again.
template <typename F> void writeregistry(const StartupParts& p, F&& write)
{
    writeregistryortell(p.shell, p.prompter, write);
}

// Steps 6 to 14: the registry groups that come before the login (placement, folders, translation, intraday
// files, rank errors, web sites); the settings folder falls back to the program folder when it is gone.
void readprogramregistry(const StartupParts& p, StartupHost& host)
{
    step(p, 6);
    readplacement(p, host, 0);
    step(p, 8);
    read(p, config::kFolderGroup);
    step(p, 801);
    writeregistry(p, [&p] { checkinidir(p.registry); });
    step(p, 14);
    read(p, config::kTranslateGroup);
    read(p, config::kIntradayFilesGroup);
    writeregistry(p, [&p] { config::saveregistry(p.registry, config::kIntradayFilesGroup); });
    read(p, config::kRankErrorGroup);
    read(p, config::kWebSiteGroup);
}

// Steps 15 to 17: the logo, then the login (skipped when the registry says so, the command line's settings
// folder taken then). True when the login was passed: the progress window is up and the pointer busy.
bool login(const StartupParts& p, StartupHost& host)
{
    ShellState& s = p.shell;
    step(p, 15);
    host.showlogo();
    host.yield();
    step(p, 16);
    if (p.registry_values.vemoinidirnocheck) {
        if (!s.commandline_inidir.empty())
            p.folders.Vemoinidir = config::asfolder(s.commandline_inidir);
        s.logon_ok = true;
    } else {
        host.showlogon();
    }
    step(p, 17);
    if (!s.logon_ok)
        return false;
    s.startup_running = true;
    host.showprogress();
    message(host, "レジストリ情報を読み込み中です。");
    host.setbusy(true);
    return true;
}

// Steps 18 to 21: the user's registry groups and marker, the chart's proportions, "vemo.ini" and the logo
// picture it names.
void readusersettings(const StartupParts& p, StartupHost& host)
{
    ShellState& s = p.shell;
    config::RegistryValues& v = p.registry_values;
    step(p, 18);
    readplacement(p, host, 1);
    read(p, config::kBrokerGroup);
    step(p, 19);
    setuseractfile(s, p.folders);
    s.chart_gap_ratio = platform::Currency::from_raw(500); // 0.05
    s.saved_chart1hiritu = v.Chart1Hiritu;
    step(p, 20);
    config::loadallini(p.settings, p.folders, p.prompter);
    v.LogoPicture = p.settings.bus.picture_file;
    step(p, 21);
    host.setlogopicture(p.settings.bus.picture_file);
}

// Steps 22 to 3301: the data folders made ready, then the store's files: the deleted list, the master and its
// index (whose question may end the program), the lists, commissions, market statistics, keys, addresses,
// splits and the company files.
void readsystemfiles(const StartupParts& p, StartupHost& host, const StartupRoutines& r)
{
    config::Settings& settings = p.settings;
    step(p, 22);
    message(host, "システム情報を読み込み中です。");
    // A settings file that cannot be written has been reported by the writer; the run goes on with
    // the defaults in memory.
    if (!platform::isfile(config::inifilepath(p.folders)))
        config::saveallini(settings, p.folders, 0, p.prompter);
    tellemptydatafolders(p);
    setdataactfile(p.shell, p.folders, settings);
    tidydatafolders(p);
    store::Database& db = p.db;
    // The folders as the settings name them at each step: the master's question may change them.
    const auto system_dir = [&settings] { return fs::path(settings.bus.system_dir); };
    const store::OptionsSource options = [&p] { return config::storeoptions(p.settings, p.folders); };
    const fs::path& inidir = p.folders.Vemoinidir;
    // The index and the URL list are read and decoded on threads of their own while the master and the files
    // before them load, with nothing shared: their loaders take them when the folder is still the one they were
    // read from, and read the file then otherwise. A step that ends the start-up waits for them as it leaves.
    std::future<store::IndexAhead> index = std::async(std::launch::async, store::readindexahead, options().system_dir);
    std::future<store::UrlList> urls = std::async(std::launch::async, store::readurllist, system_dir());
    step(p, 23);
    if (!system_dir().empty())
        keptwhatisheld(p, store::loaddelfile(db, system_dir()), system_dir() / "vemo.del");
    step(p, 24);
    const store::SettingsStep settingsstep = [&p, &r] { r.changesettings(p.app); };
    if (store::loadsysfile(db, options, p.prompter, p.windows, settingsstep) == store::LoadOutcome::Quit)
        throw StartupEnded {};
    step(p, 25);
    store::IndexAhead entries = index.get();
    if (store::loadindfile(db, 0, options, p.prompter, p.windows, settingsstep, entries) == store::LoadOutcome::Quit)
        throw StartupEnded {};
    step(p, 26);
    keptwhatisheld(p, store::loadaddfile(db, system_dir()), system_dir() / "vemo.add");
    step(p, 27);
    // A settings folder where not even the marker could be made keeps a list of the older layout as it is.
    const store::OlderLayout older
        = p.shell.settings_marker_failure.empty() ? store::OlderLayout::Convert : store::OlderLayout::ReadAsItIs;
    for (int list = 1; list <= 5; ++list)
        keptwhatisheld(p, store::loadlistfile(db, inidir, list, older), inidir / store::listfilename(list));
    // A data folder that cannot be written reads a missing file as empty and creates nothing.
    const store::MissingFile missing
        = p.shell.data_folder_readonly ? store::MissingFile::ReadAsEmpty : store::MissingFile::Create;
    step(p, 28);
    keptwhatisheld(p, store::loadfeefile(db, system_dir(), missing), system_dir() / "vemo.fee");
    step(p, 29);
    store::loadanafile(db, inidir);
    step(p, 30);
    store::loadkeyfile(db, inidir, p.prompter);
    step(p, 31);
    store::loadurllistahead(db, system_dir(), urls.get());
    step(p, 32);
    store::loadsplitlist(db, system_dir());
    step(p, 33);
    keptwhatisheld(p, store::loadfinfile(db, system_dir(), missing), system_dir() / "vemo.fin");
    step(p, 3301);
    keptwhatisheld(p, store::loadaccfile(db, system_dir(), missing), system_dir() / "vemo.acc");
}

// Steps 3302 to 39: the index codes, the update group and the tax settings, the windows' public load
// procedures, the menu keys and the history of recently shown stocks.
void loadwindowsandhistory(const StartupParts& p, StartupHost& host, const StartupRoutines& r)
{
    step(p, 3302);
    r.checkindexcodes(p.app);
    step(p, 34);
    read(p, config::kUpdateGroup);
    step(p, 35);
    config::loadtaxini(p.settings, p.folders, p.prompter);
    step(p, 36);
    r.serial_load(p.app);
    message(host, "取引明細情報を読み込み中です。");
    r.torihiki_load(p.app);
    r.keycode_load(p.app);
    step(p, 37);
    r.setmainmenukey(p.app);
    step(p, 38);
    r.readmemoryfile(p.app);
    p.shell.history_read = true;
    step(p, 39);
    r.clearmemorymenu(p.app);
}

// Steps 44 to 48: the index as the chart and the second stock, the newest trading day, and the remembered
// second stock of a kind that shows one. Without the index in the master the chart starts without it: its
// lookup says so once, and the steps that would load it are skipped. Without a price folder no series is read.
void loadchartstocks(const StartupParts& p, const StartupRoutines& r)
{
    store::Database& db = p.db;
    const bool prices = !p.settings.bus.random_dir.empty();
    step(p, 44);
    std::string index(config::kDowCode);
    const int index_record = r.selectchartmeigara(p.app, index);
    if (index_record != store::kNoValue && prices)
        r.loadpriceseries(p.app, index_record, today(p));
    step(p, 45);
    if (index_record != store::kNoValue) {
        index = config::kDowCode;
        const int second = r.selectsecondmeigara(p.app, index);
        if (second != store::kNoValue && prices)
            r.loadsecondseries(p.app, second, today(p));
    }
    if (db.chart.daily_count >= 1 && static_cast<std::size_t>(db.chart.daily_count) < db.chart.daily_bars.size())
        p.shell.last_data_date = db.chart.daily_bars[static_cast<std::size_t>(db.chart.daily_count)].date;
    step(p, 47);
    p.view.chart2_sync = true;
    p.shell.chart_started = true;
    step(p, 48);
    read(p, config::kChart2Group);
    p.view.chart_kind = p.registry_values.Chart2Default;
    if (chart::startupsecondkind(p.view.chart_kind)) {
        std::string second_code = p.registry_values.SearchMeigaraCode2Default;
        const int second = r.selectsecondmeigara(p.app, second_code);
        if (second != store::kNoValue && prices)
            r.loadsecondseries(p.app, second, today(p));
    }
}

// Steps 52 to 54: "vemo.rnk" and the dates of its history copies. Step 54 read the ranking header of
// "vemo.rnk" again because the history dates were read through the same header; here they are read on their
// own, so the header is still the one the load left.
void readranking(const StartupParts& p, StartupHost& host)
{
    store::Database& db = p.db;
    const config::Settings::StockRanking& ranking = p.settings.stockranking;
    message(host, "ランキング情報を読み込み中です。");
    step(p, 52);
    store::loadrankfile(
        db, p.folders.Vemoinidir, "vemo.rnk", p.prompter, ranking.rank_sort_key, ranking.rank_sort_array);
    store::readrankinghistory(db, p.folders.Vemoinidir, ranking.rankmaxfilecount);
    step(p, 53);
    // The first history copy is made only where the settings folder's marker could be made.
    if (db.date_count < 0 && p.shell.settings_marker_failure.empty())
        store::startrankinghistory(db, p.folders.Vemoinidir);
    p.shell.rank_file_no = db.date_count + 1;
    step(p, 54);
}

// Step 55: whether the intraday folder can be used. One that is set but does not exist (a mistyped folder stored
// through the settings dialog) is said once, and the run goes on without intraday files: the settings dialog can
// still be reached to set it right.
bool intradayfolderready(const StartupParts& p, const fs::path& daily_random_dir)
{
    if (daily_random_dir.empty())
        return false;
    std::error_code ec;
    if (fs::is_directory(daily_random_dir, ec))
        return true;
    p.prompter.message(std::string(kNoIntradayFolderText) + "\r\n" + daily_random_dir.string(), platform::kProductTitle,
        { Buttons::Ok, Icon::Exclamation });
    return false;
}

// Steps 55 and 56: intraday files that cannot be made or read are said once, and the run goes on without them.
template <typename F> void preparewithoutending(const StartupParts& p, F&& work)
{
    std::string failure;
    try {
        work();
        return;
    } catch (const platform::FileError& e) {
        failure = platform::failuretext(e);
    } catch (const std::filesystem::filesystem_error& e) {
        failure = platform::failuretext(e);
    }
    p.prompter.message(std::string(kIntradayFilesFailedText) + "\r\n" + failure, platform::kProductTitle,
        { Buttons::Ok, Icon::Exclamation });
}

// Steps 55 to 58: the intraday files and the index's intraday bars, the trend-line file, and whether there
// is margin data. A newest margin file that holds no week is no margin data at all: it goes, and the charts
// know there is none. Without a price folder there is none either. A data folder that cannot be written gets
// no missing file made and keeps its margin file: the readers take a missing file as empty.
void preparedatafiles(const StartupParts& p)
{
    store::Database& db = p.db;
    const bool writable = !p.shell.data_folder_readonly;
    const config::Settings::Bus& bus = p.settings.bus;
    const int DaytimeFilecount = p.registry_values.DaytimeFilecount;
    const fs::path system_dir = bus.system_dir;
    const fs::path random_dir = bus.random_dir;
    const fs::path daily_random_dir = bus.daily_random_dir;
    step(p, 55);
    const bool intraday = intradayfolderready(p, daily_random_dir);
    preparewithoutending(p, [&] {
        if (writable && intraday && !random_dir.empty())
            store::makerealtimefiles(db, DaytimeFilecount, random_dir, daily_random_dir, db.stock_count);
        step(p, 56);
        if (int at = store::findstockrecord(db, config::kDowCode); at != store::kNoValue && intraday)
            store::loadintradaybars(db, db.stock_table[static_cast<std::size_t>(at)].data_record, DaytimeFilecount,
                daily_random_dir, p.settings.chartaction.daily_hige_check == 1);
    });
    step(p, 57);
    if (writable && !system_dir.empty())
        makelinefile(system_dir, db.stock_count);
    db.margin_data_present = -1;
    step(p, 58);
    if (random_dir.empty()) {
        db.margin_data_present = 0;
    } else if (store::findlastmarginslot(db, config::storeoptions(p.settings, p.folders), store::kNoValue)
        == store::kNoValue) {
        db.margin_data_present = 0;
        std::error_code ec;
        if (writable)
            fs::remove(random_dir / store::marginfilename(db.sys_header.last_margin_file), ec);
    }
}

// Steps 1 to 591 in their order; `logged_in` is set once the login was passed.
void steps(
    const StartupParts& p, StartupHost& host, const StartupRoutines& r, std::string_view commandline, bool& logged_in)
{
    startprogram(p, host, commandline);
    readprogramregistry(p, host);
    if (!login(p, host))
        return;
    logged_in = true;
    readusersettings(p, host);
    readsystemfiles(p, host, r);
    loadwindowsandhistory(p, host, r);
    checksecondcopy(p, host);
    step(p, 43);
    // A program folder where not even the marker could be made gets no work folder either; its download menus
    // are off.
    if (p.shell.program_marker_failure.empty())
        makeyahoodir(p.folders);
    loadchartstocks(p, r);
    step(p, 49);
    read(p, config::kTrendlineGroup);
    step(p, 50);
    read(p, config::kComplexChartGroup);
    step(p, 51);
    read(p, config::kFixedScaleGroup);
    readranking(p, host);
    preparedatafiles(p);
    step(p, 59);
    host.showstatusbar(p.settings.chartaction.statusbar_check == 1);
    step(p, 591);
    startramdisk(p, host);
    p.shell.startup_running = false;
    host.closeprogress();
}

// Step 60, after the error trap: opens the stock the command line named.
void showcommandlinestock(const StartupParts& p, StartupHost& host, const StartupRoutines& r)
{
    step(p, 60);
    try {
        std::string code = p.shell.commandline_code;
        if (!code.empty() && r.selectchartmeigara(p.app, code) != store::kNoValue) {
            // The whole database up to its newest day.
            const store::SysHeader& h = p.db.sys_header;
            p.db.chart.daily_count = static_cast<int>(store::daysinstore(h));
            p.db.daily_pos = p.db.chart.daily_count;
            p.chart_window.move_base = 1;
            r.chartlayout(p.app);
            r.showchart(p.app, code);
            host.showchartwindow();
        }
    } catch (const std::exception& e) {
        p.prompter.message("コマンドラインの銘柄を表示できません。\r\n" + platform::failuretext(e),
            platform::kProductTitle, { Buttons::Ok, Icon::Exclamation });
    }
    host.setbusy(false);
}

// One step of the shut-down: what cannot be done now is left as it is on disk, and the log says what failed.
template <typename F> void attempt(std::string_view what, F&& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        platform::log_line("shut-down: " + std::string(what) + ": " + platform::failuretext(e));
    }
}

// The shut-down's copy back from the RAM disk failed: the files still there are named, in the log too, since a
// shut-down asked by the system may have nobody to read the box.
void tellcopybackfailure(const StartupParts& p, const std::exception& e)
{
    std::string text = "ＲＡＭディスクのファイルをハードディスクに戻せませんでした。\r\n";
    if (const auto* failed = dynamic_cast<const CopyBackFailed*>(&e)) {
        text += "ＲＡＭディスクに残ったファイル：";
        for (const std::string& name : failed->files)
            text += "\r\n" + name;
        text += "\r\n";
    }
    text += platform::failuretext(e) + "\r\n次回の起動時、ＲＡＭディスク（" + p.shell.ramdisk_in_use
        + "）にファイルが残っていればハードディスクに戻します。";
    platform::log_line("shut-down: RAM disk: " + text);
    p.prompter.message(text, platform::kProductTitle, { Buttons::Ok, Icon::Exclamation });
}

} // namespace

StartupResult MDIForm_Load(
    const StartupParts& parts, StartupHost& host, const StartupRoutines& routines, std::string_view commandline)
{
    bool logged_in = false;
    try {
        steps(parts, host, routines, commandline, logged_in);
    } catch (const StartupEnded&) {
        parts.shell.startup_running = false;
        host.closeprogress();
        host.setbusy(false);
        return StartupResult::Ended;
    } catch (const std::exception& e) {
        parts.shell.startup_running = false;
        host.closeprogress();
        host.setbusy(false);
        const std::string failure = platform::failuretext(e);
        try {
            fs::path file
                = writeerrorfile(parts.shell, parts.folders, parts.settings.bus, platform::failurenumber(e), failure);
            parts.prompter.message(
                "エラー情報が" + file.string() + "に出力されています。", kErrorTitle, { Buttons::Ok, Icon::Critical });
        } catch (const std::exception& unwritten) {
            parts.prompter.message("エラー情報を出力できませんでした。\r\nポルカナエラーＮＯ："
                    + std::to_string(parts.shell.startup_step) + "\r\nエラー文字列：" + failure + "\r\n"
                    + platform::failuretext(unwritten),
                kErrorTitle, { Buttons::Ok, Icon::Critical });
        }
        return StartupResult::Failed;
    }
    if (!logged_in || parts.shell.end_asked)
        return StartupResult::Ended;
    showcommandlinestock(parts, host, routines);
    return StartupResult::Ready;
}

void MDIForm_Unload(const StartupParts& p, StartupHost& host, const StartupRoutines& routines)
{
    ShellState& s = p.shell;
    if (s.shutdown_done)
        return;
    s.shutdown_done = true;
    // The groups' values go into the store one by one, and the store is written once, after the last.
    auto putifread = [&](int group) {
        attempt("registry group " + std::to_string(group), [&] {
            if (s.registry_groups_read.count(group))
                config::putregistry(p.registry, group);
        });
    };
    attempt("history", [&] {
        if (s.history_read)
            routines.writememoryfile(p.app);
    });
    attempt("main window placement", [&] {
        if (s.registry_groups_read.count(config::kPlacementGroup)) {
            p.registry_values.main_window = host.placement();
            config::putregistry(p.registry, config::kPlacementGroup);
        }
    });
    attempt("chart-2 kind", [&] {
        // A group 10 that this run did not read (its step never came) holds no value of its own.
        if (!s.chart_started || !s.registry_groups_read.count(config::kChart2Group))
            return;
        config::RegistryValues& v = p.registry_values;
        if (p.view.chart_kind == 0)
            p.view.chart_kind = v.Chart2Default != 0 ? v.Chart2Default : chart::kind_volume;
        v.Chart2Default = p.view.chart_kind;
        config::putregistry(p.registry, config::kChart2Group);
    });
    for (int group :
        { config::kTrendlineGroup, config::kComplexChartGroup, config::kRankErrorGroup, config::kWebSiteGroup })
        putifread(group);
    attempt("registry", [&] { p.registry.store.save(); });
    // What changed on the RAM disk during the run goes back to the hard disk before the markers go. What could
    // not come back is said, and the owner's markers stay: the next start that owns the data brings it back.
    bool copied_back = true;
    try {
        if (!s.ramdisk_in_use.empty())
            ramdiskrestore(p.settings.bus, s.ramdisk_in_use,
                ramdiskranges(p.db.sys_header, p.registry_values.DaytimeFilecount), s, p.db);
    } catch (const std::exception& e) {
        copied_back = false;
        tellcopybackfailure(p, e);
    }
    if (copied_back)
        attempt("vemo.act", [&] { killactfile(s); });
    attempt("vemouser.act", [&] { killuseractfile(s); });
}

fs::path writeerrorfile(const ShellState& s, const config::Folders& folders, const config::Settings::Bus& bus,
    int error_number, std::string_view error_text)
{
    fs::path file = folders.program_dir / "vemoerr.txt";
    std::string launch = folders.resource_dir.string();
    while (launch.size() > 1 && launch.back() == '/')
        launch.pop_back();
    std::vector<std::string> lines {
        "ポルカナエラーＮＯ：" + std::to_string(s.startup_step),
        "エラー番号：" + std::to_string(error_number),
        "エラー文字列：" + std::string(error_text),
        "起動パス：" + launch,
        "アプリケーションパス：" + folderline(folders.program_dir),
        "コマンドライン初期設定パス：" + s.commandline_inidir,
        "初期設定パス：" + folderline(folders.Vemoinidir),
        "システム用ディレクトリ：" + bus.system_dir,
        "ランダム形式ディレクトリ：" + bus.random_dir,
        "リアルタイムランダム形式ディレクトリ：" + bus.daily_random_dir,
        "ラムディスクディレクトリ：" + bus.ramdisk_dir,
    };
    platform::write_text_lines(file, lines);
    return file;
}

void checkinidir(const config::RegistryAccess& registry)
{
    config::Folders& folders = registry.folders;
    std::error_code ec;
    if (fs::is_directory(folders.Vemoinidir, ec))
        return;
    folders.Vemoinidir = folders.program_dir;
    config::saveregistry(registry, config::kFolderGroup);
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

RamdiskRanges ramdiskranges(const store::SysHeader& h, int DaytimeFilecount)
{
    return { h.first_price_file, h.last_price_file, h.last_margin_file, DaytimeFilecount };
}

void ramdiskcopy(config::Settings::Bus& bus, const RamdiskRanges& ranges, ShellState& shell)
{
    if (bus.ramdisk_dir.empty())
        return;
    const std::string ram = config::asfolder(bus.ramdisk_dir).string();
    ramdiskcopy({ bus.system_dir, bus.random_dir, bus.daily_random_dir }, ram, ranges, shell.ramdisk);
    shell.ramdisk_in_use = ram;
}

void ramdiskrestore(config::Settings::Bus& bus, const std::string& old_ramdisk_dir, const RamdiskRanges& ranges,
    ShellState& shell, const store::Database& db)
{
    const std::string ram = old_ramdisk_dir.empty() ? std::string() : config::asfolder(old_ramdisk_dir).string();
    ramdiskrestore({ bus.system_dir, bus.random_dir, bus.daily_random_dir }, ram, ranges, shell.actfile_owner,
        shell.ramdisk, db.realtime_file_dates, db.realtime_file_dates2);
    if (bus.system_dir == shell.ramdisk.saved_system_dir)
        shell.ramdisk_in_use.clear();
}

int ramdiskrecover(config::Settings::Bus& bus, const ShellState& shell)
{
    std::error_code ec;
    if (!shell.actfile_owner || bus.ramdisk_dir.empty() || !fs::is_directory(bus.ramdisk_dir, ec))
        return 0;
    return ramdiskrecover(
        { bus.system_dir, bus.random_dir, bus.daily_random_dir }, config::asfolder(bus.ramdisk_dir).string());
}

void ramdiskrealtimecopy(
    const config::Settings::Bus& bus, int DaytimeFilecount, const ShellState& shell, const store::Database& db)
{
    ramdiskrealtimecopy(bus.daily_random_dir, bus.random_dir, DaytimeFilecount, shell.actfile_owner,
        db.realtime_file_dates, db.realtime_file_dates2);
}

} // namespace shell
