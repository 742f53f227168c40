// Chart 2's kind codes, as the registry's Chart2Default, chart_kind and the chart-kind menu's Index store them, and
// one row per kind naming its menu item, its command and the settings dialog's button for it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "config/command_codes.h"

namespace config {

inline constexpr int kind_pricedata = 10; // the daily, weekly or monthly price table (by Chart2DataDefault)
inline constexpr int kind_weekly = 20;
inline constexpr int kind_monthly = 30;
inline constexpr int kind_volume = 40; // the registry's default kind
inline constexpr int kind_rci = 50;
inline constexpr int kind_kairi = 60;
inline constexpr int kind_rsi = 70;
inline constexpr int kind_stochastics = 80;
inline constexpr int kind_vr = 90;
inline constexpr int kind_kagi = 100;
inline constexpr int kind_ichimoku = 110;
inline constexpr int kind_dowkairi = 120; // compares with "^DJI", read as a reference series
inline constexpr int kind_equivolume = 130;
inline constexpr int kind_reversewatch = 140;
inline constexpr int kind_bollinger = 150;
inline constexpr int kind_parabolic = 160;
inline constexpr int kind_pointandfigure = 170;
inline constexpr int kind_correlation = 180;
inline constexpr int kind_original1 = 810;
inline constexpr int kind_original2 = 820;
inline constexpr int kind_original3 = 830;
inline constexpr int kind_complex = 840;
inline constexpr int kind_intraday = 860;
inline constexpr int kind_seconddaily = 910;
inline constexpr int kind_spread = 920;
inline constexpr int kind_ratio = 930;
inline constexpr int kind_spreaddata = 940;

// A kind as the menus, the key table and the settings dialog offer it.
struct ChartKindRow {
    int kind;
    std::string_view menu; // the chart-kind menu item's caption (mnu_chart, Index = kind)
    int command; // cmd_none: no key runs it (the period kinds open sub-menus of their own)
    std::string_view command_caption; // the key-assignment window's command list
    std::string_view default_key; // the key a fresh key table binds to the command; "" for none
    std::string_view dialog; // the caption of the settings dialog's chart2_defalt button; "" for none
};

// Every kind, in the order of the chart-kind menu, which the command list and the dialog's buttons follow.
// The dialog's captions are the dialog's own (ダウ平均 where the menu says ダウ指数); kind 120 compares with the Dow
// index, so its command caption says ダウ as well.
inline constexpr std::array<ChartKindRow, 27> kChartKinds { {
    { kind_pricedata, "株価データ(&D)", cmd_none, {}, {}, "株価データ" },
    { kind_weekly, "週足チャート(&W)", cmd_none, {}, {}, "週足チャート" },
    { kind_monthly, "月足チャート(&M)", cmd_none, {}, {}, "月足チャート" },
    { kind_volume, "出来高チャート(&N)", cmd_volumechart, "出来高チャート表示", "Ctrl+N", "出来高チャート" },
    { kind_rci, "ＲＣＩチャート(&C)", cmd_rcichart, "ＲＣＩチャート表示", "Ctrl+C", "ＲＣＩチャート" },
    { kind_kairi, "移動平均乖離チャート(&E)", cmd_kairichart, "移動平均乖離チャート表示", "Ctrl+E",
        "移動平均乖離チャート" },
    { kind_rsi, "ＲＳＩチャート(&R)", cmd_rsichart, "ＲＳＩチャート表示", "Ctrl+R", "ＲＳＩチャート" },
    { kind_stochastics, "ストキャスティクス(&S)", cmd_stochasticschart, "ストキャスティクスチャート表示", "Ctrl+S",
        "ストキャスティクス" },
    { kind_vr, "ボリュームレシオ(&V)", cmd_vrchart, "ボリュームレシオチャート表示", "Ctrl+V", "ボリュームレシオ" },
    { kind_kagi, "かぎ足チャート(&K)", cmd_kagichart, "かぎ足チャート表示", "Ctrl+K", "かぎ足チャート" },
    { kind_ichimoku, "一目均衡表チャート(&I)", cmd_ichimokuchart, "一目均衡表チャート表示", "Ctrl+I",
        "一目均衡表チャート" },
    { kind_dowkairi, "ダウ指数乖離チャート(&J)", cmd_dowkairichart, "ダウ移動平均乖離チャート表示", "Ctrl+J",
        "ダウ平均乖離チャート" },
    { kind_equivolume, "出来高対応チャート(&A)", cmd_equivolumechart, "出来高対応チャート表示", "Ctrl+A",
        "出来高対応チャート" },
    { kind_reversewatch, "逆ウォッチチャート(&G)", cmd_reversewatchchart, "逆ウオッチチャート表示", "Ctrl+G",
        "逆ウォッチチャート" },
    { kind_bollinger, "ボリンジャーバンド(&B)", cmd_bollingerchart, "ボリンジャーバンドチャート表示", "Ctrl+B",
        "ボリンジャーバンド" },
    { kind_parabolic, "パラボリック(&P)", cmd_parabolicchart, "パラボリックチャート表示", "Ctrl+P", {} },
    { kind_pointandfigure, "ポイント＆フィギュア(&F)", cmd_pointandfigurechart, "ポイント＆フィギュア表示", "Ctrl+F",
        {} },
    { kind_correlation, "変化率相関チャート(&X)", cmd_correlationchart, "変化率相関チャート表示", "Ctrl+X", {} },
    { kind_original1, "オリジナルチャート(&O)", cmd_original1chart, "オリジナルチャート表示", "Ctrl+O",
        "オリジナルチャート" },
    { kind_original2, "オリジナルチャート２(&Q)", cmd_original2chart, "オリジナルチャート２表示", "Ctrl+Q", {} },
    { kind_original3, "オリジナルチャート３(&T)", cmd_original3chart, "オリジナルチャート３表示", "Ctrl+T", {} },
    { kind_complex, "複合チャート(&U)", cmd_complexchart, "複合チャート表示", "Ctrl+U", {} },
    { kind_intraday, "日中足チャート(&Y)", cmd_intradaychart, "日中足チャート表示", "Ctrl+Y", {} },
    { kind_seconddaily, "第二銘柄日足チャート(&1)... ", cmd_seconddailychart, "第二銘柄日足チャート表示", {}, {} },
    { kind_spread, "第二銘柄さやチャート(&2)... ", cmd_secondspreadchart, "第二銘柄さやチャート表示", {}, {} },
    { kind_ratio, "第二銘柄比率チャート(&3)... ", cmd_secondratiochart, "第二銘柄比率チャート表示", {}, {} },
    { kind_spreaddata, "第二銘柄さやデータ(&4)... ", cmd_secondspreaddata, "第二銘柄さやデータ表示", {}, {} },
} };

// Whether a code is a kind of the table.
constexpr bool ischartkind(int kind)
{
    for (const ChartKindRow& r : kChartKinds)
        if (r.kind == kind)
            return true;
    return false;
}

// The row of a kind; nullptr for a code that is no kind.
constexpr const ChartKindRow* chartkindrow(int kind)
{
    for (const ChartKindRow& r : kChartKinds)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

// How many kinds a key can run, and how many the settings dialog offers.
constexpr std::size_t kKindCommandCount = [] {
    std::size_t n = 0;
    for (const ChartKindRow& r : kChartKinds)
        n += r.command != cmd_none ? 1 : 0;
    return n;
}();
constexpr std::size_t kKindButtonCount = [] {
    std::size_t n = 0;
    for (const ChartKindRow& r : kChartKinds)
        n += r.dialog.empty() ? 0 : 1;
    return n;
}();

} // namespace config
