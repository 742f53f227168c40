// The lines of chart 2's indicator panes (volume, RCI, deviation, RSI, stochastics, volume ratio, Dow deviation)
// as the screen panes and their printed twins both compute them: each line's whole-series path and member, the
// fixed scales of the oscillators and the ranges that the volume and deviation panes fit to their values.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/price_lines.h"
#include "indicators/state.h"
#include "platform/currency.h"
#include "store/database.h"

namespace chart {

// RSI, stochastics and the volume ratio lie between 0 and 100, with guides every 25 up to the top.
inline constexpr int kOscillatorTop = 100;
inline constexpr int kOscillatorGuideStep = 25;
// RCI lies between −100 and 100, with guides every 25 from −75 (the first multiple of 25 above −100).
inline constexpr int kRciBound = 100;
inline constexpr int kRciGuideStep = 25;
inline constexpr int kRciFirstGuide = -75;

// The lines by period over the chart stock's daily bars. `scratch` takes the stochastics members' side outputs
// (the extremes' dates and volumes), which are not the chart's to keep; it must outlive the sources. A period
// that an indicator refuses (an RCI period below 2, an average below 1) makes its member throw
// indicators::IndicatorError, which the panes turn into −999 at that bar.
LineSource rsisource(const store::Database& db, int period);
LineSource stochksource(const store::Database& db, int k_period, indicators::State& scratch);
LineSource stochdsource(const store::Database& db, int k_period, int d_period, indicators::State& scratch);
// Both stochastics lines of a pane that draws them together: the first path asked forms %K and %D in one pass
// over its bars (indicators::stochkdseries) and keeps the other line's values, which the other path takes when it
// is asked for the same bars. Where the pair is refused (a %D period the %K line does not read), each line's
// path computes it alone, as stochksource and stochdsource do. The members are theirs. It must outlive the
// sources, and neither it nor `scratch` moves.
class StochasticsSources {
public:
    StochasticsSources(const store::Database& db, int k_period, int d_period, indicators::State& scratch);
    StochasticsSources(const StochasticsSources&) = delete;
    StochasticsSources& operator=(const StochasticsSources&) = delete;

    const LineSource& k() const { return k_; }
    const LineSource& d() const { return d_; }

private:
    // One line's values over first..last, formed beside the other line's and not yet taken.
    struct Kept {
        int first = 0;
        int last = -1;
        bool held = false;
        std::vector<platform::Currency> values;
    };
    void path(bool k_line, int first, int last, std::span<platform::Currency> out);

    const store::Database& db_;
    int k_period_;
    int d_period_;
    Kept kept_k_;
    Kept kept_d_;
    LineSource k_;
    LineSource d_;
};
LineSource vrsource(const store::Database& db, int period);
LineSource rcisource(const store::Database& db, int period);
LineSource volumeaveragesource(const store::Database& db, int period);
// The deviation from the stock's own average, in percent.
LineSource deviationsource(const store::Database& db, int period);
// The deviation less the second stock's: it reads the second stock's bars, in which the Dow-deviation panes lend
// the index's reference series (ReferenceAsSecond) while they compute.
LineSource dowdeviationsource(const store::Database& db, int period);

// A line of a screen pane from its source: computed only when `check` is 1.
PaneLine paneline(
    const PaneFrame& f, int check, platform::Color color, std::string word, int period, const LineSource& source);

// The volume pane's range, gathered bar by bar: max starts at 0 and min at 99,999,999.
class VolumeRange {
public:
    // A shown bar's volume raises max; lowers min only when it is 0 or more (a day without data holds −1).
    void volume(platform::Currency v);
    // A shown average's value raises max, and lowers min when it is not −999.
    void value(platform::Currency v);
    // The range rules: a flat range widened by a tenth each way, 0 to 100 when both are 0, and min 0 with the
    // zero base. A window without any value keeps max 0 and min 99,999,999 (or 0): nothing plots then.
    PaneRange fitted(bool zero_base) const;

private:
    platform::Currency max_ { 0 };
    platform::Currency min_ { 99999999 };
};
// A range label of the volume pane on screen (and the top one on paper): the value with its decimals below 10,
// else its whole part.
std::string volumerangelabel(platform::Currency max);

// The deviation panes' range: the shown lines' values, −10 to 10 when both lines are off or `fixed` (the Dow
// index's own chart), then 0 to 100 when both ends are 0. Without any value it stays inverted (−999 to 999)
// and plots nothing.
PaneRange deviationrange(const PaneLine& one, const PaneLine& two, bool fixed);

// Whether the chart stock is the Dow index itself, by the code the master holds (which the blind display does not
// hide): its deviation from the index is 0 throughout, so its panes show the fixed range and no line.
bool dowownchart(const store::Database& db);

} // namespace chart
