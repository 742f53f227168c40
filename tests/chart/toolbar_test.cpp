// The toolbar's press and click state machine, the paging timer's tick and interval, the blind-mode question and
// the fundamentals address.
#include <gtest/gtest.h>

#include <string>

#include "chart/toolbar.h"
#include "chart/window_state.h"
#include "support/scripted_prompter.h"

namespace toolbar_test {

namespace {

using chart::ChartHandler;
using chart::TickMove;
using chart::ToolbarAction;
using platform::Currency;

// Modifier masks as toolbarmousedown takes them: Shift is 1, Ctrl 2 and Alt 4, so kShiftCtrl is
// 1|2 = 3 and kCtrlAlt is 2|4 = 6.
constexpr int kNone = 0, kShift = 1, kCtrl = 2, kShiftCtrl = 3, kAlt = 4, kCtrlAlt = 6;

// One snapshot of the toolbar state in the order the tables list it; sync mirrors sync_scroll, and
// latched is the held paging button's number, 0 when none is held.
struct Flags {
    bool ctrl, shiftctrl, shift, sync;
    int latched;
};

// Builds a default WindowState and sets only the five fields a Flags row covers, so every other
// field keeps its default.
chart::WindowState windowwith(const Flags& f)
{
    chart::WindowState w;
    w.toolbar_ctrl = f.ctrl;
    w.toolbar_shiftctrl = f.shiftctrl;
    w.toolbar_shift = f.shift;
    w.sync_scroll = f.sync;
    w.held_paging_button = f.latched;
    return w;
}

// Compares all five fields, not just the first one that differs, and tags each failure with label
// so a failing table row can be found.
void expectflags(const chart::WindowState& w, const Flags& f, const std::string& label)
{
    EXPECT_EQ(w.toolbar_ctrl, f.ctrl) << label;
    EXPECT_EQ(w.toolbar_shiftctrl, f.shiftctrl) << label;
    EXPECT_EQ(w.toolbar_shift, f.shift) << label;
    EXPECT_EQ(w.sync_scroll, f.sync) << label;
    EXPECT_EQ(w.held_paging_button, f.latched) << label;
}

// Mask × latched button → the flags after the press, then after a click on the same paging button.
TEST(Toolbar, PressAndClickStateTable)
{
    // One row: the press's modifier mask, the state before it, the button clicked, then the
    // expected state after the press and again after the click.
    struct Case {
        int mask;
        Flags before;
        int button;
        Flags after_press;
        Flags after_click;
    };
    const Case cases[] = {
        // Ctrl latches the clicked paging button; 14 and 15 also drive the other windows.
        { kCtrl, { false, false, false, false, 0 }, 4, { true, false, false, false, 0 },
            { false, false, false, false, 4 } },
        { kCtrl, { false, false, false, false, 0 }, 15, { true, false, false, false, 0 },
            { false, false, false, true, 15 } },
        // Ctrl on another paging button lets the latched one up at the press and latches the new one; sync_scroll
        // stays as it was until the click.
        { kCtrl, { false, false, false, true, 14 }, 5, { true, false, false, true, 0 },
            { false, false, false, true, 5 } },
        // Shift+Ctrl only notes itself: the latch stays, sync_scroll is cleared, no paging starts anew.
        { kShiftCtrl, { false, false, true, true, 14 }, 4, { false, true, false, false, 14 },
            { false, true, false, false, 14 } },
        // Shift, none and Alt combinations let the latched button up.
        { kShift, { false, true, false, true, 15 }, 5, { false, false, true, false, 0 },
            { false, false, true, false, 0 } },
        { kNone, { false, false, true, true, 4 }, 4, { false, false, false, false, 0 },
            { false, false, false, false, 0 } },
        { kAlt, { false, false, false, true, 14 }, 7, { false, false, false, false, 0 },
            { false, false, false, false, 0 } },
        { kCtrlAlt, { false, false, false, false, 5 }, 5, { false, false, false, false, 0 },
            { false, false, false, false, 0 } },
        // Ctrl on a button that is not a paging one still lets the paging up and runs its plain action.
        { kCtrl, { false, false, false, false, 4 }, 7, { true, false, false, false, 0 },
            { false, false, false, false, 0 } },
    };
    // Press and click run on one window in order, so the click's result depends on what the press
    // left. For example, Ctrl with 14 latched and button 5: the press clears the latch to 0 but
    // keeps sync true, then the click latches 5.
    for (const Case& c : cases) {
        const std::string label = "mask " + std::to_string(c.mask) + " latched " + std::to_string(c.before.latched)
            + " button " + std::to_string(c.button);
        chart::WindowState w = windowwith(c.before);
        chart::toolbarmousedown(w, c.mask);
        expectflags(w, c.after_press, label + " after the press");
        // Empty ToolbarFacts: no chart ratios, no list shown and no stop_auto_display callback.
        chart::toolbarbuttonclick(w, {}, c.button);
        expectflags(w, c.after_click, label + " after the click");
    }
}

TEST(Toolbar, ClickRunsEachButtonsHandler)
{
    // Row: the button, chart 1's ratio and the saved ratio, whether the list is shown and whether
    // automatic display runs, then the expected action and, for Handler, the handler and its
    // index.
    struct Case {
        int button;
        Currency hiritu;
        Currency saved;
        bool list_shown;
        bool auto_running;
        ToolbarAction action;
        ChartHandler handler;
        int index;
    };
    const Currency half = Currency::from_raw(5000), sixty = Currency::from_raw(6000),
                   seventy = Currency::from_raw(7000), one = Currency(1), zero = Currency(0);
    // Buttons 17 and 18 repeat because their handler and index depend on hiritu against saved.
    // With a ratio of one, button 17 gives index 3, 1 or 2 for saved seventy, half or one. Buttons
    // 20 and 21 switch on list_shown and auto_running, and 3 and 27 give no action.
    const Case cases[] = {
        { 1, half, half, false, false, ToolbarAction::Handler, ChartHandler::MeigaraSelect, 50 },
        { 2, half, half, false, false, ToolbarAction::Handler, ChartHandler::Print, 0 },
        { 3, half, half, false, false, ToolbarAction::None, {}, 0 },
        { 4, half, half, false, false, ToolbarAction::Handler, ChartHandler::PageBack, 0 },
        { 5, half, half, false, false, ToolbarAction::Handler, ChartHandler::PageForward, 0 },
        { 6, half, half, false, false, ToolbarAction::Handler, ChartHandler::BeforeNormal, 0 },
        { 7, half, half, false, false, ToolbarAction::Handler, ChartHandler::AfterNormal, 0 },
        { 8, half, half, false, false, ToolbarAction::Handler, ChartHandler::BeforeSerial, 0 },
        { 9, half, half, false, false, ToolbarAction::Handler, ChartHandler::AfterSerial, 0 },
        { 10, half, half, false, false, ToolbarAction::Handler, ChartHandler::BeforeCompare, 0 },
        { 11, half, half, false, false, ToolbarAction::Handler, ChartHandler::AfterCompare, 0 },
        { 12, half, half, false, false, ToolbarAction::Handler, ChartHandler::BeforePersonal, 0 },
        { 13, half, half, false, false, ToolbarAction::Handler, ChartHandler::AfterPersonal, 0 },
        { 14, half, half, false, false, ToolbarAction::Handler, ChartHandler::SyncScroll, 37 },
        { 15, half, half, false, false, ToolbarAction::Handler, ChartHandler::SyncScroll, 39 },
        { 17, half, half, false, false, ToolbarAction::Handler, ChartHandler::ViewFull, 1 },
        { 17, one, seventy, false, false, ToolbarAction::Handler, ChartHandler::ViewRatio, 3 },
        { 17, one, half, false, false, ToolbarAction::Handler, ChartHandler::ViewRatio, 1 },
        { 17, one, one, false, false, ToolbarAction::Handler, ChartHandler::ViewRatio, 2 },
        { 18, half, half, false, false, ToolbarAction::Handler, ChartHandler::ViewFull, 2 },
        { 18, one, half, false, false, ToolbarAction::Handler, ChartHandler::ViewFull, 2 },
        { 18, zero, sixty, false, false, ToolbarAction::Handler, ChartHandler::ViewRatio, 2 },
        { 20, half, half, false, false, ToolbarAction::Handler, ChartHandler::ListView, 0 },
        { 20, half, half, true, false, ToolbarAction::Handler, ChartHandler::ListHide, 0 },
        { 21, half, half, false, false, ToolbarAction::Handler, ChartHandler::AutoDisplayStart, 0 },
        { 21, half, half, false, true, ToolbarAction::Handler, ChartHandler::AutoDisplayStop, 0 },
        { 23, half, half, false, false, ToolbarAction::Handler, ChartHandler::Flip, 0 },
        { 25, half, half, false, false, ToolbarAction::Handler, ChartHandler::HomePage, 0 },
        { 26, half, half, false, false, ToolbarAction::Fundamentals, {}, 0 },
        { 27, half, half, false, false, ToolbarAction::None, {}, 0 },
    };
    for (const Case& c : cases) {
        const std::string label = "button " + std::to_string(c.button) + " ratio " + c.hiritu.to_string();
        chart::WindowState w;
        w.auto_display_running = c.auto_running;
        w.move_base = 0;
        // A press with no modifiers before each click, so no paging button latches and
        // held_paging_button must stay 0.
        chart::toolbarmousedown(w, kNone);
        chart::ToolbarFacts facts;
        facts.chart1_hiritu = c.hiritu;
        facts.saved_chart1hiritu = c.saved;
        facts.list_shown = c.list_shown;
        const chart::ToolbarStep s = chart::toolbarbuttonclick(w, facts, c.button);
        EXPECT_EQ(s.action, c.action) << label;
        if (c.action == ToolbarAction::Handler) {
            EXPECT_EQ(s.handler, c.handler) << label;
            EXPECT_EQ(s.index, c.index) << label;
        }
        // Only the page back and forward buttons, 4 and 5, set move_base to 1; every other button
        // leaves the 0 set above.
        EXPECT_EQ(w.move_base, c.button == 4 || c.button == 5 ? 1 : 0) << label;
        EXPECT_EQ(w.held_paging_button, 0) << label;
    }
}

TEST(Toolbar, CtrlClickOnAPagingButtonStartsThePaging)
{
    // The four paging buttons: 4 and 5 page one chart, 14 and 15 also drive the linked windows.
    for (int button : { 4, 5, 14, 15 }) {
        chart::WindowState w;
        w.move_base = 0;
        chart::toolbarmousedown(w, kCtrl);
        EXPECT_EQ(chart::toolbarbuttonclick(w, {}, button).action, ToolbarAction::StartPaging) << button;
        EXPECT_EQ(w.held_paging_button, button);
        // move_base becomes 1 only for 4 and 5; the linked-scroll buttons 14 and 15 leave it at 0.
        EXPECT_EQ(w.move_base, button <= 5 ? 1 : 0) << button;
    }
}

// Automatic display stops first (which lets every paging button up), then the clicked button latches.
TEST(Toolbar, CtrlClickStopsTheAutomaticDisplayBeforeLatching)
{
    chart::WindowState w;
    w.auto_display_running = true;
    int stops = 0;
    chart::ToolbarFacts facts;
    // The callback counts its calls and does what a stop does here: it clears auto_display_running
    // and lets the latched button up.
    facts.stop_auto_display = [&] {
        ++stops;
        w.auto_display_running = false;
        w.held_paging_button = 0;
    };
    chart::toolbarmousedown(w, kCtrl);
    EXPECT_EQ(chart::toolbarbuttonclick(w, facts, chart::kPageBackButton).action, ToolbarAction::StartPaging);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(w.held_paging_button, chart::kPageBackButton);
    // The page-back button latched after the stop, so the tick steps back.
    EXPECT_EQ(chart::toolbartick(w), TickMove::StepBack);

    // auto_display_running is now false, so the second Ctrl-click must not call the callback
    // again.
    chart::toolbarmousedown(w, kCtrl);
    chart::toolbarbuttonclick(w, facts, chart::kPageForwardButton);
    EXPECT_EQ(stops, 1) << "no automatic display runs any more";
}

TEST(Toolbar, ShiftCtrlOnTheFlipButtonAsksForBlindMode)
{
    chart::WindowState w;
    chart::toolbarmousedown(w, kShiftCtrl);
    // Shift+Ctrl on the flip button returns BlindQuestion rather than the Flip handler.
    EXPECT_EQ(chart::toolbarbuttonclick(w, {}, chart::kFlipButton).action, ToolbarAction::BlindQuestion);

    // blind_mode starts at the opposite of the expected result, so the check shows askblindmode
    // set it: Yes gives true, No gives false.
    for (auto [answer, blind] : { std::pair { platform::Answer::Yes, true }, { platform::Answer::No, false } }) {
        testing_support::ScriptedPrompter prompter;
        prompter.answer(answer);
        w.blind_mode = !blind;
        chart::askblindmode(w, prompter);
        EXPECT_EQ(w.blind_mode, blind);
        // Each ask shows exactly one prompt, with a fixed text and title, Yes/No buttons and the
        // information icon.
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.shown()[0].text,
            "ブラインドモードで銘柄を表示しますか？\r\nはい　：銘柄名を目隠し表示する。\r\nいいえ：正式な銘柄名で表示す"
            "る。");
        EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(prompter.shown()[0].style.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Information);
    }
}

// Which move a tick makes by the latched button; a latched linked-scroll button keeps moving one bar even after a
// Shift+Ctrl press cleared sync_scroll.
TEST(Toolbar, TickTable)
{
    // Row: the latched button and sync_scroll before the tick, then the move toolbartick returns.
    struct Case {
        int latched;
        bool sync;
        TickMove move;
    };
    // The move follows the latched button alone. 0 and the non-paging 7 stop, 4 and 5 step one
    // chart, and 14 and 15 step in sync whether sync_scroll is set or not.
    const Case cases[] = {
        { 0, false, TickMove::Stop },
        { 0, true, TickMove::Stop },
        { 4, false, TickMove::StepBack },
        { 5, false, TickMove::StepForward },
        { 14, true, TickMove::SyncStepBack },
        { 15, true, TickMove::SyncStepForward },
        { 14, false, TickMove::SyncStepBack },
        { 15, false, TickMove::SyncStepForward },
        { 7, false, TickMove::Stop },
    };
    for (const Case& c : cases) {
        chart::WindowState w;
        w.held_paging_button = c.latched;
        w.sync_scroll = c.sync;
        EXPECT_EQ(chart::toolbartick(w), c.move) << "latched " << c.latched << " sync " << c.sync;
    }
}

TEST(Toolbar, ShiftCtrlPressDuringLinkedScrollKeepsOneBarSteps)
{
    chart::WindowState w;
    // Ctrl-click latches the linked-scroll right button. The Shift+Ctrl press and flip click that
    // follow clear sync_scroll but keep the latch, so the tick still moves in sync.
    chart::toolbarmousedown(w, kCtrl);
    chart::toolbarbuttonclick(w, {}, chart::kSyncRightButton);
    chart::toolbarmousedown(w, kShiftCtrl);
    chart::toolbarbuttonclick(w, {}, chart::kFlipButton);
    EXPECT_FALSE(w.sync_scroll);
    EXPECT_EQ(chart::toolbartick(w), TickMove::SyncStepForward);
}

TEST(Toolbar, IntervalIsThirtyTwoBitMilliseconds)
{
    struct Case {
        int seconds;
        std::int32_t ms;
    };
    // 0 and negative seconds give the 10 ms floor. 2147483 seconds still fits as 2147483000 ms,
    // but 2147484 would be 2147484000, past the int32 maximum, so it clamps to 2147483647.
    const Case cases[] = {
        { 0, 10 },
        { -5, 10 },
        { 1, 1000 },
        { 33, 33000 },
        { 3600, 3600000 },
        { 2147483, 2147483000 },
        { 2147484, 2147483647 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart::chartmoveinterval(c.seconds), c.ms) << c.seconds;
}

TEST(Toolbar, FundamentalsAddressPercentEncodesTheCode)
{
    const std::string host = "https://fundamentals.example";
    // The three ^ codes shown all map to the host's root, with no ticker query.
    EXPECT_EQ(chart::fundamentalsurl(host, "^GSPC"), host + "/");
    EXPECT_EQ(chart::fundamentalsurl(host, "^DJI"), host + "/");
    EXPECT_EQ(chart::fundamentalsurl(host, "^IXIC"), host + "/");
    EXPECT_EQ(chart::fundamentalsurl(host, "AAPL"), host + "/usma/company/fundamental.jsp?&ticker=AAPL");
    // Space, & and = are percent-encoded as %20, %26 and %3D, so the code cannot add query
    // parameters of its own.
    EXPECT_EQ(
        chart::fundamentalsurl(host, "BRK B&x=1"), host + "/usma/company/fundamental.jsp?&ticker=BRK%20B%26x%3D1");
}

TEST(Toolbar, ButtonTableHasTwentyOneImagesAndTheSeparators)
{
    int images = 0;
    for (const chart::ToolbarButton& b : chart::toolbarbuttons()) {
        // Every button has both an image and a tooltip, or neither.
        EXPECT_EQ(b.image.empty(), b.tooltip.empty()) << b.index;
        images += b.image.empty() ? 0 : 1;
    }
    EXPECT_EQ(images, 21);
    // These indices are separators and 4 is not; entry 6's tooltip is checked as one sample of the
    // table's text.
    for (int i : { 3, 16, 19, 22, 24 })
        EXPECT_TRUE(chart::toolbarseparator(i)) << i;
    EXPECT_FALSE(chart::toolbarseparator(4));
    EXPECT_EQ(chart::toolbarbuttons()[6].tooltip, "次の銘柄チャートを表示");
}

} // namespace

} // namespace toolbar_test
