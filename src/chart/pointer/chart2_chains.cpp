// The walkers of chart 2's pointer chains, the actions that the program has for them and their names.
#include "chart/pointer/chart2_chains.h"

#include "chart/composite_cycle.h"
#include "chart/pointer/chart2_readouts.h"
#include "chart/pointer/chart2_second.h"
#include "chart/pointer/composite_readout.h"
#include "chart/pointer/formula_readout.h"
#include "chart/pointer/ichimoku_ahead.h"
#include "chart/pointer/period_readouts.h"
#include "chart/pointer/second_trend.h"
#include "chart/pointer/two_pane_readouts.h"

namespace chart {

namespace {

// A row's sub-chart demand against the pane's sub-chart setting: notcomposite takes every value
// except kCompositeSubchart, composite takes only that value, and any takes all.
bool subchartmatches(SubChart sub, int subchart)
{
    switch (sub) {
    case SubChart::notcomposite:
        return subchart != kCompositeSubchart;
    case SubChart::composite:
        return subchart == kCompositeSubchart;
    case SubChart::any:
        break;
    }
    return true;
}

// A row's gesture demand against the state a move or release found; readout and noreadout are
// exact opposites, so exactly one of them takes any state, and any takes every state.
bool gesturematches(Gesture g, const GestureState& s)
{
    switch (g) {
    case Gesture::readout:
        return s.readout;
    case Gesture::noreadout:
        return !s.readout;
    case Gesture::trenddrag:
        return s.trend_drag;
    case Gesture::lookahead:
        return s.lookahead;
    case Gesture::any:
        break;
    }
    return true;
}

// Returns the 1-based number of the first row whose every condition holds, so 0 stays free for "no
// row". Callers index the chain with the result less one.
template <std::size_t N> int walkpresses(const std::array<PressRow, N>& chain, const PressKeys& k)
{
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const PressRow& r = chain[i];
        // The shift state must match exactly. A row asking Alt does not take Ctrl+Alt, which keeps
        // the Alt readouts and the Ctrl+Alt trend lines apart.
        if (r.shift != k.shift || !r.kinds.has(k.kind) || !subchartmatches(r.sub, k.subchart))
            continue;
        // A button of 0 takes any button. Otherwise the press must use the row's button or its
        // idle button. For example, a row with button 2 and idle button 4 takes presses of 2 or 4
        // but not 1.
        if (r.button != 0 && k.button != r.button && !(r.idle_button != 0 && k.button == r.idle_button))
            continue;
        // A newest row fails unless daily_pos is the newest bar. A row without the flag takes
        // either case.
        if (r.newest && !k.newest)
            continue;
        return static_cast<int>(i) + 1;
    }
    return 0;
}

// The first row wins, so the order of the chain decides overlaps. The catch-all nothing rows
// therefore have to stand after every specific row.
template <std::size_t N> Chart2Move walkmoves(const std::array<MoveRow, N>& chain, const MoveKeys& k)
{
    for (const MoveRow& r : chain)
        if (gesturematches(r.gesture, k.gesture) && r.kinds.has(k.kind) && subchartmatches(r.sub, k.subchart)
            && (r.buttons < 0 || r.buttons == k.buttons))
            return r.action;
    return Chart2Move::nothing;
}

// Release rows ask nothing of buttons or sub-chart, only the gesture, the kind and the bar flag.
template <std::size_t N> Chart2Release walkreleases(const std::array<ReleaseRow, N>& chain, const ReleaseKeys& k)
{
    for (const ReleaseRow& r : chain)
        if (gesturematches(r.gesture, k.gesture) && r.kinds.has(k.kind) && (!r.bar_readout || k.gesture.bar_readout))
            return r.action;
    return Chart2Release::nothing;
}

// An action's name, for the actions that no kind's own readout has; those take the name of their row.
template <class Action> struct ActionName {
    Action action;
    std::string_view name;
};

// The names of an enumeration's actions by their place: the ones given, then each kind's.
template <std::size_t N, class Action, std::size_t M>
constexpr std::array<std::string_view, N> actionnames(
    const std::array<ActionName<Action>, M>& given, Action ReadoutRow::*kindaction)
{
    // The counts must add up to N. With N slots and N writes, a duplicate action leaves some slot
    // empty, which everyonenamed then rejects.
    static_assert(M + kReadoutRows.size() == N, "one name for each action");
    std::array<std::string_view, N> names {};
    for (const ActionName<Action>& a : given)
        names[static_cast<std::size_t>(a.action)] = a.name;
    for (const ReadoutRow& r : kReadoutRows)
        names[static_cast<std::size_t>(r.*kindaction)] = r.name;
    return names;
}

// True only if no slot kept the empty default that actionnames left where nothing wrote.
template <std::size_t N> constexpr bool everyonenamed(const std::array<std::string_view, N>& names)
{
    for (std::string_view n : names)
        if (n.empty())
            return false;
    return true;
}

constexpr auto kOtherPressNames = std::to_array<ActionName<Chart2Press>>({
    { Chart2Press::weeklyreadout, "weeklyreadout" },
    { Chart2Press::weeklycomplexreadout, "weeklycomplexreadout" },
    { Chart2Press::weeklytrendline, "weeklytrendline" },
    { Chart2Press::monthlyreadout, "monthlyreadout" },
    { Chart2Press::monthlycomplexreadout, "monthlycomplexreadout" },
    { Chart2Press::monthlytrendline, "monthlytrendline" },
    { Chart2Press::barmarker, "barmarker" },
    { Chart2Press::ichimokuahead, "ichimokuahead" },
    { Chart2Press::dailybarreadout, "dailybarreadout" },
    { Chart2Press::originalreadout, "originalreadout" },
    { Chart2Press::complexreadout, "complexreadout" },
    { Chart2Press::intradayreadout, "intradayreadout" },
    { Chart2Press::seconddailyreadout, "seconddailyreadout" },
    { Chart2Press::secondtrendline, "secondtrendline" },
    { Chart2Press::spreadreadout, "spreadreadout" },
    { Chart2Press::ratioreadout, "ratioreadout" },
});
constexpr auto kOtherMoveNames = std::to_array<ActionName<Chart2Move>>({
    { Chart2Move::nothing, "nothing" },
    { Chart2Move::weeklyreadout, "weeklyreadout" },
    { Chart2Move::weeklycomplexreadout, "weeklycomplexreadout" },
    { Chart2Move::weeklyrubberband, "weeklyrubberband" },
    { Chart2Move::monthlyreadout, "monthlyreadout" },
    { Chart2Move::monthlycomplexreadout, "monthlycomplexreadout" },
    { Chart2Move::monthlyrubberband, "monthlyrubberband" },
    { Chart2Move::barcursor, "barcursor" },
    { Chart2Move::dailybarreadout, "dailybarreadout" },
    { Chart2Move::originalreadout, "originalreadout" },
    { Chart2Move::complexreadout, "complexreadout" },
    { Chart2Move::intradayreadout, "intradayreadout" },
    { Chart2Move::seconddailyreadout, "seconddailyreadout" },
    { Chart2Move::secondrubberband, "secondrubberband" },
    { Chart2Move::spreadreadout, "spreadreadout" },
    { Chart2Move::ratioreadout, "ratioreadout" },
});
// Both tables are built at compile time, so a missing or doubled name fails the build and not a
// lookup.
constexpr auto kPressNames = actionnames<kChart2PressCount>(kOtherPressNames, &ReadoutRow::press);
constexpr auto kMoveNames = actionnames<kChart2MoveCount>(kOtherMoveNames, &ReadoutRow::move);
static_assert(everyonenamed(kPressNames) && everyonenamed(kMoveNames), "every action has its name, once");
// Listed by hand in the order of Chart2Release's values. chart2actionname indexes this table
// directly, so the order has to follow the enumeration.
constexpr std::array<std::string_view, kChart2ReleaseCount> kReleaseNames { "nothing", "weeklyreadout",
    "weeklytrendline", "monthlyreadout", "monthlytrendline", "barreadout", "readout", "lookahead", "originalreadout",
    "complexreadout", "intradayreadout", "seconddailyreadout", "secondtrendline", "spreadreadout", "ratioreadout" };

// Each press row names its own action, in the order of the enumeration.
constexpr bool rowsinorder()
{
    // Checks that entry i holds action i. walkpresses returns i + 1, so the row number is the
    // action's value plus one.
    for (std::size_t i = 0; i < kChart2PressChain.size(); ++i)
        if (static_cast<std::size_t>(kChart2PressChain[i].action) != i)
            return false;
    return true;
}
static_assert(rowsinorder());

} // namespace

// Each of the six entry points walks one fixed chain. The plain chains serve kinds below the
// extended range, and the ext chains serve the rest.
int chart2pressrow(const PressKeys& keys) { return walkpresses(kChart2PressChain, keys); }

int chart2pressextrow(const PressKeys& keys) { return walkpresses(kChart2PressExtChain, keys); }

Chart2Move chart2moveaction(const MoveKeys& keys) { return walkmoves(kChart2MoveChain, keys); }

Chart2Move chart2moveextaction(const MoveKeys& keys) { return walkmoves(kChart2MoveExtChain, keys); }

Chart2Release chart2releaseaction(const ReleaseKeys& keys) { return walkreleases(kChart2ReleaseChain, keys); }

Chart2Release chart2releaseextaction(const ReleaseKeys& keys) { return walkreleases(kChart2ReleaseExtChain, keys); }

// A fresh table is built on every call. Each adder fills the entries for its group of actions, and
// any entry that no adder sets stays empty, which chart2action reports as an action the program
// lacks.
Chart2PointerTable chart2pointeractions()
{
    Chart2PointerTable t;
    adddailyreadouts(t);
    addtwopanereadouts(t);
    addichimokuahead(t);
    addperiodreadouts(t);
    addformulareadouts(t);
    addcompositereadouts(t);
    addsecondreadouts(t);
    addsecondtrendactions(t);
    return t;
}

// The action's enumeration value is the index into the name table that actionnames built.
std::string_view chart2actionname(Chart2Press a) { return kPressNames[static_cast<std::size_t>(a)]; }

std::string_view chart2actionname(Chart2Move a) { return kMoveNames[static_cast<std::size_t>(a)]; }

std::string_view chart2actionname(Chart2Release a) { return kReleaseNames[static_cast<std::size_t>(a)]; }

} // namespace chart
