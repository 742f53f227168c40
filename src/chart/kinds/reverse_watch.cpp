// The reverse-watch chart: the close and volume averages of the shown days, joined day to day.
#include "chart/kinds/reverse_watch.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>

#include "chart/context.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/scatter_axis.h"
#include "chart/kinds/kit/segment.h"
#include "chart/kinds/print_overlay.h"
#include "indicators/averages.h"
#include "store/usdate.h"

namespace chart {

using platform::Canvas;
using platform::Currency;

namespace {

const Currency kNone = store::kNoValueCurrency;
// A range that nothing was averaged into runs from 0 to this.
constexpr int kEmptyRangeTop = 100;
// Both labels of the chart are eight characters wide.
constexpr int kLabelWidth = 8;
// A volume label stands only this many units short of the right edge.
constexpr double kVolumeLabelClear = 4;
// The "×" on the newest point: hanging from a point this close to the top (in units), else raised by these.
constexpr double kMarkTopClear = 0.25;
constexpr double kMarkLowRaise = 2.0 / 3.0;
constexpr double kMarkRaise = 0.5;
const std::string kMark = "×";
const std::string kTitle = "【逆ウォッチチャート】";

// The tenth by which a flat range opens on each side, kept to four decimals.
Currency tenth(Currency v) { return Currency::from_double(v.to_double() / 10); }

// Widens a flat range by a tenth of its ends, then falls back to 0 … 100 when nothing was averaged into it.
void finishrange(Currency& min, Currency& max, bool averaged)
{
    if (max == min) {
        max += tenth(max);
        min -= tenth(min);
    }
    if (!averaged || max == Currency(0)) {
        min = Currency(0);
        max = Currency(kEmptyRangeTop);
    }
}

Currency average(const store::Database& db, bool volume, int period, int k)
{
    try {
        return volume ? indicators::volumemadaily(db, period, k, store::kNoValue)
                      : indicators::madaily(db, period, k, store::kNoValue);
    } catch (const indicators::IndicatorError&) {
        return kNone;
    }
}

// Whether the segment from slot j to j + 1 has both ends, in price and in volume.
bool joined(const ReverseWatch& w, int j)
{
    const auto a = static_cast<std::size_t>(j);
    return segmentdrawn(w.prices[a], w.prices[a + 1]) && segmentdrawn(w.volumes[a], w.volumes[a + 1]);
}

// The curve in time order: `segment`(j) for each pair of days j, j + 1 that both have averages, and `mark`() right
// after the segment that ends at the newest day.
template <class Segment, class Mark> void walkcurve(const ReverseWatch& w, int n, Segment segment, Mark mark)
{
    for (int j = 1; w.averaged && j < n; ++j) {
        if (!joined(w, j))
            continue;
        segment(static_cast<std::size_t>(j));
        if (j == n - 1)
            mark();
    }
}

// The height of the "×" above the newest point at y0, in a pane of `height` with the unit `unit`.
double markheight(double y0, double height, double unit)
{
    if (y0 >= height - kMarkTopClear * unit)
        return y0;
    if (y0 <= unit / 2)
        return y0 + kMarkLowRaise * unit;
    return y0 + kMarkRaise * unit;
}

std::string caption(const std::string& word, int period, Currency v)
{
    return word + std::to_string(period) + ":" + platform::roundcy(v, 2).to_string();
}

} // namespace

ReverseWatch reversewatch(const store::Database& db, bool averaged, int period, int position, int shown)
{
    ReverseWatch w;
    w.averaged = averaged && period >= 1;
    const int n = shown < 1 ? 1 : shown;
    w.prices.assign(static_cast<std::size_t>(n) + 1, kNone);
    w.volumes.assign(static_cast<std::size_t>(n) + 1, kNone);
    w.price_max = Currency(0);
    w.volume_max = Currency(0);
    // The minimums start at the largest value there is, so that no average, however large, stays below them.
    w.price_min = Currency::from_raw(std::numeric_limits<std::int64_t>::max());
    w.volume_min = w.price_min;
    const int last = std::min(db.chart.daily_count, static_cast<int>(db.chart.daily_bars.size()) - 1);
    if (w.averaged && position >= 1 && position <= last) {
        for (int j = n; j >= 1; --j) {
            const int i = position - n + j;
            if (i < 1)
                break;
            const auto s = static_cast<std::size_t>(j);
            w.prices[s] = average(db, false, period, i - db.chart.daily_count);
            w.volumes[s] = average(db, true, period, i - db.chart.daily_count);
            for (auto [v, min, max] : { std::tuple { w.prices[s], &w.price_min, &w.price_max },
                     std::tuple { w.volumes[s], &w.volume_min, &w.volume_max } }) {
                if (v > *max)
                    *max = v;
                if (v < *min && v != kNone)
                    *min = v;
            }
        }
    }
    finishrange(w.price_min, w.price_max, w.averaged);
    finishrange(w.volume_min, w.volume_max, w.averaged);
    return w;
}

void drawreversewatch(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    PaneFrame f(c, surface, position, shown, kTitle, 0);
    const double u = f.unit();
    const bool on = d.reverse_check == 1;
    const ReverseWatch w = reversewatch(c.db, on, d.reverse_number, position, f.shown());
    const auto newest = static_cast<std::size_t>(f.shown());

    if (w.averaged) {
        c.chart_window.reverse_watch_ma_value = w.prices[newest];
        c.chart_window.reverse_watch_volume_ma_value = w.volumes[newest];
    }
    surface.setlabelcolor(8, d.reverse_color);
    surface.setlabelcolor(11, d.reverse_color);
    const bool current = w.averaged && c.settings.chartaction.current_check == 1;
    surface.setlabel(8, current ? caption("KI", d.reverse_number, w.prices[newest]) : "");
    surface.setlabel(11, current ? caption("DI", d.reverse_number, w.volumes[newest]) : "");
    surface.setlabelalignment(8, 0);

    // A period below 1 averages nothing that the chart could stand on: the empty frame.
    if (on && d.reverse_number < 1) {
        f.daterange();
        f.finish("", "");
        return;
    }

    Canvas& canvas = f.canvas();
    const platform::Color line_color = c.settings.chartcommoncolor.chartline_color;
    f.setrange(PaneRange { w.price_min, w.price_max });
    PaneGuides prices;
    const GridStep price_step = gridstep(PriceScale { w.price_max, w.price_min });
    prices.step = price_step.grid_step;
    prices.first = price_step.first_grid_price;
    prices.label_width = kLabelWidth;
    f.guides(prices);

    const PriceScale volumes { w.volume_max, w.volume_min };
    scattergrid(canvas, ScatterGrid { volumes, volumegridstep(volumes), f.width(), f.height(), kVolumeLabelClear * u },
        line_color);
    auto x = [&](Currency v) { return scatterplace(v, w.volume_min, w.volume_max, f.width()); };
    walkcurve(
        w, f.shown(),
        [&](std::size_t a) {
            canvas.line(x(w.volumes[a]), f.y(w.prices[a]), x(w.volumes[a + 1]), f.y(w.prices[a + 1]), d.reverse_color);
        },
        [&] {
            canvas.state().current_x = x(w.volumes[newest]);
            canvas.state().current_y = markheight(f.y(w.prices[newest]), f.height(), u);
            canvas.print(kMark);
        });
    f.daterange();
    f.finish(formatright(w.price_max.to_string(), kLabelWidth), formatright(w.price_min.to_string(), kLabelWidth));
}

void printreversewatch(const Context& c, const PrintJob& job, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    OverlayPrint f(c, job, position, shown, kTitle);
    Canvas& printer = f.printer();
    const double l = f.unit();
    const bool on = d.reverse_check == 1;
    const ReverseWatch w = reversewatch(c.db, on, d.reverse_number, f.position(), f.shown());
    const auto newest = static_cast<std::size_t>(f.shown());
    if (w.averaged && c.settings.chartaction.current_check == 1)
        f.legend(caption("KI", d.reverse_number, w.prices[newest]) + "          "
                + caption("DI", d.reverse_number, w.volumes[newest]),
            d.reverse_color);

    if (on && d.reverse_number < 1) {
        f.daterange();
        f.finish(false);
        return;
    }

    f.setexactrange(PaneRange { w.price_min, w.price_max });
    const platform::Color text_color = f.pen(c.settings.chartcommoncolor.chartchar_color);
    const platform::Color line_color = f.pen(c.settings.chartcommoncolor.chartline_color);
    const PriceScale volumes { w.volume_max, w.volume_min };
    scattergrid(printer,
        ScatterGrid {
            volumes, volumegridstep(volumes), f.width(), static_cast<double>(f.height()), kVolumeLabelClear * l },
        line_color, text_color);
    auto x = [&](Currency v) { return scatterplace(v, w.volume_min, w.volume_max, f.width()); };
    const PrintHeights& h = f.heights();
    walkcurve(
        w, f.shown(),
        [&](std::size_t a) {
            printer.line(
                x(w.volumes[a]), h.y(w.prices[a]), x(w.volumes[a + 1]), h.y(w.prices[a + 1]), f.pen(d.reverse_color));
        },
        [&] {
            printer.state().current_x = x(w.volumes[newest]);
            printer.state().current_y = markheight(h.y(w.prices[newest]), f.height(), l);
            printer.state().fore_color = text_color;
            printer.print(kMark);
        });
    f.daterange();
    f.finish();
}

} // namespace chart
