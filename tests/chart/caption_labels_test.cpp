// The caption labels' pop-up as data (stacking, placement, width), chart 1's legend, the list pop-up, the
// choices by button and shift state, the day-count base and the linkage question.
#include <gtest/gtest.h>

#include "chart/caption_labels.h"
#include "chart/test_app.h"
#include "chart/tooltip.h"
#include "store/bar.h"

namespace caption_labels_test {

using chart::Tooltip;
using platform::Currency;

namespace {

// Builds the eight-slot shown-flags array that tooltips use, where slot 0 is never set and each
// listed line gets exactly 1; for example, shownlines({ 1, 3 }) gives { 0, 1, 0, 1, 0, 0, 0, 0 },
// and an empty list gives all zeros.
std::array<std::uint8_t, 8> shownlines(std::initializer_list<int> lines)
{
    std::array<std::uint8_t, 8> shown {};
    for (int n : lines)
        shown[static_cast<std::size_t>(n)] = 1;
    return shown;
}

} // namespace

TEST(Tooltip, LoadStacksTheShownLinesAndCollapsesTheOthers)
{
    struct Case {
        const char* name;
        std::array<std::uint8_t, 8> shown;
        std::array<int, 8> tops;
        std::array<int, 8> heights;
        int height;
    };
    // Only the exact value 1 counts as shown, so slots holding 2 or 255 collapse like zeros. The
    // expected total is therefore a single line of 204.
    std::array<std::uint8_t, 8> odd {};
    odd[1] = 1;
    odd[2] = 2; // only 1 shows a line
    odd[3] = 255;
    const Case cases[] = {
        { "all seven", shownlines({ 1, 2, 3, 4, 5, 6, 7 }), { 0, 0, 204, 408, 612, 816, 1020, 1224 },
            { 0, 204, 204, 204, 204, 204, 204, 204 }, 1428 },
        { "lines 2 and 4 collapsed", shownlines({ 1, 3, 5, 6, 7 }), { 0, 0, 204, 204, 408, 408, 612, 816 },
            { 0, 204, 0, 204, 0, 204, 204, 204 }, 1020 },
        { "only line 4", shownlines({ 4 }), { 0, 0, 0, 0, 0, 204, 204, 204 }, { 0, 0, 0, 0, 204, 0, 0, 0 }, 204 },
        { "none", shownlines({}), {}, {}, 0 },
        { "values other than 1", odd, { 0, 0, 204, 204, 204, 204, 204, 204 }, { 0, 204, 0, 0, 0, 0, 0, 0 }, 204 },
    };
    // Slot 0 is expected at top 0 with height 0 in every case, so the stack always starts below
    // it.
    for (const Case& c : cases) {
        const chart::TooltipStack s = chart::tooltipstack(c.shown);
        EXPECT_EQ(s.tops, c.tops) << c.name;
        EXPECT_EQ(s.heights, c.heights) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
    }
}

TEST(Tooltip, PlacementOffsetsByLineOneAndSitsAtThePointerWithoutIt)
{
    const chart::TwipPoint with = chart::tooltipplacement({ 1500, 300 }, { 450, 60 }, chart::kTooltipLineHeight);
    EXPECT_DOUBLE_EQ(with.left, 1500 + 450 + 102);
    EXPECT_DOUBLE_EQ(with.top, 300 + 60 + 204);
    const chart::TwipPoint without = chart::tooltipplacement({ 1500, 300 }, { 450, 60 }, 0);
    EXPECT_DOUBLE_EQ(without.left, 1950);
    EXPECT_DOUBLE_EQ(without.top, 360);
}

TEST(Tooltip, WidthIsTheWidestShownLine)
{
    Tooltip tip;
    tip.tooltip_line_shown = shownlines({ 1, 3 });
    EXPECT_TRUE(tip.anyshown());
    // Line 2 is the widest but hidden.
    EXPECT_EQ(chart::tooltipwidth(tip, { 0, 900, 5000, 1200, 0, 0, 0, 0 }), 1200);
    EXPECT_FALSE(Tooltip {}.anyshown());
    EXPECT_EQ(chart::tooltipwidth(Tooltip {}, { 0, 900, 5000, 1200, 0, 0, 0, 0 }), 0);
}

// Each moving-average line is shown exactly when its check is 1. Its text is the period
// right-aligned to three places (" 25", "  5", while "1000" overruns), then the value to at most
// three decimals with trailing zeros dropped. So 123.4567 becomes 123.457 and 99.9995 rounds up to
// 100, while a missing value leaves empty parentheses.
TEST(ChartOneLegend, LinesAsATable)
{
    struct Case {
        const char* name;
        std::array<int, 3> checks;
        std::array<int, 3> periods;
        std::array<Currency, 3> values;
        std::array<std::string, 4> texts;
    };
    const Currency none = store::kNoValueCurrency;
    const Case cases[] = {
        { "default switches: lines 1 and 2", { 1, 1, 0 }, { 25, 75, 200 },
            { Currency::from_double(123.4567), Currency(100), Currency(7) },
            { " 25日移動平均　（123.457）", " 75日移動平均　（100）", "", "" } },
        { "periods of one, three and four digits", { 1, 1, 1 }, { 5, 200, 1000 },
            { Currency::from_double(0.5), Currency::from_double(-2.25), Currency::from_double(99.9995) },
            { "  5日移動平均　（0.5）", "200日移動平均　（-2.25）", "1000日移動平均　（100）", "" } },
        { "no value shows no number", { 1, 0, 1 }, { 25, 75, 200 }, { none, Currency(1), none },
            { " 25日移動平均　（）", "", "200日移動平均　（）", "" } },
    };
    for (const Case& c : cases) {
        chart::WindowState w;
        config::Settings s;
        auto& d = s.chartdisplay;
        d.dayidou1_check = c.checks[0];
        d.dayidou2_check = c.checks[1];
        d.dayidou3_check = c.checks[2];
        d.dayidou1_number = c.periods[0];
        d.dayidou2_number = c.periods[1];
        d.dayidou3_number = c.periods[2];
        // Distinct colours per average let each line's back colour be traced to its own setting;
        // the base colour becomes every line's fore colour.
        d.dayidou1_color = platform::rgb(1, 0, 0);
        d.dayidou2_color = platform::rgb(2, 0, 0);
        d.dayidou3_color = platform::rgb(3, 0, 0);
        d.daykairi_check = 0;
        s.chartcommoncolor.chartbase_color = platform::rgb(0, 0, 9);
        w.daily_ma1_value = c.values[0];
        w.daily_ma2_value = c.values[1];
        w.daily_ma3_value = c.values[2];
        const Tooltip tip = chart::chart1legend(s, w);
        for (std::size_t n = 1; n <= 4; ++n) {
            EXPECT_EQ(tip.lines[n].text, c.texts[n - 1]) << c.name << " line " << n;
            EXPECT_EQ(tip.tooltip_line_shown[n], n <= 3 && c.checks[n - 1] == 1 ? 1 : 0) << c.name << " line " << n;
        }
        for (std::size_t n = 1; n <= 3; ++n) {
            EXPECT_EQ(tip.lines[n].back_color, platform::rgb(static_cast<int>(n), 0, 0)) << c.name;
            EXPECT_EQ(tip.lines[n].fore_color, platform::rgb(0, 0, 9)) << c.name;
            EXPECT_EQ(tip.lines[n].font, chart::TooltipFont::Gothic) << c.name;
        }
        EXPECT_EQ(tip.tooltip_line_shown[5] + tip.tooltip_line_shown[6] + tip.tooltip_line_shown[7], 0) << c.name;
    }
}

// With only the envelope on, its one line holds both halves on the period of average 1, and as line 1 is
// collapsed the pop-up's corner sits at the pointer.
TEST(ChartOneLegend, OnlyTheEnvelopeIsOneLineAtThePointer)
{
    // All three averages are off, yet the envelope text still takes the period of average 1, which
    // is 25. The upper value 110.0004 rounds to 110.
    chart::WindowState w;
    config::Settings s;
    auto& d = s.chartdisplay;
    d.dayidou1_check = d.dayidou2_check = d.dayidou3_check = 0;
    d.dayidou1_number = 25;
    d.daykairi_check = 1;
    d.daykairi_ritu = 10;
    d.daykairi_color = platform::rgb(0, 200, 0);
    w.daily_envelope_up_value = Currency::from_double(110.0004);
    w.daily_envelope_down_value = Currency(90);
    const Tooltip tip = chart::chart1legend(s, w);
    EXPECT_EQ(tip.tooltip_line_shown, shownlines({ 4 }));
    EXPECT_EQ(tip.lines[4].text, " 25日移動平均＋10％乖離　（110） 25日移動平均－10％乖離　（90）");
    EXPECT_EQ(tip.lines[4].back_color, platform::rgb(0, 200, 0));
    const chart::TooltipStack stack = chart::tooltipstack(tip.tooltip_line_shown);
    EXPECT_EQ(stack.tops[4], 0);
    EXPECT_EQ(stack.height, chart::kTooltipLineHeight);
    const chart::TwipPoint at = chart::tooltipplacement({ 100, 200 }, { 30, 40 }, stack.heights[1]);
    EXPECT_DOUBLE_EQ(at.left, 130);
    EXPECT_DOUBLE_EQ(at.top, 240);

    d.daykairi_check = 0;
    EXPECT_FALSE(chart::chart1legend(s, w).anyshown()) << "every line off shows nothing";
}

TEST(ListPopup, TheSteppedListsTitleAndDateAfterABlank)
{
    struct Case {
        const char* name;
        int personal_mode;
        int comp_mode;
        std::string title;
        std::string date;
    };
    const Case cases[] = {
        { "selected stocks", -1, 1, "選択銘柄", "2024/01/05" },
        { "consecutive display", 0, 0, "連続", "2024/02/01" },
        { "comparison", 0, 1, "比較", "2024/03/01" },
    };
    for (const Case& c : cases) {
        chart::WindowState w;
        config::Settings s;
        s.menucolor.mnunyse_color = platform::rgb(10, 0, 0);
        s.menucolor.mnunasdaq_color = platform::rgb(20, 0, 0);
        s.chartcommoncolor.chartbase_color = platform::rgb(0, 0, 30);
        w.list.personal_mode = c.personal_mode;
        w.list.comp_mode = c.comp_mode;
        w.stepping.personal_title = "選択銘柄";
        w.stepping.personal_date = "2024/01/05";
        w.stepping.serial_title = "連続";
        w.stepping.serial_date = "2024/02/01";
        w.stepping.compare_title = "比較";
        w.stepping.compare_date = "2024/03/01";
        const Tooltip tip = chart::listtooltip(w, s);
        EXPECT_EQ(tip.lines[1].text, " " + c.title) << c.name;
        EXPECT_EQ(tip.lines[2].text, " " + c.date) << c.name;
        EXPECT_EQ(tip.tooltip_line_shown, shownlines({ 1, 2 })) << c.name;
        EXPECT_EQ(tip.lines[1].back_color, platform::rgb(10, 0, 0)) << c.name;
        EXPECT_EQ(tip.lines[2].back_color, platform::rgb(20, 0, 0)) << c.name;
        EXPECT_EQ(tip.lines[2].fore_color, platform::rgb(0, 0, 30)) << c.name;
        EXPECT_EQ(tip.lines[1].font, chart::TooltipFont::PGothic) << c.name;
        EXPECT_EQ(tip.lines[2].font, chart::TooltipFont::PGothic) << c.name;
    }
}

TEST(ListPopup, AnEmptyTitleOrDateCollapsesItsLine)
{
    chart::WindowState w;
    config::Settings s;
    EXPECT_FALSE(chart::listtooltip(w, s).anyshown()) << "neither set: nothing to show";
    w.stepping.serial_date = "2024/02/01";
    const Tooltip tip = chart::listtooltip(w, s);
    EXPECT_EQ(tip.tooltip_line_shown, shownlines({ 2 }));
    EXPECT_EQ(chart::tooltipstack(tip.tooltip_line_shown).tops[2], 0) << "the date alone stands at the top";
}

// The shift value is matched whole, with Shift as 1, Ctrl as 2 and Alt as 4, as the form tests'
// presses bear out. For Label2, only a left press with shift exactly 1 gives the overlay, while 3
// or 5 still give the legend. A right press gives ExtraView on 1, DayUnit on 3 and nothing
// otherwise.
TEST(CaptionLabels, PressesChooseByButtonAndTheWholeShiftState)
{
    using chart::Label2Action;
    struct Label2Case {
        int button, shift;
        Label2Action action;
    };
    const Label2Case label2[] = {
        { 1, 0, Label2Action::Legend },
        { 1, 1, Label2Action::Overlay },
        { 1, 2, Label2Action::Legend },
        { 1, 3, Label2Action::Legend },
        { 1, 5, Label2Action::Legend },
        { 2, 1, Label2Action::ExtraView },
        { 2, 3, Label2Action::DayUnit },
        { 2, 0, Label2Action::None },
        { 2, 7, Label2Action::None },
        { 4, 1, Label2Action::None },
    };
    for (const Label2Case& c : label2)
        EXPECT_EQ(chart::label2action(c.button, c.shift), c.action) << "Label2 " << c.button << "/" << c.shift;

    using chart::StepSequence;
    struct Label3Case {
        int button, shift;
        std::optional<chart::Label3Step> step;
    };
    // Shift 1, 2 or 3 picks the serial, compare or personal sequence. Any other shift state,
    // including 4 and 7, steps the master. The left button steps back by one and the right button
    // forward, while button 4 does nothing.
    const Label3Case label3[] = {
        { 1, 0, chart::Label3Step { StepSequence::Master, -1 } },
        { 2, 0, chart::Label3Step { StepSequence::Master, 1 } },
        { 1, 4, chart::Label3Step { StepSequence::Master, -1 } },
        { 2, 7, chart::Label3Step { StepSequence::Master, 1 } },
        { 1, 1, chart::Label3Step { StepSequence::Serial, -1 } },
        { 2, 1, chart::Label3Step { StepSequence::Serial, 1 } },
        { 1, 2, chart::Label3Step { StepSequence::Compare, -1 } },
        { 2, 2, chart::Label3Step { StepSequence::Compare, 1 } },
        { 1, 3, chart::Label3Step { StepSequence::Personal, -1 } },
        { 2, 3, chart::Label3Step { StepSequence::Personal, 1 } },
        { 4, 0, std::nullopt },
    };
    for (const Label3Case& c : label3)
        EXPECT_EQ(chart::label3step(c.button, c.shift), c.step) << "Label3 " << c.button << "/" << c.shift;

    using chart::Label12Action;
    struct Label12Case {
        int kind, button, shift;
        Label12Action action;
    };
    // A right press opens the menu on second-stock kinds whatever the shift state. Only kind 910
    // with shift exactly 1 and a non-right button asks the linkage question; 920, 930 and the
    // other kinds do not.
    const Label12Case label12[] = {
        { 910, 2, 0, Label12Action::Menu },
        { 940, 2, 1, Label12Action::Menu },
        { 910, 1, 1, Label12Action::Linkage },
        { 910, 4, 1, Label12Action::Linkage },
        { 910, 1, 3, Label12Action::None },
        { 920, 1, 1, Label12Action::None },
        { 930, 1, 1, Label12Action::None },
        { 40, 2, 0, Label12Action::None },
        { 180, 1, 1, Label12Action::None },
    };
    for (const Label12Case& c : label12)
        EXPECT_EQ(chart::label12action(c.kind, c.button, c.shift), c.action)
            << "Label12 " << c.kind << " " << c.button << "/" << c.shift;

    using chart::RankPress;
    struct RankCase {
        bool second;
        int kind, button, shift;
        RankPress press;
    };
    // Only the left button acts. Shift 1 gives the note, shift 2 gives the account, and any other
    // shift state gives the ranking tip. For the second stock (Label6), every press is None unless
    // the kind is a second-stock kind such as 910 or 940.
    const RankCase ranks[] = {
        { false, 40, 1, 0, RankPress::RankTip },
        { false, 40, 1, 1, RankPress::Note },
        { false, 40, 1, 2, RankPress::Account },
        { false, 40, 1, 3, RankPress::RankTip },
        { false, 40, 1, 4, RankPress::RankTip },
        { false, 40, 2, 0, RankPress::None },
        { true, 910, 1, 2, RankPress::Account },
        { true, 940, 1, 0, RankPress::RankTip },
        { true, 40, 1, 2, RankPress::None },
        { true, 910, 4, 0, RankPress::None },
    };
    for (const RankCase& c : ranks)
        EXPECT_EQ(chart::rankpress(c.second, c.kind, c.button, c.shift), c.press)
            << (c.second ? "Label6 " : "Label1 ") << c.kind << " " << c.button << "/" << c.shift;
}

// Spaces are trimmed and the number is rounded half to even before the range 1 … 6553 is checked.
// So 2.5 becomes 2 and 3.5 becomes 4, while 0.4 becomes 0 and 6553.5 becomes 6554, and both of
// those are refused. Text that overflows or is not a number yields no value.
TEST(DayUnit, AnswersAsATable)
{
    struct Case {
        const char* answer;
        std::optional<int> unit;
    };
    const Case cases[] = {
        { "120", 120 },
        { " 45 ", 45 },
        { "2.5", 2 },
        { "3.5", 4 },
        { "1", 1 },
        { "6553", 6553 },
        { "0", std::nullopt },
        { "0.4", std::nullopt },
        { "-5", std::nullopt },
        { "6554", std::nullopt },
        { "6553.5", std::nullopt },
        { "99999999999999999999999999999999999999999999", std::nullopt },
        { "abc", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart::dayunitanswer(c.answer), c.unit) << '"' << c.answer << '"';
}

// A number outside 1 … 6553 is refused with a message and keeps the old base; a cancelled, empty or non-numeric
// answer keeps it silently.
TEST(DayUnit, RefusedAnswersKeepTheOldValue)
{
    struct Case {
        std::optional<std::string> answer;
        int unit;
        bool changed;
        bool told;
    };
    const Case cases[] = {
        { "120", 120, true, false },
        { "0", 60, false, true },
        { "-5", 60, false, true },
        { "6554", 60, false, true },
        { "abc", 60, false, false },
        { "", 60, false, false },
        { std::nullopt, 60, false, false },
    };
    // Every case shows exactly one prompt. The return value tells whether the unit changed, and
    // only a numeric answer out of range adds a message.
    for (const Case& c : cases) {
        testing_support::ScriptedPrompter prompter;
        prompter.type(c.answer);
        int unit = 60;
        const std::string name = c.answer.value_or("(cancelled)");
        EXPECT_EQ(chart::askdayunit(prompter, unit), c.changed) << name;
        EXPECT_EQ(unit, c.unit) << name;
        ASSERT_EQ(prompter.prompts().size(), 1u) << name;
        EXPECT_EQ(prompter.prompts()[0].text, "一時的に表示する画面表示日数の最小値を数字で指定してください。");
        EXPECT_EQ(prompter.prompts()[0].title, "ポルカナ");
        ASSERT_EQ(prompter.shown().size(), c.told ? 1u : 0u) << name;
        if (c.told) {
            EXPECT_EQ(prompter.shown()[0].text, "画面表示日数の最小値は1から6553までの数字で指定してください。");
        }
    }
}

TEST(Linkage, YesKeepsChartTwoStillAndNoLetsItFollow)
{
    // The flag starts opposite to the expected result, so the check proves asklinkage overwrites
    // it with whether the answer was Yes. The message joins its three lines with CRLF and shows
    // Yes/No buttons, the information icon and default button 2.
    for (platform::Answer a : { platform::Answer::Yes, platform::Answer::No }) {
        testing_support::ScriptedPrompter prompter;
        prompter.answer(a);
        chart::WindowState w;
        w.second_unlinked = a != platform::Answer::Yes;
        chart::asklinkage(prompter, w);
        EXPECT_EQ(w.second_unlinked, a == platform::Answer::Yes);
        ASSERT_EQ(prompter.shown().size(), 1u);
        const testing_support::ShownMessage& m = prompter.shown()[0];
        EXPECT_EQ(m.text,
            "チャート１移動時、チャート２を連動して移動しないようにしますか？\r\n"
            "はい　：チャート１移動時、チャート２を移動しない。\r\n"
            "いいえ：チャート１移動時、チャート２を移動する。");
        EXPECT_EQ(m.title, "ポルカナ");
        EXPECT_EQ(m.style.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(m.style.icon, platform::Icon::Information);
        EXPECT_EQ(m.style.default_button, 2);
    }
}

// Shift+right switches the extra view and draws chart 1 again; the release then keeps the overlay while the view
// is on and hides it once the view is off again.
TEST(ExtraView, SwitchRedrawsAndTheReleaseKeepsTheOverlayOnlyWhileItIsOn)
{
    // The flag toggles between 0 and -1, and each switch redraws chart 1 once, which is counted
    // through chart1draws. label2release keeps picture 3 visible while the flag is -1 and hides it
    // once the flag is 0.
    testing_support::TestApp t;
    t.recordchart2();
    chart::switchextraview(t.app.chartcontext());
    EXPECT_EQ(t.app.chart_window.chart1_extra_view, -1);
    EXPECT_EQ(t.chart1draws(), 1);
    t.surface.picture_visible[3] = true;
    chart::label2release(t.app.chart_window, t.surface);
    EXPECT_TRUE(t.surface.picture_visible[3]);

    chart::switchextraview(t.app.chartcontext());
    EXPECT_EQ(t.app.chart_window.chart1_extra_view, 0);
    EXPECT_EQ(t.chart1draws(), 2);
    chart::label2release(t.app.chart_window, t.surface);
    EXPECT_FALSE(t.surface.picture_visible[3]);

    t.app.chart_window.chart1_extra_view = 5; // any value but 0 switches off
    chart::switchextraview(t.app.chartcontext());
    EXPECT_EQ(t.app.chart_window.chart1_extra_view, 0);
}

} // namespace caption_labels_test
