// Chart 2's daily readouts: the frame that a press and every move of a daily readout run (the bar under the
// pointer, panels 1 … 9, the date in Label4, the dash-dot line), the two-line rule of the panes that draw two lines
// of one indicator, the plain daily-bar readout of the right button, and the release they share.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "chart/kinds.h"
#include "chart/kinds/indicator_lines.h"
#include "chart/pointer/chart2_actions.h"
#include "config/settings.h"
#include "platform/currency.h"
#include "store/database.h"

namespace chart {

struct Context;

// A pane of two lines of one daily indicator: its label's prefix, each line's switch (shown when exactly 1), its
// period and the number its label shows (the period itself, except where the pane draws with another setting's
// period), all settings of [ChartDisplay], and the line's source by period, which the pane draws with too.
struct TwoLineRow {
    using Display = config::Settings::ChartDisplay;
    int kind;
    std::string_view prefix;
    int Display::*check1;
    int Display::*check2;
    int Display::*period1;
    int Display::*period2;
    int Display::*label1;
    int Display::*label2;
    LineSource (*source)(const store::Database& db, int period);
};

inline constexpr std::array<TwoLineRow, 2> kTwoLineRows { {
    { kind_volume, "V", &TwoLineRow::Display::dekidakaidou1_check, &TwoLineRow::Display::dekidakaidou2_check,
        &TwoLineRow::Display::dekidakaidou1_number, &TwoLineRow::Display::dekidakaidou2_number,
        &TwoLineRow::Display::dekidakaidou1_number, &TwoLineRow::Display::dekidakaidou2_number, &volumeaveragesource },
    { kind_rci, "RCI", &TwoLineRow::Display::rci1_check, &TwoLineRow::Display::rci2_check,
        &TwoLineRow::Display::rci1_number, &TwoLineRow::Display::rci2_number, &TwoLineRow::Display::rci1_number,
        &TwoLineRow::Display::rci2_number, &rcisource },
} };
// The row of a chart kind; none for a kind that is not a two-line pane.
const TwoLineRow* twolinerow(int kind);

// The kinds whose own readout ends with the shared release (the plain daily-bar readout ends with it on every
// daily kind).
inline constexpr std::array<int, 2> kSharedReleaseKinds { kind_volume, kind_rci };

// A line's value at daily bar b as the pane drew it in that slot: the source's member at the bar's offset
// (b − daily_count), rounded half away from zero to three decimals; −999 where the member refuses its period.
platform::Currency lineatbar(const store::Database& db, const LineSource& source, int b);

// Panels 8 and 9 of a two-line readout at daily bar b (1 … daily_count): both lines; the one line shown in panel
// 8 and nothing for panel 9; or, with both switched off or a switch other than 0 and 1, "前日比 " with the change
// and "出来高 " with the volume. Each line's text is its prefix, its label number, a blank and the value
// right-aligned in ten characters.
struct LinePanels {
    std::string panel8;
    std::optional<std::string> panel9; // nothing: a single line is shown, and the press hides panel 9
};
LinePanels twolinepanels(
    const store::Database& db, const config::Settings::ChartDisplay& d, const TwoLineRow& row, int b);

// The actions. A press begins the readout over a bar with data and does nothing over any other; a move follows
// the pointer; a release writes the newest shown bar's panels (when that bar has data) and empties Label4, after
// the press record has been undone.
void dailyreadoutpress(const Context& c, const PointerEvent& e, Chart2Press action);
void dailyreadoutmove(const Context& c, const PointerEvent& e, Chart2Move action);
void dailyreadoutrelease(const Context& c, const PointerEvent& e, Chart2Release action);

// Puts the actions above into the rows they serve.
void adddailyreadouts(Chart2PointerTable& table);

} // namespace chart
