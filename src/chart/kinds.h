// Chart 2's kind codes, as chart_kind, the registry's Chart2Default and the menus store them, and the sets of
// kinds that the routines branch on.
#pragma once

namespace chart {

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

// The second-stock kinds 910 … 940: the window caption names both stocks, a first display loads the
// remembered second stock, and the chart-kind menu item pairs with mnu_secondchart item 1 … 4.
constexpr bool twostockkind(int kind)
{
    return kind == kind_seconddaily || kind == kind_spread || kind == kind_ratio || kind == kind_spreaddata;
}

// The item of mnu_secondchart (1 … 4) that goes with a second-stock kind; 0 for any other kind.
constexpr int secondchartitem(int kind) { return twostockkind(kind) ? kind / 10 - 90 : 0; }

// The charts drawn from the second stock's daily bars (910 … 930, not the spread table): a daily page back is
// refused also when the second stock has no data where the step lands.
constexpr bool secondbarskind(int kind)
{
    return kind == kind_seconddaily || kind == kind_spread || kind == kind_ratio;
}

// The kinds for which the start-up loads the remembered second stock: the second-stock kinds and the
// rate-of-change correlation (180), which the start-up counts among the kinds that show a second stock.
constexpr bool startupsecondkind(int kind) { return kind == kind_correlation || twostockkind(kind); }

// The period panes and the price table: their check marks live in their own sub-menus.
constexpr bool periodkind(int kind) { return kind == kind_pricedata || kind == kind_weekly || kind == kind_monthly; }

// Kinds that the chart-kind menu (mnu_chart) has an item for.
constexpr bool menukind(int kind)
{
    return (kind >= kind_pricedata && kind <= kind_correlation && kind % 10 == 0) || kind == kind_original1
        || kind == kind_original2 || kind == kind_original3 || kind == kind_complex || kind == kind_intraday
        || twostockkind(kind);
}

} // namespace chart
