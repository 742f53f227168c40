// chart::PointerState: what carries a pointer gesture on the chart window's panes from the press to the release.
#pragma once

#include <array>
#include <vector>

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

// What a gesture changed on one pane: the exclusive-or pen it took, with the draw mode the pane had before, and
// the x (pane units) and colour of each dash-dot move line that now stands on the pane.
struct PaneRecord {
    bool xor_pen = false;
    platform::DrawMode saved_draw_mode = platform::DrawMode::Copy;
    struct Line {
        double x = 0;
        platform::Color color = 0;
    };
    std::vector<Line> lines;
};

// What a gesture did to a status panel, which its end undoes.
enum class PanelChange { none, hidden, shown };

// What a press changed beyond the lines its mode's own fields record, so that the release (or a redraw of either
// pane it holds) puts exactly that back, whichever button comes up.
struct PressRecord {
    int pane = 0; // the pane pressed: 1 chart 1, 2 chart 2; 0 when no gesture holds a pane
    std::array<PaneRecord, 3> panes {}; // [1] chart 1, [2] chart 2
    std::array<PanelChange, kStatusPanels + 1> panels {}; // [1 … 10]
    bool bar_readout = false; // the readout is chart 2's plain daily-bar readout (Alt with the right button)

    // The gesture has a hold on pane p (1 or 2): it was pressed there, or it drew or switched the pen there.
    bool holds(int p) const
    {
        if (p < 1 || p > 2)
            return false;
        const PaneRecord& r = panes[static_cast<std::size_t>(p)];
        return pane == p || r.xor_pen || !r.lines.empty();
    }
};

// The chart window's pointer state. Slots count 1 … the bars per screen from the pane's left edge; -999
// (store::kNoValue) marks a slot, a position or a price that does not exist. Arrays are used from entry 1.
struct PointerState {
    // At most one flag is set by a press; every release clears all five.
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

    // Chart 2 shows the Ichimoku chart moved ahead until the release of the press that moved it.
    bool lookahead = false;

    PressRecord press;

    bool anymode() const
    {
        return date_cursor_mode || readout_mode || fibo_time_mode || fibo_price_mode || trend_drag_mode;
    }
    // A gesture holds a pane: a mode, or chart 2's look-ahead.
    bool holding() const { return anymode() || lookahead; }
    void clearmodes()
    {
        date_cursor_mode = readout_mode = fibo_time_mode = fibo_price_mode = trend_drag_mode = false;
        lookahead = false;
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
