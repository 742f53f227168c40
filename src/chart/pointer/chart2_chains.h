// Chart 2's pointer chains as tables: the one action a press, a move or a release takes by the shift state, the
// button, the chart kind, its sub-chart and the gesture under way, and the walkers that find it.
#pragma once

#include <array>
#include <cstddef>

#include "chart/kinds.h"
#include "chart/pointer/buttons.h"
#include "chart/pointer/chart2_actions.h"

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
inline constexpr int kCtrlAlt = kCtrlMask | kAltMask;

// The chain, tried in this order: the first row that takes a press chooses its action; row n is entry n − 1.
inline constexpr std::array<PressRow, 23> kChart2PressChain { {
    { Chart2Press::weeklyreadout, kAlt, only(kind_weekly), SubChart::notcomposite, 0, 0, false },
    { Chart2Press::weeklycomplexreadout, kAlt, only(kind_weekly), SubChart::composite, 0, 0, false },
    { Chart2Press::weeklytrendline, kCtrlAlt, only(kind_weekly), SubChart::notcomposite, 0, 0, false },
    { Chart2Press::monthlyreadout, kAlt, only(kind_monthly), SubChart::notcomposite, 0, 0, false },
    { Chart2Press::monthlycomplexreadout, kAlt, only(kind_monthly), SubChart::composite, 0, 0, false },
    { Chart2Press::monthlytrendline, kCtrlAlt, only(kind_monthly), SubChart::notcomposite, 0, 0, false },
    { Chart2Press::barmarker, kAlt, { kind_volume, kind_correlation }, SubChart::any, kRightButton, 0, false },
    { Chart2Press::volumereadout, kAlt, only(kind_volume), SubChart::any, 0, 0, false },
    { Chart2Press::rcireadout, kAlt, only(kind_rci), SubChart::any, 0, 0, false },
    { Chart2Press::kairireadout, kAlt, only(kind_kairi), SubChart::any, 0, 0, false },
    { Chart2Press::rsireadout, kAlt, only(kind_rsi), SubChart::any, 0, 0, false },
    { Chart2Press::stochasticsreadout, kAlt, only(kind_stochastics), SubChart::any, 0, 0, false },
    { Chart2Press::vrreadout, kAlt, only(kind_vr), SubChart::any, 0, 0, false },
    { Chart2Press::kagireadout, kAlt, only(kind_kagi), SubChart::any, 0, 0, false },
    { Chart2Press::ichimokureadout, kAlt, only(kind_ichimoku), SubChart::any, 0, 0, false },
    { Chart2Press::ichimokuahead, kShiftMask, only(kind_ichimoku), SubChart::any, kRightButton, 0, true },
    { Chart2Press::dowkairireadout, kAlt, only(kind_dowkairi), SubChart::any, 0, 0, false },
    // Only the left button reads the equivolume chart out; the middle one does nothing at all, not even page.
    { Chart2Press::equivolumereadout, kAlt, only(kind_equivolume), SubChart::any, kLeftButton, kMiddleButton, false },
    { Chart2Press::reversewatchreadout, kAlt, only(kind_reversewatch), SubChart::any, 0, 0, false },
    { Chart2Press::bollingerreadout, kAlt, only(kind_bollinger), SubChart::any, 0, 0, false },
    { Chart2Press::parabolicreadout, kAlt, only(kind_parabolic), SubChart::any, 0, 0, false },
    { Chart2Press::pointandfigurereadout, kAlt, only(kind_pointandfigure), SubChart::any, 0, 0, false },
    { Chart2Press::correlationreadout, kAlt, only(kind_correlation), SubChart::any, 0, 0, false },
} };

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
// The number (1 … 23) of the first row that takes the press; 0 when none does.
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

// Kinds below 810. The weekly and monthly rows take any buttons; the right button alone then reads the plain
// daily bar on the daily kinds, or does nothing without a readout; a kind without a readout of its own (10)
// does nothing.
inline constexpr std::array<MoveRow, 25> kChart2MoveChain { {
    { Chart2Move::weeklyreadout, Gesture::readout, only(kind_weekly), SubChart::notcomposite, -1 },
    { Chart2Move::weeklycomplexreadout, Gesture::readout, only(kind_weekly), SubChart::composite, -1 },
    { Chart2Move::weeklyrubberband, Gesture::trenddrag, only(kind_weekly), SubChart::notcomposite, -1 },
    { Chart2Move::monthlyreadout, Gesture::readout, only(kind_monthly), SubChart::notcomposite, -1 },
    { Chart2Move::monthlycomplexreadout, Gesture::readout, only(kind_monthly), SubChart::composite, -1 },
    { Chart2Move::monthlyrubberband, Gesture::trenddrag, only(kind_monthly), SubChart::notcomposite, -1 },
    { Chart2Move::nothing, Gesture::noreadout, kAnyKind, SubChart::any, kRightButton },
    { Chart2Move::barcursor, Gesture::readout, { kind_volume, kind_correlation }, SubChart::any, kRightButton },
    { Chart2Move::nothing, Gesture::noreadout, kAnyKind, SubChart::any, -1 },
    { Chart2Move::volumereadout, Gesture::readout, only(kind_volume), SubChart::any, -1 },
    { Chart2Move::rcireadout, Gesture::readout, only(kind_rci), SubChart::any, -1 },
    { Chart2Move::kairireadout, Gesture::readout, only(kind_kairi), SubChart::any, -1 },
    { Chart2Move::rsireadout, Gesture::readout, only(kind_rsi), SubChart::any, -1 },
    { Chart2Move::stochasticsreadout, Gesture::readout, only(kind_stochastics), SubChart::any, -1 },
    { Chart2Move::vrreadout, Gesture::readout, only(kind_vr), SubChart::any, -1 },
    { Chart2Move::kagireadout, Gesture::readout, only(kind_kagi), SubChart::any, -1 },
    { Chart2Move::ichimokureadout, Gesture::readout, only(kind_ichimoku), SubChart::any, -1 },
    { Chart2Move::dowkairireadout, Gesture::readout, only(kind_dowkairi), SubChart::any, -1 },
    { Chart2Move::equivolumereadout, Gesture::readout, only(kind_equivolume), SubChart::any, -1 },
    { Chart2Move::reversewatchreadout, Gesture::readout, only(kind_reversewatch), SubChart::any, -1 },
    { Chart2Move::bollingerreadout, Gesture::readout, only(kind_bollinger), SubChart::any, -1 },
    { Chart2Move::parabolicreadout, Gesture::readout, only(kind_parabolic), SubChart::any, -1 },
    { Chart2Move::pointandfigurereadout, Gesture::readout, only(kind_pointandfigure), SubChart::any, -1 },
    { Chart2Move::correlationreadout, Gesture::readout, only(kind_correlation), SubChart::any, -1 },
    { Chart2Move::nothing, Gesture::any, kAnyKind, SubChart::any, -1 },
} };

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

// Kinds below 810. The plain daily readout is told by its press, not by the button that comes up.
inline constexpr std::array<ReleaseRow, 9> kChart2ReleaseChain { {
    { Chart2Release::weeklyreadout, Gesture::readout, only(kind_weekly), false },
    { Chart2Release::weeklytrendline, Gesture::trenddrag, only(kind_weekly), false },
    { Chart2Release::monthlyreadout, Gesture::readout, only(kind_monthly), false },
    { Chart2Release::monthlytrendline, Gesture::trenddrag, only(kind_monthly), false },
    { Chart2Release::barreadout, Gesture::readout, { kind_volume, kind_correlation }, true },
    { Chart2Release::readout, Gesture::readout, { kind_volume, kind_ichimoku }, false },
    { Chart2Release::lookahead, Gesture::lookahead, only(kind_ichimoku), false },
    { Chart2Release::readout, Gesture::readout, { kind_dowkairi, kind_correlation }, false },
    { Chart2Release::nothing, Gesture::any, kAnyKind, false },
} };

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
