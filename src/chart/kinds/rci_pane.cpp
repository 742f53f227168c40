// The RCI pane: its scale from −100 to 100 has a labelled guide every 25, the top one included.
#include "chart/kinds/rci_pane.h"

#include <array>

#include "chart/context.h"
#include "chart/kinds/indicator_lines.h"
#include "chart/kinds/kit/pane_frame.h"

namespace chart {

using platform::Currency;

void drawrci(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    const double half_unit = (c.view.pane_unit < 1 ? 1 : c.view.pane_unit) / 2.0;
    PaneFrame f(c, surface, position, shown, "【ＲＣＩチャート】", half_unit);
    // A period below 2 has no rank correlation: the member refuses it and the line has no value anywhere.
    const PaneLine one = paneline(f, d.rci1_check, d.rci1_color, "RCI", d.rci1_number, rcisource(db, d.rci1_number));
    const PaneLine two = paneline(f, d.rci2_check, d.rci2_color, "RCI", d.rci2_number, rcisource(db, d.rci2_number));
    if (one.shown)
        c.chart_window.rci1_value = one.at(f.shown());
    if (two.shown)
        c.chart_window.rci2_value = two.at(f.shown());

    const PaneRange r { Currency(-kRciBound), Currency(kRciBound) };
    f.setrange(r);
    f.legend(one, two);
    f.guides({ Currency(kRciGuideStep), Currency(kRciFirstGuide), true, true });
    const std::array<const PaneLine*, 2> drawn { &one, &two };
    f.walk(drawn);
    f.finish(r.max.to_string(), r.min.to_string());
}

} // namespace chart
