// The equivolume chart: its layout, the box pass that the screen and the paper share, and the two renderers.
#include "chart/kinds/equivolume.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "chart/context.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/price_overlay.h"
#include "chart/kinds/print_overlay.h"
#include "chart/surface.h"
#include "chart/window_state.h"
#include "indicators/series.h"
#include "indicators/volume_sums.h"
#include "platform/date.h"
#include "store/usdate.h"

namespace chart {

using platform::Canvas;
using platform::Color;
using platform::Currency;
using platform::DrawStyle;

namespace {

constexpr char kTitle[] = "【出来高対応チャート】";
constexpr char kRatioCaption[] = "出来高比率：";
// The ratio is shown to two decimals.
constexpr int kRatioDecimals = 2;
// Label8 is centred on this chart (the parabolic chart sets it left-aligned).
constexpr int kLabelCentred = 2;
// A month label stands only this many units clear of the previous label and short of the right edge.
constexpr double kMonthLabelClear = 3;
// On paper the ratio starts this many text units left of the page's middle, on the title's line.
constexpr int kRatioFromMiddle = 10;

double single(Currency v) { return static_cast<float>(v.to_double()); }

// A box's width as the layout keeps it: whole units, halves to even, never negative (only a damaged file holds
// a negative volume) and within 32 bits.
std::int32_t boxwidth(double w)
{
    const double rounded = std::nearbyint(w);
    if (!(rounded > 0))
        return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

// The volume ratio of the newest shown bar over the shown bars, −999 when it has none (a window that traded
// nothing, or a position outside the series).
Currency newestratio(const store::Database& db, int shown, int position)
{
    try {
        return indicators::volumeratiodaily(db, shown, position - db.chart.daily_count, store::kNoValue);
    } catch (const indicators::IndicatorError&) {
        return store::kNoValueCurrency;
    }
}

std::string ratiotext(Currency ratio) { return kRatioCaption + platform::roundcy(ratio, kRatioDecimals).to_string(); }

// The slot of the first shown bar with data; 0 when none has.
int firstwithdata(std::span<const store::Bar> slots)
{
    for (std::size_t n = 0; n < slots.size(); ++n)
        if (slots[n].hasdata())
            return static_cast<int>(n) + 1;
    return 0;
}

PriceRange barrange(std::span<const store::Bar> slots)
{
    PriceRange range;
    for (const store::Bar& b : slots)
        range.bar(b);
    return range;
}

// What the box pass draws with: the pane's size and unit, the colours, and the height of a price (empty when the
// range plots nothing).
struct BoxPass {
    double width = 0;
    double height = 0;
    double unit = 1;
    Color line = 0;
    Color up = 0;
    Color down = 0;
    // Paper gives every label its colour just before it prints; the screen prints in the pane's text colour.
    std::optional<Color> text;
    std::function<double(Currency)> y;
};

// The boxes from left to right, each followed by the dotted month divider at its right end where the next bar
// starts a month. A divider follows only a box: a slot without one has no right end of its own.
void drawboxes(Canvas& canvas, const EquivolumeLayout& layout, std::span<const store::Bar> slots, const BoxPass& p)
{
    std::optional<double> last_label;
    const int n = layout.shown;
    for (int j = 1; j <= n; ++j) {
        const store::Bar& b = slots[static_cast<std::size_t>(j - 1)];
        if (!layout.hasbox(j))
            continue;
        if (j < n && !platform::samemonth(b.date, slots[static_cast<std::size_t>(j)].date)) {
            const double x = single(layout.right(j));
            canvas.state().draw_style = DrawStyle::Dot;
            canvas.line(x, p.height, x, 0, p.line);
            canvas.state().draw_style = DrawStyle::Solid;
            const bool clear = last_label ? x > *last_label + kMonthLabelClear * p.unit : x > 0;
            if (x < p.width - kMonthLabelClear * p.unit && clear) {
                canvas.state().current_x = x;
                canvas.state().current_y = 0;
                if (p.text)
                    canvas.state().fore_color = *p.text;
                canvas.print(formatyymm(slots[static_cast<std::size_t>(j)].date));
                last_label = std::nearbyint(x);
            }
        }
        if (p.y) {
            const bool falling = b.open > b.close;
            canvas.line(single(layout.left(j)), p.y(b.low), single(layout.right(j)), p.y(b.high),
                falling ? p.down : p.up, falling ? platform::LineKind::FilledBox : platform::LineKind::Box);
        }
    }
}

} // namespace

std::int32_t EquivolumeLayout::width(int j) const
{
    if (j < 1 || j >= static_cast<int>(widths.size()))
        return store::kNoValue;
    return widths[static_cast<std::size_t>(j)];
}

Currency EquivolumeLayout::left(int j) const
{
    if (j < 1 || j >= static_cast<int>(lefts.size()))
        return gap;
    return gap + lefts[static_cast<std::size_t>(j)];
}

Currency EquivolumeLayout::right(int j) const { return hasbox(j) ? left(j) + Currency::from_units(width(j)) : left(j); }

EquivolumeLayout equivolumelayout(std::span<const store::Bar> slots, double width)
{
    EquivolumeLayout l;
    l.shown = static_cast<int>(slots.size());
    const auto size = static_cast<std::size_t>(l.shown) + 1;
    l.widths.assign(size, store::kNoValue);
    l.lefts.assign(size, Currency(0));
    if (l.shown == 0)
        return l;
    Currency volume(0);
    for (const store::Bar& b : slots)
        if (b.hasdata()) {
            volume += b.volume;
            ++l.with_data;
        }
    const double pitch = width / l.shown;
    l.pitch = Currency::from_double(pitch);
    l.gap = l.pitch * (l.shown - l.with_data);
    Currency sum(0);
    for (int j = 1; j <= l.shown; ++j) {
        l.lefts[static_cast<std::size_t>(j)] = sum;
        const store::Bar& b = slots[static_cast<std::size_t>(j - 1)];
        // A window that traded nothing has no share to give: no box at all.
        if (!b.hasdata() || volume <= Currency(0))
            continue;
        const std::int32_t w = boxwidth(b.volume.to_double() * pitch * l.with_data / volume.to_double());
        l.widths[static_cast<std::size_t>(j)] = w;
        sum += Currency::from_units(w);
    }
    return l;
}

void drawequivolume(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& colors = c.settings.chartcommoncolor;
    PaneFrame f(c, surface, position, shown, kTitle, 0);
    surface.setlabel(8, "");
    surface.setlabel(11, "");

    // Slot j holds daily bar position − n + j wherever the series has that bar, so that a short series or a
    // position outside it shows the bars that exist; the other slots hold a bar without data.
    store::Bar none;
    none.volume = Currency(-1);
    std::vector<store::Bar> slots(static_cast<std::size_t>(f.shown()), none);
    const store::Database& db = c.db;
    const int last_bar = std::min(db.chart.daily_count, static_cast<int>(db.chart.daily_bars.size()) - 1);
    int newest = 0; // the last slot that holds a bar of the series
    for (int j = 1; j <= f.shown(); ++j) {
        const int bar = position - f.shown() + j;
        if (bar >= 1 && bar <= last_bar) {
            slots[static_cast<std::size_t>(j - 1)] = db.chart.daily_bars[static_cast<std::size_t>(bar)];
            newest = j;
        }
    }
    EquivolumeLayout layout = equivolumelayout(slots, f.width());
    const PaneRange range = barrange(slots).fitted();
    f.setrange(range);

    const Currency ratio = newestratio(db, f.shown(), position);
    surface.setlabelcolor(8, colors.chartup_color);
    if (c.settings.chartaction.current_check == 1)
        surface.setlabel(8, ratiotext(ratio));
    surface.setlabelalignment(8, kLabelCentred);
    c.chart_window.volume_price_value = ratio;

    f.guides(priceguides(range));
    BoxPass pass { f.width(), f.height(), f.unit(), colors.chartline_color, colors.chartup_color,
        colors.chartdown_color, std::nullopt, {} };
    if (f.plottable())
        pass.y = [&f](Currency v) { return f.y(v); };
    drawboxes(f.canvas(), layout, slots, pass);
    // Without a bar with data the caption keeps what the chart before left in it.
    if (const int first = firstwithdata(slots))
        surface.setlabel(10,
            platform::formatdateshort(slots[static_cast<std::size_t>(first - 1)].date) + "-"
                + platform::formatdateshort(slots[static_cast<std::size_t>(newest - 1)].date));
    f.finish(pricelabel(range.max), pricelabel(range.min));
    c.chart_window.equivolume_layout = std::move(layout);
}

void printequivolume(const Context& c, const PrintJob& job, int position, int shown)
{
    const auto& colors = c.settings.chartcommoncolor;
    OverlayPrint f(c, job, position, shown, kTitle);
    std::vector<store::Bar> slots;
    slots.reserve(static_cast<std::size_t>(f.shown()));
    for (int j = 1; j <= f.shown(); ++j)
        slots.push_back(f.bar(j));
    const EquivolumeLayout layout = equivolumelayout(slots, f.width());

    if (c.settings.chartaction.current_check == 1) {
        const Currency middle = Currency::from_double(f.width() / 2);
        const Currency unit = Currency::from_double(f.unit());
        printtitle(f.printer(), single(middle - unit * kRatioFromMiddle), f.height() + f.gap(),
            f.pen(colors.chartup_color), ratiotext(newestratio(c.db, f.shown(), f.position())));
    }
    f.setrange(barrange(slots));

    BoxPass pass { f.width(), static_cast<double>(f.height()), f.unit(), f.pen(colors.chartline_color),
        f.pen(colors.chartup_color), f.pen(colors.chartdown_color), f.pen(colors.chartchar_color), {} };
    if (f.heights().plottable())
        pass.y = [&f](Currency v) { return f.heights().y(v); };
    drawboxes(f.printer(), layout, slots, pass);
    if (const int first = firstwithdata(slots))
        f.daterange(first);
    f.finish();
}

} // namespace chart
