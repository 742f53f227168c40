// Chart 2's kind codes, as the registry's Chart2Default, chart_kind and the chart-kind menu's Index store them.
#pragma once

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

} // namespace config
