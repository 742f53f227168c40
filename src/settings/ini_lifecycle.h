// The settings dialog's life outside its controls: what its load puts back, the RAM-disk step of its closing, the
// reload of the stock master after it, the help page of each tab and its hidden mouse gestures.
#pragma once

#include <string>

#include "config/folders.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "platform/mouse_buttons.h"
#include "platform/prompter.h"
#include "platform/window_services.h"
#include "shell/shell_state.h"
#include "store/database.h"
#include "store/master.h"

namespace settings {

// What the dialog keeps from its load until it has closed.
struct IniVisit {
    std::string ramdisk_dir_at_load;
    std::string daily_random_dir_at_load;
    // The folder settings pointed at the RAM disk and the load put the hard-disk folders back.
    bool on_ramdisk_at_load = false;
};

// The load's first steps: while the program works on the RAM disk, the folder settings hold the hard-disk folders
// for as long as the dialog is open (the dialog shows and stores those); then the copies the closing compares.
IniVisit openini(config::Settings::Bus& bus, const shell::ShellState& shell);

// What the closing does about the RAM disk, from the folder at the load and the folder now.
enum class RamdiskStep { None, Restore, Copy, RestoreThenCopy };
// The same folder before and after gives Copy when the load put the hard-disk folders back: the copy points the
// folders at the RAM disk again and brings over only hard-disk files that are newer.
RamdiskStep ramdiskstep(const IniVisit& visit, const std::string& ramdisk_dir_now);

// The parts of the program that the RAM-disk step and the reload use.
struct IniServices {
    config::Settings& settings;
    const config::Folders& folders;
    const config::RegistryValues& registry_values;
    shell::ShellState& shell;
    store::Database& db;
    platform::Prompter& prompter;
    platform::WindowServices& windows;
};

// Runs the closing's RAM-disk step. A copy or restore that fails is told in one message, and the folders stay where
// the failed routine left them. Returns the step it ran.
RamdiskStep closeramdisk(const IniServices& s, const IniVisit& visit);

// After the dialog has closed, when its deleted-stocks box was clicked: the stock master and its index again under
// the settings as they now stand. A file that cannot be read asks its question, whose Yes opens a fresh dialog;
// Quit: the user chose to end the program.
store::LoadOutcome reloadmaster(const IniServices& s);

// After a store of the dialog: the folders it changed that do not exist, named in one message. The store stands
// (a folder may be made later); the message says which setting names which missing folder.
void tellmissingfolders(
    const config::Settings::Bus& before, const config::Settings::Bus& after, platform::Prompter& prompter);
inline constexpr std::string_view kMissingFoldersText
    = "次のフォルダがありません。フォルダを作成するか、正しいフォルダを指定して下さい。";

// The help context of a tab page; any page without its own, page 15 included, gives 400000.
int helpcontext(int page);

// The dialog's hidden gestures: the right button with exactly Shift and Ctrl held (`shift` as shiftmask counts).
bool hiddengesture(int button, int shift);
using platform::kRightButton;

// The RAM-disk label's question and its note after a folder was chosen.
inline constexpr std::string_view kRealtimeRamdiskQuestion
    = "リアルタイム株価データだけをＲＡＭディスクで運用しますか？\r\n"
      "ＲＡＭディスクで運用する場合、リアルタイム用のＲＡＭディスクディレクトリを指定してください。";
inline constexpr std::string_view kRealtimeRamdiskNote
    = "注１）ここで指定した内容は、ＲＡＭディスクディレクトリテキストボックスに表示しません。\r\n"
      "　　　（vemo.iniのramdisk_dirに反映しません。）\r\n"
      "注２）いまここで指定した内容は、vemo.iniのdaily_random_dirに反映されます。";

} // namespace settings
