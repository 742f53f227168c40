// The indicator lines of chart 2's price charts, as the screen panes and their printed twins both compute them:
// each line's whole-series path and its member, the Bollinger lines' table and the SAR's phase rule.
#pragma once

#include <array>
#include <functional>
#include <span>

#include "chart/window_state.h"
#include "config/settings.h"
#include "indicators/sar.h"
#include "indicators/state.h"
#include "platform/currency.h"
#include "store/bar.h"
#include "store/database.h"

namespace chart {

// A line's values: path(first, last, out) fills bars first … last at once; member(k) gives the value at the
// bar offset k (bar index − daily_count) and is the fallback where the path refuses.
struct LineSource {
    std::function<void(int first, int last, std::span<platform::Currency> out)> path;
    std::function<platform::Currency(int k)> member;
};

// The five Ichimoku lines. `scratch` takes the members' side outputs (the extremes' dates and volumes), which
// are not the chart's to keep; it must outlive the sources.
struct IchimokuSources {
    LineSource base;
    LineSource conversion;
    LineSource span1;
    LineSource span2;
    LineSource lagging;
};
IchimokuSources ichimokusources(
    const store::Database& db, const config::Settings::ChartDisplay& d, indicators::State& scratch);

// One Bollinger line: its switch and colour in the settings, its multiple of the standard deviation (0 for the
// moving average itself) and its legend value.
struct BollingerRow {
    using Display = config::Settings::ChartDisplay;
    int Display::*check;
    int Display::*color;
    int multiple;
    platform::Currency WindowState::*legend;
};
// In the order the lines are computed and drawn; a pair shares its switch and its colour.
inline constexpr std::array<BollingerRow, 7> kBollingerRows { {
    { &BollingerRow::Display::bollinger_check, &BollingerRow::Display::bollinger_color, 0,
        &WindowState::bollinger_ma_value },
    { &BollingerRow::Display::bollinger_check1, &BollingerRow::Display::bollingerhensa1_color, 1,
        &WindowState::bollinger_plus1_value },
    { &BollingerRow::Display::bollinger_check2, &BollingerRow::Display::bollingerhensa2_color, 2,
        &WindowState::bollinger_plus2_value },
    { &BollingerRow::Display::bollinger_check3, &BollingerRow::Display::bollingerhensa3_color, 3,
        &WindowState::bollinger_plus3_value },
    { &BollingerRow::Display::bollinger_check1, &BollingerRow::Display::bollingerhensa1_color, -1,
        &WindowState::bollinger_minus1_value },
    { &BollingerRow::Display::bollinger_check2, &BollingerRow::Display::bollingerhensa2_color, -2,
        &WindowState::bollinger_minus2_value },
    { &BollingerRow::Display::bollinger_check3, &BollingerRow::Display::bollingerhensa3_color, -3,
        &WindowState::bollinger_minus3_value },
} };
inline constexpr std::size_t kBollingerAverage = 0;
// The rows of the band at +m and at −m, m = 1 … 3.
constexpr std::size_t bollingerupper(int m) { return static_cast<std::size_t>(m); }
constexpr std::size_t bollingerlower(int m) { return static_cast<std::size_t>(3 + m); }
// The line of a row over `period` bars.
LineSource bollingersource(const store::Database& db, int period, int multiple);
// The rows that fit the range: the outermost pair switched on, else the average alone when it is on; none
// (false) when every line is off.
bool bollingerrangerows(const config::Settings::ChartDisplay& d, std::size_t& upper, std::size_t& lower);

// The SAR of the daily bars. `scratch` takes the member's side outputs and must outlive the source.
LineSource sarsource(const store::Database& db, const indicators::SarSettings& settings, indicators::State& scratch);

// The phase of a SAR segment between two neighbouring bars: sell when the SAR lies above both highs, buy when
// below both lows; none at a reversal, inside a bar's range, or where either end has no SAR.
enum class SarPhase { none, buy, sell };
SarPhase sarphase(const store::Bar& left, platform::Currency a, const store::Bar& right, platform::Currency b);

} // namespace chart
