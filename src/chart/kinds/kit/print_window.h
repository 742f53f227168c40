// The daily bars that a printed chart 2 shows, placed as chart 1's print places them, with the values of its
// lines at those bars, the dotted month lines and the date range that every printed daily chart 2 prints.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "chart/kinds/kit/axis_labels.h"
#include "indicators/series.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/bar.h"
#include "store/database.h"

namespace chart {

// Slot j (1 = leftmost … shown) holds a copy of daily bar position − shown + j. The window lies inside the
// series, so that chart 1 and chart 2 show the same bars on the page; only a series without bars leaves its slots
// empty (bars without data). `shown` is the fitted bar count (fittedbars); at least 1 slot is kept, so that no
// slot width divides by 0.
class PrintWindow {
public:
    // The slots hold the bars of `series`: the chart stock's daily bars, or the second stock's on the same days.
    PrintWindow(
        const store::Database& db, int position, int shown, indicators::Series series = indicators::Series::daily);

    int shown() const { return shown_; }
    int position() const { return position_; }
    const store::Bar& bar(int j) const { return bars_[static_cast<std::size_t>(j)]; }
    // The indicator offset (bar index − daily_count) of slot j.
    int offset(int j) const { return position_ - shown_ + j - daily_count_; }

    // An indicator's values at the slots (element 0 unused), −999 where it has none: its whole-series path over
    // the window, or, where the path refuses (a period below its minimum), the member bar by bar with −999 where
    // that throws.
    using SeriesPath = std::function<void(int first, int last, std::span<platform::Currency> out)>;
    using Member = std::function<platform::Currency(int k)>;
    std::vector<platform::Currency> values(const SeriesPath& path, const Member& member) const;

private:
    int daily_count_ = 0;
    int position_ = 0;
    int shown_ = 1;
    std::vector<store::Bar> bars_;
};

// Where a printed pane stands on the page, in its own coordinate system: the pane from (0, 0) to (width,
// height), the text unit L, and the colours of its frame and texts after the colour rule.
struct PrintPaneBox {
    double width = 0;
    double height = 0;
    double unit = 0;
    platform::Color line_color = 0;
    platform::Color text_color = 0;
};

// A dotted guide line across the pane at height y (the caller sets the dotted style around its guides; none
// when `line` is false, for labels alone), with `label` at the page's left edge, centred on the line, where it clears
// the bottom line by 1.5 text units and the top by one (tested on the text position read back).
void printguide(
    platform::Canvas& printer, const PrintPaneBox& box, double y, const std::string& label, bool line = true);
// A range label at the page's left edge, its top at y.
void printrangelabel(platform::Canvas& printer, const PrintPaneBox& box, double y, const std::string& label);
// The pane's bottom and left axes, solid; it has no top or right border.
void printaxes(platform::Canvas& printer, const PrintPaneBox& box);

// The dotted month line on the right-hand end of slot j, which must not be the last, when the next slot starts
// another month (year and month compared), with the next bar's "yymm" below the pane where it clears the right
// edge by three text units and clears the last label of `labels`. `bar_width` is the slot width w.
void printmonthline(platform::Canvas& printer, const PrintPaneBox& box, const PrintWindow& window,
    platform::Currency bar_width, int j, DateAxisLabels& labels);

// The date range "yy/mm/dd-yy/mm/dd" on the title's line at y, 13 text units left of the right edge, from slot j
// to the last slot.
void printdaterange(
    platform::Canvas& printer, const PrintPaneBox& box, const PrintWindow& window, int j, double title_y);

} // namespace chart
