// The chart-2 indicator pane on screen: its scale, bar slots, month grid, guide lines, value lines, captions and
// range labels, which every renderer of daily indicator lines in the lower pane draws through.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/context.h"
#include "chart/kinds/kit/axis_labels.h"
#include "chart/surface.h"
#include "indicators/series.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/bar.h"

namespace chart {

// One value line of a pane. values[j] is the line's value at slot j (1 … N, element 0 unused), −999 where it
// has none; a line that is not shown has no values.
struct PaneLine {
    bool shown = false; // switched on: computed, given a legend caption and a legend value
    platform::Color color = 0;
    std::string word; // the legend word before the period: "RSI", "V", "乖離"
    int period = 0;
    std::vector<platform::Currency> values;

    // The value at slot j; −999 outside 1 … N and for a line without values.
    platform::Currency at(int j) const;
};

// A line's switch (shown when `check` is 1), colour and legend word and period, before its values are computed.
PaneLine switchedline(int check, platform::Color color, std::string word, int period);

// A line's legend "word period:value", the value at slot j rounded to two decimals ("RSI14:45.2", "V25:-999").
std::string legendtext(const PaneLine& line, int j);

// The value range: min on the base line (y = 0), max on the top of the plot area (y = H).
struct PaneRange {
    platform::Currency min;
    platform::Currency max;
};

// The dotted guide lines: at first, first + step, … while below max (or up to max itself with include_max).
// A guide's label stands only where it clears the base line by 1.5 units and the top by one unit, unless
// every_label is set.
struct PaneGuides {
    platform::Currency step;
    platform::Currency first;
    bool include_max = false;
    bool every_label = false;
    int label_width = 7; // characters the labels are right-aligned in
    bool lines = true; // false: the labels alone, for a pane whose scale has no grid lines
};

// The largest whole number not above v (a range label's value).
platform::Currency wholepart(platform::Currency v);

// The chart window's caption while chart 2 shows a chart of the chart stock: "チャート銘柄：name(code)", the code
// without its blanks.
std::string chartwindowcaption(const store::StockSlot& cur);

// One drawing of an indicator pane in Picture2. Slot j (1 = oldest, N = newest) holds daily bar
// position − B + j, B = N − ahead being the slot of the newest bar; the `ahead` slots after it never hold a bar.
// A slot whose bar lies before bar 1 stays empty, and every slot does when the position lies outside
// 1 … daily_count: the frame is then drawn without bars or lines. Lengths are in twips, u being the
// view's pane unit; the scale runs from (−4u, H + m) at the top left to (W + u, −u) at the bottom right.
class PaneFrame {
public:
    // Writes the window caption, empties Label6 and Label12, clears Picture2, writes the title into Label7 and
    // sets the scale; `shown` is the fitted bar count (at least 1 is used), `top_margin` is m, `ahead` the empty
    // slots after the newest bar (0 … shown − 1). The slots hold the bars of `series` (the chart stock's daily bars,
    // or the second stock's on the same days), which date the month grid and the date-range caption.
    PaneFrame(const Context& c, ChartSurface& surface, int position, int shown, std::string_view title,
        double top_margin, int ahead = 0, store::StockSeries store::Database::*series = &store::Database::chart);

    const Context& context() const { return c_; }
    platform::Canvas& canvas() { return canvas_; }
    int shown() const { return shown_; }
    // The slot of the position's bar: shown() less the slots ahead of it.
    int newest() const { return newest_; }
    double width() const { return width_; }
    double height() const { return height_; }
    double unit() const { return unit_; }
    platform::Currency barwidth() const { return bar_width_; }

    // Whether slot j holds a bar, and that bar; slot j's bar index is position − newest() + j.
    bool exists(int j) const;
    // The oldest slot holding a bar; above newest() when none does.
    int firstslot() const { return first_slot_; }
    const store::Bar& bar(int j) const;
    // The indicator offset (bar index − daily_count) of slot j.
    int offset(int j) const;

    // An indicator's values at the slots: its whole-series path over the shown bars, or, where that refuses
    // (a period below its minimum, an overflow somewhere in the range), the member bar by bar with −999 where it
    // throws. path(first, last, out) fills bars first … last; member(k) gives the value at offset k. The slots
    // ahead of the newest bar are −999.
    using SeriesPath = std::function<void(int first, int last, std::span<platform::Currency> out)>;
    using Member = std::function<platform::Currency(int k)>;
    std::vector<platform::Currency> values(const SeriesPath& path, const Member& member) const;
    // A line of the pane: its values are computed only when `check` is 1.
    PaneLine line(int check, platform::Color color, std::string word, int period, const SeriesPath& path,
        const Member& member) const;

    // Label8 and Label11 take the two lines' colours; each shows "word period:value" with its value at the
    // newest slot (rounded to two decimals) when its line is shown and current_check is 1, else nothing; Label8
    // is left-aligned.
    void legend(const PaneLine& one, const PaneLine& two);

    // The range heights are measured in; a span that is zero or inverted plots nothing.
    void setrange(const PaneRange& range) { range_ = range; }
    const PaneRange& range() const { return range_; }
    bool plottable() const { return range_.max > range_.min; }
    // The height of a value in the range, in single precision as the surface takes it (only when plottable).
    double y(platform::Currency v) const;
    // Slot geometry in x: its left edge (j − 1) × bw and centre (j − 1) × bw + bw/2.
    platform::Currency slotleft(int j) const;
    platform::Currency centre(int j) const;
    static double x(platform::Currency v) { return static_cast<float>(v.to_double()); }

    // The dotted guide lines with their labels, right-aligned in seven characters; none without a plottable range.
    void guides(const PaneGuides& g);

    // The bar pass: per slot the month boundary, the segments of `drawn` (in order), the kind's marks and the
    // date-range caption in Label10 (from the first shown bar with data to the newest).
    using Marks = std::function<void(PaneFrame& frame, int j)>;
    void walk(std::span<const PaneLine* const> drawn, const Marks& marks = {});
    // The date-range caption alone, for a pane that draws no slots (its columns are not days).
    void daterange();
    // A line's segment from slot j to j + 1, drawn only when both ends have a value and the range is plottable.
    void segment(int j, const PaneLine& line);

    // The range labels at the top of the pane and above the base line, right-aligned in seven characters (an empty
    // text prints none: an empty frame); the axes; Picture2 shown with the table hidden.
    void finish(const std::string& top, const std::string& bottom);

private:
    void monthboundary(int j);
    void datecaption(int j);
    void label(double at_y, const std::string& text);

    const Context c_; // a copy: it holds only references, and a caller may hand over a temporary
    ChartSurface& surface_;
    platform::Canvas& canvas_;
    const std::vector<store::Bar>& bars_;
    int position_;
    int shown_;
    int newest_; // the slot of the position's bar
    int first_slot_ = 1; // the oldest slot holding a bar; above newest_ when none does
    double width_ = 0;
    double height_ = 0;
    double unit_ = 1;
    double top_margin_ = 0;
    platform::Currency bar_width_;
    PaneRange range_;
    bool date_caption_set_ = false;
    DateAxisLabels month_labels_;
};

} // namespace chart
