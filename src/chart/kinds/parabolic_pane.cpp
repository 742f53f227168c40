// The parabolic pane: the SAR of every shown bar from its whole-series path, segments by phase, and the captions.
#include "chart/kinds/parabolic_pane.h"

#include "chart/context.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/price_lines.h"
#include "chart/kinds/price_overlay.h"
#include "store/usdate.h"

namespace chart {

using platform::Currency;

namespace {

const Currency kNone = store::kNoValueCurrency;
// The captions round the SAR to two decimals.
constexpr int kCaptionDecimals = 2;

// The phase of the segment from slot j to j + 1; none where either slot holds no bar.
SarPhase phase(const PaneFrame& f, const PaneLine& sar, int j)
{
    if (!f.exists(j) || !f.exists(j + 1))
        return SarPhase::none;
    return sarphase(f.bar(j), sar.at(j), f.bar(j + 1), sar.at(j + 1));
}

} // namespace

void drawparabolic(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const auto& colors = c.settings.chartcommoncolor;
    const store::Database& db = c.db;
    WindowState& w = c.chart_window;
    PaneFrame f(c, surface, position, shown, "【パラボリック】", 0);
    w.sar_buy_value = w.sar_sell_value = kNone;

    const indicators::SarSettings settings { d.sarafinitial, d.sarafupcount, d.sarafmax };
    // The member's side outputs (the seed's extremes) are not the chart's to keep.
    indicators::State scratch;
    const LineSource source = sarsource(db, settings, scratch);
    const PaneLine sar = f.line(1, 0, "SAR", 0, source.path, source.member);

    PriceRange range;
    for (int j = 1; j <= f.shown(); ++j) {
        if (f.exists(j))
            range.bar(f.bar(j));
        range.value(sar.at(j));
    }
    const PaneRange r = range.fitted();
    f.setrange(r);
    f.guides(priceguides(r));

    const CandleStyle candles = candlestyle(f);
    f.walk({}, [&](PaneFrame& p, int j) {
        const SarPhase ph = j < p.shown() ? phase(p, sar, j) : SarPhase::none;
        if (ph != SarPhase::none) {
            const Currency end = sar.at(j + 1);
            (ph == SarPhase::buy ? w.sar_buy_value : w.sar_sell_value) = end;
            if (p.plottable())
                p.canvas().line(PaneFrame::x(p.centre(j)), p.y(sar.at(j)), PaneFrame::x(p.centre(j + 1)), p.y(end),
                    ph == SarPhase::buy ? colors.chartup_color : colors.chartdown_color);
        }
        drawcandle(p, j, candles);
    });

    surface.setlabelcolor(8, colors.chartup_color);
    surface.setlabelcolor(11, colors.chartdown_color);
    const bool current = c.settings.chartaction.current_check == 1;
    surface.setlabel(8, current ? "SARB:" + platform::roundcy(w.sar_buy_value, kCaptionDecimals).to_string() : "");
    surface.setlabel(11, current ? "SARS:" + platform::roundcy(w.sar_sell_value, kCaptionDecimals).to_string() : "");
    surface.setlabelalignment(8, 0);
    f.finish(pricelabel(r.max), pricelabel(r.min));
}

} // namespace chart
