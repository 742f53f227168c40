// The key table's two vocabularies (the 122 bindable keys, the 129 commands), its default bindings, and
// the lookups every window's key dispatch and every keyed menu caption use.
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/stock_menu_index.h"
#include "store/database.h"

namespace config {

// Command codes: what a key or a menu item runs. 0 is no command.
inline constexpr int cmd_none = 0;
inline constexpr int cmd_codemenu = 1000;
inline constexpr int cmd_gyousyumenu = 1100;
inline constexpr int cmd_syameimenu = 1200;
inline constexpr int cmd_meigarasearch = 1300;
inline constexpr int cmd_serialgroup = 1310;
inline constexpr int cmd_compgroup = 1320;
inline constexpr int cmd_personalmeigara = 1400;
inline constexpr int cmd_rankmeigara = 1500;
inline constexpr int cmd_daydata = 2000;
inline constexpr int cmd_weekdata = 2010;
inline constexpr int cmd_monthdata = 2020;
inline constexpr int cmd_weekvolume = 2100;
inline constexpr int cmd_weeksinyou = 2110;
inline constexpr int cmd_weekcomplex = 2120;
inline constexpr int cmd_monthvolume = 2200;
inline constexpr int cmd_monthsinyou = 2210;
inline constexpr int cmd_monthcomplex = 2220;
inline constexpr int cmd_volumechart = 2300;
inline constexpr int cmd_rcichart = 2400;
inline constexpr int cmd_kairichart = 2500;
inline constexpr int cmd_rsichart = 2600;
inline constexpr int cmd_stochasticschart = 2700;
inline constexpr int cmd_vrchart = 2800;
inline constexpr int cmd_kagichart = 2900;
inline constexpr int cmd_ichimokuchart = 3000;
inline constexpr int cmd_dowkairichart = 3100;
inline constexpr int cmd_equivolumechart = 3200;
inline constexpr int cmd_reversewatchchart = 3300;
inline constexpr int cmd_bollingerchart = 3400;
inline constexpr int cmd_parabolicchart = 3410;
inline constexpr int cmd_pointandfigurechart = 3420;
inline constexpr int cmd_correlationchart = 3430;
inline constexpr int cmd_original1chart = 3500;
inline constexpr int cmd_original2chart = 3510;
inline constexpr int cmd_original3chart = 3520;
inline constexpr int cmd_complexchart = 3530;
inline constexpr int cmd_intradaychart = 3550;
inline constexpr int cmd_seconddailychart = 3600;
inline constexpr int cmd_secondspreadchart = 3700;
inline constexpr int cmd_secondratiochart = 3800;
inline constexpr int cmd_secondspreaddata = 3900;
inline constexpr int cmd_chart1full = 5000;
inline constexpr int cmd_chart2full = 5010;
inline constexpr int cmd_split50 = 5100;
inline constexpr int cmd_split60 = 5110;
inline constexpr int cmd_split70 = 5120;
inline constexpr int cmd_revision2 = 5200;
inline constexpr int cmd_revision5 = 5210;
inline constexpr int cmd_revision10 = 5220;
inline constexpr int cmd_revisionother = 5230;
inline constexpr int cmd_revisionauto = 5240;
inline constexpr int cmd_revisionmanual = 5250;
inline constexpr int cmd_days60 = 5300;
inline constexpr int cmd_days120 = 5310;
inline constexpr int cmd_days180 = 5320;
inline constexpr int cmd_days240 = 5330;
inline constexpr int cmd_days300 = 5340;
inline constexpr int cmd_trendview = 5370;
inline constexpr int cmd_trendhide = 5375;
inline constexpr int cmd_trenddelete = 5380;
inline constexpr int cmd_fixscale = 5400;
inline constexpr int cmd_pandf10 = 5500;
inline constexpr int cmd_pandf1 = 5501;
inline constexpr int cmd_pandf2 = 5502;
inline constexpr int cmd_pandf3 = 5503;
inline constexpr int cmd_pandf4 = 5504;
inline constexpr int cmd_pandf5 = 5505;
inline constexpr int cmd_pandf6 = 5506;
inline constexpr int cmd_pandf7 = 5507;
inline constexpr int cmd_pandf8 = 5508;
inline constexpr int cmd_pandf9 = 5509;
inline constexpr int cmd_simdateview = 5600;
inline constexpr int cmd_simdatehide = 5601;
inline constexpr int cmd_viewdatenewest = 5602;
inline constexpr int cmd_viewdateprevious = 5603;
inline constexpr int cmd_serialfileselect = 6000;
inline constexpr int cmd_compfileselect = 6010;
inline constexpr int cmd_personalfileselect = 6020;
inline constexpr int cmd_seriallistadd = 6100;
inline constexpr int cmd_complistadd = 6110;
inline constexpr int cmd_personallistadd = 6120;
inline constexpr int cmd_serialfilerevision = 6200;
inline constexpr int cmd_compfilerevision = 6210;
inline constexpr int cmd_personalfilerevision = 6220;
inline constexpr int cmd_listview = 6300;
inline constexpr int cmd_listhide = 6310;
inline constexpr int cmd_autostart = 6400;
inline constexpr int cmd_autostop = 6410;
inline constexpr int cmd_windowtopleft = 7000;
inline constexpr int cmd_windowtopright = 7100;
inline constexpr int cmd_windowbottomleft = 7200;
inline constexpr int cmd_windowbottomright = 7300;
inline constexpr int cmd_windowleft = 7400;
inline constexpr int cmd_windowright = 7500;
inline constexpr int cmd_windowtop = 7600;
inline constexpr int cmd_windowbottom = 7700;
inline constexpr int cmd_print = 8000;
inline constexpr int cmd_keyassign = 9000;
inline constexpr int cmd_dailyget = 9050;
inline constexpr int cmd_realset = 9060;
inline constexpr int cmd_note = 9070;
inline constexpr int cmd_account = 9080;
inline constexpr int cmd_help = 9100;
inline constexpr int cmd_simbeforeday = 10000;
inline constexpr int cmd_simnextday = 10010;
inline constexpr int cmd_pageback = 20000;
inline constexpr int cmd_stepback = 20010;
inline constexpr int cmd_gofirst = 20020;
inline constexpr int cmd_pageforward = 20100;
inline constexpr int cmd_stepforward = 20110;
inline constexpr int cmd_golast = 20120;
inline constexpr int cmd_beforemeigara = 20200;
inline constexpr int cmd_aftermeigara = 20300;
inline constexpr int cmd_beforeserial = 20400;
inline constexpr int cmd_afterserial = 20500;
inline constexpr int cmd_beforecomp = 20600;
inline constexpr int cmd_aftercomp = 20700;
inline constexpr int cmd_beforepersonal = 20800;
inline constexpr int cmd_afterpersonal = 20900;
inline constexpr int cmd_syncback = 21000;
inline constexpr int cmd_syncforward = 21100;
inline constexpr int cmd_flip = 21200;
inline constexpr int cmd_homepage = 21300;
inline constexpr int cmd_accountpage = 21400;
inline constexpr int cmd_daily2 = 22000;
inline constexpr int cmd_spread = 22100;
inline constexpr int cmd_ratio = 22200;
inline constexpr int cmd_spreaddata = 22300;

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
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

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
