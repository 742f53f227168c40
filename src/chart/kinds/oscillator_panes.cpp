// The oscillator panes: one drawing for RSI, stochastics and the volume ratio, which differ only in their lines.
#include "chart/kinds/oscillator_panes.h"

#include <array>

#include "chart/context.h"
#include "chart/kinds/kit/pane_frame.h"
#include "indicators/oscillators.h"
#include "indicators/state.h"
#include "indicators/vr.h"

namespace chart {

using indicators::Series;
using platform::Currency;

namespace {

// Every oscillator lies between 0 and 100, with guides every 25 up to the top.
constexpr int kTop = 100;
constexpr int kGuideStep = 25;

// The two lines of one oscillator pane and the legend values they store.
struct Oscillator {
    PaneLine one;
    PaneLine two;
    Currency WindowState::*one_value;
    Currency WindowState::*two_value;
};

void draw(const Context& c, PaneFrame& f, const Oscillator& o)
{
    if (o.one.shown)
        c.chart_window.*o.one_value = o.one.at(f.shown());
    if (o.two.shown)
        c.chart_window.*o.two_value = o.two.at(f.shown());
    f.setrange({ Currency(0), Currency(kTop) });
    f.legend(o.one, o.two);
    f.guides({ Currency(kGuideStep), Currency(kGuideStep), true, false });
    const std::array<const PaneLine*, 2> drawn { &o.one, &o.two };
    f.walk(drawn);
    f.finish(std::to_string(kTop), "0");
}

// The pane's top margin: half a unit above the plot area.
double halfunit(const Context& c) { return (c.view.pane_unit < 1 ? 1 : c.view.pane_unit) / 2.0; }

} // namespace

void drawrsi(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    PaneFrame f(c, surface, position, shown, "【ＲＳＩチャート】", halfunit(c));
    auto rsi = [&](int check, platform::Color color, int n) {
        return f.line(
            check, color, "RSI", n,
            [&](int first, int last, std::span<Currency> out) {
                indicators::rsiseries(db, Series::daily, n, first, last, out, store::kNoValue);
            },
            [&](int k) { return indicators::rsidaily(db, n, k, store::kNoValue); });
    };
    draw(c, f,
        { rsi(d.rsi1_check, d.rsi1_color, d.rsi1_number), rsi(d.rsi2_check, d.rsi2_color, d.rsi2_number),
            &WindowState::rsi1_value, &WindowState::rsi2_value });
}

void drawstochastics(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    PaneFrame f(c, surface, position, shown, "【ストキャスティクス】", halfunit(c));
    const int n = d.stochasticsk_number;
    const int m = d.stochasticsd_number;
    // The members' side outputs (the extremes' dates and volumes) are not the chart's to keep.
    indicators::State scratch;
    PaneLine k = f.line(
        d.stochastics_check, d.stochasticsk_color, "%K", n,
        [&](int first, int last, std::span<Currency> out) {
            indicators::stochkseries(db, Series::daily, n, first, last, out, store::kNoValue);
        },
        [&](int at) { return indicators::stochkdaily(db, scratch, n, at, store::kNoValue); });
    PaneLine dline = f.line(
        d.stochastics_check, d.stochasticsd_color, "%D", m,
        [&](int first, int last, std::span<Currency> out) {
            indicators::stochdseries(db, Series::daily, n, m, first, last, out, store::kNoValue);
        },
        [&](int at) { return indicators::stochddaily(db, scratch, n, m, at, store::kNoValue); });
    draw(c, f, { std::move(k), std::move(dline), &WindowState::stochastic_k_value, &WindowState::stochastic_d_value });
}

void drawvr(const Context& c, ChartSurface& surface, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    PaneFrame f(c, surface, position, shown, "【ボリュームレシオ】", halfunit(c));
    auto vr = [&](int check, platform::Color color, int n) {
        return f.line(
            check, color, "VR", n,
            [&](int first, int last, std::span<Currency> out) {
                indicators::vrseries(db, Series::daily, n, first, last, out, store::kNoValue);
            },
            [&](int k) { return indicators::vrdaily(db, n, k, store::kNoValue); });
    };
    draw(c, f,
        { vr(d.dekidakavr1_check, d.dekidakavr1_color, d.dekidakavr1_number),
            vr(d.dekidakavr2_check, d.dekidakavr2_color, d.dekidakavr2_number), &WindowState::vr1_value,
            &WindowState::vr2_value });
}

} // namespace chart
