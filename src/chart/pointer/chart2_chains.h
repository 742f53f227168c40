// Chart 2's pointer chains as tables: the one action a press, a move or a release takes by the shift state, the
// button, the chart kind, its sub-chart and the gesture under way, and the walkers that find it.
#pragma once

#include <array>
#include <cstddef>

#include "chart/kinds.h"
#include "chart/pointer/buttons.h"
#include "chart/pointer/chart2_actions.h"
#include "chart/pointer/chart2_readouts.h"

namespace chart {

// The kinds whose pointer events go whole to the extended handlers: user-formula, composite, intraday and
// second-stock charts.
constexpr bool extendedkind(int kind) { return kind >= kind_original1; }

// The kinds a row names: every multiple of 10 from `first` to `last`.
struct KindSpan {
    int first;
    int last;
    constexpr bool has(int kind) const { return kind >= first && kind <= last && kind % 10 == 0; }
};
constexpr KindSpan only(int kind) { return { kind, kind }; }
inline constexpr KindSpan kAnyKind { 0, 32760 };

// What a row asks of the weekly and monthly panes' sub-chart (Chart2SubchartDefault; 3 the composite chart).
enum class SubChart { any, notcomposite, composite };

// What a row asks of the gesture that chart 2's press began.
enum class Gesture { any, readout, noreadout, trenddrag, lookahead };

// The state of chart 2's gesture as a move or a release finds it.
struct GestureState {
    bool readout = false; // readout_mode, of a press on chart 2
    bool trend_drag = false; // trend_drag_mode, of a press on chart 2
    bool lookahead = false;
    bool bar_readout = false; // the readout is the plain daily-bar readout (Alt with the right button)
};

struct PressRow {
    Chart2Press action;
    int shift; // the whole shift state
    KindSpan kinds;
    SubChart sub;
    int button; // the button it takes; 0 any
    int idle_button; // a further button that the row takes and does nothing with; 0 none
    bool newest; // only while daily_pos is the newest daily bar
};

inline constexpr int kAlt = kAltMask;

// The press rows below 810 that no kind's own readout makes; each stands in the chain at its action's place.
inline constexpr auto kChart2OtherPressRows = std::to_array<PressRow>({
    { Chart2Press::weeklyreadout, kAlt, only(kind_weekly), SubChart::notcomposite, 0, 0, false },
    { Chart2Press::weeklycomplexreadout, kAlt, only(kind_weekly), SubChart::composite, 0, 0, false },
    { Chart2Press::weeklytrendline, kCtrlAlt, only(kind_weekly), SubChart::notcomposite, 0, 0, false },
    { Chart2Press::monthlyreadout, kAlt, only(kind_monthly), SubChart::notcomposite, 0, 0, false },
    { Chart2Press::monthlycomplexreadout, kAlt, only(kind_monthly), SubChart::composite, 0, 0, false },
    { Chart2Press::monthlytrendline, kCtrlAlt, only(kind_monthly), SubChart::notcomposite, 0, 0, false },
    { Chart2Press::barmarker, kAlt, { kind_volume, kind_correlation }, SubChart::any, kRightButton, 0, false },
    { Chart2Press::ichimokuahead, kShiftMask, only(kind_ichimoku), SubChart::any, kRightButton, 0, true },
});

// The number of press rows below 810: one per action before the extended ones.
inline constexpr std::size_t kChart2PressRows = static_cast<std::size_t>(Chart2Press::dailybarreadout);
static_assert(kChart2OtherPressRows.size() + kReadoutRows.size() == kChart2PressRows,
    "one press row below 810 for each action, a kind's own readout or another");

// A kind's own readout: Alt with the row's button.
constexpr PressRow kindpressrow(const ReadoutRow& r)
{
    return { r.press, kAlt, only(r.kind), SubChart::any, r.button, r.idle_button, false };
}

constexpr std::array<PressRow, kChart2PressRows> chart2presschain()
{
    std::array<PressRow, kChart2PressRows> chain {};
    for (const PressRow& r : kChart2OtherPressRows)
        chain[static_cast<std::size_t>(r.action)] = r;
    for (const ReadoutRow& r : kReadoutRows)
        chain[static_cast<std::size_t>(r.press)] = kindpressrow(r);
    return chain;
}

// The chain, tried in this order: the first row that takes a press chooses its action; row n is entry n − 1, and
// each row stands at its action's place in the enumeration.
inline constexpr std::array<PressRow, kChart2PressRows> kChart2PressChain = chart2presschain();

// Kinds from 810 (chart2mousedownext), tried in this order before the plain press: Alt with the right button reads
// the plain daily bar where the kind has a cursor line, Alt with any other button the kind's own values; Ctrl+Alt
// on 910 is its trend line, whatever the button.
inline constexpr std::array<PressRow, 9> kChart2PressExtChain { {
    { Chart2Press::dailybarreadout, kAlt, { kind_original1, kind_complex }, SubChart::any, kRightButton, 0, false },
    { Chart2Press::dailybarreadout, kAlt, { kind_spread, kind_ratio }, SubChart::any, kRightButton, 0, false },
    { Chart2Press::originalreadout, kAlt, { kind_original1, kind_original3 }, SubChart::any, 0, 0, false },
    { Chart2Press::complexreadout, kAlt, only(kind_complex), SubChart::any, 0, 0, false },
    { Chart2Press::intradayreadout, kAlt, only(kind_intraday), SubChart::any, 0, 0, false },
    { Chart2Press::seconddailyreadout, kAlt, only(kind_seconddaily), SubChart::any, 0, 0, false },
    { Chart2Press::secondtrendline, kCtrlAlt, only(kind_seconddaily), SubChart::any, 0, 0, false },
    { Chart2Press::spreadreadout, kAlt, only(kind_spread), SubChart::any, 0, 0, false },
    { Chart2Press::ratioreadout, kAlt, only(kind_ratio), SubChart::any, 0, 0, false },
} };

// What decides the row of a press.
struct PressKeys {
    int shift = 0;
    int button = 0;
    int kind = 0;
    int subchart = 0; // Chart2SubchartDefault
    bool newest = false; // daily_pos is the newest daily bar
};
// The number (1 … kChart2PressRows) of the first row that takes the press; 0 when none does.
int chart2pressrow(const PressKeys& keys);
// The same in kChart2PressExtChain (1 … 9).
int chart2pressextrow(const PressKeys& keys);

struct MoveRow {
    Chart2Move action;
    Gesture gesture;
    KindSpan kinds;
    SubChart sub;
    int buttons; // the exact sum of the buttons held; -1 any
};

// The rows that each kind's own readout makes in a chain, in the order of kReadoutRows.
template <class Row> constexpr std::array<Row, kReadoutRows.size()> kindrows(Row (*make)(const ReadoutRow& r))
{
    std::array<Row, kReadoutRows.size()> rows {};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = make(kReadoutRows[i]);
    return rows;
}

// The parts of a chain, one after another.
template <class Row, std::size_t A, std::size_t B, std::size_t C>
constexpr std::array<Row, A + B + C> joined(
    const std::array<Row, A>& a, const std::array<Row, B>& b, const std::array<Row, C>& c)
{
    std::array<Row, A + B + C> rows {};
    std::size_t n = 0;
    for (const Row& r : a)
        rows[n++] = r;
    for (const Row& r : b)
        rows[n++] = r;
    for (const Row& r : c)
        rows[n++] = r;
    return rows;
}

// Kinds below 810. The weekly and monthly rows take any buttons; the right button alone then reads the plain
// daily bar on the daily kinds, or does nothing without a readout; each kind's own readout then follows the
// pointer whatever the buttons; a kind without a readout of its own (10) does nothing.
inline constexpr auto kChart2MoveFirstRows = std::to_array<MoveRow>({
    { Chart2Move::weeklyreadout, Gesture::readout, only(kind_weekly), SubChart::notcomposite, -1 },
    { Chart2Move::weeklycomplexreadout, Gesture::readout, only(kind_weekly), SubChart::composite, -1 },
    { Chart2Move::weeklyrubberband, Gesture::trenddrag, only(kind_weekly), SubChart::notcomposite, -1 },
    { Chart2Move::monthlyreadout, Gesture::readout, only(kind_monthly), SubChart::notcomposite, -1 },
    { Chart2Move::monthlycomplexreadout, Gesture::readout, only(kind_monthly), SubChart::composite, -1 },
    { Chart2Move::monthlyrubberband, Gesture::trenddrag, only(kind_monthly), SubChart::notcomposite, -1 },
    { Chart2Move::nothing, Gesture::noreadout, kAnyKind, SubChart::any, kRightButton },
    { Chart2Move::barcursor, Gesture::readout, { kind_volume, kind_correlation }, SubChart::any, kRightButton },
    { Chart2Move::nothing, Gesture::noreadout, kAnyKind, SubChart::any, -1 },
});
constexpr MoveRow kindmoverow(const ReadoutRow& r)
{
    return { r.move, Gesture::readout, only(r.kind), SubChart::any, -1 };
}
inline constexpr auto kChart2MoveChain = joined(kChart2MoveFirstRows, kindrows(&kindmoverow),
    std::to_array<MoveRow>({ { Chart2Move::nothing, Gesture::any, kAnyKind, SubChart::any, -1 } }));

// Kinds from 810: the right button alone reads the plain daily bar where the kind has a cursor line; kinds 860
// and 910 read their own values whatever the buttons.
inline constexpr std::array<MoveRow, 10> kChart2MoveExtChain { {
    { Chart2Move::dailybarreadout, Gesture::readout, { kind_original1, kind_complex }, SubChart::any, kRightButton },
    { Chart2Move::dailybarreadout, Gesture::readout, { kind_spread, kind_ratio }, SubChart::any, kRightButton },
    { Chart2Move::originalreadout, Gesture::readout, { kind_original1, kind_original3 }, SubChart::any, -1 },
    { Chart2Move::complexreadout, Gesture::readout, only(kind_complex), SubChart::any, -1 },
    { Chart2Move::intradayreadout, Gesture::readout, only(kind_intraday), SubChart::any, -1 },
    { Chart2Move::seconddailyreadout, Gesture::readout, only(kind_seconddaily), SubChart::any, -1 },
    { Chart2Move::secondrubberband, Gesture::trenddrag, only(kind_seconddaily), SubChart::any, -1 },
    { Chart2Move::spreadreadout, Gesture::readout, only(kind_spread), SubChart::any, -1 },
    { Chart2Move::ratioreadout, Gesture::readout, only(kind_ratio), SubChart::any, -1 },
    { Chart2Move::nothing, Gesture::any, kAnyKind, SubChart::any, -1 },
} };

// What decides the row of a move.
struct MoveKeys {
    int buttons = 0; // the sum of the buttons held
    int kind = 0;
    int subchart = 0;
    GestureState gesture;
};
// The action of the first row that takes the move: of kChart2MoveChain, and of kChart2MoveExtChain.
Chart2Move chart2moveaction(const MoveKeys& keys);
Chart2Move chart2moveextaction(const MoveKeys& keys);

struct ReleaseRow {
    Chart2Release action;
    Gesture gesture;
    KindSpan kinds;
    bool bar_readout; // only after the plain daily readout
};

// Kinds below 810. The plain daily readout is told by its press, not by the button that comes up; each kind's own
// readout ends with the shared release, Ichimoku's look-ahead with its own.
inline constexpr auto kChart2ReleaseFirstRows = std::to_array<ReleaseRow>({
    { Chart2Release::weeklyreadout, Gesture::readout, only(kind_weekly), false },
    { Chart2Release::weeklytrendline, Gesture::trenddrag, only(kind_weekly), false },
    { Chart2Release::monthlyreadout, Gesture::readout, only(kind_monthly), false },
    { Chart2Release::monthlytrendline, Gesture::trenddrag, only(kind_monthly), false },
    { Chart2Release::barreadout, Gesture::readout, { kind_volume, kind_correlation }, true },
});
constexpr ReleaseRow kindreleaserow(const ReadoutRow& r)
{
    return { Chart2Release::readout, Gesture::readout, only(r.kind), false };
}
inline constexpr auto kChart2ReleaseChain = joined(kChart2ReleaseFirstRows, kindrows(&kindreleaserow),
    std::to_array<ReleaseRow>({
        { Chart2Release::lookahead, Gesture::lookahead, only(kind_ichimoku), false },
        { Chart2Release::nothing, Gesture::any, kAnyKind, false },
    }));

// Kinds from 810.
inline constexpr std::array<ReleaseRow, 10> kChart2ReleaseExtChain { {
    { Chart2Release::barreadout, Gesture::readout, { kind_original1, kind_complex }, true },
    { Chart2Release::barreadout, Gesture::readout, { kind_spread, kind_ratio }, true },
    { Chart2Release::originalreadout, Gesture::readout, { kind_original1, kind_original3 }, false },
    { Chart2Release::complexreadout, Gesture::readout, only(kind_complex), false },
    { Chart2Release::intradayreadout, Gesture::readout, only(kind_intraday), false },
    { Chart2Release::seconddailyreadout, Gesture::readout, only(kind_seconddaily), false },
    { Chart2Release::secondtrendline, Gesture::trenddrag, only(kind_seconddaily), false },
    { Chart2Release::spreadreadout, Gesture::readout, only(kind_spread), false },
    { Chart2Release::ratioreadout, Gesture::readout, only(kind_ratio), false },
    { Chart2Release::nothing, Gesture::any, kAnyKind, false },
} };

struct ReleaseKeys {
    int kind = 0;
    GestureState gesture;
};
// The action of the first row that takes the release: of kChart2ReleaseChain, and of kChart2ReleaseExtChain.
Chart2Release chart2releaseaction(const ReleaseKeys& keys);
Chart2Release chart2releaseextaction(const ReleaseKeys& keys);

} // namespace chart
