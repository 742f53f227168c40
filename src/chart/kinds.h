// Chart 2's kind codes under the chart's names, and the sets of kinds that the routines branch on.
#pragma once

#include "config/chart_kinds.h"

namespace chart {

// The codes themselves live with the registry value that stores one; the chart names them as its own.
using config::kind_bollinger;
using config::kind_complex;
using config::kind_correlation;
using config::kind_dowkairi;
using config::kind_equivolume;
using config::kind_ichimoku;
using config::kind_intraday;
using config::kind_kagi;
using config::kind_kairi;
using config::kind_monthly;
using config::kind_original1;
using config::kind_original2;
using config::kind_original3;
using config::kind_parabolic;
using config::kind_pointandfigure;
using config::kind_pricedata;
using config::kind_ratio;
using config::kind_rci;
using config::kind_reversewatch;
using config::kind_rsi;
using config::kind_seconddaily;
using config::kind_spread;
using config::kind_spreaddata;
using config::kind_stochastics;
using config::kind_volume;
using config::kind_vr;
using config::kind_weekly;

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

// The weekly and monthly panes: they move by positions of their own, not by the daily one.
constexpr bool periodpanekind(int kind) { return kind == kind_weekly || kind == kind_monthly; }

// The price tables (the period table and the spread table): chart 2 shows a grid that VScroll1 moves.
constexpr bool tablekind(int kind) { return kind == kind_pricedata || kind == kind_spreaddata; }

// The kinds drawn against another stock's daily bars, the second stock's or the Dow reference series': a dated
// display puts the daily position on that stock's bar of the date when it lies later.
constexpr bool otherstockkind(int kind) { return twostockkind(kind) || kind == kind_dowkairi; }

// Kinds that the chart-kind menu (mnu_chart) has an item for: every kind of the kind table.
constexpr bool menukind(int kind) { return config::ischartkind(kind); }

} // namespace chart
