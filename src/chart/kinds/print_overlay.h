// The printed price charts of chart 2 (Ichimoku, Bollinger bands, parabolic SAR): one frame of page geometry,
// title, value range, price grid, month axis, date range and closing labels, with the kind's lines and the
// candles printed slot by slot inside it.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "chart/context.h"
#include "chart/kinds/kit/print_candle.h"
#include "chart/kinds/kit/print_page.h"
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
    int shown() const { return shown_; }
    int position() const { return position_; }
    const store::Bar& bar(int j) const { return bars_[static_cast<std::size_t>(j)]; }
    // The indicator offset (bar index − daily_count) of slot j.
    int offset(int j) const;
    int height() const { return heights_.height; }
    int gap() const { return job_.page.gap; }
    double width() const { return job_.page.width; }
    // The text unit L at the printer's current font size.
    double unit() const;
    platform::Currency barwidth() const { return bar_width_; }

    // An indicator's values at the slots (element 0 unused), −999 where it has none: its whole-series path over
    // the window, or, where the path refuses, the member bar by bar with −999 where that throws.
    using SeriesPath = std::function<void(int first, int last, std::span<platform::Currency> out)>;
    using Member = std::function<platform::Currency(int k)>;
    std::vector<platform::Currency> values(const SeriesPath& path, const Member& member) const;

    // The range of the shown bars (their highs and positive lows), to which the kind adds its values.
    PriceRange barrange() const;
    // Fixes the range (PriceRange::fitted) and prints the dotted price grid with its labels.
    void setrange(const PriceRange& range);
    // The same for a range the kind has fitted itself (it may lie below 0).
    void setrange(const PaneRange& range);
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
    // The range labels at the top and the bottom line (none for an empty frame), and the bottom and left axes.
    void finish(bool labels = true);

private:
    void pricegrid();
    void monthline(int j);

    const Context c_; // a copy: it holds only references
    const PrintJob& job_;
    int position_ = 0;
    int shown_ = 1;
    std::vector<store::Bar> bars_;
    platform::Currency bar_width_;
    PrintHeights heights_;
    platform::Color line_color_ = 0;
    platform::Color text_color_ = 0;
};

} // namespace chart
