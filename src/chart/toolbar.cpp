// The chart window's toolbar: the press and click state machine, the paging timer's tick and interval.
#include "chart/toolbar.h"

#include <array>
#include <limits>

#include "chart/pointer/chart_pointer.h"
#include "chart/window_state.h"
#include "config/index_codes.h"
#include "config/stock_menu_index.h"
#include "platform/http.h"
#include "platform/prompter.h"

namespace chart {

namespace {

// Each entry's index is its position plus one, so kButtons[i] is button i + 1. An entry with an
// empty image is a separator, which toolbarseparator detects; that holds for 3, 16, 19, 22 and 24.
constexpr std::array<ToolbarButton, kToolbarButtonCount> kButtons { {
    { 1, "銘柄検索", "search" },
    { 2, "チャートを印刷", "print" },
    { 3, "", "" },
    { 4, "チャートを左に移動", "page_back" },
    { 5, "チャートを右に移動", "page_forward" },
    { 6, "前の銘柄チャートを表示", "before_normal" },
    { 7, "次の銘柄チャートを表示", "after_normal" },
    { 8, "連続ファイルの前の銘柄チャートを表示", "before_serial" },
    { 9, "連続ファイルの次の銘柄チャートを表示", "after_serial" },
    { 10, "比較ファイルの前の銘柄チャートを表示", "before_compare" },
    { 11, "比較ファイルの次の銘柄チャートを表示", "after_compare" },
    { 12, "選択銘柄の前の銘柄チャートを表示", "before_personal" },
    { 13, "選択銘柄の次の銘柄チャートを表示", "after_personal" },
    { 14, "他のチャートと連動してチャートを左に移動", "sync_left" },
    { 15, "他のチャートと連動してチャートを右に移動", "sync_right" },
    { 16, "", "" },
    { 17, "チャート１を拡大表示", "chart1_full" },
    { 18, "チャート２を拡大表示", "chart2_full" },
    { 19, "", "" },
    { 20, "管理ファイルリストを表示", "list_pane" },
    { 21, "チャートを自動表示", "auto_display" },
    { 22, "", "" },
    { 23, "株価チャートの上下を反転", "flip" },
    { 24, "", "" },
    { 25, "企業のホームページ表示", "home_page" },
    { 26, "企業の決算広告ページ表示", "fundamentals" },
} };

// The stepping buttons 6 to 13, each the handler of its menu item.
constexpr std::array<ChartHandler, 8> kStepHandlers {
    ChartHandler::BeforeNormal,
    ChartHandler::AfterNormal,
    ChartHandler::BeforeSerial,
    ChartHandler::AfterSerial,
    ChartHandler::BeforeCompare,
    ChartHandler::AfterCompare,
    ChartHandler::BeforePersonal,
    ChartHandler::AfterPersonal,
};
// Buttons 6 … 13 map onto kStepHandlers by button − 6: button 6 gives element 0 (BeforeNormal),
// and button 9 gives element 3 (AfterSerial). The eight-button span matches the array's size.
constexpr int kFirstStepButton = 6;
constexpr int kLastStepButton = 13;

// The view_ratio Index of the split last chosen: 50 %, 60 %, 70 %, and 60 % for any other value.
int ratioindex(platform::Currency saved)
{
    // The saved split is compared exactly. A value equal to neither raw 5000 nor raw 7000 falls
    // through to Index 2.
    if (saved == platform::Currency::from_raw(5000))
        return 1;
    if (saved == platform::Currency::from_raw(7000))
        return 3;
    return 2;
}

// Index defaults to 0 for the handlers that take none.
ToolbarStep handler(ChartHandler h, int index = 0) { return { ToolbarAction::Handler, h, index }; }

// These four buttons are the only ones a Ctrl press can latch for continuous paging: 4, 5, 14 and
// 15.
bool pagingbutton(int button)
{
    return button == kPageBackButton || button == kPageForwardButton || button == kSyncLeftButton
        || button == kSyncRightButton;
}

// This works out a click and sets the paging state on `w`. With toolbar_ctrl set, a paging button
// latches and returns StartPaging. Without it, the same button falls through to its one-shot
// handler in the switch.
ToolbarStep clickstep(WindowState& w, const ToolbarFacts& facts, int button)
{
    // move_base is set before the Ctrl test, so the latched paging and the one-shot
    // PageBack/PageForward both see 1.
    if (button == kPageBackButton || button == kPageForwardButton)
        w.move_base = 1;
    // toolbar_ctrl is true only after a press with Ctrl alone (toolbarmousedown). Any other press
    // makes paging buttons run once.
    if (pagingbutton(button) && w.toolbar_ctrl) {
        // The function is tested before the call because calling an empty std::function throws.
        if (w.auto_display_running && facts.stop_auto_display)
            facts.stop_auto_display();
        // toolbartick reads this latch on each tick; 0 means nothing is latched.
        w.held_paging_button = button;
        // Only the linked buttons set sync_scroll. Buttons 4 and 5 leave it as the press left it.
        if (button == kSyncLeftButton || button == kSyncRightButton)
            w.sync_scroll = true;
        return { ToolbarAction::StartPaging };
    }
    if (button >= kFirstStepButton && button <= kLastStepButton)
        return handler(kStepHandlers[static_cast<std::size_t>(button - kFirstStepButton)]);
    switch (button) {
    case kSearchButton:
        return handler(ChartHandler::MeigaraSelect, config::kSearchIndex);
    case kPrintButton:
        return handler(ChartHandler::Print);
    case kPageBackButton:
        return handler(ChartHandler::PageBack);
    case kPageForwardButton:
        return handler(ChartHandler::PageForward);
    case kSyncLeftButton:
        // The linked scroll takes its direction as a key code: 37 for left, 39 for right.
        return handler(ChartHandler::SyncScroll, kLeftKeyCode);
    case kSyncRightButton:
        return handler(ChartHandler::SyncScroll, kRightKeyCode);
    // chart1_hiritu 1 means chart 1 is already alone, so pressing again restores the saved split.
    // For example, a saved raw 7000 gives ViewRatio with Index 3.
    case kChart1FullButton:
        if (facts.chart1_hiritu != platform::Currency(1))
            return handler(ChartHandler::ViewFull, 1);
        return handler(ChartHandler::ViewRatio, ratioindex(facts.saved_chart1hiritu));
    case kChart2FullButton:
        // For chart 2 the full state is chart1_hiritu 0.
        if (facts.chart1_hiritu != platform::Currency(0))
            return handler(ChartHandler::ViewFull, 2);
        return handler(ChartHandler::ViewRatio, ratioindex(facts.saved_chart1hiritu));
    case kListPaneButton:
        // The pane's command toggles on whether the list is shown now.
        return handler(facts.list_shown ? ChartHandler::ListHide : ChartHandler::ListView);
    case kAutoDisplayButton:
        return handler(w.auto_display_running ? ChartHandler::AutoDisplayStop : ChartHandler::AutoDisplayStart);
    case kFlipButton:
        // A Shift+Ctrl press turns the flip button into the blind-mode question (askblindmode)
        // instead of a flip.
        if (w.toolbar_shiftctrl)
            return { ToolbarAction::BlindQuestion };
        return handler(ChartHandler::Flip);
    case kHomePageButton:
        return handler(ChartHandler::HomePage);
    case kFundamentalsButton:
        return { ToolbarAction::Fundamentals };
    default:
        // Separators and Indexes outside 1 … 26 give the default step, ToolbarAction::None.
        return {};
    }
}

} // namespace

std::span<const ToolbarButton> toolbarbuttons() { return kButtons; }

bool toolbarseparator(int index)
{
    // The range is checked before indexing, so 0 and 27 return false, and 3 returns true.
    return index >= 1 && index <= kToolbarButtonCount && kButtons[static_cast<std::size_t>(index - 1)].image.empty();
}

// `shift` is matched as a whole sum, so Ctrl+Alt (6) takes the default branch and clears
// toolbar_ctrl.
void toolbarmousedown(WindowState& w, int shift)
{
    w.toolbar_shiftctrl = false;
    w.toolbar_shift = false;
    switch (shift) {
    case kShiftCtrl:
        w.toolbar_shiftctrl = true;
        w.toolbar_ctrl = false;
        w.sync_scroll = false;
        // The return skips the line that clears the latch, so continuous paging survives a
        // Shift+Ctrl press.
        return;
    case kShiftMask:
        w.toolbar_shift = true;
        w.toolbar_ctrl = false;
        w.sync_scroll = false;
        break;
    case kCtrlMask:
        w.toolbar_ctrl = true;
        break;
    default:
        w.toolbar_ctrl = false;
        w.sync_scroll = false;
        break;
    }
    // Clearing the latch makes the paging timer's next toolbartick return Stop.
    w.held_paging_button = 0;
}

ToolbarStep toolbarbuttonclick(WindowState& w, const ToolbarFacts& facts, int button)
{
    ToolbarStep step = clickstep(w, facts, button);
    // toolbar_ctrl is cleared after the step is worked out, so the next click latches only if a
    // new press holds Ctrl.
    w.toolbar_ctrl = false;
    return step;
}

TickMove toolbartick(const WindowState& w)
{
    // A latched linked-scroll button always moves one bar, whatever sync_scroll now says: a Shift+Ctrl press
    // clears sync_scroll but keeps the latch, and must not turn the scroll into a page per tick.
    switch (w.held_paging_button) {
    case kPageBackButton:
        return TickMove::StepBack;
    case kPageForwardButton:
        return TickMove::StepForward;
    case kSyncLeftButton:
        return TickMove::SyncStepBack;
    case kSyncRightButton:
        return TickMove::SyncStepForward;
    // This branch covers 0 and any non-paging value: the timer stops.
    default:
        return TickMove::Stop;
    }
}

std::int32_t chartmoveinterval(int daymovetimer)
{
    constexpr std::int32_t kFastest = 10;
    constexpr std::int64_t kMillisecondsPerSecond = 1000;
    // Zero or a negative setting gives the fastest interval, 10 ms.
    if (daymovetimer <= 0)
        return kFastest;
    // The multiplication is done in 64 bits so it cannot overflow int. For example, 3 gives 3000
    // ms, and 3,000,000 s gives 3×10⁹ ms, which is clamped to 2147483647.
    const std::int64_t ms = static_cast<std::int64_t>(daymovetimer) * kMillisecondsPerSecond;
    constexpr std::int64_t kLongest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(ms > kLongest ? kLongest : ms);
}

void askblindmode(WindowState& w, platform::Prompter& prompter)
{
    const platform::Answer a = prompter.message(
        kBlindModeQuestion, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information });
    // Only Yes turns blind mode on; No, or any other answer, turns it off.
    w.blind_mode = a == platform::Answer::Yes;
}

std::string fundamentalsurl(std::string_view host, std::string_view code)
{
    // The three index codes have no company page, so they get the site's home page.
    if (config::isindexcode(code))
        return std::string(host) + "/";
    // For example, code 7203 gives host + "/usma/company/fundamental.jsp?&ticker=7203".
    return std::string(host) + "/usma/company/fundamental.jsp?&ticker=" + platform::urlencode(code);
}

} // namespace chart
