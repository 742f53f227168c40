// chart::PointerState: what carries a pointer gesture on the chart window's panes from the press to the release.
#pragma once

#include <array>

#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/bar.h"

namespace chart {

inline constexpr int kFiboLines = 15; // entries 1 … 15 of the Fibonacci tables
inline constexpr int kStatusPanels = 10; // panels 1 … 10 of the main window's status bar

// The first 15 Fibonacci numbers from 1, 2: entry 15 is 987. Entry 0 is unused.
constexpr std::array<int, kFiboLines + 1> fibonaccinumbers()
{
    std::array<int, kFiboLines + 1> f {};
    f[1] = 1;
    f[2] = 2;
    for (std::size_t n = 3; n < f.size(); ++n)
        f[n] = f[n - 1] + f[n - 2];
    return f;
}

// What a press changed on its pane beyond the lines its fields record, so that the release (or a redraw of
// the pane) puts exactly that back, whichever button comes up.
struct PressRecord {
    int pane = 0; // 1 chart 1, 2 chart 2; 0 when no gesture holds a pane
    bool xor_pen = false; // the press switched the pane to the exclusive-or pen
    platform::DrawMode saved_draw_mode = platform::DrawMode::Copy;
    double x = 0; // the pane x of the cursor line now drawn (pane units)
    std::array<bool, kStatusPanels + 1> hidden_panels {}; // [1 … 10]: panels the readout hid
};

// The chart window's pointer state. Slots count 1 … the bars per screen from the pane's left edge; -999
// (store::kNoValue) marks a slot, a position or a price that does not exist. Arrays are used from entry 1.
struct PointerState {
    // At most one flag is set by a press; the chart-1 release clears all five.
    bool date_cursor_mode = false;
    bool readout_mode = false;
    bool fibo_time_mode = false;
    bool fibo_price_mode = false;
    bool trend_drag_mode = false;

    int cursor_slot = 0; // where the cursor line stands
    platform::DrawMode saved_drawmode = platform::DrawMode::Copy; // chart 1's before the exclusive-or pen
    platform::DrawMode saved_drawmode2 = platform::DrawMode::Copy; // chart 2's
    platform::Currency fibo_price_y; // the pointer's level line of the Fibonacci price lines, pane units
    bool fibo_price_y_drawn = false; // whether that line stands on the pane (the pointer lay inside the scale)

    std::array<int, kFiboLines + 1> fibo_numbers = fibonaccinumbers();
    std::array<int, kFiboLines + 1> fibo_time_slots = filled(store::kNoValue);
    std::array<int, kFiboLines + 1> fibo_time_drawn = filled(store::kNoValue);
    std::array<platform::Currency, kFiboLines + 1> fibo_price_ys {};
    std::array<platform::Currency, kFiboLines + 1> fibo_price_drawn {};

    // The trend line being drawn: entry 1 the start point, entry 2 the end point (x and y -999 while none).
    std::array<double, 3> trend_drag_dates {};
    std::array<platform::Currency, 3> trend_drag_prices {};
    std::array<int, 3> trend_drag_x {};
    std::array<int, 3> trend_drag_y {};

    // The equivolume chart's cursor, in pane units: the left edge of the bar last found, measured from the end of
    // the gap that the empty slots take, and that gap, exactly as the chart drew them; the line_ pair is where
    // the cursor line now drawn stands.
    platform::Currency equivolume_bar_left;
    platform::Currency equivolume_gap_width;
    platform::Currency equivolume_line_left;
    platform::Currency equivolume_line_gap;

    PressRecord press;

    bool anymode() const
    {
        return date_cursor_mode || readout_mode || fibo_time_mode || fibo_price_mode || trend_drag_mode;
    }
    void clearmodes()
    {
        date_cursor_mode = readout_mode = fibo_time_mode = fibo_price_mode = trend_drag_mode = false;
        press = PressRecord {};
    }

private:
    static constexpr std::array<int, kFiboLines + 1> filled(int v)
    {
        std::array<int, kFiboLines + 1> a {};
        a.fill(v);
        return a;
    }
};

} // namespace chart
