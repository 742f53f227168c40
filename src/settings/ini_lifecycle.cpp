// The settings dialog's load and closing steps that touch the folders and the stock master.
#include "settings/ini_lifecycle.h"

#include <array>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/prompter.h"
#include "platform/shift_keys.h"
#include "shell/ramdisk.h"
#include "shell/startup.h"

namespace settings {

namespace {

// Tab page → help context, pages 0 to 14.
constexpr std::array<int, 15> kHelpContexts { 400010, 400020, 400030, 400040, 400050, 400060, 400070, 400080, 400090,
    400091, 400092, 400110, 400093, 400094, 400096 };
// The context for any page the table lacks; helpcontext falls back to it for a negative page or
// one at 15 or beyond.
constexpr int kDefaultHelpContext = 400000;

} // namespace

// Compares each folder setting before and after a store and lists those that changed to a
// non-empty path that is not an existing directory. For example, random_dir moved to a missing
// folder adds one "\r\nrandom_dir：<path>" line, while a folder that was already missing and did
// not change adds none.
void tellmissingfolders(
    const config::Settings::Bus& before, const config::Settings::Bus& after, platform::Prompter& prompter)
{
    using Bus = config::Settings::Bus;
    // Setting names paired with member pointers, so that one loop can read the same folder from
    // either copy of the bus.
    static constexpr std::pair<const char*, std::string Bus::*> kFolders[] { { "system_dir", &Bus::system_dir },
        { "random_dir", &Bus::random_dir }, { "daily_random_dir", &Bus::daily_random_dir },
        { "ramdisk_dir", &Bus::ramdisk_dir }, { "csvday_dir", &Bus::csvday_dir }, { "csvweek_dir", &Bus::csvweek_dir },
        { "datasave_dir", &Bus::datasave_dir }, { "systemsave_dir", &Bus::systemsave_dir } };
    std::string lines;
    for (const auto& [key, folder] : kFolders) {
        const std::string& now = after.*folder;
        // The error_code overload keeps is_directory from throwing; an error reads as "not a
        // directory", so that folder is listed.
        std::error_code ec;
        if (now.empty() || now == before.*folder || std::filesystem::is_directory(now, ec))
            continue;
        lines += "\r\n" + std::string(key) + "：" + now;
    }
    // One message for all the missing folders, and none when every changed folder exists.
    if (!lines.empty())
        prompter.message(std::string(kMissingFoldersText) + lines, platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation });
}

IniVisit openini(config::Settings::Bus& bus, const shell::ShellState& shell)
{
    IniVisit visit;
    // Only a run that did switch to the RAM disk has hard-disk folders to put back; otherwise the folders already
    // are the hard-disk ones, and empty saved folders must not replace them.
    if (!bus.ramdisk_dir.empty() && !shell.ramdisk_in_use.empty()) {
        bus.system_dir = shell.ramdisk.saved_system_dir;
        bus.random_dir = shell.ramdisk.saved_random_dir;
        bus.daily_random_dir = shell.ramdisk.saved_daily_random_dir;
        visit.on_ramdisk_at_load = true;
    }
    // The copies are taken after the folders were put back, so the closing compares against the
    // hard-disk intraday folder that the dialog shows.
    visit.ramdisk_dir_at_load = bus.ramdisk_dir;
    visit.daily_random_dir_at_load = bus.daily_random_dir;
    return visit;
}

// Worked cases with folders A and B: "" then A gives Copy; A then "" gives Restore; A then B gives
// RestoreThenCopy, restoring from A before copying to B.
RamdiskStep ramdiskstep(const IniVisit& visit, const std::string& now)
{
    const std::string& before = visit.ramdisk_dir_at_load;
    if (before.empty())
        return now.empty() ? RamdiskStep::None : RamdiskStep::Copy;
    if (now.empty())
        return RamdiskStep::Restore;
    if (now == before)
        return visit.on_ramdisk_at_load ? RamdiskStep::Copy : RamdiskStep::None;
    return RamdiskStep::RestoreThenCopy;
}

RamdiskStep closeramdisk(const IniServices& s, const IniVisit& visit)
{
    config::Settings::Bus& bus = s.settings.bus;
    const RamdiskStep step = ramdiskstep(visit, bus.ramdisk_dir);
    if (step == RamdiskStep::None)
        return step;
    // The file ranges come once from the stock master header and the registry's daytime file
    // count, and are shared by the restore and the copy.
    const shell::RamdiskRanges ranges = shell::ramdiskranges(s.db.sys_header, s.registry_values.DaytimeFilecount);
    // Picks the message's wording; it is cleared once the restore returns, so a failure in the
    // copy that follows is reported as a copy failure.
    bool restoring = step == RamdiskStep::Restore || step == RamdiskStep::RestoreThenCopy;
    const auto tell = [&](const std::exception& e, const std::vector<std::string>& left) {
        std::string text = restoring ? "ＲＡＭディスクのファイルをハードディスクに戻せませんでした。\r\n"
                                     : "ＲＡＭディスクにファイルをコピーできませんでした。\r\n";
        if (!left.empty()) {
            text += "ＲＡＭディスクに残ったファイル：";
            for (const std::string& name : left)
                text += "\r\n" + name;
            text += "\r\n";
        }
        text += platform::failuretext(e);
        s.prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
    };
    // What the two copies document: the restore's CopyBackFailed, the copy's file errors. A fault goes on to the
    // window's trap.
    try {
        if (restoring)
            shell::ramdiskrestore(bus, visit.ramdisk_dir_at_load, ranges, s.shell, s.db);
        restoring = false;
        if (step == RamdiskStep::Copy || step == RamdiskStep::RestoreThenCopy)
            shell::ramdiskcopy(bus, ranges, s.shell);
    } catch (const shell::CopyBackFailed& e) {
        tell(e, e.files);
    } catch (const platform::FileError& e) {
        tell(e, {});
    } catch (const std::filesystem::filesystem_error& e) {
        tell(e, {});
    }
    // The step is returned even when a copy failed; the caller hears of the failure only through
    // the message.
    return step;
}

store::LoadOutcome reloadmaster(const IniServices& s)
{
    // The loads ask this callable for their options, which are computed from the settings and
    // folders as they stand at that moment.
    const store::OptionsSource options = [&s] { return config::storeoptions(s.settings, s.folders); };
    // A Quit from the master load skips the index; any other outcome goes on to the index load,
    // whose outcome is returned.
    if (store::loadsysfile(s.db, options, s.prompter, s.windows) == store::LoadOutcome::Quit)
        return store::LoadOutcome::Quit;
    return store::loadindfile(s.db, 0, options, s.prompter, s.windows);
}

int helpcontext(int page)
{
    // For example, page 9 gives the table's tenth context, while page 15 or -1 gives the default.
    if (page < 0 || page >= static_cast<int>(kHelpContexts.size()))
        return kDefaultHelpContext;
    return kHelpContexts[static_cast<std::size_t>(page)];
}

// An exact comparison: Shift and Ctrl with any further key held gives false, and so does the left
// button.
bool hiddengesture(int button, int shift) { return button == kRightButton && shift == platform::kShiftCtrl; }

} // namespace settings
