// The deviation panes: one drawing for kinds 60 and 120, which differ in their member, legend values and the
// Dow index's own chart.
#include "chart/kinds/deviation_panes.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "chart/chart2.h"
#include "chart/context.h"
#include "chart/kinds/indicator_lines.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/pane_steps.h"
#include "chart/reference.h"
#include "config/index_codes.h"

namespace chart {

using platform::Currency;

namespace {

// Picks the deviation each pane shows: from the chart stock's own moving averages, or the gap to
// the Dow index's.
enum class Against { own_average, dow };

// Both kinds share this one pass: build the two lines, store their newest values, fit the range,
// then draw.
void draw(const Context& c, ChartSurface& surface, int position, int shown, Against against)
{
    const auto& d = c.settings.chartdisplay;
    store::Database& db = c.db;
    const bool dow = against == Against::dow;
    const std::string_view title = dow ? "【ダウ指数乖離チャート】" : "【移動平均乖離チャート】";
    const ReferenceSeries* index = nullptr;
    if (dow) {
        index = referenceseries(c, config::kDowCode);
        if (!index) {
            // The empty pane still names its kind, not the one shown before it.
            clearchart2(surface);
            surface.setlabel(7, std::string(title));
            return;
        }
    }
    PaneFrame f(c, surface, position, shown, title, 0);
    // While this holds, the index is lent in the second stock's place, so the Dow sources read it;
    // it is dropped once both lines are built.
    std::unique_ptr<ReferenceAsSecond> lent;
    if (index)
        lent = std::make_unique<ReferenceAsSecond>(db, *index);
    auto deviation = [&](int check, platform::Color color, int n) {
        return paneline(f, check, color, "乖離", n, dow ? dowdeviationsource(db, n) : deviationsource(db, n));
    };
    const PaneLine one = deviation(d.kairi1_check, d.kairi1_color, d.kairi1_number);
    const PaneLine two = deviation(d.kairi2_check, d.kairi2_color, d.kairi2_number);
    lent.reset();
    WindowState& w = c.chart_window;
    // Each line's value at the newest slot goes into the kind's own fields, and only when that
    // line is switched on.
    if (one.shown)
        (dow ? w.index_kairi1_value : w.kairi1_value) = one.at(f.shown());
    if (two.shown)
        (dow ? w.index_kairi2_value : w.kairi2_value) = two.at(f.shown());

    // When the chart stock is the Dow index itself, the range takes this flag and no line is
    // walked, though both were computed for the legend.
    const bool own_dow = dow && dowownchart(db);
    const PaneRange r = deviationrange(one, two, own_dow);
    f.setrange(r);

    f.legend(one, two);
    f.guides(deviationguides(r));
    std::array<const PaneLine*, 2> drawn { &one, &two };
    // A span of size zero walks no lines.
    f.walk(std::span<const PaneLine* const>(drawn.data(), own_dow ? 0 : drawn.size()));
    f.finish(wholepart(r.max).to_string(), wholepart(r.min).to_string());
}

} // namespace

void drawkairi(const Context& c, ChartSurface& surface, int position, int shown)
{
    draw(c, surface, position, shown, Against::own_average);
}

void drawdowkairi(const Context& c, ChartSurface& surface, int position, int shown)
{
    draw(c, surface, position, shown, Against::dow);
}

} // namespace chart
