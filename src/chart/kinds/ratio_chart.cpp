// The price-ratio chart of chart 2: its series with the base day, its range, its screen pane and its printed twin.
#include "chart/kinds/ratio_chart.h"

#include <algorithm>
#include <cmath>

#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/price_overlay.h"
#include "chart/kinds/print_overlay.h"
#include "chart/kinds/second_daily.h"
#include "chart/kinds/spread_chart.h"
#include "chart/surface.h"
#include "indicators/deviation.h"
#include "indicators/deviation_series.h"

namespace chart {

using platform::Color;
using platform::Currency;

namespace {

constexpr std::string_view kRatioTitle = "【株価比率チャート】";
// The screen's value labels are right-aligned in eight characters.
constexpr int kLabelWidth = 8;

using RatioMember = Currency (*)(const store::Database&, int, int, int);

// One stock's percentages of bars first … last against the reference day that N names: the series path, or, where
// it refuses, the member bar by bar with no value where that throws (a reference close of 0).
std::vector<Currency> percentages(
    const store::Database& db, indicators::Series series, RatioMember member, int n, int first, int last)
{
    std::vector<Currency> out(static_cast<std::size_t>(last - first + 1), store::kNoValueCurrency);
    try {
        indicators::kabukahirituseries(db, series, n, first, last, out, store::kNoValue);
        return out;
    } catch (const indicators::IndicatorError&) {
    }
    for (int i = first; i <= last; ++i) {
        Currency& v = out[static_cast<std::size_t>(i - first)];
        try {
            v = member(db, n, i - db.chart.daily_count, store::kNoValue);
        } catch (const indicators::IndicatorError&) {
            v = store::kNoValueCurrency;
        }
    }
    return out;
}

bool hasvalue(Currency v) { return v != Currency(0) && v != store::kNoValueCurrency; }

Currency at(const std::vector<Currency>& v, int j)
{
    return j >= 1 && j < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(j)] : store::kNoValueCurrency;
}

// A range label on screen: the bound rounded to a whole number, halves to the even one (112.5 gives 112).
std::string wholelabel(Currency v) { return pricelabel(Currency::from_double(std::nearbyint(v.to_double()))); }

} // namespace

Currency RatioSeries::firstat(int j) const { return at(first, j); }

Currency RatioSeries::secondat(int j) const { return at(second, j); }

bool RatioSeries::carries(int j) const { return hasvalue(firstat(j)) && hasvalue(secondat(j)); }

RatioSeries ratioseries(const store::Database& db, int position, int shown)
{
    RatioSeries s;
    s.shown = std::max(shown, 1);
    const std::size_t slots = static_cast<std::size_t>(s.shown) + 1;
    s.first.assign(slots, store::kNoValueCurrency);
    s.second.assign(slots, store::kNoValueCurrency);
    const int last = std::min({ db.chart.daily_count, static_cast<int>(db.chart.daily_bars.size()) - 1,
        static_cast<int>(db.second.daily_bars.size()) - 1 });
    if (position < 1 || position > last)
        return s;
    const int before = position - s.shown; // slot j holds bar before + j
    auto both = [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        return db.chart.daily_bars[at].hasdata() && db.second.daily_bars[at].hasdata();
    };
    for (int j = std::max(1, 1 - before); j <= s.shown && s.base == 0; ++j)
        if (both(before + j))
            s.base = j;
    if (s.base == 0)
        return s;
    const int base = before + s.base;
    const int n = db.daily_pos - base + 1;
    const std::vector<Currency> one
        = percentages(db, indicators::Series::daily, &indicators::kabukahiritudaily, n, base, position);
    const std::vector<Currency> two
        = percentages(db, indicators::Series::second, &indicators::kabukahiritusecond, n, base, position);
    for (int j = s.base; j <= s.shown; ++j) {
        if (!both(before + j))
            continue;
        const auto at = static_cast<std::size_t>(j);
        const Currency a = one[static_cast<std::size_t>(j - s.base)];
        const Currency b = two[static_cast<std::size_t>(j - s.base)];
        // On a day with data for both, no value means a member refused (a reference close of 0): the whole day
        // then goes without values.
        if (a == store::kNoValueCurrency || b == store::kNoValueCurrency)
            continue;
        s.first[at] = a;
        s.second[at] = b;
        for (Currency v : { s.first[at], s.second[at] }) {
            if (!hasvalue(v))
                continue;
            s.max = std::max(s.max, v);
            s.min = std::min(s.min, v);
            ++s.values;
        }
    }
    s.value1 = s.firstat(s.shown);
    s.value2 = s.secondat(s.shown);
    return s;
}

PaneRange ratiorange(const RatioSeries& s) { return widenflat({ s.min, s.max }); }

void drawratio(const Context& c, ChartSurface& surface, int position, int shown)
{
    c.view.chart_kind = kind_ratio;
    WindowState& w = c.chart_window;
    if (!hassecondstock(c.db)) {
        w.ratio1_value = w.ratio2_value = store::kNoValueCurrency;
        drawemptysecondpane(c, surface, kRatioTitle);
        return;
    }
    PaneFrame f(c, surface, position, shown, kRatioTitle, 0);
    const Color one = c.settings.chartdisplay.dayidou1_color;
    const Color two = c.settings.chartdisplay.dayidou2_color;
    twostockcaptions(c, surface, one, two);
    const RatioSeries s = ratioseries(c.db, position, f.shown());
    w.ratio1_value = s.value1;
    w.ratio2_value = s.value2;
    if (s.values == 0) {
        f.finish("", "");
        return;
    }
    const PaneRange range = ratiorange(s);
    f.setrange(range);
    const GridStep grid = wholegridstep(PriceScale { range.max, range.min });
    f.guides(PaneGuides { .step = grid.grid_step, .first = grid.first_grid_price, .label_width = kLabelWidth });
    // A day that carries no values breaks both lines on both of its sides.
    f.walk({}, [&](PaneFrame& frame, int j) {
        if (j >= frame.shown() || !frame.plottable() || !s.carries(j) || !s.carries(j + 1))
            return;
        const double x1 = PaneFrame::x(frame.centre(j)), x2 = PaneFrame::x(frame.centre(j + 1));
        frame.canvas().line(x1, frame.y(s.firstat(j)), x2, frame.y(s.firstat(j + 1)), one);
        frame.canvas().line(x1, frame.y(s.secondat(j)), x2, frame.y(s.secondat(j + 1)), two);
    });
    f.finish(wholelabel(range.max), wholelabel(range.min));
}

void printratio(const Context& c, const PrintJob& job, int position, int shown)
{
    OverlayPrint f(c, job, position, shown, kRatioTitle, indicators::Series::second);
    if (!hassecondstock(c.db)) {
        f.finish(false);
        return;
    }
    const Color one = c.settings.chartdisplay.dayidou1_color;
    const Color two = c.settings.chartdisplay.dayidou2_color;
    printtwostocknames(c, f, one, two);
    const RatioSeries s = ratioseries(c.db, f.position(), f.shown());
    if (s.values == 0) {
        f.finish(false);
        return;
    }
    f.setexactrange(ratiorange(s));
    f.walk(
        [&](int j) {
            if (!s.carries(j) || !s.carries(j + 1))
                return;
            f.segment(j, s.firstat(j), s.firstat(j + 1), one);
            f.segment(j, s.secondat(j), s.secondat(j + 1), two);
        },
        {}, [](int) { return false; });
    f.finish();
}

} // namespace chart
