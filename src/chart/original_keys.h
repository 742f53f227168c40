// The settings keys of the three user-formula charts, listed once for the formula-line engine, the legend, the
// stored legend values and the menu captions.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "chart/window_state.h"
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

// Kinds 810, 820 and 830, in that order.
const std::array<OriginalKeys, 3>& originalkeys();
// The row of a kind; nullptr for a code that names no user-formula chart.
const OriginalKeys* originalkeysof(int kind);

} // namespace chart
