// The key list, the command list, the default bindings, and the table builder, dispatcher and caption lookup.
#include "config/key_table.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "config/chart_kinds.h"
#include "store/key_file.h"

namespace config {

namespace {

// The command list's rows before the kinds' commands, which come in the order of the kind table.
constexpr KeyCommand kBeforeKinds[] {
    { cmd_none, "（なし）" },
    { cmd_codemenu, "銘柄メニュー表示（証券コード）" },
    { cmd_gyousyumenu, "銘柄メニュー表示（業種）" },
    { cmd_syameimenu, "銘柄メニュー表示（社名）" },
    { cmd_meigarasearch, "銘柄選択（銘柄検索）" },
    { cmd_serialgroup, "銘柄選択（連続表示グループ）" },
    { cmd_compgroup, "銘柄選択（比較表示グループ）" },
    { cmd_personalmeigara, "銘柄選択（選択銘柄）" },
    { cmd_rankmeigara, "銘柄選択（ランキング銘柄）" },
    { cmd_daydata, "日足データ表示" },
    { cmd_weekdata, "週足データ表示" },
    { cmd_monthdata, "月足データ表示" },
    { cmd_weekvolume, "週足チャート表示（出来高）" },
    { cmd_weeksinyou, "週足チャート表示（信用残）" },
    { cmd_weekcomplex, "週足複合チャート" },
    { cmd_monthvolume, "月足チャート表示（出来高）" },
    { cmd_monthsinyou, "月足チャート表示（信用残）" },
    { cmd_monthcomplex, "月足複合チャート" },
};

// The rows after the kinds' commands.
constexpr KeyCommand kAfterKinds[] {
    { cmd_chart1full, "チャート１拡大" },
    { cmd_chart2full, "チャート２拡大" },
    { cmd_split50, "チャート１比率（５０％）" },
    { cmd_split60, "チャート１比率（６０％）" },
    { cmd_split70, "チャート１比率（７０％）" },
    { cmd_revision2, "株価修正倍率２倍" },
    { cmd_revision5, "株価修正倍率５倍" },
    { cmd_revision10, "株価修正倍率１０倍" },
    { cmd_revisionother, "その他の分割倍率" },
    { cmd_revisionauto, "自動株式分割修正" },
    { cmd_revisionmanual, "手動株式分割修正" },
    { cmd_days60, "表示日数（６０）" },
    { cmd_days120, "表示日数（１２０）" },
    { cmd_days180, "表示日数（１８０）" },
    { cmd_days240, "表示日数（２４０）" },
    { cmd_days300, "表示日数（３００）" },
    { cmd_trendview, "トレンドライン表示" },
    { cmd_trendhide, "トレンドライン非表示" },
    { cmd_trenddelete, "トレンドライン削除" },
    { cmd_fixscale, "株価目盛りの設定" },
    { cmd_pandf1, "Ｐ＆Ｆ値幅率（１％）" },
    { cmd_pandf2, "Ｐ＆Ｆ値幅率（２％）" },
    { cmd_pandf3, "Ｐ＆Ｆ値幅率（３％）" },
    { cmd_pandf4, "Ｐ＆Ｆ値幅率（４％）" },
    { cmd_pandf5, "Ｐ＆Ｆ値幅率（５％）" },
    { cmd_pandf6, "Ｐ＆Ｆ値幅率（６％）" },
    { cmd_pandf7, "Ｐ＆Ｆ値幅率（７％）" },
    { cmd_pandf8, "Ｐ＆Ｆ値幅率（８％）" },
    { cmd_pandf9, "Ｐ＆Ｆ値幅率（９％）" },
    // Stored positions of earlier tables count on the 10 % row coming after the 1 % to 9 % rows.
    { cmd_pandf10, "Ｐ＆Ｆ値幅率（１０％）" },
    { cmd_simdateview, "売買シミュレーション表示" },
    { cmd_simdatehide, "売買シミュレーション非表示" },
    { cmd_viewdatenewest, "最新日付で表示" },
    { cmd_viewdateprevious, "直前表示銘柄の日付で表示" },
    { cmd_serialfileselect, "連続銘柄表示" },
    { cmd_compfileselect, "比較銘柄表示" },
    { cmd_personalfileselect, "選択銘柄表示" },
    { cmd_seriallistadd, "連続銘柄作成" },
    { cmd_complistadd, "比較銘柄作成" },
    { cmd_personallistadd, "選択銘柄作成" },
    { cmd_serialfilerevision, "連続銘柄修正" },
    { cmd_compfilerevision, "比較銘柄修正" },
    { cmd_personalfilerevision, "選択銘柄修正" },
    { cmd_listview, "リスト表示" },
    { cmd_listhide, "リスト非表示" },
    { cmd_autostart, "自動表示開始" },
    { cmd_autostop, "自動表示停止" },
    { cmd_windowtopleft, "左上に表示" },
    { cmd_windowtopright, "右上に表示" },
    { cmd_windowbottomleft, "左下に表示" },
    { cmd_windowbottomright, "右下に表示" },
    { cmd_windowleft, "左に表示" },
    { cmd_windowright, "右に表示" },
    { cmd_windowtop, "上に表示" },
    { cmd_windowbottom, "下に表示" },
    { cmd_print, "印刷" },
    { cmd_keyassign, "キー割り当て" },
    { cmd_dailyget, "日中足データ取得" },
    { cmd_realset, "リアル株価セット" },
    { cmd_note, "銘柄ノート" },
    { cmd_account, "決算・財務情報" },
    { cmd_help, "ポルカナヘルプ" },
    { cmd_simbeforeday, "前のシミュレーション売買日" },
    { cmd_simnextday, "次のシミュレーション売買日" },
    { cmd_pageback, "チャートを左に移動" },
    { cmd_stepback, "チャートを１日だけ左へ移動" },
    { cmd_gofirst, "チャートの先頭へ移動" },
    { cmd_pageforward, "チャートを右に移動" },
    { cmd_stepforward, "チャートを１日だけ右へ移動" },
    { cmd_golast, "チャートの最後へ移動" },
    { cmd_beforemeigara, "前の銘柄を表示" },
    { cmd_aftermeigara, "次の銘柄を表示" },
    { cmd_beforeserial, "連続銘柄の前の銘柄を表示" },
    { cmd_afterserial, "連続銘柄の次の銘柄を表示" },
    { cmd_beforecomp, "比較銘柄の前の銘柄を表示" },
    { cmd_aftercomp, "比較銘柄の次の銘柄を表示" },
    { cmd_beforepersonal, "選択銘柄の前の銘柄を表示" },
    { cmd_afterpersonal, "選択銘柄の次の銘柄を表示" },
    { cmd_syncback, "他のチャートと一緒に左のチャートを表示" },
    { cmd_syncforward, "他のチャートと一緒に右のチャートを表示" },
    { cmd_flip, "チャート１の上下を反転" },
    { cmd_homepage, "ホームページを表示" },
    { cmd_accountpage, "決算広告を表示" },
    { cmd_daily2, "日足チャート２" },
    { cmd_spread, "さやチャート" },
    { cmd_ratio, "株価比率チャート" },
    { cmd_spreaddata, "さや株価データ" },
};

// Concatenates the three parts at compile time, so a command's row in the key-assignment list is
// its position in this array. commandrow searches it, and assigncommand stores these rows as
// command_position.
constexpr auto kCommands = [] {
    std::array<KeyCommand, std::size(kBeforeKinds) + kKindCommandCount + std::size(kAfterKinds)> all {};
    std::size_t n = 0;
    for (const KeyCommand& c : kBeforeKinds)
        all[n++] = c;
    for (const ChartKindRow& r : kChartKinds)
        if (r.command != cmd_none)
            all[n++] = { r.command, r.command_caption };
    for (const KeyCommand& c : kAfterKinds)
        all[n++] = c;
    return all;
}();
// The total is 18 rows before the kinds (（なし） included), 24 kind commands (the three period kinds
// have none) and 87 rows after them. Adding or removing a command changes this count.
static_assert(kCommands.size() == 129, "（なし） and the 128 commands");

struct DefaultBinding {
    std::string_view key;
    int code;
};

// The chart kinds' default keys are in the kind table.
constexpr std::array<DefaultBinding, 12> kDefaults { {
    { "F1", cmd_help },
    { "F2", cmd_weekvolume },
    { "F3", cmd_monthvolume },
    { "←", cmd_pageback },
    { "→", cmd_pageforward },
    { "Shift+F1", cmd_daydata },
    { "Shift+F2", cmd_weekdata },
    { "Shift+F3", cmd_monthdata },
    { "Shift+←", cmd_syncback },
    { "Shift+→", cmd_syncforward },
    { "Ctrl+F2", cmd_weeksinyou },
    { "Ctrl+F3", cmd_monthsinyou },
} };

// Key lists of earlier versions held the first 100 keys (through "Shift+Ctrl+Z") or the first 116 (through
// "Shift+Ctrl+→"); their saved tables are converted when the table is completed.
constexpr int kOldCount100 = 100;
constexpr int kOldCount116 = 116;

// The order is fixed, because stored tables are indexed by position in this list and the old
// tables are prefixes of it. The 12 F keys in four modifier groups plus 26 letters twice make 100,
// the 16 arrow names bring the total to 116, and six named keys follow.
std::vector<std::string> buildkeynames()
{
    std::vector<std::string> names;
    auto fkeys = [&](const std::string& prefix) {
        for (int i = 1; i <= 12; ++i)
            names.push_back(prefix + "F" + std::to_string(i));
    };
    auto letters = [&](const std::string& prefix) {
        for (char c = 'A'; c <= 'Z'; ++c)
            names.push_back(prefix + c);
    };
    auto arrows = [&](const std::string& prefix) {
        for (const char* arrow : { "↑", "↓", "←", "→" })
            names.push_back(prefix + arrow);
    };
    fkeys("");
    fkeys("Shift+");
    fkeys("Ctrl+");
    letters("Ctrl+");
    fkeys("Shift+Ctrl+");
    letters("Shift+Ctrl+");
    arrows("");
    arrows("Shift+");
    arrows("Ctrl+");
    arrows("Shift+Ctrl+");
    for (const char* name : { "PageUp", "PageDown", "Home", "End", "Space", "BackSpace" })
        names.push_back(name);
    return names;
}

// Takes what follows the last '+', so "Shift+Ctrl+F5" gives "F5" and "Home" stays "Home".
std::string_view basename(std::string_view name)
{
    std::size_t plus = name.rfind('+');
    return plus == std::string_view::npos ? name : name.substr(plus + 1);
}

// The entry of key-list row r laid down afresh: its modifiers, its key and its default command.
store::KeyRec freshentry(int row)
{
    // A key with no default gets cmd_none, whose row is 0. The max turns a code commandrow cannot
    // find (−1) into row 0 as well.
    const std::string& name = keynames()[static_cast<std::size_t>(row)];
    int code = defaultcommand(name);
    store::KeyRec entry;
    entry.shift = static_cast<std::int16_t>(keyshiftstate(name));
    entry.keycode = static_cast<std::int16_t>(keynametocode(basename(name)));
    entry.command_code = static_cast<std::int16_t>(code);
    entry.command_position = static_cast<std::int16_t>(std::max(commandrow(code), 0));
    return entry;
}

} // namespace

// Built once on first use and then shared by every caller.
const std::vector<std::string>& keynames()
{
    static const std::vector<std::string> names = buildkeynames();
    return names;
}

std::span<const KeyCommand> keycommands() { return kCommands; }

// Linear search that returns the first row holding the code, or −1 when no row does.
int commandrow(int code)
{
    for (std::size_t row = 0; row < kCommands.size(); ++row)
        if (kCommands[row].code == code)
            return static_cast<int>(row);
    return -1;
}

int keynametocode(std::string_view base)
{
    // A single capital letter maps to its character code, so "A" gives 65.
    if (base.size() == 1 && base[0] >= 'A' && base[0] <= 'Z')
        return base[0];
    // "F1" to "F12" map to kVkF1 + n − 1, so "F12" gives kVkF1 + 11. "F0", "F13" and "Fx" give 0.
    if (base.size() >= 2 && base.size() <= 3 && base[0] == 'F') {
        int n = 0;
        for (char c : base.substr(1)) {
            if (c < '0' || c > '9')
                return 0;
            n = n * 10 + (c - '0');
        }
        return n >= 1 && n <= 12 ? kVkF1 + n - 1 : 0;
    }
    static constexpr std::array<std::pair<std::string_view, int>, 10> kNamed { {
        { "↑", kVkUp },
        { "↓", kVkDown },
        { "←", kVkLeft },
        { "→", kVkRight },
        { "PageUp", kVkPageUp },
        { "PageDown", kVkPageDown },
        { "Home", kVkHome },
        { "End", kVkEnd },
        { "Space", kVkSpace },
        { "BackSpace", kVkBack },
    } };
    // Arrows and the six named keys come from the fixed pairs above. Any other name falls through
    // to 0, meaning no known key.
    for (const auto& [name, code] : kNamed)
        if (name == base)
            return code;
    return 0;
}

// Decides by the number of '+' signs. None means no modifier, and one means Shift or Ctrl
// according to the first part, so "Ctrl+F1" gives kCtrlMask. Two or more means both keys.
int keyshiftstate(std::string_view name)
{
    auto parts = std::count(name.begin(), name.end(), '+') + 1;
    if (parts == 1)
        return 0;
    if (parts == 2)
        return name.substr(0, name.find('+')) == "Shift" ? kShiftMask : kCtrlMask;
    return platform::kShiftCtrl;
}

// The fixed bindings are searched before the kind table's keys. The empty-key check stops kinds
// without a default key from matching an empty name.
int defaultcommand(std::string_view name)
{
    for (const DefaultBinding& binding : kDefaults)
        if (binding.key == name)
            return binding.code;
    for (const ChartKindRow& r : kChartKinds)
        if (!r.default_key.empty() && r.default_key == name)
            return r.command;
    return cmd_none;
}

// Upgrades in place a table whose header count is 0 (no table yet), 100 or 116. Any other count
// returns false with the table untouched, so completekeytable writes no file.
bool makekeytable(store::Database& db)
{
    const int count = db.key_header.count;
    if (count != 0 && count != kOldCount100 && count != kOldCount116)
        return false;
    // Entries live at 1 to kKeyTableSize and element 0 is unused, hence the + 1 here and in row +
    // 1 below.
    if (db.key_table.size() < static_cast<std::size_t>(store::kKeyTableSize) + 1)
        db.key_table.resize(static_cast<std::size_t>(store::kKeyTableSize) + 1);
    for (int row = 0; row < kKeyCount; ++row) {
        store::KeyRec& entry = db.key_table[static_cast<std::size_t>(row) + 1];
        store::KeyRec fresh = freshentry(row);
        if (row >= count) {
            // A fresh table takes every default. Of the keys an old table lacked, the 100-key table's gain
            // their defaults (the four arrow keys that have one); the 116-key table's start unbound.
            if (count == kOldCount116)
                fresh.command_code = fresh.command_position = 0;
            entry = fresh;
            continue;
        }
        // Rows an old table already had keep their command, but their shift and keycode are
        // rewritten from the key list. The position in the list therefore decides which key a
        // stored row answers.
        entry.shift = fresh.shift;
        entry.keycode = fresh.keycode;
    }
    // The header now carries the current key count, which keycommand and menukeycaption read as
    // the table's extent.
    db.key_header.count = static_cast<std::int16_t>(kKeyCount);
    return true;
}

void completekeytable(store::Database& db, const std::filesystem::path& inidir)
{
    // The key file is saved only when the table was actually built or converted.
    if (makekeytable(db))
        store::savekeyfile(db, inidir);
}

std::string bindingtext(int keyrow, int code)
{
    if (keyrow < 0 || keyrow >= kKeyCount)
        return {};
    // A code missing from the command list is shown by its number, so the row still reads as, say,
    // "F5 ＝ （コマンド番号 N）".
    const int row = commandrow(code);
    std::string caption = row >= 0 ? std::string(kCommands[static_cast<std::size_t>(row)].caption)
                                   : "（コマンド番号 " + std::to_string(code) + "）";
    return keynames()[static_cast<std::size_t>(keyrow)] + " ＝ " + caption;
}

// Stores both the chosen list row and the code that row holds, so command_position and
// command_code stay in step. Out-of-range rows are ignored.
void assigncommand(store::Database& db, int keyrow, int cmdrow)
{
    if (keyrow < 0 || keyrow >= kKeyCount || cmdrow < 0 || cmdrow >= static_cast<int>(kCommands.size()))
        return;
    if (db.key_table.size() < static_cast<std::size_t>(kKeyCount) + 1)
        db.key_table.resize(static_cast<std::size_t>(store::kKeyTableSize) + 1);
    store::KeyRec& entry = db.key_table[static_cast<std::size_t>(keyrow) + 1];
    entry.command_position = static_cast<std::int16_t>(cmdrow);
    entry.command_code = static_cast<std::int16_t>(kCommands[static_cast<std::size_t>(cmdrow)].code);
}

// Scans slots 1 up to the smallest of the header count, kKeyTableSize and the vector's last index.
// It takes the first entry whose keycode and shift both match.
int keycommand(const store::Database& db, int& keycode, int& shift)
{
    // A bare Shift or Ctrl press never runs a command.
    if (keycode == kVkShift || keycode == kVkControl)
        return cmd_none;
    // No table, or neither a key nor a modifier, yields cmd_none.
    if (db.key_header.count <= 0 || (keycode == 0 && shift == 0))
        return cmd_none;
    const int last = std::min(
        { static_cast<int>(db.key_header.count), store::kKeyTableSize, static_cast<int>(db.key_table.size()) - 1 });
    for (int k = 1; k <= last; ++k) {
        const store::KeyRec& entry = db.key_table[static_cast<std::size_t>(k)];
        if (entry.keycode != keycode || entry.shift != shift)
            continue;
        // A bound command clears keycode and shift through the references. An entry bound to （なし）
        // ends the search but leaves them as they were.
        if (entry.command_code != cmd_none)
            keycode = shift = 0;
        return entry.command_code;
    }
    return cmd_none;
}

// Drops any key text after a tab in the caption and appends, after a tab, the first key in list
// order bound to the code. For "印刷" with Ctrl+P bound to cmd_print the result is "印刷\tCtrl+P".
// With no key bound, only the text before the tab is returned.
std::string menukeycaption(const store::Database& db, std::string_view caption, int code)
{
    // With no table the caption comes back unchanged, including any tab part.
    if (db.key_header.count == 0)
        return std::string(caption);
    std::string text(caption.substr(0, caption.find('\t')));
    const int last = std::min(kKeyCount, static_cast<int>(db.key_table.size()) - 1);
    for (int i = 0; i < last; ++i)
        if (db.key_table[static_cast<std::size_t>(i) + 1].command_code == code)
            return text + '\t' + keynames()[static_cast<std::size_t>(i)];
    return text;
}

} // namespace config
