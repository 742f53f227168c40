// The Bollinger pane: seven lines from one table, the outermost pair switched on fitting the range.
#include "chart/kinds/bollinger_pane.h"

#include <array>

#include "chart/context.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/price_lines.h"
#include "chart/kinds/price_overlay.h"

namespace chart {

namespace {

PaneLine bollingerline(const PaneFrame& f, const BollingerRow& row)
{
    const auto& d = f.context().settings.chartdisplay;
    const int n = d.bollinger_number;
    const LineSource source = bollingersource(f.context().db, n, row.multiple);
    return f.line(d.*row.check, d.*row.color, "", n, source.path, source.member);
}

} // namespace

void drawbollinger(const Context& c, ChartSurface& surface, int position, int shown)
{
    PaneFrame f(c, surface, position, shown, "【ボリンジャーバンド】", 0);
    surface.setlabel(8, "");
    surface.setlabel(11, "");
    std::array<PaneLine, kBollingerRows.size()> lines;
    for (std::size_t n = 0; n < kBollingerRows.size(); ++n) {
        lines[n] = bollingerline(f, kBollingerRows[n]);
        if (lines[n].shown)
            c.chart_window.*kBollingerRows[n].legend = lines[n].at(f.shown());
    }

    // Only the outermost pair switched on fits the range, or the average alone when no pair is on.
    std::size_t upper_row = 0, lower_row = 0;
    const bool fits = bollingerrangerows(c.settings.chartdisplay, upper_row, lower_row);
    PriceRange range;
    for (int j = 1; j <= f.shown(); ++j) {
        if (f.exists(j))
            range.bar(f.bar(j));
        if (fits) {
            range.upper(lines[upper_row].at(j));
            range.lower(lines[lower_row].at(j));
        }
    }
    const PaneRange r = range.fitted();
    f.setrange(r);
    f.guides(priceguides(r));

    std::array<const PaneLine*, kBollingerRows.size()> drawn;
    for (std::size_t n = 0; n < lines.size(); ++n)
        drawn[n] = &lines[n];
    const CandleStyle candles = candlestyle(f);
    f.walk(drawn, [&](PaneFrame& p, int j) { drawcandle(p, j, candles); });
    f.finish(pricelabel(r.max), pricelabel(r.min));
}

} // namespace chart
