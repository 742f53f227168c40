// The chart window's caption labels under the mouse: the list pop-up of Label0, chart 1's legend and options on
// Label2, the stock steps of Label3 and the second-stock menu and linkage question of Label12.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chart/tooltip.h"
#include "platform/currency.h"

namespace config {
struct Settings;
}
namespace platform {
class Prompter;
}

namespace chart {

class ChartSurface;
struct Context;
struct WindowState;

// Label0's left button: the list being stepped (the selected stocks while personal_mode is -1, else the
// consecutive-display list for comp_mode 0, else the comparison list) as line 1 its title and line 2 its date,
// each after one blank and shown only when not empty, on the NY and NA menu colours in the chart's background
// colour and "ＭＳ Ｐゴシック".
Tooltip listtooltip(const WindowState& w, const config::Settings& s);

// Label2 by button and shift state (compared whole): Shift+left the moving-average overlay while held, any
// other left the legend, Shift+right the extra view switched, Shift+Ctrl+right the day-count base asked.
enum class Label2Action { None, Overlay, Legend, ExtraView, DayUnit };
Label2Action label2action(int button, int shift);

// A period right-aligned in three characters ("  5", " 25", "200"; longer ones whole).
std::string legendperiod(int period);
// A legend value rounded half away from zero to three decimals, without trailing zeros ("123.457", "100");
// the no-value sentinel gives no number at all.
std::string legendvalue(platform::Currency value);
// Chart 1's legend: lines 1 … 3 the moving averages whose switch is 1, line 4 both envelope halves when the
// envelope's switch is 1, each on its line colour in the chart's background colour. A line switched off keeps
// an empty text and is not shown.
Tooltip chart1legend(const config::Settings& s, const WindowState& w);

// Shift+left on Label2: chart 1's moving-average overlay (Picture3) at daily_pos, shown until the release.
void drawdailyoverlay(const Context& c);
// Shift+right on Label2: the extra view on when it was 0, else off; both charts drawn again.
void switchextraview(const Context& c);
// Label2's release: the overlay goes unless the extra view keeps it.
void label2release(const WindowState& w, ChartSurface& surface);

// The bar count of the first days-shown choice is held in 16 bits and multiplied by up to 5.
inline constexpr int kMaxViewDayUnit = 6553;
// An answer to the day-count question as the new base: a number rounded half to even, 1 … kMaxViewDayUnit.
// Nothing for an empty or non-numeric answer and for a number outside that range.
std::optional<int> dayunitanswer(std::string_view answer);
// Asks for the day-count base with the current one as the default. A number outside 1 … kMaxViewDayUnit is
// refused with a message; a cancelled, empty or non-numeric answer changes nothing silently. True when
// `view_day_unit` took a new value.
bool askdayunit(platform::Prompter& prompter, int& view_day_unit);

// Label3: which list a press steps through and in which direction (left previous −1, right next +1). Only the
// exact shift states 1 (the consecutive-display list), 2 (the comparison list) and 3 (the selected stocks)
// choose a list; any other state steps through the stock master. Nothing for the middle button.
enum class StepSequence { Master, Serial, Compare, Personal };
struct Label3Step {
    StepSequence sequence;
    int direction;
    friend bool operator==(const Label3Step&, const Label3Step&) = default;
};
std::optional<Label3Step> label3step(int button, int shift);

// Label12 while chart 2 shows a second-stock kind: the right button pops up the second-stock menu; Shift alone
// with another button on kind 910 asks whether chart 2 stays still when chart 1 moves. Nothing otherwise.
enum class Label12Action { None, Menu, Linkage };
Label12Action label12action(int chart_kind, int button, int shift);
// The linkage question: Yes keeps chart 2 still when chart 1 moves, No lets it follow.
void asklinkage(platform::Prompter& prompter, WindowState& w);

// Label1 (the chart stock) and Label6 (the second stock, only while chart 2 shows a second-stock kind) under the
// left button: Shift alone opens the stock's note, Ctrl alone its company information, any other state the
// ranking pop-up.
enum class RankPress { None, Note, Account, RankTip };
RankPress rankpress(bool second_stock, int chart_kind, int button, int shift);

} // namespace chart
