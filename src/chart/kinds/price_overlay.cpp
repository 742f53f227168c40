// Price panes of chart 2: the fitted range, the price grid and the candles.
#include "chart/kinds/price_overlay.h"

#include "chart/context.h"
#include "chart/daily_chart.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/print_candle.h"

namespace chart {

using platform::Currency;

namespace {

// Value labels are right-aligned in eight characters.
constexpr int kLabelWidth = 8;

} // namespace

void PriceRange::bar(const store::Bar& b)
{
    // The high counts whatever it is, but a low of 0 or below never lowers min, so a bar without
    // prices cannot drag the floor to 0.
    upper(b.high);
    if (b.low > Currency(0) && b.low < min_)
        min_ = b.low;
}

void PriceRange::upper(Currency v)
{
    if (v > max_)
        max_ = v;
}

void PriceRange::lower(Currency v)
{
    // −999 marks a line with no value at that slot and must not become the floor. upper needs no
    // such test, as −999 never exceeds a max that starts at 0.
    if (v != store::kNoValueCurrency && v < min_)
        min_ = v;
}

void PriceRange::value(Currency v)
{
    upper(v);
    lower(v);
}

PaneRange PriceRange::fitted() const
{
    PaneRange r { min_, max_ };
    if (r.max == r.min) {
        r.max = r.max + r.max / 10;
        r.min = r.min - r.min / 10;
    }
    // min still at kPriceLowStart means no price arrived, and a range still flat after widening is
    // 0 or too small for a tenth to register. Both go to dailyscale, whose settings are
    // default-built once and never changed.
    if (r.min != kPriceLowStart && r.max != r.min)
        return r;
    // Chart 1's rule alone, without its margin or the fixed scale, which this pane does not take.
    static const config::Settings kNoMargin {};
    static const config::RegistryValues kNoFixedScale {};
    const PriceScale s = dailyscale(r.max, r.min, kNoMargin, kNoFixedScale).scale;
    return { s.low, s.high };
}

PaneGuides priceguides(const PaneRange& range)
{
    // PriceScale takes the high first, then the low.
    const GridStep grid = gridstep(PriceScale { range.max, range.min });
    PaneGuides g;
    g.step = grid.grid_step;
    g.first = grid.first_grid_price;
    g.label_width = kLabelWidth;
    return g;
}

std::string pricelabel(Currency v) { return formatright(v.to_string(), kLabelWidth); }

CandleStyle candlestyle(const PaneFrame& f)
{
    const auto& settings = f.context().settings;
    CandleStyle s;
    s.gap = printcandlegap(f.barwidth(), settings.chartaction.chartgappercent);
    s.up = settings.chartcommoncolor.chartup_color;
    s.down = settings.chartcommoncolor.chartdown_color;
    return s;
}

void drawcandle(PaneFrame& f, int j, const CandleStyle& style)
{
    const store::Bar& b = f.bar(j);
    if (!b.hasdata() || !f.plottable())
        return;
    // The body spans from the slot's left edge plus gap to the next slot's left edge minus gap,
    // with the slot's centre as the third x.
    candlestick(
        f.canvas(), PaneFrame::x(f.slotleft(j) + style.gap), PaneFrame::x(f.slotleft(j + 1) - style.gap),
        PaneFrame::x(f.centre(j)), [&f](Currency v) { return f.y(v); }, b, style.up, style.down);
}

} // namespace chart
