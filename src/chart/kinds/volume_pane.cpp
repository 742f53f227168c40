// The volume pane: volume bars, the two volume averages, the range fitted to them and its 1-2-5 guide step.
#include "chart/kinds/volume_pane.h"

#include <array>

#include "chart/context.h"
#include "chart/kinds/indicator_lines.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/pane_steps.h"

namespace chart {

using platform::Currency;

// The averages are built first because their values also widen the pane's range.
void drawvolume(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    PaneFrame f(c, surface, position, shown, "【出来高チャート】", 0);
    const store::Database& db = c.db;
    const PaneLine one = paneline(f, d.dekidakaidou1_check, d.dekidakaidou1_color, "V", d.dekidakaidou1_number,
        volumeaveragesource(db, d.dekidakaidou1_number));
    const PaneLine two = paneline(f, d.dekidakaidou2_check, d.dekidakaidou2_color, "V", d.dekidakaidou2_number,
        volumeaveragesource(db, d.dekidakaidou2_number));
    // A line that is switched off leaves its stored value as it was.
    if (one.shown)
        c.chart_window.volume_ma1_value = one.at(f.shown());
    if (two.shown)
        c.chart_window.volume_ma2_value = two.at(f.shown());

    VolumeRange range;
    // Only slots with a bar feed the range: each bar's volume, plus the shown averages' values
    // there.
    for (int j = 1; j <= f.shown(); ++j) {
        if (!f.exists(j))
            continue;
        range.volume(f.bar(j).volume);
        for (const PaneLine* l : { &one, &two })
            if (l->shown)
                range.value(l->at(j));
    }
    // The zero-base setting is passed as the fitting's flag only when it equals 1.
    const PaneRange r = range.fitted(c.settings.chartaction.dekidaka_zero_base_check == 1);
    f.setrange(r);

    f.legend(one, two);
    f.guides(volumeguides(r));
    const std::array<const PaneLine*, 2> drawn { &one, &two };
    const platform::Color bars = d.dekidakachart_color;
    // Each bar is a filled box over the middle half of its slot: a bar width of 8 gives x from
    // slotleft + 2 to slotleft + 6.
    f.walk(drawn, [bars](PaneFrame& p, int j) {
        const Currency volume = p.bar(j).volume;
        // A slot is skipped while the frame is not plottable or the bar has no data.
        if (!p.plottable() || !p.bar(j).hasdata())
            return;
        const Currency quarter = p.barwidth() / 4;
        const Currency three_quarters = p.barwidth() * 3 / 4;
        p.canvas().line(PaneFrame::x(p.slotleft(j) + quarter), p.y(volume),
            PaneFrame::x(p.slotleft(j) + three_quarters), 0, bars, platform::LineKind::FilledBox);
    });
    f.finish(volumerangelabel(r.max), volumerangelabel(r.min));
}

} // namespace chart
