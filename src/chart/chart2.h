// Chart 2's renderers: one per view of the lower pane, with the kind code each draws and the series it fits.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace chart {

class ChartSurface;
struct Context;
struct WindowState;

// A renderer draws chart 2 with `position` as its newest shown bar (the weekly or monthly position for those
// panes, the kept intraday day for kind 860, the first row for the tables) and `shown` bars per screen: the
// fitted count of its own series (fittedbars). It never changes veawday.
using Chart2Renderer = void (*)(const Context& c, ChartSurface& surface, int position, int shown);

// The views of chart 2, named after their renderers.
enum class Chart2 {
    drawweeklychart,
    drawweeklycomplex,
    drawmonthlychart,
    drawmonthlycomplex,
    drawvolume,
    drawrci,
    drawkairi,
    drawrsi,
    drawstochastics,
    drawvr,
    drawkagi,
    drawichimoku,
    drawdowkairi,
    drawequivolume,
    drawreversewatch,
    drawbollinger,
    drawparabolic,
    drawpointandfigure,
    drawcorrelation,
    draworiginal1,
    draworiginal2,
    draworiginal3,
    drawcomplex,
    drawintraday,
    drawintradaydays, // the intraday chart over all kept days, still kind 860
    drawseconddaily,
    drawspread,
    drawratio,
    showdailydata,
    showweeklydata,
    showmonthlydata,
    showspreaddata,
};
inline constexpr std::size_t kChart2Count = static_cast<std::size_t>(Chart2::showspreaddata) + 1;

// The kind code that a view stores in chart_kind when it is drawn.
int chart2kind(Chart2 view);
// The view that draws a kind of the daily bars at daily_pos (40 … 180, 810 … 840, 910 … 930); nothing for the
// weekly, monthly, intraday and table kinds or a code that names no kind.
std::optional<Chart2> dailyview(int kind);

// The renderer of each view; an empty entry is a view whose renderer the program does not have yet.
struct Chart2Table {
    std::array<Chart2Renderer, kChart2Count> draw {};
    Chart2Renderer& operator[](Chart2 view) { return draw[static_cast<std::size_t>(view)]; }
    Chart2Renderer operator[](Chart2 view) const { return draw[static_cast<std::size_t>(view)]; }
};
// Every renderer that the program has.
Chart2Table chart2renderers();

// The renderer that draws a view in this chart window: its own entry when set, else the program's.
Chart2Renderer chart2renderer(const WindowState& window, Chart2 view);

// Chart 2 left empty: Picture2 cleared and shown, the table hidden.
void clearchart2(ChartSurface& surface);

// Draws chart 2 as `view` at `position`: chart_kind becomes the view's kind, the renderer gets the bars per
// screen fitted to its series. The view's legend values are −999 until its renderer stores them, so an empty
// frame shows no value of the stock before. A view without a renderer leaves Picture2 cleared and shown, the
// table hidden, and its legend values as they were.
void drawchart2(const Context& c, ChartSurface& surface, Chart2 view, int position);

} // namespace chart
