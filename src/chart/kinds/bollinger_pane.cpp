// The Bollinger pane: seven lines from one table, the outermost pair switched on fitting the range.
#include "chart/kinds/bollinger_pane.h"

#include <array>

#include "chart/context.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/price_overlay.h"
#include "indicators/averages.h"
#include "indicators/bollinger_series.h"
#include "indicators/deviation.h"

namespace chart {

using indicators::Series;
using platform::Currency;

namespace {

using Display = config::Settings::ChartDisplay;

// One line of the pane: its switch and colour in the settings, its multiple of the standard deviation (0 for the
// moving average itself) and its legend value.
struct Row {
    int Display::*check;
    int Display::*color;
    int multiple;
    Currency WindowState::*legend;
};

// In the order the lines are computed and drawn; a pair shares its switch and its colour.
constexpr std::array<Row, 7> kRows { {
    { &Display::bollinger_check, &Display::bollinger_color, 0, &WindowState::bollinger_ma_value },
    { &Display::bollinger_check1, &Display::bollingerhensa1_color, 1, &WindowState::bollinger_plus1_value },
    { &Display::bollinger_check2, &Display::bollingerhensa2_color, 2, &WindowState::bollinger_plus2_value },
    { &Display::bollinger_check3, &Display::bollingerhensa3_color, 3, &WindowState::bollinger_plus3_value },
    { &Display::bollinger_check1, &Display::bollingerhensa1_color, -1, &WindowState::bollinger_minus1_value },
    { &Display::bollinger_check2, &Display::bollingerhensa2_color, -2, &WindowState::bollinger_minus2_value },
    { &Display::bollinger_check3, &Display::bollingerhensa3_color, -3, &WindowState::bollinger_minus3_value },
} };
constexpr std::size_t kAverage = 0;
// The rows of the band at +m and at −m, m = 1 … 3.
constexpr std::size_t upperrow(int m) { return static_cast<std::size_t>(m); }
constexpr std::size_t lowerrow(int m) { return static_cast<std::size_t>(3 + m); }

PaneLine bollingerline(const PaneFrame& f, const Row& row)
{
    const Display& d = f.context().settings.chartdisplay;
    const store::Database& db = f.context().db;
    const int n = d.bollinger_number;
    const int m = row.multiple;
    if (m == 0)
        return f.line(
            d.*row.check, d.*row.color, "", n,
            [&](int first, int last, std::span<Currency> out) {
                indicators::maseries(db, Series::daily, n, first, last, out, store::kNoValue);
            },
            [&](int k) { return indicators::madaily(db, n, k, store::kNoValue); });
    return f.line(
        d.*row.check, d.*row.color, "", n,
        [&](int first, int last, std::span<Currency> out) {
            indicators::bollingerseries(db, Series::daily, n, m, first, last, out, store::kNoValue);
        },
        [&](int k) { return indicators::bollingerdaily(db, n, m, k, store::kNoValue); });
}

} // namespace

void drawbollinger(const Context& c, ChartSurface& surface, int position, int shown)
{
    PaneFrame f(c, surface, position, shown, "【ボリンジャーバンド】", 0);
    surface.setlabel(8, "");
    surface.setlabel(11, "");
    std::array<PaneLine, kRows.size()> lines;
    for (std::size_t n = 0; n < kRows.size(); ++n) {
        lines[n] = bollingerline(f, kRows[n]);
        if (lines[n].shown)
            c.chart_window.*kRows[n].legend = lines[n].at(f.shown());
    }

    // Only the outermost pair switched on fits the range, or the average alone when no pair is on.
    const PaneLine* upper = nullptr;
    const PaneLine* lower = nullptr;
    for (int m = 3; m >= 1 && !upper; --m)
        if (lines[upperrow(m)].shown) {
            upper = &lines[upperrow(m)];
            lower = &lines[lowerrow(m)];
        }
    if (!upper && lines[kAverage].shown)
        upper = lower = &lines[kAverage];
    PriceRange range;
    for (int j = 1; j <= f.shown(); ++j) {
        if (f.exists(j))
            range.bar(f.bar(j));
        if (upper) {
            range.upper(upper->at(j));
            range.lower(lower->at(j));
        }
    }
    const PaneRange r = range.fitted();
    f.setrange(r);
    f.guides(priceguides(r));

    std::array<const PaneLine*, kRows.size()> drawn;
    for (std::size_t n = 0; n < lines.size(); ++n)
        drawn[n] = &lines[n];
    const CandleStyle candles = candlestyle(f);
    f.walk(drawn, [&](PaneFrame& p, int j) { drawcandle(p, j, candles); });
    f.finish(pricelabel(r.max), pricelabel(r.min));
}

} // namespace chart
