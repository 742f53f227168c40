// The settings dialog's change check on plain control values: what counts as a change, what does not, and that
// every read-back row is looked at.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "settings/change_check.h"
#include "settings/ini_binding.h"

namespace change_check_test {

using settings::ControlId;
using settings::IniControls;

namespace {

// The fixture stores this value as the menu colour. The case at 530 shows that putting
// kButtonFaceLookalike in the colour box counts as a change, so the check does not treat the two
// values as equal.
constexpr int kButtonFace = -2147483633;
constexpr int kButtonFaceLookalike = 0xF0F0F0;

// Settings with a few values chosen to show the comparisons' rules.
config::Settings fixture()
{
    config::Settings s;
    s.chartdisplay.dayidou1_number = 5;
    s.bus.system_dir = "/data/System/";
    s.bus.daily_random_dir = "/data/day/";
    s.menucolor.mnubase_color = kButtonFace;
    // The trailing blank is part of the stored text: the unchanged box reads as no change, and the
    // same code without the blank reads as a change.
    s.chartdisplay.correlation_meigaracode = "^DJI ";
    // With no matching button the group shows nothing chosen. Clearing the group therefore stays
    // unchanged, while choosing button 150 counts.
    s.chartaction.chart2_defalt = 160; // no button stands for it
    // Likewise the list shows no row (-1), so -1 is no change and row 0 is one.
    s.chartaction.meigaralistshow_number = 10; // no list row stands for it
    s.stockranking.ranktitle2 = "題２";
    s.stockranking.ranksortarray = 0;
    return s;
}

// Fills the controls as the dialog shows the settings; each case edits a fresh copy, so no case's
// edit reaches another.
IniControls shownfrom(const config::Settings& s)
{
    IniControls c;
    settings::showinisetting(s, c);
    return c;
}

} // namespace

TEST(ChangeCheck, WhatCountsAsAChange)
{
    struct Case {
        const char* name;
        std::function<void(IniControls&)> edit;
        bool changed;
    };
    // Bound to dayidou1_number, which the fixture sets to 5. Numbers compare by value: "05", "5.0"
    // and " 5" equal 5. "5.5", text with no number and an empty box all count as changes.
    const ControlId average { "dayidou_text", 0 };
    const Case cases[] {
        { "nothing touched", [](IniControls&) {}, false },
        { "changed and changed back",
            [&](IniControls& c) {
                // Only the final contents are compared, so going to "30" and back to "5" is no
                // change.
                c.text[average] = "30";
                c.text[average] = "5";
            },
            false },
        { "05", [&](IniControls& c) { c.text[average] = "05"; }, false },
        { "5.0", [&](IniControls& c) { c.text[average] = "5.0"; }, false },
        { "blank before 5", [&](IniControls& c) { c.text[average] = " 5"; }, false },
        { "5.5", [&](IniControls& c) { c.text[average] = "5.5"; }, true },
        { "30", [&](IniControls& c) { c.text[average] = "30"; }, true },
        { "no number", [&](IniControls& c) { c.text[average] = "abc"; }, true },
        { "empty number", [&](IniControls& c) { c.text[average] = ""; }, true },
        { "path in another case", [](IniControls& c) { c.text[{ "system_dir" }] = "/data/system/"; }, true },
        { "path with a trailing blank", [](IniControls& c) { c.text[{ "system_dir" }] = "/data/System/ "; }, true },
        { "a ranking title alone",
            [](IniControls& c) {
                c.caption[{ "ranktitle_Label", 1 }] = "新題";
            },
            true },
        { "stored code with a blank, box unchanged", [](IniControls&) {}, false },
        { "code without its blank", [](IniControls& c) { c.text[{ "correlation_meigaracode" }] = "^DJI"; }, true },
        { "group with nothing chosen", [](IniControls& c) { c.option[{ "chart2_defalt" }].reset(); }, false },
        { "a button chosen where none was", [](IniControls& c) { c.option[{ "chart2_defalt" }] = 150; }, true },
        { "list with nothing chosen", [](IniControls& c) { c.listindex[{ "meigaralistshow_numberCombo" }] = -1; },
            false },
        { "list row chosen", [](IniControls& c) { c.listindex[{ "meigaralistshow_numberCombo" }] = 0; }, true },
        { "system colour for its lookalike",
            [](IniControls& c) {
                c.backcolor[{ "mnu_text", 0 }] = kButtonFaceLookalike;
            },
            true },
        { "check greyed", [](IniControls& c) { c.value[{ "toolbar_check" }] = 2; }, true },
        { "sort direction button 1", [](IniControls& c) { c.option[{ "ranksearch_Option" }] = 1; }, true },
    };
    const config::Settings s = fixture();
    for (const Case& c : cases) {
        IniControls controls = shownfrom(s);
        c.edit(controls);
        // The last argument is the intraday folder the dialog holds on its own. Passing the stored
        // folder leaves only the control edits to decide.
        EXPECT_EQ(settings::inichanged(controls, s, s.bus.daily_random_dir), c.changed) << c.name;
    }
}

TEST(ChangeCheck, TheIntradayFolderHeldByTheDialogCounts)
{
    const config::Settings s = fixture();
    const IniControls controls = shownfrom(s);
    // The folder is compared as text: dropping the final slash counts as a change.
    EXPECT_FALSE(settings::inichanged(controls, s, "/data/day/"));
    EXPECT_TRUE(settings::inichanged(controls, s, "/ram/day/"));
    EXPECT_TRUE(settings::inichanged(controls, s, "/data/day"));
}

// A change to any one control that read-back stores is seen, whichever row it is: the walk has no blind row.
TEST(ChangeCheck, EveryStoredControlIsCompared)
{
    config::Settings s;
    const IniControls shown = shownfrom(s);
    int rows = 0;
    for (const settings::Binding& b : settings::inibindings()) {
        // Rows not read back, and Derived rows, have no control value of their own to compare, so
        // they are skipped and not counted.
        if (!settings::readback(b) || b.bind == settings::Bind::Derived)
            continue;
        IniControls c = shown;
        const ControlId& id = b.control;
        switch (b.bind) {
        case settings::Bind::Text:
            c.text[id] += "x";
            break;
        case settings::Bind::Number:
        case settings::Bind::ByteNumber:
            // numbersetting is dereferenced without a check, so each Number and ByteNumber row
            // must yield a value; the stored number plus one always differs.
            c.text[id] = std::to_string(*settings::numbersetting(s, b) + 1);
            break;
        case settings::Bind::Check:
            // Flips 1 to 0 and anything else to 1, so a greyed 2 also becomes a different value.
            c.value[id] = c.value[id] == 1 ? 0 : 1;
            break;
        case settings::Bind::Colour:
            // Toggling the low bit always changes the colour value by exactly one.
            c.backcolor[id] ^= 1;
            break;
        case settings::Bind::List:
            c.listindex[id] = c.listindex[id] == 0 ? 1 : 0;
            break;
        case settings::Bind::Option: {
            // Chooses a button that differs from what is stored. Under FirstButton a stored 0
            // makes it pick a button other than the first, and any other stored value makes it
            // pick the first. Otherwise it picks the first button whose index is not the stored
            // number.
            const int now = *settings::numbersetting(s, b);
            const bool first = b.rule == settings::Rule::FirstButton;
            for (const settings::OptionButton& button : b.buttons)
                if (first ? (button.index == b.buttons.front().index) != (now == 0) : button.index != now) {
                    c.option[id] = button.index;
                    break;
                }
            break;
        }
        case settings::Bind::Caption:
            c.caption[id] += "x";
            break;
        case settings::Bind::Derived:
            break;
        }
        ++rows;
        // Each edit must be seen by the row's own check and by the whole-dialog check, while the
        // unedited controls must show no change for that row.
        EXPECT_TRUE(settings::bindingchanged(b, c, s)) << settings::controlname(id) << " " << b.key;
        EXPECT_TRUE(settings::inichanged(c, s, s.bus.daily_random_dir)) << settings::controlname(id);
        EXPECT_FALSE(settings::bindingchanged(b, shown, s)) << settings::controlname(id);
    }
    // A floor on the rows walked, so a walk that skipped most rows would not pass.
    EXPECT_GT(rows, 360);
}

} // namespace change_check_test
