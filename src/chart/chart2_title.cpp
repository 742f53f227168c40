// Chart 2's title under the mouse: press and release.
#include "chart/chart2_title.h"

#include "chart/chart2.h"
#include "chart/composite_cycle.h"
#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/navigation.h"
#include "chart/price_band_panes.h"
#include "chart/surface.h"

namespace chart {

namespace {

// Chart 2's price-band pane.
constexpr int kOverlayPicture = 4;

} // namespace

// The three window flags are cleared first, then label7action picks one action from the chart
// kind, chart 2's stored subchart default, the button and the shift state, and the switch carries
// it out; only the Legend case fills press.legend, so any other press returns an empty tooltip
// beside its action.
Label7Press Label7_MouseDown(const Context& c, ChartSurface& surface, int button, int shift)
{
    // Label7_MouseUp reads these three flags, so a value left over from an earlier press would
    // restore the pane's height, redraw the intraday chart or rename a composite item on a release
    // that did none of this.
    WindowState& w = c.chart_window;
    w.priceband_shown = false;
    w.chart2_complex_stepped = false;
    w.chart2_intraday_days = false;
    config::RegistryValues& r = c.registry_values;
    Label7Press press;
    press.action = label7action(c.view.chart_kind, r.Chart2SubchartDefault, button, shift);
    switch (press.action) {
    case Label7Action::StepDaily:
        // Each step writes the next composite back into the registry values, where Label7_MouseUp
        // reads it again to build the menu caption.
        r.ComplexchartDefault = nextcomplexday(c.settings, r.ComplexchartDefault, 1);
        w.chart2_complex_stepped = true;
        break;
    case Label7Action::StepWeekly:
        r.Complex2chartDefault = nextcomplexweek(c.settings, r.Complex2chartDefault, 1);
        w.chart2_complex_stepped = true;
        break;
    case Label7Action::StepMonthly:
        r.Complex3chartDefault = nextcomplexmonth(c.settings, r.Complex3chartDefault, 1);
        w.chart2_complex_stepped = true;
        break;
    case Label7Action::OverlayWeekly:
        // Set before drawing, so that the release gives Picture4 back its saved height rather than
        // redrawing the intraday chart.
        w.priceband_shown = true;
        drawweeklypriceband({ c.db, c.settings, r }, w, surface, c.db.weekly_pos);
        break;
    case Label7Action::OverlayMonthly:
        w.priceband_shown = true;
        drawmonthlypriceband({ c.db, c.settings, r }, w, surface, c.db.monthly_pos);
        break;
    case Label7Action::OverlaySecond:
        w.priceband_shown = true;
        // The bars that chart 2 shows: its own position while it does not follow chart 1 (one never set
        // is chart 1's).
        drawsecondpriceband({ c.db, c.settings, r }, w, surface,
            w.second_unlinked && c.view.second_pos != 0 ? c.view.second_pos : c.db.daily_pos);
        break;
    case Label7Action::IntradayDays:
        drawchart2(c, surface, Chart2::drawintradaydays, c.db.intraday_pos);
        // Marks the several-day chart for the release, which draws the one-day chart back at the
        // same intraday position.
        w.chart2_intraday_days = true;
        break;
    case Label7Action::Legend:
        press.legend = chart2legend({ c.settings, r, w, c.view.chart_kind, c.db.cur_slot, c.db.second_slot });
        break;
    case Label7Action::Menu:
    case Label7Action::None:
        break;
    }
    return press;
}

std::optional<CompositeRename> Label7_MouseUp(const Context& c, ChartSurface& surface)
{
    const WindowState& w = c.chart_window;
    surface.setpicturevisible(kOverlayPicture, false);
    if (w.priceband_shown)
        surface.setpictureheight(kOverlayPicture, w.priceband_saved_height);
    else if (w.chart2_intraday_days)
        drawchart2(c, surface, Chart2::drawintraday, c.db.intraday_pos);
    if (!w.chart2_complex_stepped)
        return std::nullopt;
    const config::RegistryValues& r = c.registry_values;
    CompositeRename rename;
    std::optional<std::string> text;
    // The caption follows the chart kind shown now, not which step was taken: kind_complex
    // captions the daily default under mnu_chart with index kind_complex, the weekly and monthly
    // kinds use their own menus with index kCompositeSubchart, and any other kind returns before
    // chartredraw.
    switch (c.view.chart_kind) {
    case kind_complex:
        rename = { "mnu_chart", kind_complex, {} };
        text = compositecaption(c.settings, CompositePeriod::daily, r.ComplexchartDefault);
        break;
    case kind_weekly:
        rename = { "mnu_wchartsubchart", kCompositeSubchart, {} };
        text = compositecaption(c.settings, CompositePeriod::weekly, r.Complex2chartDefault);
        break;
    case kind_monthly:
        rename = { "mnu_mchartsubchart", kCompositeSubchart, {} };
        text = compositecaption(c.settings, CompositePeriod::monthly, r.Complex3chartDefault);
        break;
    default:
        return std::nullopt;
    }
    // The charts are redrawn before the caption is checked, so they show the new composite even
    // when compositecaption gives no text and nothing is renamed.
    chartredraw(c);
    if (!text)
        return std::nullopt;
    rename.text = *text;
    return rename;
}

} // namespace chart
