// The volume pane: volume bars, the two volume averages, the range fitted to them and its 1-2-5 guide step.
#include "chart/kinds/volume_pane.h"

#include <array>

#include "chart/context.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/pane_steps.h"
#include "indicators/averages.h"

namespace chart {

using platform::Currency;

namespace {

// The running low starts above any volume, so a pane without a shown volume keeps it.
const Currency kLowStart = Currency(99999999);
// A range label keeps its decimals below this value.
const Currency kWholeLabelFrom = Currency(10);

std::string rangelabel(Currency v) { return (v >= kWholeLabelFrom ? wholepart(v) : v).to_string(); }

PaneLine average(const PaneFrame& f, int check, platform::Color color, int period)
{
    const store::Database& db = f.context().db;
    return f.line(
        check, color, "V", period,
        [&](int first, int last, std::span<Currency> out) {
            indicators::volumemadailyseries(db, period, first, last, out, store::kNoValue);
        },
        [&](int k) { return indicators::volumemadaily(db, period, k, store::kNoValue); });
}

} // namespace

void drawvolume(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    PaneFrame f(c, surface, position, shown, "【出来高チャート】", 0);
    const PaneLine one = average(f, d.dekidakaidou1_check, d.dekidakaidou1_color, d.dekidakaidou1_number);
    const PaneLine two = average(f, d.dekidakaidou2_check, d.dekidakaidou2_color, d.dekidakaidou2_number);
    if (one.shown)
        c.chart_window.volume_ma1_value = one.at(f.shown());
    if (two.shown)
        c.chart_window.volume_ma2_value = two.at(f.shown());

    PaneRange r { kLowStart, Currency(0) };
    for (int j = 1; j <= f.shown(); ++j) {
        if (!f.exists(j))
            continue;
        const Currency volume = f.bar(j).volume;
        if (volume > r.max)
            r.max = volume;
        if (volume >= Currency(0) && volume < r.min)
            r.min = volume;
        for (const PaneLine* l : { &one, &two }) {
            if (!l->shown || l->at(j) == store::kNoValueCurrency)
                continue;
            if (l->at(j) > r.max)
                r.max = l->at(j);
            if (l->at(j) < r.min)
                r.min = l->at(j);
        }
    }
    if (r.max == r.min) {
        r.max = r.max + r.max / 10;
        r.min = r.min - r.min / 10;
    }
    if (r.max == Currency(0) && r.min == Currency(0))
        r.max = Currency(100);
    if (c.settings.chartaction.dekidaka_zero_base_check == 1)
        r.min = Currency(0);
    f.setrange(r);

    f.legend(one, two);
    f.guides(volumeguides(r));
    const std::array<const PaneLine*, 2> drawn { &one, &two };
    const platform::Color bars = d.dekidakachart_color;
    f.walk(drawn, [bars](PaneFrame& p, int j) {
        const Currency volume = p.bar(j).volume;
        if (!p.plottable() || !p.bar(j).hasdata())
            return;
        const Currency quarter = p.barwidth() / 4;
        const Currency three_quarters = p.barwidth() * 3 / 4;
        p.canvas().line(PaneFrame::x(p.slotleft(j) + quarter), p.y(volume),
            PaneFrame::x(p.slotleft(j) + three_quarters), 0, bars, platform::LineKind::FilledBox);
    });
    f.finish(rangelabel(r.max), rangelabel(r.min));
}

} // namespace chart
