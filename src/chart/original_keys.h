// The settings keys of the three user-formula charts, listed once for the formula-line engine, the legend, the
// stored legend values and the menu captions.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "chart/window_state.h"
#include "config/chart_kinds.h"
#include "config/settings.h"

namespace chart {

// One line's keys in the chart display section and the window value its last drawing stores.
struct OriginalLineKeys {
    using Display = config::Settings::ChartDisplay;
    int Display::*check;
    std::string Display::*koumoku;
    std::string Display::*analysis;
    int Display::*color;
    platform::Currency WindowState::*value;
};

inline constexpr std::size_t kOriginalMaxLines = 3;

// One chart's keys: its kind, its lines (the first `count` of `lines`), its shared scale mode, its candles switch,
// its title and the caption shown while the title is "".
struct OriginalKeys {
    using Display = config::Settings::ChartDisplay;
    int kind;
    std::size_t count;
    std::array<OriginalLineKeys, kOriginalMaxLines> lines;
    int Display::*maxminid;
    int Display::*candles;
    std::string Display::*title;
    const char* default_title;
};

namespace originalrows {
using D = config::Settings::ChartDisplay;
using W = WindowState;

inline constexpr std::array<OriginalKeys, 3> kOriginalKeys { {
    { config::kind_original1, 2,
        { { { &D::original1_check, &D::original1_koumoku, &D::original1_analysis, &D::original1_color,
                &W::original1_value1 },
            { &D::original2_check, &D::original2_koumoku, &D::original2_analysis, &D::original2_color,
                &W::original1_value2 },
            {} } },
        &D::originalmaxminid, &D::original_daychart_check, &D::original_title, "【オリジナルチャート】" },
    { config::kind_original2, 2,
        { { { &D::original3_check, &D::original3_koumoku, &D::original3_analysis, &D::original3_color,
                &W::original2_value1 },
            { &D::original4_check, &D::original4_koumoku, &D::original4_analysis, &D::original4_color,
                &W::original2_value2 },
            {} } },
        &D::originalmaxminid2, &D::original_daychart_check2, &D::original_title2, "【オリジナルチャート２】" },
    { config::kind_original3, 3,
        { { { &D::original5_check, &D::original5_koumoku, &D::original5_analysis, &D::original5_color,
                &W::original3_value1 },
            { &D::original6_check, &D::original6_koumoku, &D::original6_analysis, &D::original6_color,
                &W::original3_value2 },
            { &D::original7_check, &D::original7_koumoku, &D::original7_analysis, &D::original7_color,
                &W::original3_value3 } } },
        &D::originalmaxminid3, &D::original_daychart_check3, &D::original_title3, "【オリジナルチャート３】" },
} };

} // namespace originalrows

// Kinds 810, 820 and 830, in that order.
using originalrows::kOriginalKeys;
// The row of a kind; nullptr for a code that names no user-formula chart.
const OriginalKeys* originalkeysof(int kind);

} // namespace chart
