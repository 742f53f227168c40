// The printed price charts of chart 2 (Ichimoku, Bollinger bands, parabolic SAR): one frame of page geometry,
// title, value range, price grid, month axis, date range and closing labels, with the kind's lines and the
// candles printed slot by slot inside it. The equivolume chart prints its boxes in the same frame, and the Kagi and
// point-and-figure charts print in it without candles.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/context.h"
#include "chart/kinds/kit/print_candle.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/kinds/kit/print_window.h"
#include "chart/kinds/price_overlay.h"
#include "indicators/series.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/bar.h"

namespace chart {

// One printed price chart below chart 1. Slot j (1 = leftmost … shown) holds a copy of daily bar
// position − shown + j; the window lies inside the series as chart 1's print places it, so both charts show the
// same bars. Lives for one print and writes nothing that the screen reads.
class OverlayPrint {
public:
    // Sets chart 2's coordinate system and prints the title. `shown` is the fitted bar count (fittedbars); the
    // slots hold the bars of `series` (the chart stock's daily bars, or the second stock's on the same days).
    OverlayPrint(const Context& c, const PrintJob& job, int position, int shown, std::string_view title,
        indicators::Series series = indicators::Series::daily);

    const Context& context() const { return c_; }
    platform::Canvas& printer() const { return job_.printer; }
    const PrintJob& job() const { return job_; }
    int shown() const { return window_.shown(); }
    int position() const { return window_.position(); }
    const store::Bar& bar(int j) const { return window_.bar(j); }
    // The indicator offset (bar index − daily_count) of slot j.
    int offset(int j) const { return window_.offset(j); }
    int height() const { return heights_.height; }
    int gap() const { return job_.page.gap; }
    double width() const { return job_.page.width; }
    // The text unit L at the printer's current font size.
    double unit() const;
    platform::Currency barwidth() const { return bar_width_; }

    // An indicator's values at the slots (element 0 unused), −999 where it has none: its whole-series path over
    // the window, or, where the path refuses, the member bar by bar with −999 where that throws.
    using SeriesPath = PrintWindow::SeriesPath;
    using Member = PrintWindow::Member;
    std::vector<platform::Currency> values(const SeriesPath& path, const Member& member) const
    {
        return window_.values(path, member);
    }

    // The range of the shown bars (their highs and positive lows), to which the kind adds its values.
    PriceRange barrange() const;
    // Fixes the range (PriceRange::fitted) and prints the dotted price grid with its labels.
    void setrange(const PriceRange& range);
    // Takes the range as it is (a kind fits its own, which may lie below 0), without widening: a flat or empty one
    // plots nothing and prints no grid. Prints the price grid, its dotted lines with their labels, or with `lines`
    // false the labels alone.
    void setexactrange(const PaneRange& range, bool lines = true);
    const PrintHeights& heights() const { return heights_; }
    // The centre of slot j and its right-hand end, as the printer takes them.
    double centre(int j) const;
    double right(int j) const;
    // A line's colour on this page (printpencolor).
    platform::Color pen(platform::Color colour) const;
    // A segment of a line from slot j to j + 1 in `colour`: only when both ends have a value and the range plots.
    void segment(int j, platform::Currency a, platform::Currency b, platform::Color colour) const;

    // The slots from left to right: the month line (not after the last slot), `step` for every slot but the
    // last, `marks` for every slot, the candle (unless `candle` refuses the slot), and the date range at the first
    // slot with data.
    using Step = std::function<void(int j)>;
    using SlotTest = std::function<bool(int j)>;
    void walk(const Step& step, const Step& marks = {}, const SlotTest& candle = {});
    // The date range on the title's line, from slot j's bar to the rightmost one.
    void daterange(int j) const;
    // The date range alone, from the first slot with data, for a chart whose columns are not days.
    void daterange();
    // A legend on the title's line, ten text units left of the page's middle, kTitleRaise points larger, in
    // `colour` by the colour rule.
    void legend(const std::string& text, platform::Color colour);
    // The range labels at the top and the bottom line (unless `labels` is false: a window without a price), and
    // the bottom and left axes.
    void finish(bool labels = true);

private:
    void pricegrid(bool lines = true);
    void datetext(int j);

    const Context c_; // a copy: it holds only references
    const PrintJob& job_;
    PrintWindow window_;
    platform::Currency bar_width_;
    PrintHeights heights_;
    PrintPaneBox box_;
    bool dated_ = false;
};

} // namespace chart
