// The Kagi chart: the levels of the kagi walk over the shown bars, drawn as steps between slot centres.
#include "chart/kinds/kagi_pane.h"

#include <string>
#include <vector>

#include "chart/context.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/segment.h"
#include "chart/kinds/price_overlay.h"
#include "chart/kinds/print_overlay.h"
#include "indicators/kagi.h"

namespace chart {

using platform::Currency;

namespace {

const Currency kNone = store::kNoValueCurrency;

std::string legendtext(int percent, int turns)
{
    return "かぎ足：" + std::to_string(percent) + "%" + "  転換数：" + std::to_string(turns);
}

// The line from slot j to j + 1, through `draw`(from slot, from level, to slot, to level) between slot centres:
// along level j, then at slot j + 1 up or down to its level. Only between two slots that both have a level.
template <class Draw> void kagistep(const KagiLine& line, int j, Draw draw)
{
    const Currency a = line.levels[static_cast<std::size_t>(j)];
    const Currency b = line.levels[static_cast<std::size_t>(j) + 1];
    if (!segmentdrawn(a, b))
        return;
    draw(j, a, j + 1, a);
    if (b != a)
        draw(j + 1, a, j + 1, b);
}

} // namespace

KagiLine kagiline(const store::Database& db, int percent, int position, int shown, int first)
{
    KagiLine line;
    line.levels.assign(static_cast<std::size_t>(shown) + 1, kNone);
    const int n = shown - first + 1;
    if (n < 1)
        return line;
    std::vector<Currency> levels;
    try {
        line.turns = indicators::kagiturnsdaily(db, n, percent, position - db.daily_pos, levels, store::kNoValue);
    } catch (const indicators::IndicatorError&) {
        // A window the walk refuses (past the newest bar) has no line.
        line.turns = 0;
        return line;
    }
    for (int i = 1; i <= n && i < static_cast<int>(levels.size()); ++i)
        line.levels[static_cast<std::size_t>(first + i - 1)] = levels[static_cast<std::size_t>(i)];
    line.walked = true;
    return line;
}

void drawkagi(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const double unit = c.view.pane_unit < 1 ? 1 : c.view.pane_unit;
    PaneFrame f(c, surface, position, shown, "【かぎ足チャート】", unit / 2);
    const bool on = d.key_check == 1;

    PriceRange prices;
    for (int j = f.firstslot(); j <= f.newest(); ++j)
        prices.bar(f.bar(j));
    const bool priced = prices.min() != kPriceLowStart;
    KagiLine line;
    if (on && priced) {
        line = kagiline(c.db, d.key_teiritu, position, f.shown(), f.firstslot());
        if (line.walked)
            c.chart_window.kagi_value = Currency(line.turns);
    }
    // A window without a price keeps the empty range, which plots nothing.
    const PaneRange range = priced ? PaneRange { prices.min(), prices.max() } : PaneRange {};
    f.setrange(range);

    surface.setlabelcolor(8, d.key_color);
    surface.setlabel(8, on && c.settings.chartaction.current_check == 1 ? legendtext(d.key_teiritu, line.turns) : "");
    surface.setlabel(11, "");
    surface.setlabelalignment(8, 2);

    PaneGuides grid = priceguides(range);
    grid.include_max = true;
    f.guides(grid);

    f.walk({}, [&](PaneFrame& p, int j) {
        if (!on || !p.plottable() || j >= p.newest())
            return;
        kagistep(line, j, [&](int from, Currency a, int to, Currency b) {
            p.canvas().line(PaneFrame::x(p.centre(from)), p.y(a), PaneFrame::x(p.centre(to)), p.y(b), d.key_color);
        });
    });
    f.finish(priced ? pricelabel(range.max) : "", priced ? pricelabel(range.min) : "");
}

void printkagi(const Context& c, const PrintJob& job, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    OverlayPrint f(c, job, position, shown, "【かぎ足チャート】");
    const bool on = d.key_check == 1;

    PriceRange prices;
    for (int j = 1; j <= f.shown(); ++j)
        prices.bar(f.bar(j));
    const bool priced = prices.min() != kPriceLowStart;
    KagiLine line;
    if (on && priced)
        line = kagiline(c.db, d.key_teiritu, f.position(), f.shown(), 1);

    if (on && c.settings.chartaction.current_check == 1)
        f.legend(legendtext(d.key_teiritu, line.turns), d.key_color);
    f.setexactrange(priced ? PaneRange { prices.min(), prices.max() } : PaneRange {});

    f.walk(
        [&](int j) {
            if (!on || !f.heights().plottable())
                return;
            kagistep(line, j, [&](int from, Currency a, int to, Currency b) {
                f.printer().line(f.centre(from), f.heights().y(a), f.centre(to), f.heights().y(b), f.pen(d.key_color));
            });
        },
        {}, [](int) { return false; });
    f.finish(priced);
}

} // namespace chart
