// The parabolic pane: the SAR of every shown bar from its whole-series path, segments by phase, and the captions.
#include "chart/kinds/parabolic_pane.h"

#include "chart/context.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/segment.h"
#include "chart/kinds/price_overlay.h"
#include "indicators/sar.h"
#include "store/usdate.h"

namespace chart {

using indicators::Series;
using platform::Currency;

namespace {

const Currency kNone = store::kNoValueCurrency;
// The captions round the SAR to two decimals (roundcy's digit count is one more).
constexpr int kCaptionDigits = 3;

enum class Phase { none, buy, sell };

// The phase of the segment from slot j to j + 1: sell when the SAR lies above both highs, buy when below both
// lows, none at a reversal, inside a bar's range, or where either end has no SAR.
Phase phase(const PaneFrame& f, const PaneLine& sar, int j)
{
    const Currency a = sar.at(j), b = sar.at(j + 1);
    if (!segmentdrawn(a, b) || !f.exists(j) || !f.exists(j + 1))
        return Phase::none;
    const store::Bar& left = f.bar(j);
    const store::Bar& right = f.bar(j + 1);
    if (left.high < a && right.high < b)
        return Phase::sell;
    if (left.low > a && right.low > b)
        return Phase::buy;
    return Phase::none;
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
    const PaneLine sar = f.line(
        1, 0, "SAR", 0,
        [&](int first, int last, std::span<Currency> out) {
            indicators::sarseries(db, scratch, settings, Series::daily, first, last, out, store::kNoValue);
        },
        [&](int k) { return indicators::sardaily(db, scratch, settings, k, store::kNoValue); });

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
        const Phase ph = j < p.shown() ? phase(p, sar, j) : Phase::none;
        if (ph != Phase::none) {
            const Currency end = sar.at(j + 1);
            (ph == Phase::buy ? w.sar_buy_value : w.sar_sell_value) = end;
            if (p.plottable())
                p.canvas().line(PaneFrame::x(p.centre(j)), p.y(sar.at(j)), PaneFrame::x(p.centre(j + 1)), p.y(end),
                    ph == Phase::buy ? colors.chartup_color : colors.chartdown_color);
        }
        drawcandle(p, j, candles);
    });

    surface.setlabelcolor(8, colors.chartup_color);
    surface.setlabelcolor(11, colors.chartdown_color);
    const bool current = c.settings.chartaction.current_check == 1;
    surface.setlabel(8, current ? "SARB:" + store::roundcy(w.sar_buy_value, kCaptionDigits).to_string() : "");
    surface.setlabel(11, current ? "SARS:" + store::roundcy(w.sar_sell_value, kCaptionDigits).to_string() : "");
    surface.setlabelalignment(8, 0);
    f.finish(pricelabel(r.max), pricelabel(r.min));
}

} // namespace chart
