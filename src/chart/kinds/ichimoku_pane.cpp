// The Ichimoku pane and its look-ahead form: one drawing, with the slots ahead of the newest bar as a parameter.
#include "chart/kinds/ichimoku_pane.h"

#include <array>

#include "chart/context.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/segment.h"
#include "chart/kinds/price_lines.h"
#include "chart/kinds/price_overlay.h"
#include "indicators/series.h"

namespace chart {

using platform::Currency;

namespace {

const Currency kNone = store::kNoValueCurrency;

// A leading span at every slot, those ahead of the newest bar included: its whole-series path over their bars,
// which may reach past the newest bar, or else the member bar by bar with −999 where it throws.
std::vector<Currency> spanvalues(const PaneFrame& f, const PaneFrame::SeriesPath& path, const PaneFrame::Member& member)
{
    std::vector<Currency> out(static_cast<std::size_t>(f.shown()) + 1, kNone);
    int from = 1;
    while (from <= f.newest() && !f.exists(from))
        ++from;
    if (from > f.newest())
        return out;
    const int count = f.context().db.chart.daily_count;
    const int first = f.offset(from) + count;
    std::span<Currency> part(out.data() + from, static_cast<std::size_t>(f.shown() - from + 1));
    try {
        path(first, f.offset(f.shown()) + count, part);
        return out;
    } catch (const indicators::IndicatorError&) {
    }
    for (int j = from; j <= f.shown(); ++j) {
        try {
            out[static_cast<std::size_t>(j)] = member(f.offset(j));
        } catch (const indicators::IndicatorError&) {
            out[static_cast<std::size_t>(j)] = kNone;
        }
    }
    return out;
}

struct Lines {
    PaneLine base;
    PaneLine conversion;
    PaneLine span1;
    PaneLine span2;
    PaneLine lagging;
};

Lines lines(const PaneFrame& f)
{
    const auto& d = f.context().settings.chartdisplay;
    const int check = d.ichimoku_check;
    indicators::State scratch;
    const IchimokuSources src = ichimokusources(f.context().db, d, scratch);
    auto line = [&](platform::Color color, int n, const LineSource& source) {
        return f.line(check, color, "", n, source.path, source.member);
    };
    Lines l;
    l.base = line(d.ichimokukijyun_color, d.ichimokukijyun_number, src.base);
    l.conversion = line(d.ichimokutenkan_color, d.ichimokutenkan_number, src.conversion);
    l.lagging = line(d.ichimokuchikou_color, d.ichimokuchikou_number, src.lagging);
    for (PaneLine* span : { &l.span1, &l.span2 }) {
        span->shown = check == 1;
        span->period = d.ichimokusenkou1_number;
    }
    l.span1.color = d.ichimokusenkou1_color;
    l.span2.color = d.ichimokusenkou2_color;
    if (check != 1)
        return l;
    l.span1.values = spanvalues(f, src.span1.path, src.span1.member);
    l.span2.values = spanvalues(f, src.span2.path, src.span2.member);
    return l;
}

// The cloud mark on the boundary after slot j: a vertical line between the two spans' segments where they cross
// it, in the colour of the span on top at slot j (span 1 when they are equal); none where a span lacks a value.
void cloudmark(PaneFrame& f, int j, const Lines& l)
{
    if (j >= f.shown() || !l.span1.shown || !f.plottable())
        return;
    const Currency a1 = l.span1.at(j), b1 = l.span1.at(j + 1), a2 = l.span2.at(j), b2 = l.span2.at(j + 1);
    if (!segmentdrawn(a1, b1) || !segmentdrawn(a2, b2))
        return;
    const PaneRange& r = f.range();
    const double span = r.max.to_double() - r.min.to_double();
    auto y = [&](double v) {
        return static_cast<double>(static_cast<float>((v - r.min.to_double()) * f.height() / span));
    };
    const double x = PaneFrame::x(f.slotleft(j + 1));
    f.canvas().line(x, y((a1.to_double() + b1.to_double()) / 2), x, y((a2.to_double() + b2.to_double()) / 2),
        a1 >= a2 ? l.span1.color : l.span2.color);
}

void draw(const Context& c, ChartSurface& surface, int position, int shown, int ahead)
{
    PaneFrame f(c, surface, position, shown, "【一目均衡表チャート】", 0, ahead);
    surface.setlabel(8, "");
    surface.setlabel(11, "");
    const Lines l = lines(f);
    const int n = f.shown();
    if (l.base.shown) {
        WindowState& w = c.chart_window;
        w.ichimoku_kijun_value = l.base.at(n);
        w.ichimoku_tenkan_value = l.conversion.at(n);
        w.ichimoku_span1_value = l.span1.at(n);
        w.ichimoku_span2_value = l.span2.at(n);
        w.ichimoku_chikou_value = l.lagging.at(n);
    }

    PriceRange range;
    const std::array<const PaneLine*, 5> all { &l.base, &l.conversion, &l.span1, &l.span2, &l.lagging };
    for (int j = 1; j <= n; ++j) {
        if (f.exists(j))
            range.bar(f.bar(j));
        for (const PaneLine* line : all)
            if (line->shown)
                range.value(line->at(j));
    }
    const PaneRange r = range.fitted();
    f.setrange(r);
    f.guides(priceguides(r));

    const CandleStyle candles = candlestyle(f);
    const std::array<const PaneLine*, 4> before_cloud { &l.base, &l.conversion, &l.span1, &l.span2 };
    f.walk(before_cloud, [&](PaneFrame& p, int j) {
        cloudmark(p, j, l);
        p.segment(j, l.lagging);
        drawcandle(p, j, candles);
    });
    // The slots ahead hold no bar, so the walk gives them no marks: there only the spans' segments meet the
    // boundaries, and they are drawn already.
    for (int j = f.newest() + 1; j < n; ++j)
        cloudmark(f, j, l);
    f.finish(pricelabel(r.max), pricelabel(r.min));
}

} // namespace

void drawichimoku(const Context& c, ChartSurface& surface, int position, int shown)
{
    draw(c, surface, position, shown, 0);
}

void drawichimokuahead(const Context& c, ChartSurface& surface, int position, int shown, int ahead)
{
    draw(c, surface, position, shown, ahead);
}

} // namespace chart
