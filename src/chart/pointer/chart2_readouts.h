// Chart 2's daily readouts: the frame that a press and every move of a daily readout run (the bar under the
// pointer, panels 1 … 10, the date in Label4, the dash-dot line), the table of the daily kinds' own values (the
// two-line rule of the panes that draw two lines of one indicator, and the rules of the other single-pane kinds),
// the plain daily-bar readout of the right button, and the release they share.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "chart/kinds.h"
#include "chart/kinds/indicator_lines.h"
#include "chart/pointer/buttons.h"
#include "chart/pointer/chart2_actions.h"
#include "config/settings.h"
#include "platform/currency.h"
#include "store/database.h"

namespace chart {

struct Context;

// How a readout fills panels 8 and up: the two lines of one indicator (the two-line rule); %K and %D under one
// switch; the Kagi walk's rate, turns and level; the SAR (panel 9 hidden always); the regression's α and β as the
// screen last drew them; the Bollinger run of panels from 4; the equivolume volume ratio (panel 9 hidden always);
// the reverse-watch averages under one switch; the point-and-figure column, which reads a column and not a bar; or
// the five Ichimoku lines in panels 4 … 8 under one switch (panel 9 hidden).
enum class ReadoutRule {
    twolines,
    stochastics,
    kagi,
    sar,
    regression,
    bollinger,
    equivolume,
    reversewatch,
    pointandfigure,
    ichimoku
};

// A daily kind's own readout on chart 2, one row per kind: the actions that its press and move run and their name,
// the button its Alt press takes (0 any; a further idle button that the press takes and does nothing with), its
// rule, the label of line 1 (and of line 2 where `prefix2` is empty) without its number, each line's switch (shown
// when exactly 1; one switch where check2 is null), its period and the number its label shows (the period the pane
// draws that line with), all settings of [ChartDisplay], and for the two-line rule the line's source by period,
// which the pane draws with too. The rows of the other rules name only the settings they read (Kagi: key_check,
// key_teiritu; Bollinger: bollinger_number and the switches of kBollingerRows). The press, move and release chains
// take a row of each kind from here, and its readout ends with the shared release.
struct ReadoutRow {
    using Display = config::Settings::ChartDisplay;
    int kind;
    Chart2Press press;
    Chart2Move move;
    std::string_view name; // of both actions
    int button;
    int idle_button;
    ReadoutRule rule;
    std::string_view prefix;
    std::string_view prefix2;
    int Display::*check1 = nullptr;
    int Display::*check2 = nullptr;
    int Display::*period1 = nullptr;
    int Display::*period2 = nullptr;
    int Display::*label1 = nullptr;
    int Display::*label2 = nullptr;
    LineSource (*source)(const store::Database& db, int period) = nullptr;
};

using ReadoutDisplay = config::Settings::ChartDisplay;
// In the order of the kinds, which the actions' enumerations follow.
inline constexpr auto kReadoutRows = std::to_array<ReadoutRow>({
    { kind_volume, Chart2Press::volumereadout, Chart2Move::volumereadout, "volumereadout", 0, 0, ReadoutRule::twolines,
        "V", "", &ReadoutDisplay::dekidakaidou1_check, &ReadoutDisplay::dekidakaidou2_check,
        &ReadoutDisplay::dekidakaidou1_number, &ReadoutDisplay::dekidakaidou2_number,
        &ReadoutDisplay::dekidakaidou1_number, &ReadoutDisplay::dekidakaidou2_number, &volumeaveragesource },
    { kind_rci, Chart2Press::rcireadout, Chart2Move::rcireadout, "rcireadout", 0, 0, ReadoutRule::twolines, "RCI", "",
        &ReadoutDisplay::rci1_check, &ReadoutDisplay::rci2_check, &ReadoutDisplay::rci1_number,
        &ReadoutDisplay::rci2_number, &ReadoutDisplay::rci1_number, &ReadoutDisplay::rci2_number, &rcisource },
    // The deviation is read over the pane's own periods, the ones its lines, legend and print are drawn with, so
    // that the readout shows the value drawn at that bar whatever the price chart's averages are.
    { kind_kairi, Chart2Press::kairireadout, Chart2Move::kairireadout, "kairireadout", 0, 0, ReadoutRule::twolines,
        "乖離", "", &ReadoutDisplay::kairi1_check, &ReadoutDisplay::kairi2_check, &ReadoutDisplay::kairi1_number,
        &ReadoutDisplay::kairi2_number, &ReadoutDisplay::kairi1_number, &ReadoutDisplay::kairi2_number,
        &deviationsource },
    { kind_rsi, Chart2Press::rsireadout, Chart2Move::rsireadout, "rsireadout", 0, 0, ReadoutRule::twolines, "RSI", "",
        &ReadoutDisplay::rsi1_check, &ReadoutDisplay::rsi2_check, &ReadoutDisplay::rsi1_number,
        &ReadoutDisplay::rsi2_number, &ReadoutDisplay::rsi1_number, &ReadoutDisplay::rsi2_number, &rsisource },
    { kind_stochastics, Chart2Press::stochasticsreadout, Chart2Move::stochasticsreadout, "stochasticsreadout", 0, 0,
        ReadoutRule::stochastics, "%K", "%D", &ReadoutDisplay::stochastics_check, nullptr,
        &ReadoutDisplay::stochasticsk_number, &ReadoutDisplay::stochasticsd_number,
        &ReadoutDisplay::stochasticsk_number, &ReadoutDisplay::stochasticsd_number },
    { kind_vr, Chart2Press::vrreadout, Chart2Move::vrreadout, "vrreadout", 0, 0, ReadoutRule::twolines, "VR", "",
        &ReadoutDisplay::dekidakavr1_check, &ReadoutDisplay::dekidakavr2_check, &ReadoutDisplay::dekidakavr1_number,
        &ReadoutDisplay::dekidakavr2_number, &ReadoutDisplay::dekidakavr1_number, &ReadoutDisplay::dekidakavr2_number,
        &vrsource },
    { kind_kagi, Chart2Press::kagireadout, Chart2Move::kagireadout, "kagireadout", 0, 0, ReadoutRule::kagi, "かぎ足 ",
        "かぎ足値 ", &ReadoutDisplay::key_check, nullptr, &ReadoutDisplay::key_teiritu, nullptr,
        &ReadoutDisplay::key_teiritu },
    { kind_ichimoku, Chart2Press::ichimokureadout, Chart2Move::ichimokureadout, "ichimokureadout", 0, 0,
        ReadoutRule::ichimoku, "", "", &ReadoutDisplay::ichimoku_check },
    { kind_dowkairi, Chart2Press::dowkairireadout, Chart2Move::dowkairireadout, "dowkairireadout", 0, 0,
        ReadoutRule::twolines, "ダウ乖離", "", &ReadoutDisplay::kairi1_check, &ReadoutDisplay::kairi2_check,
        &ReadoutDisplay::kairi1_number, &ReadoutDisplay::kairi2_number, &ReadoutDisplay::kairi1_number,
        &ReadoutDisplay::kairi2_number, &dowdeviationsource },
    // Only the left button reads the equivolume chart out; the middle one does nothing at all, not even page.
    { kind_equivolume, Chart2Press::equivolumereadout, Chart2Move::equivolumereadout, "equivolumereadout", kLeftButton,
        kMiddleButton, ReadoutRule::equivolume, "出来高比率 ", "" },
    { kind_reversewatch, Chart2Press::reversewatchreadout, Chart2Move::reversewatchreadout, "reversewatchreadout", 0, 0,
        ReadoutRule::reversewatch, "KI", "DI", &ReadoutDisplay::reverse_check, nullptr, &ReadoutDisplay::reverse_number,
        nullptr, &ReadoutDisplay::reverse_number, &ReadoutDisplay::reverse_number },
    { kind_bollinger, Chart2Press::bollingerreadout, Chart2Move::bollingerreadout, "bollingerreadout", 0, 0,
        ReadoutRule::bollinger, "移動平均 ", "", nullptr, nullptr, &ReadoutDisplay::bollinger_number },
    { kind_parabolic, Chart2Press::parabolicreadout, Chart2Move::parabolicreadout, "parabolicreadout", 0, 0,
        ReadoutRule::sar, "SAR ", "" },
    { kind_pointandfigure, Chart2Press::pointandfigurereadout, Chart2Move::pointandfigurereadout,
        "pointandfigurereadout", 0, 0, ReadoutRule::pointandfigure, "", "", &ReadoutDisplay::pointandfigure_check,
        nullptr, &ReadoutDisplay::pointandfigure_teiritu },
    { kind_correlation, Chart2Press::correlationreadout, Chart2Move::correlationreadout, "correlationreadout", 0, 0,
        ReadoutRule::regression, "α値：", "β値：", &ReadoutDisplay::correlation_check },
});
// The row of a chart kind; none for a kind without a readout of its own here.
const ReadoutRow* readoutrow(int kind);

// The rules whose readout marks both panes (two_pane_readouts.h); the others are the daily readouts below.
constexpr bool twopanerule(ReadoutRule rule)
{
    return rule == ReadoutRule::equivolume || rule == ReadoutRule::reversewatch || rule == ReadoutRule::pointandfigure;
}

// A line's value at daily bar b as the pane drew it in that slot: the source's member at the bar's offset
// (b − daily_count), rounded half away from zero to three decimals; −999 where the member refuses its period.
platform::Currency lineatbar(const store::Database& db, const LineSource& source, int b);

// Panels 8 and 9 of a two-line readout at daily bar b (1 … daily_count): both lines; the one line shown in panel
// 8 and nothing for panel 9; or, with both switched off or a switch other than 0 and 1, "前日比 " with the change
// and "出来高 " with the volume. Each line's text is its prefix, its label number, a blank and the value
// right-aligned in ten characters. Kind 120 reads the Dow index and fills these panels through readoutpanels.
struct LinePanels {
    std::string panel8;
    std::optional<std::string> panel9; // nothing: a single line is shown, and the press hides panel 9
};
LinePanels twolinepanels(
    const store::Database& db, const config::Settings::ChartDisplay& d, const ReadoutRow& row, int b);

// Status panels 1 … 10 of a readout at daily bar b, which stands in `slot` of `shown` slots: the texts to write
// (entry n − 1 for panel n; nothing: left as it stands) and the panels that a press hides or shows (a move writes
// the texts alone). Row none is the plain daily bar. Nothing for a bar outside 1 … daily_count, and for the
// point-and-figure row, whose column the two-pane readouts fill. The press and every move of a readout fill the
// panels here.
struct ReadoutPanels {
    std::array<std::optional<std::string>, 10> text;
    std::array<std::optional<bool>, 10> visible;
};
std::optional<ReadoutPanels> readoutpanels(const Context& c, const ReadoutRow* row, int b, int slot, int shown);
// Writes a readout's panel texts and `date` (yy/mm/dd) in Label4; the press (`press` true) also hides or shows
// the panels it names, for its release to put back.
void writereadout(const Context& c, const ReadoutPanels& panels, double date, bool press);

// The frame of a daily readout on chart 2 at x (pane units), with the daily bars fitted to chart 2: nothing and
// false when no bar with data lies under x or `fill` gives no panels for it; otherwise the panels that `fill` gives for
// the bar (its number, its slot and the slots shown) are written, the press (`press` true) also applying and recording
// their visibility, Label4 takes the bar's date, and the press starts the dash-dot line at the slot's middle (setting
// readout_mode) where a move moves it.
using ReadoutFill = std::function<std::optional<ReadoutPanels>(int bar, int slot, int shown)>;
bool dailyreadoutframe(const Context& c, double x, bool press, const ReadoutFill& fill);

// The actions. A press begins the readout over a bar with data and does nothing over any other; a move follows
// the pointer; a release writes the newest shown bar's panels (when that bar has data) and empties Label4, after
// the press record has been undone.
void dailyreadoutpress(const Context& c, const PointerEvent& e, Chart2Press action);
void dailyreadoutmove(const Context& c, const PointerEvent& e, Chart2Move action);
void dailyreadoutrelease(const Context& c, const PointerEvent& e, Chart2Release action);

// Puts the actions above into the rows they serve.
void adddailyreadouts(Chart2PointerTable& table);

} // namespace chart
