// The oscillator panes: one drawing for RSI, stochastics and the volume ratio, which differ only in their lines.
#include "chart/kinds/oscillator_panes.h"

#include <array>

#include "chart/context.h"
#include "chart/kinds/indicator_lines.h"
#include "chart/kinds/kit/pane_frame.h"
#include "indicators/state.h"

namespace chart {

using platform::Currency;

namespace {

// The two lines of one oscillator pane and the legend values they store.
struct Oscillator {
    // The two member pointers name the WindowState fields that receive each line's legend value.
    PaneLine one;
    PaneLine two;
    Currency WindowState::*one_value;
    Currency WindowState::*two_value;
};

// Only a shown line stores its legend value, read at the newest slot. The range is fixed at 0 …
// kOscillatorTop, and guides repeat at kOscillatorGuideStep.
void draw(const Context& c, PaneFrame& f, const Oscillator& o)
{
    if (o.one.shown)
        c.chart_window.*o.one_value = o.one.at(f.shown());
    if (o.two.shown)
        c.chart_window.*o.two_value = o.two.at(f.shown());
    f.setrange({ Currency(0), Currency(kOscillatorTop) });
    f.legend(o.one, o.two);
    f.guides({ Currency(kOscillatorGuideStep), Currency(kOscillatorGuideStep), true, false });
    const std::array<const PaneLine*, 2> drawn { &o.one, &o.two };
    f.walk(drawn);
    f.finish(std::to_string(kOscillatorTop), "0");
}

// The pane's top margin: half a unit above the plot area.
double halfunit(const Context& c) { return (c.view.pane_unit < 1 ? 1 : c.view.pane_unit) / 2.0; }

} // namespace

void drawrsi(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    // Each RSI line has its own period, so each gets its own source.
    PaneFrame f(c, surface, position, shown, "【ＲＳＩチャート】", halfunit(c));
    draw(c, f,
        { paneline(f, d.rsi1_check, d.rsi1_color, "RSI", d.rsi1_number, rsisource(db, d.rsi1_number)),
            paneline(f, d.rsi2_check, d.rsi2_color, "RSI", d.rsi2_number, rsisource(db, d.rsi2_number)),
            &WindowState::rsi1_value, &WindowState::rsi2_value });
}

void drawstochastics(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    PaneFrame f(c, surface, position, shown, "【ストキャスティクス】", halfunit(c));
    // %K and %D share one check, so they are shown or hidden together.
    const int n = d.stochasticsk_number;
    const int m = d.stochasticsd_number;
    // `scratch` is declared before `lines` and is destroyed after it, so it outlives the sources
    // built from it.
    indicators::State scratch;
    const StochasticsSources lines(db, n, m, scratch);
    draw(c, f,
        { paneline(f, d.stochastics_check, d.stochasticsk_color, "%K", n, lines.k()),
            paneline(f, d.stochastics_check, d.stochasticsd_color, "%D", m, lines.d()),
            &WindowState::stochastic_k_value, &WindowState::stochastic_d_value });
}

// Each volume-ratio line has its own period and source, like RSI.
void drawvr(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    PaneFrame f(c, surface, position, shown, "【ボリュームレシオ】", halfunit(c));
    draw(c, f,
        { paneline(f, d.dekidakavr1_check, d.dekidakavr1_color, "VR", d.dekidakavr1_number,
              vrsource(db, d.dekidakavr1_number)),
            paneline(f, d.dekidakavr2_check, d.dekidakavr2_color, "VR", d.dekidakavr2_number,
                vrsource(db, d.dekidakavr2_number)),
            &WindowState::vr1_value, &WindowState::vr2_value });
}

} // namespace chart
