// Chart 2's pointer actions: the one action that each row of the press, move and release chains names, the event
// it runs with, and the table of routines that the program (or a test, for its window) has for them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace chart {

struct Context;

// One pointer event on chart 2 as the pane reports it: a press or a release names one button (1 left, 2 right,
// 4 middle), a move the sum of the buttons held; `shift` is the sum of the keys held (1 Shift, 2 Ctrl, 4 Alt),
// compared as a whole; x and y are in the pane's own units.
struct PointerEvent {
    int button = 0;
    int shift = 0;
    double x = 0;
    double y = 0;
};

// The press chains' actions: below 810, one per row in the chain's order; then from 810. A daily kind's own
// readout has one here and one in Chart2Move, and its row in kReadoutRows names both.
enum class Chart2Press {
    weeklyreadout,
    weeklycomplexreadout,
    weeklytrendline, // left begins a line, right removes the newest, middle does nothing
    monthlyreadout,
    monthlycomplexreadout,
    monthlytrendline,
    barmarker, // the marker line with the plain daily readout
    volumereadout,
    rcireadout,
    kairireadout,
    rsireadout,
    stochasticsreadout,
    vrreadout,
    kagireadout,
    ichimokureadout,
    ichimokuahead, // does nothing while the look-ahead is shown
    dowkairireadout,
    equivolumereadout,
    reversewatchreadout,
    bollingerreadout,
    parabolicreadout,
    pointandfigurereadout,
    correlationreadout,
    // from 810
    dailybarreadout, // Alt with the right button: the plain daily readout on kinds 810 … 840, 920, 930
    originalreadout,
    complexreadout,
    intradayreadout,
    seconddailyreadout,
    secondtrendline, // left begins a line, right removes the newest, middle does nothing
    spreadreadout,
    ratioreadout,
};
inline constexpr std::size_t kChart2PressCount = static_cast<std::size_t>(Chart2Press::ratioreadout) + 1;

// The move chains' actions: below 810, then from 810.
enum class Chart2Move {
    nothing,
    weeklyreadout,
    weeklycomplexreadout,
    weeklyrubberband,
    monthlyreadout,
    monthlycomplexreadout,
    monthlyrubberband,
    barcursor, // the right button alone: the plain daily readout and its line, on kinds 40 … 180
    volumereadout,
    rcireadout,
    kairireadout,
    rsireadout,
    stochasticsreadout,
    vrreadout,
    kagireadout,
    ichimokureadout,
    dowkairireadout,
    equivolumereadout,
    reversewatchreadout,
    bollingerreadout,
    parabolicreadout,
    pointandfigurereadout,
    correlationreadout,
    // from 810
    dailybarreadout, // the right button alone: the plain daily readout on kinds 810 … 840, 920, 930
    originalreadout,
    complexreadout,
    intradayreadout,
    seconddailyreadout,
    secondrubberband,
    spreadreadout,
    ratioreadout,
};
inline constexpr std::size_t kChart2MoveCount = static_cast<std::size_t>(Chart2Move::ratioreadout) + 1;

// The release chains' actions. Each release undoes first what its press recorded, whatever button comes up; the row's
// action then does the rest (the panels of the newest shown bar, a trend line stored, the look-ahead ended).
enum class Chart2Release {
    nothing,
    weeklyreadout,
    weeklytrendline,
    monthlyreadout,
    monthlytrendline,
    barreadout, // the plain daily readout, on every kind that has it
    readout, // a daily kind's own readout
    lookahead,
    // from 810
    originalreadout,
    complexreadout,
    intradayreadout,
    seconddailyreadout,
    secondtrendline,
    spreadreadout,
    ratioreadout,
};
inline constexpr std::size_t kChart2ReleaseCount = static_cast<std::size_t>(Chart2Release::ratioreadout) + 1;

// The actions. Each runs with the event as the pane reported it and the row's own action (one routine may
// serve several). A press action that begins a gesture sets its mode and records on the press record what it
// changes (press_record.h); a release action runs after that record was undone and before the modes are cleared.
using Chart2PressAction = void (*)(const Context& c, const PointerEvent& e, Chart2Press action);
using Chart2MoveAction = void (*)(const Context& c, const PointerEvent& e, Chart2Move action);
using Chart2ReleaseAction = void (*)(const Context& c, const PointerEvent& e, Chart2Release action);

// The routine of each action; an empty entry is an action that the program does not have yet. A press row
// without one pages as a press that no row takes; a move or release row without one does nothing of its own.
struct Chart2PointerTable {
    std::array<Chart2PressAction, kChart2PressCount> press {};
    std::array<Chart2MoveAction, kChart2MoveCount> move {};
    std::array<Chart2ReleaseAction, kChart2ReleaseCount> release {};

    Chart2PressAction& operator[](Chart2Press a) { return press[static_cast<std::size_t>(a)]; }
    Chart2MoveAction& operator[](Chart2Move a) { return move[static_cast<std::size_t>(a)]; }
    Chart2ReleaseAction& operator[](Chart2Release a) { return release[static_cast<std::size_t>(a)]; }
    Chart2PressAction operator[](Chart2Press a) const { return press[static_cast<std::size_t>(a)]; }
    Chart2MoveAction operator[](Chart2Move a) const { return move[static_cast<std::size_t>(a)]; }
    Chart2ReleaseAction operator[](Chart2Release a) const { return release[static_cast<std::size_t>(a)]; }
};
// Every action that the program has.
Chart2PointerTable chart2pointeractions();

// The names of the actions, as the enumerations spell them.
std::string_view chart2actionname(Chart2Press a);
std::string_view chart2actionname(Chart2Move a);
std::string_view chart2actionname(Chart2Release a);

} // namespace chart
