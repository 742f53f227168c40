// The settings dialog's binding table and its two walks.
#include "settings/ini_binding.h"

#include <array>
#include <stdexcept>
#include <type_traits>

#include "config/chart_kinds.h"
#include "config/download_keys.h"
#include "settings/dialog_number.h"

namespace settings {

namespace {

// Short names for the sections that the rows' keys belong to. withtable turns a section into the
// key table where the key is looked up.
constexpr Section kBus = Section::Bus;
// The menu colours: the twelve mnu_text colour boxes of tab 1 find their keys here.
constexpr Section kMenuColor = Section::MenuColor;
// The thirteen common_text colour boxes of tab 2.
constexpr Section kChartColor = Section::ChartCommonColor;
// The option groups, lists, special key actions and the check and number boxes of tabs 2 and 3.
constexpr Section kAction = Section::ChartAction;
// The chart rows of tabs 4 to 10 and 12 to 14, the spread and formula columns included.
constexpr Section kDisplay = Section::ChartDisplay;
// Stock ranking has no case of its own in withtable: it reaches the ranking table through the
// return after the switch.
constexpr Section kRanking = Section::StockRanking;
// The web sources and the intraday time-out.
constexpr Section kDownload = Section::Download;

// One caption per tab number the rows carry, from 0 to kIniTabs - 1. More captions than kIniTabs
// would not compile, and fewer would leave the last ones empty.
constexpr std::array<std::string_view, kIniTabs> kTabCaptions { "パス", "バス２・メニュー", "チャート共通１",
    "チャート共通２", "チャート表示１", "チャート表示２", "チャート表示３", "チャート表示４", "チャート表示５",
    "チャート表示６", "チャート表示７", "ランキング", "複合チャート", "複合チャート２", "複合チャート３", "予備",
    "ダウンロード" };

// The button index is what veaw_number stores. The DisplayDays rule then turns index i into (i +
// 1) x 60 days, so index 2 gives 180.
constexpr OptionButton kDisplayDays[] { { 0, "６０日" }, { 1, "１２０日" }, { 2, "１８０日" }, { 3, "２４０日" },
    { 4, "３００日" } };
// The index is move_number. With 120 display days, index 0 gives a move step of (0 + 1) x 120 / 2
// = 60, and index 1 gives 120.
constexpr OptionButton kMoveSteps[] { { 0, "１／２頁移動" }, { 1, "１頁移動" } };
// Stored as the index itself, 0 to 3, through the plain Option case of read-back.
constexpr OptionButton kMoveTypes[] { { 0, "銘柄コード（ＮＹ，ＮＡ共通）" }, { 1, "銘柄コード（ＮＹ，ＮＡ分離）" },
    { 2, "社名（５０音順）" }, { 3, "自動（選択メニューモード）" } };
// These indexes start at 1. A stored 0 matches no button, so showinisetting leaves the group with
// nothing chosen and read-back keeps the 0.
constexpr OptionButton kSubCharts[] { { 1, "出来高" }, { 2, "信用残" } };
// The second pane's first kind: a button per kind that the kind table gives a dialog caption.
constexpr auto kChart2Kinds = [] {
    // The array is sized by kKindButtonCount, and the kinds are taken in the kind table's order,
    // so the buttons follow that order.
    std::array<OptionButton, config::kKindButtonCount> buttons {};
    std::size_t n = 0;
    // Only kinds with a dialog caption get a button. Each button's index is the kind itself, which
    // is the value chart2_defalt stores.
    for (const config::ChartKindRow& r : config::kChartKinds)
        if (!r.dialog.empty())
            buttons[n++] = { r.kind, r.dialog };
    return buttons;
}();
// Read back under the FirstButton rule: the first button (index 0) stores 0 and the other stores
// 1.
constexpr OptionButton kSortDirections[] { { 0, "昇順" }, { 1, "降順" } };

// Offset 0: the position in the list is the stored value, so position 7 stores 7.
constexpr std::string_view kGapItems[] { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
    "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30" };
// Offset 15: the first item "15" sits at position 0. A stored 20 shows at position 5, and a stored
// 10 falls before the list and shows nothing chosen.
constexpr std::string_view kListShowItems[] { "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26",
    "27", "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", "41", "42", "43", "44", "45" };
// Seven items for the seven ranking rows. With offset 1, position 0 stores sort key 1; kRowNumbers
// also labels the ranking rows with these items.
constexpr std::string_view kRankKeyItems[] { "１", "２", "３", "４", "５", "６", "７" };

// The one builder every row goes through. It fills the fields all kinds share and leaves items,
// offset, buttons and rule to the builders that need them.
constexpr Binding row(int tab, std::string_view frame, std::string_view name, int index, Bind bind, Section section,
    std::string_view key, std::string_view label)
{
    Binding b;
    b.tab = tab;
    b.frame = frame;
    // A control is its name plus an index into its control array, -1 for a single control.
    b.control = { name, index };
    b.bind = bind;
    b.section = section;
    b.key = key;
    b.label = label;
    return b;
}
// A box whose text is stored exactly as it stands in a string setting.
constexpr Binding text(int tab, std::string_view frame, std::string_view name, int index, Section section,
    std::string_view key, std::string_view label)
{
    return row(tab, frame, name, index, Bind::Text, section, key, label);
}
// A box whose text is read back as a whole number within the key's bounds.
constexpr Binding number(int tab, std::string_view frame, std::string_view name, int index, Section section,
    std::string_view key, std::string_view label)
{
    return row(tab, frame, name, index, Bind::Number, section, key, label);
}
// Treated like number() by both walks and the change check; only the Bind value tells the two
// apart.
constexpr Binding bytenumber(int tab, std::string_view frame, std::string_view name, int index, Section section,
    std::string_view key, std::string_view label)
{
    return row(tab, frame, name, index, Bind::ByteNumber, section, key, label);
}
// A check box whose value is stored as the int setting.
constexpr Binding check(int tab, std::string_view frame, std::string_view name, int index, Section section,
    std::string_view key, std::string_view label)
{
    return row(tab, frame, name, index, Bind::Check, section, key, label);
}
// A control whose background colour is the setting. Several share their control id with a number
// or text row, such as dayidou_text(0).
constexpr Binding colour(int tab, std::string_view frame, std::string_view name, int index, Section section,
    std::string_view key, std::string_view label)
{
    return row(tab, frame, name, index, Bind::Colour, section, key, label);
}
// A label whose caption is the string setting.
constexpr Binding caption(int tab, std::string_view frame, std::string_view name, int index, Section section,
    std::string_view key, std::string_view label)
{
    return row(tab, frame, name, index, Bind::Caption, section, key, label);
}
// A drop-down list. There is one per key, so its index is -1, and `offset` is added to the
// position to give the stored value.
constexpr Binding list(int tab, std::string_view frame, std::string_view name, Section section, std::string_view key,
    std::string_view label, std::span<const std::string_view> items, int offset)
{
    Binding b = row(tab, frame, name, -1, Bind::List, section, key, label);
    // items bounds the positions that showing and read-back accept: a position must lie below
    // items.size().
    b.items = items;
    // offset turns a position into a stored value: stored = position + offset.
    b.offset = offset;
    return b;
}
// An option group. There is one per key, with index -1 and no label of its own.
constexpr Binding option(int tab, std::string_view frame, std::string_view name, Section section, std::string_view key,
    std::span<const OptionButton> buttons)
{
    Binding b = row(tab, frame, name, -1, Bind::Option, section, key, {});
    // showinisetting and read-back both search these indexes. FirstButton rows take the first one
    // as the button that stores 0.
    b.buttons = buttons;
    return b;
}
// A row with no control (tab -1, empty name). showinisetting skips it, and read-back computes its
// setting from rows read before it, so its place in the table matters.
constexpr Binding derived(Section section, std::string_view key, Rule rule)
{
    Binding b = row(-1, {}, {}, -1, Bind::Derived, section, key, {});
    // The rule names the computation read-back performs for this row.
    b.rule = rule;
    return b;
}

// The walk order: paths; chart colours; the option groups and lists with the values derived from them; the key
// actions and tab 3's boxes; tabs 4 to 7 with the menu colours between the deviation chart and RSI; tabs 10, 12,
// 13 and 14; then tabs 8, 11 and 9, whose showing and read-back orders differ. A plain array: deducing a
// std::array of this many rows exceeds clang's nesting limit.
constexpr Binding kBindings[] {
    // Tab 0's paths and files, then the RAM-disk folder of tab 1.
    text(0, "株価更新", "update_file", -1, kBus, "update_file", "株価更新用ファイル"),
    text(0, "株価更新", "csvday_dir", -1, kBus, "csvday_dir", "ＣＳＶ形式（日足）ディレクトリ"),
    text(0, "株価更新", "csvweek_dir", -1, kBus, "csvweek_dir", "ＣＳＶ形式（週足）ディレクトリ"),
    text(0, "株価更新", "datasave_dir", -1, kBus, "datasave_dir", "データセーブディレクトリ"),
    text(0, "株価更新", "systemsave_dir", -1, kBus, "systemsave_dir", "システムセーブディレクトリ"),
    text(0, "チャート表示", "serial_file", -1, kBus, "serial_file", "連続モード用ファイル"),
    text(0, "チャート表示", "comp_file", -1, kBus, "comp_file", "比較モード用ファイル"),
    text(0, "プログラム", "ini_file", -1, kBus, "ini_file", "初期設定用ファイル"),
    text(0, "プログラム", "picture_file", -1, kBus, "picture_file", "画像ファイル"),
    text(0, "プログラム", "meisai_file", -1, kBus, "meisai_file", "取引明細ファイル"),
    text(0, "プログラム", "system_dir", -1, kBus, "system_dir", "システム用ディレクトリ"),
    text(0, "プログラム", "random_dir", -1, kBus, "random_dir", "ランダム形式ディレクトリ").with(Rule::PriceFolder),
    text(1, "プログラム２", "ramdisk_dir", -1, kBus, "ramdisk_dir", "ＲＡＭディスクディレクトリ"),
    // Tab 2's chart colours.
    colour(2, "チャート表示色", "common_text", 0, kChartColor, "chartbase_color", "チャートベース色"),
    colour(2, "チャート表示色", "common_text", 1, kChartColor, "chartchar_color", "チャート文字色"),
    colour(2, "チャート表示色", "common_text", 2, kChartColor, "chartline_color", "チャート軸色"),
    colour(2, "チャート表示色", "common_text", 3, kChartColor, "chartup_color", "陽線色"),
    colour(2, "チャート表示色", "common_text", 4, kChartColor, "chartdown_color", "陰線色"),
    colour(2, "チャート表示色", "common_text", 5, kChartColor, "chartfixbase_color", "固定ベース色"),
    colour(2, "チャート表示色", "common_text", 6, kChartColor, "chartfixchar_color", "固定文字色"),
    colour(2, "チャート表示色", "common_text", 7, kChartColor, "chartmoveline_color", "移動軸色"),
    colour(2, "チャート表示色", "common_text", 8, kChartColor, "chartsinyouurizan_color", "信用売り残色"),
    colour(2, "チャート表示色", "common_text", 9, kChartColor, "chartsinyoukaizan_color", "信用買い残色"),
    colour(2, "チャート表示色", "common_text", 10, kChartColor, "chartsubchar_color", "補助文字色"),
    colour(2, "チャート表示色", "common_text", 11, kChartColor, "chartsubline_color", "補助軸色"),
    colour(2, "チャート表示色", "common_text", 12, kChartColor, "charttrendline_color", "トレンドライン色"),
    // The option groups and lists of tabs 2 and 3, each derived value right after what it is computed from.
    option(3, "チャート共通動作情報/表示日数", "veaw_number", kAction, "veaw_number", kDisplayDays),
    derived(kAction, "veawday", Rule::DisplayDays),
    option(3, "チャート共通動作情報/チャート移動間隔", "move_number", kAction, "move_number", kMoveSteps),
    derived(kAction, "moveday", Rule::MoveStep),
    option(3, "チャート共通動作情報/銘柄移動タイプ", "movetype_defalt", kAction, "movetype_defalt", kMoveTypes),
    list(2, "ローソク足間隔", "chartgappercentCombo", kAction, "chartgappercent", "間隔比率：", kGapItems, 0),
    list(3, "管理銘柄オプション情報", "meigaralistshow_numberCombo", kAction, "meigaralistshow_number", "表示銘柄数：",
        kListShowItems, 15),
    option(3, "補助チャート", "chartsub_select", kAction, "chartsub_select", kSubCharts),
    option(2, "チャート２標準選択", "chart2_defalt", kAction, "chart2_defalt", kChart2Kinds),
    // Tab 2's special key actions, then tab 3's check and number boxes.
    check(2, "特殊キーアクション", "key_second_check", -1, kAction, "key_second_check", "第二銘柄直接選択"),
    text(2, "特殊キーアクション", "key_second_Text", -1, kAction, "key_second_Text", ""),
    check(2, "特殊キーアクション", "key_adm_make_check", -1, kAction, "key_adm_make_check", "管理銘柄直接登録"),
    check(3, "チャートオプション情報", "toolbar_check", -1, kAction, "toolbar_check", "ツールバー表示"),
    check(3, "チャートオプション情報", "statusbar_check", -1, kAction, "statusbar_check", "ステータスバー表示"),
    check(3, "チャートオプション情報", "deleteshow_check", -1, kAction, "deleteshow_check", "削除銘柄表示"),
    check(3, "チャートオプション情報", "current_check", -1, kAction, "current_check", "カレント情報表示"),
    check(3, "チャートオプション情報", "daily_hige_check", -1, kAction, "daily_hige_check", "日中足チャートのひげ表示"),
    check(3, "チャートオプション情報", "bunkatsu_auto_check", -1, kAction, "bunkatsu_auto_check",
        "分割銘柄の自動株価修正"),
    check(3, "チャートオプション情報", "bunkatsu_line_chart", -1, kAction, "bunkatsu_line_chart", "分割線の表示"),
    check(3, "チャートオプション情報", "dekidaka_zero_base_check", -1, kAction, "dekidaka_zero_base_check",
        "出来高ゼロ基点"),
    number(3, "日足チャート移動時間", "daymovetimer_text", -1, kAction, "daymovetimer", "タイマ値：").unit("秒"),
    number(3, "日足チャートの上下余白", "daymargin_text", -1, kAction, "daymargin", "余白比率：").unit("％"),
    number(3, "管理銘柄オプション情報", "adminimovetimer_text", -1, kAction, "adminimovetimer", "移動タイマ値：")
        .unit("秒"),
    check(3, "管理銘柄オプション情報", "entryday_check", -1, kAction, "entryday_check", "登録日線表示"),
    check(3, "管理銘柄オプション情報", "entrydayplus_check", -1, kAction, "entrydayplus_check", "＋日数"),
    check(3, "管理銘柄オプション情報", "shownow_check", -1, kAction, "shownow_check", "最新日株価チャート表示"),
    // Tabs 4 to 7: the daily, volume, weekly and monthly charts.
    check(4, "日足チャート", "daykairi_check", -1, kDisplay, "daykairi_check", "乖離線"),
    number(4, "日足チャート", "daykairi_text", -1, kDisplay, "daykairi_ritu", "乖離線率（１～１００）"),
    colour(4, "日足チャート", "daykairi_text", -1, kDisplay, "daykairi_color", ""),
    check(4, "日足チャート", "dayidou_check", 0, kDisplay, "dayidou1_check", "移動平均１"),
    check(4, "日足チャート", "dayidou_check", 1, kDisplay, "dayidou2_check", "移動平均２"),
    check(4, "日足チャート", "dayidou_check", 2, kDisplay, "dayidou3_check", "移動平均３"),
    number(4, "日足チャート", "dayidou_text", 0, kDisplay, "dayidou1_number", "基準日数（５～５００）"),
    number(4, "日足チャート", "dayidou_text", 1, kDisplay, "dayidou2_number", "基準日数（５～５００）"),
    number(4, "日足チャート", "dayidou_text", 2, kDisplay, "dayidou3_number", "基準日数（５～５００）"),
    colour(4, "日足チャート", "dayidou_text", 0, kDisplay, "dayidou1_color", ""),
    colour(4, "日足チャート", "dayidou_text", 1, kDisplay, "dayidou2_color", ""),
    colour(4, "日足チャート", "dayidou_text", 2, kDisplay, "dayidou3_color", ""),
    colour(5, "出来高チャート", "dekidakachart_text", -1, kDisplay, "dekidakachart_color", "出来高表示色"),
    check(5, "出来高チャート", "dekidakaidou_check", 0, kDisplay, "dekidakaidou1_check", "移動平均１"),
    check(5, "出来高チャート", "dekidakaidou_check", 1, kDisplay, "dekidakaidou2_check", "移動平均２"),
    number(5, "出来高チャート", "dekidakaidou_text", 0, kDisplay, "dekidakaidou1_number", "基準日数（５～５００）"),
    number(5, "出来高チャート", "dekidakaidou_text", 1, kDisplay, "dekidakaidou2_number", "基準日数（５～５００）"),
    colour(5, "出来高チャート", "dekidakaidou_text", 0, kDisplay, "dekidakaidou1_color", ""),
    colour(5, "出来高チャート", "dekidakaidou_text", 1, kDisplay, "dekidakaidou2_color", ""),
    check(4, "週足チャート", "weekkairi_check", -1, kDisplay, "weekkairi_check", "乖離線"),
    number(4, "週足チャート", "weekkairi_text", -1, kDisplay, "weekkairi_ritu", "乖離線率（１～１００）"),
    colour(4, "週足チャート", "weekkairi_text", -1, kDisplay, "weekkairi_color", ""),
    check(4, "週足チャート", "weekidou_check", 0, kDisplay, "weekidou1_check", "移動平均１"),
    check(4, "週足チャート", "weekidou_check", 1, kDisplay, "weekidou2_check", "移動平均２"),
    check(4, "週足チャート", "weekidou_check", 2, kDisplay, "weekidou3_check", "移動平均３"),
    number(4, "週足チャート", "weekidou_text", 0, kDisplay, "weekidou1_number", "基準週数（２～１００）"),
    number(4, "週足チャート", "weekidou_text", 1, kDisplay, "weekidou2_number", "基準週数（２～１００）"),
    number(4, "週足チャート", "weekidou_text", 2, kDisplay, "weekidou3_number", "基準週数（２～１００）"),
    colour(4, "週足チャート", "weekidou_text", 0, kDisplay, "weekidou1_color", ""),
    colour(4, "週足チャート", "weekidou_text", 1, kDisplay, "weekidou2_color", ""),
    colour(4, "週足チャート", "weekidou_text", 2, kDisplay, "weekidou3_color", ""),
    check(4, "月足チャート", "monthkairi_check", -1, kDisplay, "monthkairi_check", "乖離線"),
    number(4, "月足チャート", "monthkairi_text", -1, kDisplay, "monthkairi_ritu", "乖離線率（１～１００）"),
    colour(4, "月足チャート", "monthkairi_text", -1, kDisplay, "monthkairi_color", ""),
    check(4, "月足チャート", "monthidou_check", 0, kDisplay, "monthidou1_check", "移動平均１"),
    check(4, "月足チャート", "monthidou_check", 1, kDisplay, "monthidou2_check", "移動平均２"),
    check(4, "月足チャート", "monthidou_check", 2, kDisplay, "monthidou3_check", "移動平均３"),
    number(4, "月足チャート", "monthidou_text", 0, kDisplay, "monthidou1_number", "基準月数（２～５０）"),
    number(4, "月足チャート", "monthidou_text", 1, kDisplay, "monthidou2_number", "基準月数（２～５０）"),
    number(4, "月足チャート", "monthidou_text", 2, kDisplay, "monthidou3_number", "基準月数（２～５０）"),
    colour(4, "月足チャート", "monthidou_text", 0, kDisplay, "monthidou1_color", ""),
    colour(4, "月足チャート", "monthidou_text", 1, kDisplay, "monthidou2_color", ""),
    colour(4, "月足チャート", "monthidou_text", 2, kDisplay, "monthidou3_color", ""),
    // RCI and the moving-average deviation chart, the menu colours of tab 1, then RSI.
    check(5, "ＲＣＩチャート", "rci_check", 0, kDisplay, "rci1_check", "ＲＣＩ１"),
    check(5, "ＲＣＩチャート", "rci_check", 1, kDisplay, "rci2_check", "ＲＣＩ２"),
    number(5, "ＲＣＩチャート", "rci_text", 0, kDisplay, "rci1_number", "計算日数（５～１００）"),
    number(5, "ＲＣＩチャート", "rci_text", 1, kDisplay, "rci2_number", "計算日数（５～１００）"),
    colour(5, "ＲＣＩチャート", "rci_text", 0, kDisplay, "rci1_color", ""),
    colour(5, "ＲＣＩチャート", "rci_text", 1, kDisplay, "rci2_color", ""),
    check(5, "移動平均乖離チャート", "kairi_check", 0, kDisplay, "kairi1_check", "乖離１"),
    check(5, "移動平均乖離チャート", "kairi_check", 1, kDisplay, "kairi2_check", "乖離２"),
    number(5, "移動平均乖離チャート", "kairi_text", 0, kDisplay, "kairi1_number", "基準日数（５～５００）"),
    number(5, "移動平均乖離チャート", "kairi_text", 1, kDisplay, "kairi2_number", "基準日数（５～５００）"),
    colour(5, "移動平均乖離チャート", "kairi_text", 0, kDisplay, "kairi1_color", ""),
    colour(5, "移動平均乖離チャート", "kairi_text", 1, kDisplay, "kairi2_color", ""),
    colour(1, "メニュー表示色", "mnu_text", 0, kMenuColor, "mnubase_color", "メニューベース色"),
    colour(1, "メニュー表示色", "mnu_text", 1, kMenuColor, "mnuchar_color", "メニュー文字色"),
    colour(1, "メニュー表示色", "mnu_text", 2, kMenuColor, "mnuline_color", "メニュー罫線色"),
    colour(1, "メニュー表示色", "mnu_text", 3, kMenuColor, "mnunyse_color", "ＮＹ市場コード色"),
    colour(1, "メニュー表示色", "mnu_text", 4, kMenuColor, "mnunasdaq_color", "ＮＡ市場コード色"),
    colour(1, "メニュー表示色", "mnu_text", 5, kMenuColor, "mnunyse_other_color", "NYSE銘柄色"),
    colour(1, "メニュー表示色", "mnu_text", 6, kMenuColor, "mnunew_york_color", "NasdaqNM銘柄色"),
    colour(1, "メニュー表示色", "mnu_text", 7, kMenuColor, "mnufixbase_color", "固定ベース色"),
    colour(1, "メニュー表示色", "mnu_text", 8, kMenuColor, "mnufixchar_color", "固定文字色"),
    colour(1, "メニュー表示色", "mnu_text", 9, kMenuColor, "mnunasdaq_nm_color", "他市場コード色"),
    colour(1, "メニュー表示色", "mnu_text", 10, kMenuColor, "mnu_nasdaq_sc_color", "NasdaqSC銘柄色"),
    colour(1, "メニュー表示色", "mnu_text", 11, kMenuColor, "mnunew_york_other_color", "他取引所銘柄色"),
    check(5, "ＲＳＩチャート", "rsi_check", 0, kDisplay, "rsi1_check", "ＲＳＩ１"),
    check(5, "ＲＳＩチャート", "rsi_check", 1, kDisplay, "rsi2_check", "ＲＳＩ２"),
    number(5, "ＲＳＩチャート", "rsi_text", 0, kDisplay, "rsi1_number", "計算日数（５～１００）"),
    number(5, "ＲＳＩチャート", "rsi_text", 1, kDisplay, "rsi2_number", "計算日数（５～１００）"),
    colour(5, "ＲＳＩチャート", "rsi_text", 0, kDisplay, "rsi1_color", ""),
    colour(5, "ＲＳＩチャート", "rsi_text", 1, kDisplay, "rsi2_color", ""),
    // Stochastics, the volume ratio, Kagi and Ichimoku.
    check(6, "ストキャスティクス", "stochastics_check", -1, kDisplay, "stochastics_check", "％Ｋ"),
    number(6, "ストキャスティクス", "stochastics_text", 0, kDisplay, "stochasticsk_number", "計算日数（３～１００）"),
    number(
        6, "ストキャスティクス", "stochastics_text", 1, kDisplay, "stochasticsd_number", "％Ｄ|計算日数（３～１００）"),
    colour(6, "ストキャスティクス", "stochastics_text", 0, kDisplay, "stochasticsk_color", ""),
    colour(6, "ストキャスティクス", "stochastics_text", 1, kDisplay, "stochasticsd_color", ""),
    check(6, "ボリュームレシオ", "vr_check", 0, kDisplay, "dekidakavr1_check", "ＶＲ１"),
    check(6, "ボリュームレシオ", "vr_check", 1, kDisplay, "dekidakavr2_check", "ＶＲ２"),
    number(6, "ボリュームレシオ", "vr_text", 0, kDisplay, "dekidakavr1_number", "計算日数（５～１００）"),
    number(6, "ボリュームレシオ", "vr_text", 1, kDisplay, "dekidakavr2_number", "計算日数（５～１００）"),
    colour(6, "ボリュームレシオ", "vr_text", 0, kDisplay, "dekidakavr1_color", ""),
    colour(6, "ボリュームレシオ", "vr_text", 1, kDisplay, "dekidakavr2_color", ""),
    check(6, "かぎ足", "key_check", -1, kDisplay, "key_check", "かぎ足"),
    number(6, "かぎ足", "key_text", -1, kDisplay, "key_teiritu", "かぎ足率（１～１００）"),
    colour(6, "かぎ足", "key_text", -1, kDisplay, "key_color", ""),
    check(6, "一目均衡表チャート", "ichimoku_check", -1, kDisplay, "ichimoku_check", "基準線"),
    number(6, "一目均衡表チャート", "ichimoku_text", 0, kDisplay, "ichimokukijyun_number", "基準日数（５～１００）"),
    number(6, "一目均衡表チャート", "ichimoku_text", 1, kDisplay, "ichimokutenkan_number",
        "転換線|基準日数（５～１００）"),
    number(6, "一目均衡表チャート", "ichimoku_text", 2, kDisplay, "ichimokusenkou1_number",
        "先行スパン１|先行日数（５～１００）"),
    number(6, "一目均衡表チャート", "ichimoku_text", 3, kDisplay, "ichimokusenkou2_number",
        "先行スパン２|基準日数（５～１００）"),
    number(6, "一目均衡表チャート", "ichimoku_text", 4, kDisplay, "ichimokuchikou_number",
        "遅行スパン|遅行日数（５～１００）"),
    colour(6, "一目均衡表チャート", "ichimoku_text", 0, kDisplay, "ichimokukijyun_color", ""),
    colour(6, "一目均衡表チャート", "ichimoku_text", 1, kDisplay, "ichimokutenkan_color", ""),
    colour(6, "一目均衡表チャート", "ichimoku_text", 2, kDisplay, "ichimokusenkou1_color", ""),
    colour(6, "一目均衡表チャート", "ichimoku_text", 3, kDisplay, "ichimokusenkou2_color", ""),
    colour(6, "一目均衡表チャート", "ichimoku_text", 4, kDisplay, "ichimokuchikou_color", ""),
    // Reverse watch, Bollinger bands, point and figure, and the correlation chart.
    check(7, "逆ウォッチチャート", "reverse_check", -1, kDisplay, "reverse_check", "逆ウォッチ"),
    number(7, "逆ウォッチチャート", "reverse_Text", -1, kDisplay, "reverse_number", "移動平均（５～５００）"),
    colour(7, "逆ウォッチチャート", "reverse_Text", -1, kDisplay, "reverse_color", ""),
    check(7, "ボリンジャーバンド", "bollinger_check", 0, kDisplay, "bollinger_check", "移動平均"),
    check(7, "ボリンジャーバンド", "bollinger_check", 1, kDisplay, "bollinger_check1", "移動平均からの±１標準偏差線"),
    check(7, "ボリンジャーバンド", "bollinger_check", 2, kDisplay, "bollinger_check2", "移動平均からの±２標準偏差線"),
    check(7, "ボリンジャーバンド", "bollinger_check", 3, kDisplay, "bollinger_check3", "移動平均からの±３標準偏差線"),
    number(7, "ボリンジャーバンド", "bollinger_Text", 0, kDisplay, "bollinger_number", "移動平均（５～５００）"),
    colour(7, "ボリンジャーバンド", "bollinger_Text", 0, kDisplay, "bollinger_color", ""),
    colour(7, "ボリンジャーバンド", "bollinger_Text", 1, kDisplay, "bollingerhensa1_color", ""),
    colour(7, "ボリンジャーバンド", "bollinger_Text", 2, kDisplay, "bollingerhensa2_color", ""),
    colour(7, "ボリンジャーバンド", "bollinger_Text", 3, kDisplay, "bollingerhensa3_color", ""),
    check(7, "Ｐ＆Ｆチャート", "pointandfigure_check", -1, kDisplay, "pointandfigure_check", "Ｐ＆Ｆ"),
    number(
        7, "Ｐ＆Ｆチャート", "pointandfigure_Text", -1, kDisplay, "pointandfigure_teiritu", "枠の値幅率（１～１０）"),
    check(7, "変化率相関チャート", "correlation_Check", -1, kDisplay, "correlation_check", "回帰直線色"),
    colour(7, "変化率相関チャート", "correlation_Text", 0, kDisplay, "correlation_color", ""),
    colour(7, "変化率相関チャート", "correlation_Text", 1, kDisplay, "correlationplot_color", "プロット色"),
    text(7, "変化率相関チャート", "correlation_meigaracode", -1, kDisplay, "correlation_meigaracode", "軸銘柄コード"),
    // Tab 10: the user-formula charts.
    check(10, "オリジナルチャート", "original_check", 0, kDisplay, "original1_check", ""),
    check(10, "オリジナルチャート", "original_check", 1, kDisplay, "original2_check", ""),
    check(10, "オリジナルチャート２", "original_check", 2, kDisplay, "original3_check", ""),
    check(10, "オリジナルチャート２", "original_check", 3, kDisplay, "original4_check", ""),
    check(10, "オリジナルチャート３", "original_check", 4, kDisplay, "original5_check", ""),
    check(10, "オリジナルチャート３", "original_check", 5, kDisplay, "original6_check", ""),
    check(10, "オリジナルチャート３", "original_check", 6, kDisplay, "original7_check", ""),
    text(10, "オリジナルチャート", "originaldata1_txt", 0, kDisplay, "original1_koumoku", ""),
    text(10, "オリジナルチャート", "originaldata1_txt", 1, kDisplay, "original2_koumoku", ""),
    text(10, "オリジナルチャート２", "originaldata1_txt", 2, kDisplay, "original3_koumoku", ""),
    text(10, "オリジナルチャート２", "originaldata1_txt", 3, kDisplay, "original4_koumoku", ""),
    text(10, "オリジナルチャート３", "originaldata1_txt", 4, kDisplay, "original5_koumoku", ""),
    text(10, "オリジナルチャート３", "originaldata1_txt", 5, kDisplay, "original6_koumoku", ""),
    text(10, "オリジナルチャート３", "originaldata1_txt", 6, kDisplay, "original7_koumoku", ""),
    text(10, "オリジナルチャート", "originaldata2_txt", 0, kDisplay, "original1_analysis", ""),
    text(10, "オリジナルチャート", "originaldata2_txt", 1, kDisplay, "original2_analysis", ""),
    text(10, "オリジナルチャート２", "originaldata2_txt", 2, kDisplay, "original3_analysis", ""),
    text(10, "オリジナルチャート２", "originaldata2_txt", 3, kDisplay, "original4_analysis", ""),
    text(10, "オリジナルチャート３", "originaldata2_txt", 4, kDisplay, "original5_analysis", ""),
    text(10, "オリジナルチャート３", "originaldata2_txt", 5, kDisplay, "original6_analysis", ""),
    text(10, "オリジナルチャート３", "originaldata2_txt", 6, kDisplay, "original7_analysis", ""),
    colour(10, "オリジナルチャート", "originaldata1_txt", 0, kDisplay, "original1_color", ""),
    colour(10, "オリジナルチャート", "originaldata1_txt", 1, kDisplay, "original2_color", ""),
    colour(10, "オリジナルチャート２", "originaldata1_txt", 2, kDisplay, "original3_color", ""),
    colour(10, "オリジナルチャート２", "originaldata1_txt", 3, kDisplay, "original4_color", ""),
    colour(10, "オリジナルチャート３", "originaldata1_txt", 4, kDisplay, "original5_color", ""),
    colour(10, "オリジナルチャート３", "originaldata1_txt", 5, kDisplay, "original6_color", ""),
    colour(10, "オリジナルチャート３", "originaldata1_txt", 6, kDisplay, "original7_color", ""),
    text(10, "オリジナルチャート", "originaltitle_txt", 0, kDisplay, "original_title", "チャート名："),
    text(10, "オリジナルチャート２", "originaltitle_txt", 1, kDisplay, "original_title2", "チャート名："),
    text(10, "オリジナルチャート３", "originaltitle_txt", 2, kDisplay, "original_title3", "チャート名："),
    bytenumber(10, "オリジナルチャート", "originalmaxminid", -1, kDisplay, "originalmaxminid", "ＩＤ："),
    bytenumber(10, "オリジナルチャート２", "originalmaxminid2", -1, kDisplay, "originalmaxminid2", "ＩＤ："),
    bytenumber(10, "オリジナルチャート３", "originalmaxminid3", -1, kDisplay, "originalmaxminid3", "ＩＤ："),
    check(10, "オリジナルチャート", "original_daychart_check", -1, kDisplay, "original_daychart_check",
        "日足チャート表示"),
    check(10, "オリジナルチャート２", "original_daychart_check2", -1, kDisplay, "original_daychart_check2",
        "日足チャート表示"),
    check(10, "オリジナルチャート３", "original_daychart_check3", -1, kDisplay, "original_daychart_check3",
        "日足チャート表示"),
    // Tab 12: the daily composite charts.
    check(12, "複合チャート", "complex_check", 0, kDisplay, "complex1_check", ""),
    check(12, "複合チャート", "complex_check", 1, kDisplay, "complex2_check", ""),
    check(12, "複合チャート", "complex_check", 2, kDisplay, "complex3_check", ""),
    check(12, "複合チャート", "complex_check", 3, kDisplay, "complex4_check", ""),
    check(12, "複合チャート", "complex_check", 4, kDisplay, "complex5_check", ""),
    check(12, "複合チャート", "complex_check", 5, kDisplay, "complex6_check", ""),
    text(12, "複合チャート", "complexdata1_txt", 0, kDisplay, "complex1_koumoku", ""),
    text(12, "複合チャート", "complexdata1_txt", 1, kDisplay, "complex2_koumoku", ""),
    text(12, "複合チャート", "complexdata1_txt", 2, kDisplay, "complex3_koumoku", ""),
    text(12, "複合チャート", "complexdata1_txt", 3, kDisplay, "complex4_koumoku", ""),
    text(12, "複合チャート", "complexdata1_txt", 4, kDisplay, "complex5_koumoku", ""),
    text(12, "複合チャート", "complexdata1_txt", 5, kDisplay, "complex6_koumoku", ""),
    text(12, "複合チャート", "complexdata2_txt", 0, kDisplay, "complex1_analysis", ""),
    text(12, "複合チャート", "complexdata2_txt", 1, kDisplay, "complex2_analysis", ""),
    text(12, "複合チャート", "complexdata2_txt", 2, kDisplay, "complex3_analysis", ""),
    text(12, "複合チャート", "complexdata2_txt", 3, kDisplay, "complex4_analysis", ""),
    text(12, "複合チャート", "complexdata2_txt", 4, kDisplay, "complex5_analysis", ""),
    text(12, "複合チャート", "complexdata2_txt", 5, kDisplay, "complex6_analysis", ""),
    colour(12, "複合チャート", "complexdata1_txt", 0, kDisplay, "complex1_color", ""),
    colour(12, "複合チャート", "complexdata1_txt", 1, kDisplay, "complex2_color", ""),
    colour(12, "複合チャート", "complexdata1_txt", 2, kDisplay, "complex3_color", ""),
    colour(12, "複合チャート", "complexdata1_txt", 3, kDisplay, "complex4_color", ""),
    colour(12, "複合チャート", "complexdata1_txt", 4, kDisplay, "complex5_color", ""),
    colour(12, "複合チャート", "complexdata1_txt", 5, kDisplay, "complex6_color", ""),
    text(12, "複合チャート", "complextitle_txt", 0, kDisplay, "complex_title1", "チャート１名："),
    text(12, "複合チャート", "complextitle_txt", 1, kDisplay, "complex_title2", "チャート２名："),
    text(12, "複合チャート", "complextitle_txt", 2, kDisplay, "complex_title3", "チャート３名："),
    text(12, "複合チャート", "complextitle_txt", 3, kDisplay, "complex_title4", "チャート４名："),
    text(12, "複合チャート", "complextitle_txt", 4, kDisplay, "complex_title5", "チャート５名："),
    text(12, "複合チャート", "complextitle_txt", 5, kDisplay, "complex_title6", "チャート６名："),
    check(12, "複合チャート", "complex_daychart_check", -1, kDisplay, "complex_daychart_check", "日足チャート表示"),
    bytenumber(12, "複合チャート", "complexmaxminid_txt", 0, kDisplay, "complex1_maxminid", "ＩＤ："),
    bytenumber(12, "複合チャート", "complexmaxminid_txt", 1, kDisplay, "complex2_maxminid", "ＩＤ："),
    bytenumber(12, "複合チャート", "complexmaxminid_txt", 2, kDisplay, "complex3_maxminid", "ＩＤ："),
    bytenumber(12, "複合チャート", "complexmaxminid_txt", 3, kDisplay, "complex4_maxminid", "ＩＤ："),
    bytenumber(12, "複合チャート", "complexmaxminid_txt", 4, kDisplay, "complex5_maxminid", "ＩＤ："),
    bytenumber(12, "複合チャート", "complexmaxminid_txt", 5, kDisplay, "complex6_maxminid", "ＩＤ："),
    // Tab 13: the weekly composite charts, keys 21 to 26.
    check(13, "週足複合チャート", "complex2_check", 0, kDisplay, "complex21_check", ""),
    check(13, "週足複合チャート", "complex2_check", 1, kDisplay, "complex22_check", ""),
    check(13, "週足複合チャート", "complex2_check", 2, kDisplay, "complex23_check", ""),
    check(13, "週足複合チャート", "complex2_check", 3, kDisplay, "complex24_check", ""),
    check(13, "週足複合チャート", "complex2_check", 4, kDisplay, "complex25_check", ""),
    check(13, "週足複合チャート", "complex2_check", 5, kDisplay, "complex26_check", ""),
    text(13, "週足複合チャート", "complex2data1_txt", 0, kDisplay, "complex21_koumoku", ""),
    text(13, "週足複合チャート", "complex2data1_txt", 1, kDisplay, "complex22_koumoku", ""),
    text(13, "週足複合チャート", "complex2data1_txt", 2, kDisplay, "complex23_koumoku", ""),
    text(13, "週足複合チャート", "complex2data1_txt", 3, kDisplay, "complex24_koumoku", ""),
    text(13, "週足複合チャート", "complex2data1_txt", 4, kDisplay, "complex25_koumoku", ""),
    text(13, "週足複合チャート", "complex2data1_txt", 5, kDisplay, "complex26_koumoku", ""),
    text(13, "週足複合チャート", "complex2data2_txt", 0, kDisplay, "complex21_analysis", ""),
    text(13, "週足複合チャート", "complex2data2_txt", 1, kDisplay, "complex22_analysis", ""),
    text(13, "週足複合チャート", "complex2data2_txt", 2, kDisplay, "complex23_analysis", ""),
    text(13, "週足複合チャート", "complex2data2_txt", 3, kDisplay, "complex24_analysis", ""),
    text(13, "週足複合チャート", "complex2data2_txt", 4, kDisplay, "complex25_analysis", ""),
    text(13, "週足複合チャート", "complex2data2_txt", 5, kDisplay, "complex26_analysis", ""),
    colour(13, "週足複合チャート", "complex2data1_txt", 0, kDisplay, "complex21_color", ""),
    colour(13, "週足複合チャート", "complex2data1_txt", 1, kDisplay, "complex22_color", ""),
    colour(13, "週足複合チャート", "complex2data1_txt", 2, kDisplay, "complex23_color", ""),
    colour(13, "週足複合チャート", "complex2data1_txt", 3, kDisplay, "complex24_color", ""),
    colour(13, "週足複合チャート", "complex2data1_txt", 4, kDisplay, "complex25_color", ""),
    colour(13, "週足複合チャート", "complex2data1_txt", 5, kDisplay, "complex26_color", ""),
    text(13, "週足複合チャート", "complex2title_txt", 0, kDisplay, "complex_title21", "チャート１名："),
    text(13, "週足複合チャート", "complex2title_txt", 1, kDisplay, "complex_title22", "チャート２名："),
    text(13, "週足複合チャート", "complex2title_txt", 2, kDisplay, "complex_title23", "チャート３名："),
    text(13, "週足複合チャート", "complex2title_txt", 3, kDisplay, "complex_title24", "チャート４名："),
    text(13, "週足複合チャート", "complex2title_txt", 4, kDisplay, "complex_title25", "チャート５名："),
    text(13, "週足複合チャート", "complex2title_txt", 5, kDisplay, "complex_title26", "チャート６名："),
    check(
        13, "週足複合チャート", "complex_weekchart_check", -1, kDisplay, "complex_weekchart_check", "週足チャート表示"),
    bytenumber(13, "週足複合チャート", "complex2maxminid_txt", 0, kDisplay, "complex21_maxminid", "ＩＤ："),
    bytenumber(13, "週足複合チャート", "complex2maxminid_txt", 1, kDisplay, "complex22_maxminid", "ＩＤ："),
    bytenumber(13, "週足複合チャート", "complex2maxminid_txt", 2, kDisplay, "complex23_maxminid", "ＩＤ："),
    bytenumber(13, "週足複合チャート", "complex2maxminid_txt", 3, kDisplay, "complex24_maxminid", "ＩＤ："),
    bytenumber(13, "週足複合チャート", "complex2maxminid_txt", 4, kDisplay, "complex25_maxminid", "ＩＤ："),
    bytenumber(13, "週足複合チャート", "complex2maxminid_txt", 5, kDisplay, "complex26_maxminid", "ＩＤ："),
    // Tab 14: the monthly composite charts, keys 31 to 36.
    check(14, "月足複合チャート", "complex3_check", 0, kDisplay, "complex31_check", ""),
    check(14, "月足複合チャート", "complex3_check", 1, kDisplay, "complex32_check", ""),
    check(14, "月足複合チャート", "complex3_check", 2, kDisplay, "complex33_check", ""),
    check(14, "月足複合チャート", "complex3_check", 3, kDisplay, "complex34_check", ""),
    check(14, "月足複合チャート", "complex3_check", 4, kDisplay, "complex35_check", ""),
    check(14, "月足複合チャート", "complex3_check", 5, kDisplay, "complex36_check", ""),
    text(14, "月足複合チャート", "complex3data1_txt", 0, kDisplay, "complex31_koumoku", ""),
    text(14, "月足複合チャート", "complex3data1_txt", 1, kDisplay, "complex32_koumoku", ""),
    text(14, "月足複合チャート", "complex3data1_txt", 2, kDisplay, "complex33_koumoku", ""),
    text(14, "月足複合チャート", "complex3data1_txt", 3, kDisplay, "complex34_koumoku", ""),
    text(14, "月足複合チャート", "complex3data1_txt", 4, kDisplay, "complex35_koumoku", ""),
    text(14, "月足複合チャート", "complex3data1_txt", 5, kDisplay, "complex36_koumoku", ""),
    text(14, "月足複合チャート", "complex3data2_txt", 0, kDisplay, "complex31_analysis", ""),
    text(14, "月足複合チャート", "complex3data2_txt", 1, kDisplay, "complex32_analysis", ""),
    text(14, "月足複合チャート", "complex3data2_txt", 2, kDisplay, "complex33_analysis", ""),
    text(14, "月足複合チャート", "complex3data2_txt", 3, kDisplay, "complex34_analysis", ""),
    text(14, "月足複合チャート", "complex3data2_txt", 4, kDisplay, "complex35_analysis", ""),
    text(14, "月足複合チャート", "complex3data2_txt", 5, kDisplay, "complex36_analysis", ""),
    colour(14, "月足複合チャート", "complex3data1_txt", 0, kDisplay, "complex31_color", ""),
    colour(14, "月足複合チャート", "complex3data1_txt", 1, kDisplay, "complex32_color", ""),
    colour(14, "月足複合チャート", "complex3data1_txt", 2, kDisplay, "complex33_color", ""),
    colour(14, "月足複合チャート", "complex3data1_txt", 3, kDisplay, "complex34_color", ""),
    colour(14, "月足複合チャート", "complex3data1_txt", 4, kDisplay, "complex35_color", ""),
    colour(14, "月足複合チャート", "complex3data1_txt", 5, kDisplay, "complex36_color", ""),
    text(14, "月足複合チャート", "complex3title_txt", 0, kDisplay, "complex_title31", "チャート１名："),
    text(14, "月足複合チャート", "complex3title_txt", 1, kDisplay, "complex_title32", "チャート２名："),
    text(14, "月足複合チャート", "complex3title_txt", 2, kDisplay, "complex_title33", "チャート３名："),
    text(14, "月足複合チャート", "complex3title_txt", 3, kDisplay, "complex_title34", "チャート４名："),
    text(14, "月足複合チャート", "complex3title_txt", 4, kDisplay, "complex_title35", "チャート５名："),
    text(14, "月足複合チャート", "complex3title_txt", 5, kDisplay, "complex_title36", "チャート６名："),
    check(14, "月足複合チャート", "complex_monthchart_check", -1, kDisplay, "complex_monthchart_check",
        "月足チャート表示"),
    bytenumber(14, "月足複合チャート", "complex3maxminid_txt", 0, kDisplay, "complex31_maxminid", "ＩＤ："),
    bytenumber(14, "月足複合チャート", "complex3maxminid_txt", 1, kDisplay, "complex32_maxminid", "ＩＤ："),
    bytenumber(14, "月足複合チャート", "complex3maxminid_txt", 2, kDisplay, "complex33_maxminid", "ＩＤ："),
    bytenumber(14, "月足複合チャート", "complex3maxminid_txt", 3, kDisplay, "complex34_maxminid", "ＩＤ："),
    bytenumber(14, "月足複合チャート", "complex3maxminid_txt", 4, kDisplay, "complex35_maxminid", "ＩＤ："),
    bytenumber(14, "月足複合チャート", "complex3maxminid_txt", 5, kDisplay, "complex36_maxminid", "ＩＤ："),
    // The web sources, one box a key of [Download] in its table's order, and the intraday time-out.
    text(kDownloadTab, "株価", "download_text", 0, kDownload, config::kQuoteSiteKey, "株価・分割情報のサイト"),
    text(kDownloadTab, "株価", "download_text", 1, kDownload, config::kHistoryPageSiteKey, "株価履歴ページのサイト"),
    text(kDownloadTab, "株価", "download_text", 2, kDownload, config::kHistoryTableSiteKey, "株価履歴データのサイト"),
    text(kDownloadTab, "株価", "download_text", 3, kDownload, config::kHongKongSiteKey, "香港株価のサイト"),
    text(kDownloadTab, "株価", "download_text", 4, kDownload, config::kJapaneseQuoteSiteKey, "国内株価のサイト"),
    text(kDownloadTab, "株価", "download_text", 5, kDownload, config::kNewListingSiteKey, "新規上場情報のサイト"),
    text(kDownloadTab, "新規上場銘柄", "download_text", 6, kDownload, config::kListingSiteKey,
        "新規上場銘柄の一覧のサイト"),
    text(kDownloadTab, "新規上場銘柄", "download_text", 7, kDownload, config::kProfileSiteKey, "企業情報のサイト"),
    text(kDownloadTab, "企業情報", "download_text", 8, kDownload, config::kCompanyProfileSiteKey, "会社概要のサイト"),
    text(kDownloadTab, "企業情報", "download_text", 9, kDownload, config::kStatementFirstSiteKey,
        "決算書データ（１）のサイト"),
    text(kDownloadTab, "企業情報", "download_text", 10, kDownload, config::kStatementSecondSiteKey,
        "決算書データ（２）のサイト"),
    text(kDownloadTab, "企業情報", "download_text", 11, kDownload, config::kCompanyStatementSiteKey,
        "決算書ページのサイト"),
    text(kDownloadTab, "企業情報", "download_text", 12, kDownload, config::kCompanyPageSiteKey, "会社情報のサイト"),
    text(kDownloadTab, "企業情報", "download_text", 13, kDownload, config::kIndicatorSiteKey, "投資指標のサイト"),
    text(kDownloadTab, "保守ツール", "download_text", 14, kDownload, config::kCompanyDataSiteKey,
        "企業ｕｒｌ検索のサイト"),
    text(kDownloadTab, "保守ツール", "download_text", 15, kDownload, config::kProfilePlaceholderKey,
        "ｕｒｌのない企業のアドレス"),
    text(kDownloadTab, "保守ツール", "download_text", 16, kDownload, config::kMarginQuoteSiteKey,
        "信用残ページのサイト"),
    text(kDownloadTab, "保守ツール", "download_text", 17, kDownload, config::kMarginHistorySiteKey,
        "信用残履歴のサイト"),
    text(kDownloadTab, "保守ツール", "download_text", 18, kDownload, config::kForeignInfoSiteKey, "外国株情報のサイト"),
    text(kDownloadTab, "リアルタイム株価", "intraday_timeout_text", -1, kDownload, config::kIntradayTimeoutKey,
        "応答待ち時間：")
        .unit("秒"),
    // Tabs 8 and 11, the same in both walks.
    text(8, "株価データ情報/日足データ", "kabudata1_txt", 0, kDisplay, "daykoumoku1", ""),
    text(8, "株価データ情報/日足データ", "kabudata1_txt", 1, kDisplay, "daykoumoku2", ""),
    text(8, "株価データ情報/日足データ", "kabudata1_txt", 2, kDisplay, "daykoumoku3", ""),
    text(8, "株価データ情報/週足データ", "kabudata1_txt", 3, kDisplay, "weekkoumoku1", ""),
    text(8, "株価データ情報/週足データ", "kabudata1_txt", 4, kDisplay, "weekkoumoku2", ""),
    text(8, "株価データ情報/週足データ", "kabudata1_txt", 5, kDisplay, "weekkoumoku3", ""),
    text(8, "株価データ情報/月足データ", "kabudata1_txt", 6, kDisplay, "monthkoumoku1", ""),
    text(8, "株価データ情報/月足データ", "kabudata1_txt", 7, kDisplay, "monthkoumoku2", ""),
    text(8, "株価データ情報/月足データ", "kabudata1_txt", 8, kDisplay, "monthkoumoku3", ""),
    text(8, "株価データ情報/日足データ", "kabudata2_txt", 0, kDisplay, "dayanalysis1", ""),
    text(8, "株価データ情報/日足データ", "kabudata2_txt", 1, kDisplay, "dayanalysis2", ""),
    text(8, "株価データ情報/日足データ", "kabudata2_txt", 2, kDisplay, "dayanalysis3", ""),
    text(8, "株価データ情報/週足データ", "kabudata2_txt", 3, kDisplay, "weekanalysis1", ""),
    text(8, "株価データ情報/週足データ", "kabudata2_txt", 4, kDisplay, "weekanalysis2", ""),
    text(8, "株価データ情報/週足データ", "kabudata2_txt", 5, kDisplay, "weekanalysis3", ""),
    text(8, "株価データ情報/月足データ", "kabudata2_txt", 6, kDisplay, "monthanalysis1", ""),
    text(8, "株価データ情報/月足データ", "kabudata2_txt", 7, kDisplay, "monthanalysis2", ""),
    text(8, "株価データ情報/月足データ", "kabudata2_txt", 8, kDisplay, "monthanalysis3", ""),
    text(11, "ランキング情報", "rankdata1_txt", 0, kRanking, "rankkoumoku1", ""),
    text(11, "ランキング情報", "rankdata1_txt", 1, kRanking, "rankkoumoku2", ""),
    text(11, "ランキング情報", "rankdata1_txt", 2, kRanking, "rankkoumoku3", ""),
    text(11, "ランキング情報", "rankdata1_txt", 3, kRanking, "rankkoumoku4", ""),
    text(11, "ランキング情報", "rankdata1_txt", 4, kRanking, "rankkoumoku5", ""),
    text(11, "ランキング情報", "rankdata1_txt", 5, kRanking, "rankkoumoku6", ""),
    text(11, "ランキング情報", "rankdata1_txt", 6, kRanking, "rankkoumoku7", ""),
    text(11, "ランキング情報", "rankdata2_txt", 0, kRanking, "rankanalysis1", ""),
    text(11, "ランキング情報", "rankdata2_txt", 1, kRanking, "rankanalysis2", ""),
    text(11, "ランキング情報", "rankdata2_txt", 2, kRanking, "rankanalysis3", ""),
    text(11, "ランキング情報", "rankdata2_txt", 3, kRanking, "rankanalysis4", ""),
    text(11, "ランキング情報", "rankdata2_txt", 4, kRanking, "rankanalysis5", ""),
    text(11, "ランキング情報", "rankdata2_txt", 5, kRanking, "rankanalysis6", ""),
    text(11, "ランキング情報", "rankdata2_txt", 6, kRanking, "rankanalysis7", ""),
    caption(11, "ランキング情報", "ranktitle_Label", 0, kRanking, "ranktitle1", ""),
    caption(11, "ランキング情報", "ranktitle_Label", 1, kRanking, "ranktitle2", ""),
    caption(11, "ランキング情報", "ranktitle_Label", 2, kRanking, "ranktitle3", ""),
    caption(11, "ランキング情報", "ranktitle_Label", 3, kRanking, "ranktitle4", ""),
    caption(11, "ランキング情報", "ranktitle_Label", 4, kRanking, "ranktitle5", ""),
    caption(11, "ランキング情報", "ranktitle_Label", 5, kRanking, "ranktitle6", ""),
    caption(11, "ランキング情報", "ranktitle_Label", 6, kRanking, "ranktitle7", ""),
    list(11, "ランキング情報/並べ替えキー", "rankselect_Combo", kRanking, "ranksortkey", "キー番号", kRankKeyItems, 1),
    // Showing: the sort direction, then the spread columns pair by pair.
    option(11, "ランキング情報/並べ替えキー", "ranksearch_Option", kRanking, "ranksortarray", kSortDirections)
        .with(Rule::FirstButton)
        .only(Walk::Show),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya1_txt", 0, kDisplay, "marginkoumoku1", "").only(Walk::Show),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya2_txt", 0, kDisplay, "marginanalysis1", "").only(Walk::Show),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya1_txt", 1, kDisplay, "marginkoumoku2", "").only(Walk::Show),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya2_txt", 1, kDisplay, "marginanalysis2", "").only(Walk::Show),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya1_txt", 2, kDisplay, "marginkoumoku3", "").only(Walk::Show),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya2_txt", 2, kDisplay, "marginanalysis3", "").only(Walk::Show),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya1_txt", 3, kDisplay, "marginkoumoku4", "").only(Walk::Show),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya2_txt", 3, kDisplay, "marginanalysis4", "").only(Walk::Show),
    // Read-back: the spread captions, then formulas, then the ranking window's sort key and direction.
    text(9, "さや株価データ情報/さや株価データ", "kabusaya1_txt", 0, kDisplay, "marginkoumoku1", "").only(Walk::Read),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya1_txt", 1, kDisplay, "marginkoumoku2", "").only(Walk::Read),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya1_txt", 2, kDisplay, "marginkoumoku3", "").only(Walk::Read),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya1_txt", 3, kDisplay, "marginkoumoku4", "").only(Walk::Read),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya2_txt", 0, kDisplay, "marginanalysis1", "").only(Walk::Read),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya2_txt", 1, kDisplay, "marginanalysis2", "").only(Walk::Read),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya2_txt", 2, kDisplay, "marginanalysis3", "").only(Walk::Read),
    text(9, "さや株価データ情報/さや株価データ", "kabusaya2_txt", 3, kDisplay, "marginanalysis4", "").only(Walk::Read),
    derived(kRanking, "", Rule::SortKey),
    option(11, "ランキング情報/並べ替えキー", "ranksearch_Option", kRanking, "ranksortarray", kSortDirections)
        .with(Rule::FirstButton)
        .only(Walk::Read),
    derived(kRanking, "", Rule::SortDirection),
};

// The column headings of the formula rows: captions, then formulas.
constexpr ColumnHead kColumnHeads[] {
    { 8, "株価データ情報/日足データ", "kabudata1_txt", "表示項目" },
    { 8, "株価データ情報/日足データ", "kabudata2_txt", "データ選択項目" },
    { 8, "株価データ情報/週足データ", "kabudata1_txt", "表示項目" },
    { 8, "株価データ情報/週足データ", "kabudata2_txt", "データ選択項目" },
    { 8, "株価データ情報/月足データ", "kabudata1_txt", "表示項目" },
    { 8, "株価データ情報/月足データ", "kabudata2_txt", "データ選択項目" },
    { 9, "さや株価データ情報/さや株価データ", "kabusaya1_txt", "表示項目" },
    { 9, "さや株価データ情報/さや株価データ", "kabusaya2_txt", "データ選択項目" },
    { 10, "オリジナルチャート", "originaldata1_txt", "表示項目" },
    { 10, "オリジナルチャート", "originaldata2_txt", "オリジナルチャート計算式" },
    { 10, "オリジナルチャート２", "originaldata1_txt", "表示項目" },
    { 10, "オリジナルチャート２", "originaldata2_txt", "オリジナルチャート計算式" },
    { 10, "オリジナルチャート３", "originaldata1_txt", "表示項目" },
    { 10, "オリジナルチャート３", "originaldata2_txt", "オリジナルチャート計算式" },
    { 11, "ランキング情報", "rankdata1_txt", "表示項目" },
    { 11, "ランキング情報", "rankdata2_txt", "タイトル／ランキング選択項目" },
    { 12, "複合チャート", "complexdata1_txt", "表示項目" },
    { 12, "複合チャート", "complexdata2_txt", "複合チャート計算式" },
    { 13, "週足複合チャート", "complex2data1_txt", "表示項目" },
    { 13, "週足複合チャート", "complex2data2_txt", "週足複合チャート計算式" },
    { 14, "月足複合チャート", "complex3data1_txt", "表示項目" },
    { 14, "月足複合チャート", "complex3data2_txt", "月足複合チャート計算式" },
};

// The ranking items are numbered as the sort key's list numbers them.
constexpr RowNumbers kRowNumbers[] { { 11, "ランキング情報", "rankingno_Label", kRankKeyItems } };

// Table keys may carry trailing blanks, and stripping them lets "moveday  " match the row key
// "moveday". Only blanks at the end are removed.
std::string_view keyname(std::string_view key)
{
    while (!key.empty() && key.back() == ' ')
        key.remove_suffix(1);
    return key;
}

// Calls f(table) with the key table of a section.
template <class F> decltype(auto) withtable(Section section, F&& f)
{
    // Every branch returns f's result, so f must give the same type for every table;
    // decltype(auto) takes one type from all the returns.
    switch (section) {
    // Each case hands f a different table type, so every caller passes a generic lambda.
    case Section::Bus:
        return f(config::bustable());
    case Section::MenuColor:
        return f(config::menucolortable());
    case Section::ChartCommonColor:
        return f(config::chartcolortable());
    case Section::ChartAction:
        return f(config::chartactiontable());
    case Section::ChartDisplay:
        return f(config::chartdisplaytable());
    case Section::Download:
        return f(config::downloadtable());
    case Section::StockRanking:
        // StockRanking breaks out to the return below, which also takes any value outside the
        // listed sections.
        break;
    }
    return f(config::rankingtable());
}

// The row of a binding's key in its table, or nullptr.
template <class S> const config::Row<S>* findrow(const config::Table<S>& table, std::string_view key)
{
    // A straight scan; the first row whose trimmed key is equal wins.
    for (const auto& r : table.rows)
        if (keyname(r.key) == key)
            return &r;
    return nullptr;
}

// The member a row's key names in `s` (const when `s` is), or nullptr when the key is no member of type T.
template <class T, class Set> auto membersetting(Set& s, const Binding& b)
{
    using Out = std::conditional_t<std::is_const_v<Set>, const T, T>;
    // The SortKey and SortDirection rows carry no key: they get nullptr here, without a table
    // lookup.
    if (b.key.empty())
        return static_cast<Out*>(nullptr);
    // The lambda returns Out* for every table, which gives withtable its one return type.
    return withtable(b.section, [&](const auto& table) -> Out* {
        const auto* r = findrow(table, b.key);
        // A key that its section's table does not hold throws, because the binding table and the
        // key tables disagree.
        if (!r)
            throw std::logic_error("settings dialog: no key " + std::string(b.key));
        using S = std::remove_cvref_t<decltype(s.*table.part)>;
        // A row's member is a variant of member pointers of several types. Only a T S::* is taken,
        // so an int key asked for as a string gives nullptr rather than a reference of the wrong
        // type.
        if (const auto* m = std::get_if<T S::*>(&r->member))
            return &((s.*table.part).*(*m));
        return nullptr;
    });
}

// The setting a row reads or writes; a row whose key has another type is a table fault.
template <class T, class Set> auto& boundsetting(Set& s, const Binding& b)
{
    // textsetting and numbersetting hand back nullptr, but the walks go through here and throw
    // instead, on a key of another type or an empty key.
    auto* p = membersetting<T>(s, b);
    if (!p)
        throw std::logic_error("settings dialog: key of another type " + std::string(b.key));
    return *p;
}

template <class Map> const typename Map::mapped_type* controlof(const Map& map, const ControlId& id)
{
    // Finds the control in one of the maps of IniControls. nullptr tells read-back to keep the
    // setting.
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

// (move_number + 1) x veawday / 2 to the nearest integer, a half to the even neighbour.
int movestep(int move_number, int veawday)
{
    // The product is taken in long long, so a large veawday cannot overflow int before halving.
    const long long twice = static_cast<long long>(move_number + 1) * veawday;
    long long half = twice / 2;
    // twice / 2 truncates toward zero, so an odd product lies on a half. The step away from zero
    // is taken only when the truncated half is odd. Examples: 75 gives 37, which is odd, so 38; 73
    // gives 36, which is even, so 36; -75 gives -37, then -38.
    if (twice % 2 != 0 && half % 2 != 0)
        half += twice > 0 ? 1 : -1;
    return static_cast<int>(half);
}

} // namespace

std::string controlname(const ControlId& id)
{
    // Example: dayidou_text with index 1 gives "dayidou_text(1)"; a single control with index -1
    // gives just its name.
    std::string name(id.name);
    // Only array elements, with index 0 or more, get the index in parentheses.
    if (id.index >= 0)
        name += "(" + std::to_string(id.index) + ")";
    return name;
}

// The whole table in walk order; shown() and readback() pick each walk's rows out of it.
std::span<const Binding> inibindings() { return kBindings; }

std::string_view tabcaption(int tab)
{
    // A tab outside 0 to kIniTabs - 1, such as -1, has no caption.
    if (tab < 0 || tab >= kIniTabs)
        return {};
    return kTabCaptions[static_cast<std::size_t>(tab)];
}

// The column heads of the formula rows: caption boxes, then formula boxes, per tab and frame.
std::span<const ColumnHead> columnheads() { return kColumnHeads; }

// The ranking rows are labelled with the sort key list's own items, so the label of ranking row i
// is the item whose choice stores sort key i + 1.
std::span<const RowNumbers> rownumbers() { return kRowNumbers; }

KeyInfo keyinfo(const Binding& b)
{
    // The key's kind and bounds come from its section's table. A key the table does not hold
    // throws, as in membersetting.
    return withtable(b.section, [&](const auto& table) {
        const auto* r = findrow(table, b.key);
        if (!r)
            throw std::logic_error("settings dialog: no key " + std::string(b.key));
        return KeyInfo { r->kind, r->min, r->max };
    });
}

// These four give nullptr for an empty key or a key of another type, and throw for a key missing
// from its table.
std::string* textsetting(config::Settings& s, const Binding& b) { return membersetting<std::string>(s, b); }

int* numbersetting(config::Settings& s, const Binding& b) { return membersetting<int>(s, b); }

const std::string* textsetting(const config::Settings& s, const Binding& b) { return membersetting<std::string>(s, b); }

const int* numbersetting(const config::Settings& s, const Binding& b) { return membersetting<int>(s, b); }

// Writes every shown row's setting into the control maps, in table order. A number row and a
// colour row may share a control id, but they go to different maps, text and backcolor.
void showinisetting(const config::Settings& settings, IniControls& controls)
{
    // A const view of the settings, so boundsetting hands back const references and this walk
    // cannot write them.
    const config::Settings& s = settings;
    for (const Binding& b : inibindings()) {
        // Rows limited to read-back, such as the second listing of the spread columns, are left
        // out.
        if (!shown(b))
            continue;
        const ControlId& id = b.control;
        switch (b.bind) {
        case Bind::Text:
            controls.text[id] = boundsetting<std::string>(s, b);
            break;
        case Bind::Number:
        case Bind::ByteNumber:
            // Numbers are shown in plain decimal, "-3" for -3, so the field checks and read-back
            // parse what is shown.
            controls.text[id] = std::to_string(boundsetting<int>(s, b));
            break;
        case Bind::Check:
            // The check box's value is the stored int as it stands.
            controls.value[id] = boundsetting<int>(s, b);
            break;
        case Bind::Colour:
            controls.backcolor[id] = static_cast<std::int32_t>(boundsetting<int>(s, b));
            break;
        case Bind::List: {
            // Taken in long long, so subtracting the offset cannot overflow. Example: a stored 20
            // with offset 15 gives position 5.
            const long long position = static_cast<long long>(boundsetting<int>(s, b)) - b.offset;
            // Positions at or past items.size() also show nothing chosen.
            const bool listed = position >= 0 && position < static_cast<long long>(b.items.size());
            // -1 means nothing chosen; read-back and the change check both keep the setting for
            // it.
            controls.listindex[id] = listed ? static_cast<int>(position) : -1;
            break;
        }
        case Bind::Option: {
            const int value = boundsetting<int>(s, b);
            std::optional<int> chosen;
            // The stored value chooses the button whose index equals it, and a value no button
            // carries leaves nothing chosen. FirstButton rows compare the stored 0 or 1 directly
            // with the indexes, which for the sort directions are 0 and 1.
            for (const OptionButton& button : b.buttons)
                if (button.index == value)
                    chosen = value;
            // The group gets an entry even when nothing is chosen, and that entry holds an empty
            // optional.
            controls.option[id] = chosen;
            break;
        }
        case Bind::Caption:
            // A caption row writes a label's text, not a box's.
            controls.caption[id] = boundsetting<std::string>(s, b);
            break;
        // Derived settings have no control to show.
        case Bind::Derived:
            break;
        }
    }
}

// Walks the read-back rows in table order and writes each present control's value into `s`; a
// control missing from the maps leaves its setting alone. Derived rows read what earlier rows of
// the same walk wrote, so veawday is set before moveday reads it.
void putinisetting(const IniControls& controls, config::Settings& s, const std::string& dialog_daily_random_dir)
{
    for (const Binding& b : inibindings()) {
        // Rows limited to showing, such as the first listing of the spread columns and the sort
        // direction's first row, are skipped.
        if (!readback(b))
            continue;
        const ControlId& id = b.control;
        switch (b.bind) {
        case Bind::Text:
            // Example: price folder A and intraday folder X at the opening, with the dialog
            // holding X. Typing B moves the intraday folder to B as well. A later 更新 with C moves
            // it to C, since it now equals the old price folder B. With a held folder Y, X matches
            // neither and is left alone.
            if (const std::string* t = controlof(controls.text, id)) {
                // Taken before the assignment below, because the folder rule compares the intraday
                // folder with the old setting.
                std::string& setting = boundsetting<std::string>(s, b);
                // The intraday folder follows unless it was moved on its own: it still is the folder of the
                // opening, or the price folder it followed at an earlier 更新 of this visit.
                if (b.rule == Rule::PriceFolder && *t != setting
                    && (s.bus.daily_random_dir == dialog_daily_random_dir || s.bus.daily_random_dir == setting))
                    s.bus.daily_random_dir = *t;
                setting = *t;
            }
            break;
        case Bind::Number:
        case Bind::ByteNumber:
            if (const std::string* t = controlof(controls.text, id)) {
                // The key table's bounds decide which whole numbers are written. A value outside
                // them, or a text that is no number, leaves the setting as it was.
                const KeyInfo key = keyinfo(b);
                // Rounding happens here, not in the field check: a range-checked "5.5" stays in
                // the box as typed and stores 6.
                const std::optional<std::int64_t> value = dialogwhole(*t);
                if (value && *value >= key.min && *value <= key.max)
                    boundsetting<int>(s, b) = static_cast<int>(*value);
            }
            break;
        case Bind::Check:
            // A check box's value is stored as it is, with no bounds.
            if (const int* v = controlof(controls.value, id))
                boundsetting<int>(s, b) = *v;
            break;
        case Bind::Colour:
            if (const std::int32_t* c = controlof(controls.backcolor, id))
                boundsetting<int>(s, b) = *c;
            break;
        case Bind::List:
            // Positions outside the items, -1 included, leave the setting. Position 3 stores 3 in
            // the gap list and 18 in the listed-stock list.
            if (const int* position = controlof(controls.listindex, id))
                if (*position >= 0 && *position < static_cast<int>(b.items.size()))
                    boundsetting<int>(s, b) = *position + b.offset;
            break;
        case Bind::Option:
            // A group with nothing chosen, or one missing from the map, keeps its setting.
            if (const std::optional<int>* chosen = controlof(controls.option, id); chosen && chosen->has_value()) {
                int& setting = boundsetting<int>(s, b);
                if (b.rule == Rule::FirstButton) {
                    // 0 for the first button, 1 for any other. The break leaves the switch at
                    // once, so the search below is not run.
                    setting = **chosen == b.buttons.front().index ? 0 : 1;
                    break;
                }
                // The chosen index is stored only when one of the row's buttons carries it;
                // otherwise the setting stays.
                for (const OptionButton& button : b.buttons)
                    if (button.index == **chosen) {
                        setting = button.index;
                        break;
                    }
            }
            break;
        case Bind::Caption:
            if (const std::string* c = controlof(controls.caption, id))
                boundsetting<std::string>(s, b) = *c;
            break;
        case Bind::Derived:
            // Derived rows compute from settings already written in this walk, not from controls.
            switch (b.rule) {
            case Rule::DisplayDays:
                // The display days follow the chosen button: index 0 gives 60 and index 4 gives
                // 300.
                s.chartaction.veawday = (s.chartaction.veaw_number + 1) * 60;
                break;
            case Rule::MoveStep:
                // Reads veawday as the row before has just set it in this walk. With 180 days,
                // index 0 gives 90 and index 1 gives 180.
                s.chartaction.moveday = movestep(s.chartaction.move_number, s.chartaction.veawday);
                break;
            case Rule::SortKey:
                // The ranking window's own sort key follows the dialog's, copied after the list
                // row has written ranksortkey.
                s.stockranking.rank_sort_key = s.stockranking.ranksortkey;
                break;
            case Rule::SortDirection:
                // Likewise the sort direction, copied after the read-only option row has written
                // ranksortarray.
                s.stockranking.rank_sort_array = s.stockranking.ranksortarray;
                break;
            // The rules of non-derived rows have nothing to compute here.
            case Rule::Plain:
            case Rule::PriceFolder:
            case Rule::FirstButton:
                break;
            }
            break;
        }
    }
}

} // namespace settings
