// The chart window's menu bar.
#include "shell/chart_menu.h"

#include <array>
#include <iterator>
#include <optional>
#include <utility>

#include "chart/command_table.h"
#include "chart/composite_cycle.h"
#include "chart/kinds.h"
#include "chart/original_keys.h"
#include "config/chart_kinds.h"
#include "shell/stock_select_menu.h"
#include "store/text_helpers.h"

namespace shell {

namespace {

using namespace chart;

// The chart-kind menu's separators, each before the kind that opens its group.
struct KindSeparator {
    // The chart kind whose item this separator goes in front of; it must be a kind of the kind
    // table, or no row would ever emit it.
    int before;
    // The separator's own index under mnu_chart, for example 15 before the weekly kind or 800
    // before the first user formula.
    int index;
};
// A kind with no row here gets no separator, and a kind listed twice would get two.
constexpr KindSeparator kKindSeparators[] = {
    { kind_weekly, 15 },
    { kind_volume, 35 },
    { kind_original1, 800 },
    { kind_complex, 835 },
    { kind_intraday, 850 },
    { kind_seconddaily, 900 },
};

// The period kinds' sub-menus, each item under the kind whose item opens it.
struct KindSubItem {
    // The kind after whose item this entry is placed, together with its siblings of the same
    // parent in the order they are listed here.
    int parent;
    // Copied unchanged into the menu, so its level (2) puts it one step below the kind's own item.
    MenuEntry entry;
};
// The third item of the weekly and monthly groups, index 3, is the one that chartmenucaptions
// renames after the current composite chart.
constexpr KindSubItem kKindSubItems[] = {
    { kind_pricedata, { 2, "mnu_chartdata", 1, "日足(&D)" } },
    { kind_pricedata, { 2, "mnu_chartdata", 2, "週足(&W)" } },
    { kind_pricedata, { 2, "mnu_chartdata", 3, "月足(&M)" } },
    { kind_weekly, { 2, "mnu_wchartsubchart", 1, "出来高補助チャート(&N)" } },
    { kind_weekly, { 2, "mnu_wchartsubchart", 2, "信用残補助チャート(&T)" } },
    { kind_weekly, { 2, "mnu_wchartsubchart", 3, "週足複合チャート(&U)" } },
    { kind_monthly, { 2, "mnu_mchartsubchart", 1, "出来高補助チャート(&N)" } },
    { kind_monthly, { 2, "mnu_mchartsubchart", 2, "信用残補助チャート(&T)" } },
    { kind_monthly, { 2, "mnu_mchartsubchart", 3, "月足複合チャート(&U)" } },
};

// Checked at compile time because kKindMenu's size counts every separator and sub item; a row
// whose kind is missing from the table would never be placed, and value-initialized entries would
// be left at the end of the menu.
constexpr bool placedbykinds()
{
    // Each separator must stand before a kind that the table knows.
    for (const KindSeparator& s : kKindSeparators)
        if (!config::ischartkind(s.before))
            return false;
    // Each sub item must hang under a kind that the table knows.
    for (const KindSubItem& sub : kKindSubItems)
        if (!config::ischartkind(sub.parent))
            return false;
    return true;
}
// A row with a misspelt or removed kind stops the build instead of quietly leaving a hole in the
// menu.
static_assert(placedbykinds(), "every separator and sub-menu item stands by a kind of the kind table");

// チャート２: an item per kind, in the kind table's order.
constexpr auto kKindMenu = [] {
    // The size is the title, plus one slot per separator, kind and sub item; it is filled exactly
    // only when each separator and sub item matches a single kind row.
    std::array<MenuEntry, 1 + std::size(kKindSeparators) + config::kChartKinds.size() + std::size(kKindSubItems)>
        menu {};
    // The next free slot; after the loop it equals the array's size when the check above holds.
    std::size_t n = 0;
    // The top-level entry that opens the kind menu; it has no index of its own.
    menu[n++] = { 0, "mnu_chartselect", kNoIndex, "チャート２(&C)" };
    // The menu follows the kind table's order, and each kind contributes its separator if it has
    // one, then its own item, then its sub items. For kind_weekly that is the separator with index
    // 15, the weekly item, and then the three mnu_wchartsubchart entries.
    for (const config::ChartKindRow& r : config::kChartKinds) {
        // Separators are matched by kind, not by position, so reordering the kind table carries
        // them along with their kinds.
        for (const KindSeparator& s : kKindSeparators)
            if (s.before == r.kind)
                menu[n++] = { 1, "mnu_chart", s.index, "-" };
        // The item's index is the kind value itself, which lets chartmenucaptions address an item
        // by its kind.
        menu[n++] = { 1, "mnu_chart", r.kind, r.menu };
        // The sub items follow their parent directly, so the parent's item opens them as its
        // sub-menu.
        for (const KindSubItem& sub : kKindSubItems)
            if (sub.parent == r.kind)
                menu[n++] = sub.entry;
    }
    // Built in a constant-evaluated lambda, so writing past the array's end would fail the build
    // rather than fail at run time.
    return menu;
}();

// The window's menus after チャート２.
constexpr MenuEntry kChartMenus[] = {
    { 0, "mnu_secondchartselect", kNoIndex, "第二銘柄チャート選択(&S)", false },
    { 1, "mnu_secondchart", 1, "日足チャート２(&1)" },
    { 1, "mnu_secondchart", 2, "さやチャート(&2)" },
    { 1, "mnu_secondchart", 3, "株価比率チャート(&3)" },
    { 1, "mnu_secondchart", 4, "さや株価データ(&4)" },

    { 0, "mnu_meigaraselect", kNoIndex, "銘柄選択", false },
    { 1, "mnu_meigaranormal", kNoIndex, "通常モード銘柄選択" },
    { 2, "mnu_beforemeigaranormal", kNoIndex, "前の銘柄" },
    { 2, "mnu_aftermeigaranormal", kNoIndex, "次の銘柄" },

    { 0, "mnu_simulation", kNoIndex, "シミュレーション売買", false },
    { 1, "mnu_simulation_beforeday", kNoIndex, "前の売買日" },
    { 1, "mnu_simulation_nextday", kNoIndex, "次の売買日" },

    { 0, "view_select", kNoIndex, "画面表示(&V)" },
    { 1, "view_chart", 1, "拡大表示(&Z)" },
    { 2, "view_full", 1, "チャート１(&1)" },
    { 2, "view_full", 2, "チャート２(&2)" },
    { 1, "view_chart", 2, "分割表示(&N)" },
    { 2, "view_ratio", 1, "比率５０％(&1)" },
    { 2, "view_ratio", 2, "比率６０％(&2)" },
    { 2, "view_ratio", 3, "比率７０％(&3)" },
    { 1, "view_chart", 3, "株式分割倍率(&R)" },
    { 2, "view_revision", 2, "分割倍率２倍(&1)" },
    { 2, "view_revision", 5, "分割倍率５倍(&2)" },
    { 2, "view_revision", 10, "分割倍率１０倍(&3)" },
    { 2, "view_revision", 20, "その他の分割倍率(&4)... " },
    { 2, "view_revision", 30, "自動株式分割修正(&5)" },
    { 2, "view_revision", 40, "手動株式分割修正(&6)" },
    { 1, "view_chart", 4, "チャート表示日数(&D)" },
    { 2, "view_day", 1, "６０日(&1)" },
    { 2, "view_day", 2, "１２０日(&2)" },
    { 2, "view_day", 3, "１８０日(&3)" },
    { 2, "view_day", 4, "２４０日(&4)" },
    { 2, "view_day", 5, "３００日(&5)" },
    { 1, "view_chart", 5, "トレンドライン(&T)" },
    { 2, "mnu_trendView", kNoIndex, "表示(&V)" },
    { 2, "mnu_trendHide", kNoIndex, "非表示(&H)" },
    { 2, "mnu_trendDelete", kNoIndex, "削除(&D)" },
    { 1, "view_chart", 6, "ポイント＆フィギュア(&F)" },
    { 2, "pandfnehaba", 1, "値幅率１％(&1)" },
    { 2, "pandfnehaba", 2, "値幅率２％(&2)" },
    { 2, "pandfnehaba", 3, "値幅率３％(&3)" },
    { 2, "pandfnehaba", 4, "値幅率４％(&4)" },
    { 2, "pandfnehaba", 5, "値幅率５％(&5)" },
    { 2, "pandfnehaba", 6, "値幅率６％(&6)" },
    { 2, "pandfnehaba", 7, "値幅率７％(&7)" },
    { 2, "pandfnehaba", 8, "値幅率８％(&8)" },
    { 2, "pandfnehaba", 9, "値幅率９％(&9)" },
    { 2, "pandfnehaba", 10, "値幅率１０％(&0)" },
    { 1, "view_chart", 7, "売買シミュレーション(&B)" },
    { 2, "simdateview", 1, "表示(&V)" },
    { 2, "simdateview", 2, "非表示(&H)" },
    { 1, "view_chart", 8, "初期表示日付(&V)" },
    { 2, "meigara_viewdate", 1, "最新日付(&N)" },
    { 2, "meigara_viewdate", 2, "直前表示銘柄の日付(&B)" },
    { 1, "view_chart", 9, "予備", false },
    { 1, "view_chart", 10, "予備", false },
    { 1, "view_chart", 11, "予備", false },
    { 1, "view_chart", 12, "予備", false },
    { 1, "view_chart", 13, "予備", false },
    { 1, "view_chart", 14, "予備", false },
    { 1, "view_chart", kFixScaleItem, "株価目盛りの設定(&S)... " },

    { 0, "mnu_modefileselect", kNoIndex, "管理ファイル(&A)" },
    { 1, "mnu_fileselect", kNoIndex, "選択(&S)" },
    { 2, "mnu_meigaraserialfile0", kNoIndex, "連続表示ファイル(&S)..." },
    { 2, "mnu_meigaracompfile0", kNoIndex, "比較表示ファイル(&C)..." },
    { 2, "mnu_meigarapersonalfile0", kNoIndex, "選択銘柄(&P)" },
    { 1, "mnu_filemake", kNoIndex, "作成(&M)" },
    { 2, "mnu_meigarafilemake", 1, "連続表示ファイル(&S)..." },
    { 2, "mnu_meigarafilemake", 2, "比較表示ファイル(&C)..." },
    { 2, "mnu_meigarafilemake", 3, "選択銘柄(&P)..." },
    { 1, "mnu_filerevision", kNoIndex, "修正(&R)" },
    { 2, "mnu_meigarafilerevision", 1, "連続表示ファイル(&S)..." },
    { 2, "mnu_meigarafilerevision", 2, "比較表示ファイル(&C)..." },
    { 2, "mnu_meigarafilerevision", 3, "選択銘柄(&P)..." },
    { 1, "mnu_listdisplayselect", kNoIndex, "銘柄リスト(&L)" },
    { 2, "mnu_listView", kNoIndex, "表示(&V)" },
    { 2, "mnu_listhide", kNoIndex, "非表示(&H)" },
    { 1, "mnu_autodisplayselect", kNoIndex, "自動表示(&A)" },
    { 2, "mnu_autodisplaystart", kNoIndex, "開始(&S)" },
    { 2, "mnu_autodisplaystop", kNoIndex, "停止(&P)" },

    { 0, "mnu_modeselect", kNoIndex, "表示モード選択", false },
    { 1, "mnu_serial", kNoIndex, "連続モード銘柄選択" },
    { 2, "mnu_beforemeigaraserial", kNoIndex, "前の銘柄（連続）" },
    { 2, "mnu_aftermeigaraserial", kNoIndex, "次の銘柄（連続）" },
    { 2, "mnu_meigaraserialfile", kNoIndex, "連続モードファイル" },
    { 1, "mnu_comp", kNoIndex, "比較モード銘柄選択" },
    { 2, "mnu_beforemeigaracomp", kNoIndex, "前の銘柄（比較）" },
    { 2, "mnu_aftermeigaracomp", kNoIndex, "次の銘柄（比較）" },
    { 2, "mnu_meigaracompfile", kNoIndex, "比較モードファイル" },

    { 0, "mnu_leftchart", kNoIndex, "前頁(&L)", false },
    { 0, "mnu_rightchart", kNoIndex, "次頁(&R)", false },
    { 0, "mnu_aftermeigaraserialchart", kNoIndex, "連続（比較）チャート", false },

    { 0, "mnu_window", kNoIndex, "ウインドウ(&W)" },
    { 1, "mnu_windowselect", 1, "左上に表示(&1)" },
    { 1, "mnu_windowselect", 2, "右上に表示(&2)" },
    { 1, "mnu_windowselect", 3, "左下に表示(&3)" },
    { 1, "mnu_windowselect", 4, "右下に表示(&4)" },
    { 1, "mnu_windowselect", 5, "左に表示(&5)" },
    { 1, "mnu_windowselect", 6, "右に表示(&6)" },
    { 1, "mnu_windowselect", 7, "上に表示(&7)" },
    { 1, "mnu_windowselect", 8, "下に表示(&8)" },

    { 0, "mnu_print", kNoIndex, "印刷(&P)" },
    { 1, "mnu_print_select", kNoIndex, "印刷(&P)" },

    { 0, "mnu_other", kNoIndex, "その他(&O)" },
    { 1, "mnu_key_select", kNoIndex, "キー割り当て(&K)... " },
    { 1, "mnu_other_1", kNoIndex, "-" },
    { 1, "mnu_daily_select", kNoIndex, "日中足データ取得(&Y)... " },
    { 1, "mnu_real_select", kNoIndex, "リアル株価セット(&R)... " },
    { 1, "mnu_other_2", kNoIndex, "-" },
    { 1, "mnu_note_select", kNoIndex, "銘柄ノート(&N)... " },
    { 1, "mnu_account_select", kNoIndex, "決算・財務情報(&A)..." },
    { 1, "mnu_other_3", kNoIndex, "-" },
    { 1, "mnu_help_select", kNoIndex, "ヘルプ(&H)" },
};
// The stock-select menu comes first, then チャート２, then the menus after it; std::to_array gives the
// plain array the std::array form that joinmenus is handed alongside the others.
constexpr auto kChartMenu
    = joinmenus(stockselectmenu<StockMenuOf::Chart>(), joinmenus(kKindMenu, std::to_array(kChartMenus)));

// The composite item of a period, named after its current chart.
void addcomposite(std::vector<MenuCaption>& out, std::string_view control, int index, const config::Settings& settings,
    chart::CompositePeriod period, int number)
{
    // When no caption is returned, nothing is pushed and the item keeps its layout caption.
    if (std::optional<std::string> caption = chart::compositecaption(settings, period, number))
        out.push_back({ control, index, *caption });
}

// The accelerator suffix ("(&O)") of a chart kind's item, as its fixed caption spells it.
std::string_view accelerator(int kind)
{
    // Takes the four characters starting at the first "(&" of the kind's fixed caption, so a
    // caption ending in "(&O)" yields "(&O)".
    if (const config::ChartKindRow* r = config::chartkindrow(kind))
        if (std::size_t at = r->menu.find("(&"); at != std::string_view::npos)
            return r->menu.substr(at, 4);
    // An unknown kind, or a caption without "(&", gives an empty suffix, and the title's word then
    // stands alone.
    return {};
}

} // namespace

// Only items whose caption comes from the settings are listed; every other item keeps the caption
// of the fixed menu.
std::vector<MenuCaption> chartmenucaptions(const config::Settings& settings, const config::RegistryValues& registry)
{
    // The chart display settings hold the user-formula titles, and each title is reached through a
    // member pointer of kOriginalKeys.
    const auto& d = settings.chartdisplay;
    std::vector<MenuCaption> out;
    // For each user-formula key with a non-empty title, the caption is the title's first word as
    // store::firstword gives it, followed by the accelerator of that kind's fixed caption.
    for (const chart::OriginalKeys& k : chart::kOriginalKeys)
        if (!(d.*k.title).empty())
            out.push_back({ "mnu_chart", k.kind, store::firstword(d.*k.title) + std::string(accelerator(k.kind)) });
    // The daily composite item is the kind item itself (mnu_chart at kind_complex), named after
    // the composite whose number the registry holds as its default.
    addcomposite(out, "mnu_chart", kind_complex, settings, chart::CompositePeriod::daily, registry.ComplexchartDefault);
    // The weekly and monthly composites rename index 3 of their sub-menus, which are the third
    // entries of kKindSubItems.
    addcomposite(out, "mnu_wchartsubchart", 3, settings, chart::CompositePeriod::weekly, registry.Complex2chartDefault);
    addcomposite(
        out, "mnu_mchartsubchart", 3, settings, chart::CompositePeriod::monthly, registry.Complex3chartDefault);
    // The captions are in order: user formulas first, then daily, weekly and monthly composites,
    // each present only when its caption was produced.
    return out;
}

// kChartMenu has static storage, so the returned span stays valid for the whole run.
std::span<const MenuEntry> chartmenuentries() { return kChartMenu; }

} // namespace shell
