// The chart window's toolbar: its 26 buttons, the press that records the modifier keys, what a click runs, the
// latched paging buttons and what each tick of the paging timer moves.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "chart/command_table.h"
#include "platform/currency.h"

namespace platform {
class Prompter;
}

namespace chart {

struct WindowState;

// The buttons by Index (1-based); 3, 16, 19, 22 and 24 are separators.
inline constexpr int kToolbarButtonCount = 26;
inline constexpr int kSearchButton = 1;
inline constexpr int kPrintButton = 2;
inline constexpr int kPageBackButton = 4;
inline constexpr int kPageForwardButton = 5;
inline constexpr int kSyncLeftButton = 14;
inline constexpr int kSyncRightButton = 15;
inline constexpr int kChart1FullButton = 17;
inline constexpr int kChart2FullButton = 18;
inline constexpr int kListPaneButton = 20;
inline constexpr int kAutoDisplayButton = 21;
inline constexpr int kFlipButton = 23;
inline constexpr int kHomePageButton = 25;
inline constexpr int kFundamentalsButton = 26;

// The key codes linked scrolling takes for its direction.
inline constexpr int kLeftKeyCode = 37;
inline constexpr int kRightKeyCode = 39;

// One button: its tool tip and the name of its image ("" for a separator, which has neither).
struct ToolbarButton {
    int index;
    std::string_view tooltip;
    std::string_view image;
};
// The 26 buttons in Index order.
std::span<const ToolbarButton> toolbarbuttons();
bool toolbarseparator(int index);

// The press on a button (Toolbar1_MouseDown), by the modifier keys held (1 Shift, 2 Ctrl, 4 Alt, summed and
// compared as a whole): Shift+Ctrl only notes itself and keeps the latched paging button; Shift, Ctrl and any
// other state let the latched button up, so that the paging stops at the timer's next tick.
void toolbarmousedown(WindowState& window, int shift);

// What a click leaves for the window to do beyond the state it set.
enum class ToolbarAction {
    None, // a separator, or an Index outside the toolbar
    Handler, // the command table's handler with its Index (ToolbarStep::handler, ToolbarStep::index)
    StartPaging, // a paging button is latched now: the paging timer starts
    BlindQuestion, // the blind-mode question, then chart 1 drawn again
    Fundamentals, // the chart stock's fundamentals page in the browser
};
struct ToolbarStep {
    ToolbarAction action = ToolbarAction::None;
    ChartHandler handler = ChartHandler::Print;
    int index = 0;
};

// What the window shows that a click depends on.
struct ToolbarFacts {
    platform::Currency chart1_hiritu; // Chart1Hiritu: 1 chart 1 alone, 0 chart 2 alone
    platform::Currency saved_chart1hiritu; // the split last chosen
    bool list_shown = false; // ChartList: the list pane is shown
    // Stops the automatic display, before continuous paging latches its button (stopping it lets every paging
    // button up).
    std::function<void()> stop_auto_display;
};

// The click on a button (Toolbar1_ButtonClick), after its press: sets the paging state (move_base, the latched
// button, sync_scroll) and says what runs; button 1 is the stock search of the 銘柄選択 menu (Index 50).
// toolbar_ctrl lives for one click and is cleared here.
ToolbarStep toolbarbuttonclick(WindowState& window, const ToolbarFacts& facts, int button);

// What one tick of the paging timer moves, by the latched button.
enum class TickMove {
    Stop, // nothing latched: the timer goes off
    StepBack,
    StepForward,
    SyncStepBack, // every qualifying chart window one bar back
    SyncStepForward,
};
TickMove toolbartick(const WindowState& window);

// The paging timer's interval in milliseconds: daymovetimer seconds, 10 ms when it is 0 or below; in 32 bits,
// clamped at the largest interval a timer takes.
std::int32_t chartmoveinterval(int daymovetimer);

// The Shift+Ctrl press on the flip button: asks whether names are hidden and sets blind_mode from the answer.
void askblindmode(WindowState& window, platform::Prompter& prompter);
inline constexpr std::string_view kBlindModeQuestion
    = "ブラインドモードで銘柄を表示しますか？\r\nはい　：銘柄名を目隠し表示する。\r\nいいえ：正式な銘柄名で表示する。";

// The fundamentals page of a stock on the site at `host` (its scheme included, no trailing "/"): the site's home
// page for the three index codes, else its company page with the code percent-encoded.
std::string fundamentalsurl(std::string_view host, std::string_view code);

} // namespace chart
