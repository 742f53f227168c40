// The key table's two vocabularies (the 122 bindable keys, the 129 commands), its default bindings, and
// the lookups every window's key dispatch and every keyed menu caption use.
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/command_codes.h"
#include "config/stock_menu_index.h"
#include "platform/shift_keys.h"
#include "store/database.h"

namespace config {

// Virtual-key codes of the keys that the key list names, of the two modifier keys pressed alone, and of Enter
// (either key), which some fields take as leaving them.
inline constexpr int kVkBack = 8;
inline constexpr int kVkReturn = 13;
inline constexpr int kVkShift = 16;
inline constexpr int kVkControl = 17;
inline constexpr int kVkSpace = 32;
inline constexpr int kVkPageUp = 33;
inline constexpr int kVkPageDown = 34;
inline constexpr int kVkEnd = 35;
inline constexpr int kVkHome = 36;
inline constexpr int kVkLeft = 37;
inline constexpr int kVkUp = 38;
inline constexpr int kVkRight = 39;
inline constexpr int kVkDown = 40;
inline constexpr int kVkF1 = 112;

// Modifier masks as key events report them; a table entry's shift state is 0 to 3 (never Alt).
using platform::kAltMask;
using platform::kCtrlMask;
using platform::kShiftMask;

// The number of keys of the key list (and of the entries a complete key table holds).
inline constexpr int kKeyCount = 122;

// One row of the command list.
struct KeyCommand {
    int code;
    std::string_view caption;
};

// The key list, "F1" … "BackSpace"; the name at row i belongs to key-table entry i + 1.
const std::vector<std::string>& keynames();
// The command list: row 0 "（なし）" with code 0, then the 128 commands in the editor's order.
std::span<const KeyCommand> keycommands();
// The first command-list row holding the code; -1 when no row holds it.
int commandrow(int code);

// The virtual-key code of a key name's last part ("F5" 116, "A" 65, "←" 37, …); 0 for any other text.
int keynametocode(std::string_view base);
// The modifier state of a key name: 0 none, 1 "Shift+…", 2 "Ctrl+…", 3 "Shift+Ctrl+…".
int keyshiftstate(std::string_view name);
// The command a key has when the table is laid down afresh; 0 for most keys.
int defaultcommand(std::string_view name);

// Brings the key table in line with the key list after it was read: a count of 0 lays down the default
// bindings, a count of 100 or 116 (tables of earlier, shorter key lists) keeps the stored bindings and fills
// in the keys those lists lacked; each then sets the count to 122 and returns true, so the caller saves the
// table. Any other count leaves the table as it is and returns false.
bool makekeytable(store::Database& db);

// The key-assignment window's load, also run unseen at start-up after the key file was read: completes the
// table and, when that changed it, writes it to Vemoinidir/"vemo.key" at once.
void completekeytable(store::Database& db, const std::filesystem::path& inidir);

// The key-assignment window's line for a key and its command: the key name, " ＝ ", the command's caption
// (a code that no command-list row holds shows as its number).
std::string bindingtext(int keyrow, int code);
// Binds the command of command-list row `cmdrow` to the key of key-list row `keyrow` ("（なし）" clears it).
// Rows outside the lists change nothing.
void assigncommand(store::Database& db, int keyrow, int cmdrow);

// The command bound to a pressed key (a virtual-key code and its modifier mask: 1 Shift, 2 Ctrl, 4 Alt):
// the first of entries 1 to count whose key and modifiers both match; 0 when none does, when the table is
// empty, or for Shift or Ctrl pressed alone. A found command other than 0 consumes the key: keycode and
// shift are set to 0 so that it goes no further. A mask with Alt never matches.
int keycommand(const store::Database& db, int& keycode, int& shift);

// A menu caption with the name of the key bound to its command after a tab ("日足(&D)\tCtrl+D"): the caption's
// text before its first tab, then a tab and the name of the first key in key-list order bound to the command,
// or the text alone when no key is. An empty table (count 0) leaves the caption as it is.
std::string menukeycaption(const store::Database& db, std::string_view caption, int code);

// A key command that opens an item of the 銘柄選択 menu (meigara_mnuselect), with that item's Index.
struct StockMenuCommand {
    int command;
    int index;
};
// The same in every window that has the menu, in the command list's order.
inline constexpr std::array<StockMenuCommand, 6> kStockMenuCommands { {
    { cmd_codemenu, kCodeListIndex },
    { cmd_gyousyumenu, kIndustryListIndex },
    { cmd_syameimenu, kNameListIndex },
    { cmd_meigarasearch, kSearchIndex },
    { cmd_personalmeigara, kPersonalIndex },
    { cmd_rankmeigara, kRankingIndex },
} };

// The Index of the 銘柄選択 item that `command` opens; 0 for a command that opens none.
constexpr int stockmenuindex(int command)
{
    for (const StockMenuCommand& c : kStockMenuCommands)
        if (c.command == command)
            return c.index;
    return 0;
}

} // namespace config
