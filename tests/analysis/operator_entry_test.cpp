// The operator, function and number entry of the condition editor: the token each choice makes pending, what a
// choice clears and keeps, and the number box's 32-bit test.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "analysis/condition_editor.h"

namespace operator_entry_test {

namespace {

using analysis::BoxBackground;
using analysis::ConditionEditor;
using analysis::kNoSelection;
using analysis::OperatorList;

// Returns the entry's index in the list, or kNoSelection when the list does not hold it.
int position(const analysis::ElementList& list, std::string_view entry)
{
    for (std::size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i] == entry)
            return static_cast<int>(i);
    return kNoSelection;
}

// An item chosen with its four boxes filled, an entry chosen in every list and a number typed.
void fillall(ConditionEditor& editor)
{
    // Choosing this item fills the four parameter boxes' captions, which the tests then compare
    // before and after a click.
    analysis::selectitem(editor, position(editor.bunsekicombo, "かぎ足値"));
    // The boxes are numbered from 1 to kBoxCount, and each gets its own number as text, so a
    // cleared box and a kept box can be told apart.
    for (int k = 1; k <= analysis::kBoxCount; ++k)
        editor.box(k).text = std::to_string(k);
    for (OperatorList which : { OperatorList::kakkocombo, OperatorList::kankeicombo, OperatorList::ronricombo,
             OperatorList::sanjyutucombo, OperatorList::numfnccombo })
        editor.list(which).index = 0;
    editor.suuchitext = "12";
}

// Brackets, comparisons and arithmetic become the operator and a blank; And, Or and Not end with a
// line break; functions become their full-width name followed by "()? ".
TEST(OperatorEntry, AChoiceMakesItsTokenPendingAndClearsTheOtherSources)
{
    const struct {
        OperatorList list;
        std::string_view entry;
        std::string_view token;
    } cases[] = {
        { OperatorList::kakkocombo, "{（左カッコ）", "{ " },
        { OperatorList::kakkocombo, "}（右カッコ）", "} " },
        { OperatorList::kankeicombo, "= （等しい）", "= " },
        { OperatorList::kankeicombo, "<>（等しくない）", "<> " },
        { OperatorList::kankeicombo, "< （小さい）", "< " },
        { OperatorList::kankeicombo, ">=（大きいか等しい）", ">= " },
        { OperatorList::ronricombo, "And（かつ）", "And\r\n" },
        { OperatorList::ronricombo, "Or （または）", "Or\r\n" },
        { OperatorList::ronricombo, "Not（否定）", "Not\r\n" },
        { OperatorList::sanjyutucombo, "^  （べき乗）", "^ " },
        { OperatorList::sanjyutucombo, "\\  （整数の除算）", "\\ " },
        { OperatorList::sanjyutucombo, "Mod（除算の余り）", "Mod " },
        { OperatorList::sanjyutucombo, "-  （減算）", "- " },
        { OperatorList::numfnccombo, "Abs（絶対値）", "Ａｂｓ()? " },
        { OperatorList::numfnccombo, "Int（整数値２）", "Ｉｎｔ()? " },
        { OperatorList::numfnccombo, "Tan（タンジェント）", "Ｔａｎ()? " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ConditionEditor editor;
        fillall(editor);
        // Box 3's caption is read after fillall's item choice and before the click, so the click
        // can be shown to keep it.
        const std::string caption3 = editor.box(3).caption;
        const int chosen = position(editor.list(c.list), c.entry);
        ASSERT_NE(chosen, kNoSelection);
        editor.list(c.list).index = chosen;
        analysis::operatorlist_Click(editor, c.list);

        EXPECT_EQ(editor.pendingtext, c.token);
        EXPECT_EQ(editor.list(c.list).index, chosen);
        // Choosing an operator drops the chosen item, and with it boxes 1 and 2 go back to their
        // plain captions, empty, enabled and with the window background.
        EXPECT_EQ(editor.bunsekicombo.index, kNoSelection);
        for (OperatorList other : { OperatorList::kakkocombo, OperatorList::kankeicombo, OperatorList::ronricombo,
                 OperatorList::sanjyutucombo, OperatorList::numfnccombo })
            if (other != c.list) {
                EXPECT_EQ(editor.list(other).index, kNoSelection);
            }
        EXPECT_EQ(editor.suuchitext, "");
        EXPECT_EQ(editor.box(1).text, "");
        EXPECT_EQ(editor.box(2).text, "");
        EXPECT_EQ(editor.box(1).caption, "第１パラメタ");
        EXPECT_EQ(editor.box(2).caption, "第２パラメタ");
        EXPECT_TRUE(editor.box(2).enabled);
        EXPECT_EQ(editor.box(2).background, BoxBackground::window);
        // Boxes 3 and 4 keep what was typed there, and their captions.
        EXPECT_EQ(editor.box(3).text, "3");
        EXPECT_EQ(editor.box(4).text, "4");
        EXPECT_EQ(editor.box(3).caption, caption3);
    }
}

// A second click on the same list only sets the same pending token again; each press of Command1
// inserts what is pending and clears it, so the second press finds nothing.
TEST(OperatorEntry, ABraceChosenTwiceIsInsertedOncePerPress)
{
    ConditionEditor editor;
    editor.kakkocombo.index = 0;
    analysis::operatorlist_Click(editor, OperatorList::kakkocombo);
    analysis::operatorlist_Click(editor, OperatorList::kakkocombo);
    EXPECT_EQ(editor.pendingtext, "{ ");
    EXPECT_EQ(analysis::Command1_Click(editor).result, analysis::PressResult::inserted);
    EXPECT_EQ(analysis::Command1_Click(editor).result, analysis::PressResult::nothing_pending);
    EXPECT_EQ(editor.CheckRichTextBox.text, "{ ");

    // A list without a choice makes nothing pending.
    editor.pendingtext = "{ ";
    // The arithmetic list has no choice after the brace's click, so the pending brace is replaced
    // by nothing.
    analysis::operatorlist_Click(editor, OperatorList::sanjyutucombo);
    EXPECT_EQ(editor.pendingtext, "");
}

// Leaving the number box pends its text as typed plus one blank when it reads as a 32-bit integer
// or a decimal, and otherwise pends nothing, dropping the earlier "+ ".
TEST(OperatorEntry, TheNumberBoxPendsItsTextOnlyWhenItIsA32BitNumber)
{
    const struct {
        std::string_view typed;
        std::string_view pending;
    } cases[] = {
        { "2.5", "2.5 " },
        { "-7", "-7 " },
        { " 12 ", " 12  " }, // kept as typed
        { "2147483647", "2147483647 " },
        { "-2147483648", "-2147483648 " },
        { "2147483648", "" },
        { "9999999999", "" },
        { "abc", "" },
        { "", "" },
        { "1,000", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ConditionEditor editor;
        editor.pendingtext = "+ ";
        editor.suuchitext = c.typed;
        analysis::suuchitext_LostFocus(editor);
        EXPECT_EQ(editor.pendingtext, c.pending);
        // The typed text itself is never changed, refused or not.
        EXPECT_EQ(editor.suuchitext, c.typed);
    }
}

// Clicking into the number box changes neither the pending operator nor the typed boxes; only
// leaving the box decides what becomes pending.
TEST(OperatorEntry, ClickingIntoTheNumberBoxKeepsThePendingOperatorUntilItIsLeft)
{
    ConditionEditor editor;
    fillall(editor);
    editor.sanjyutucombo.index = position(editor.sanjyutucombo, "+  （加算）");
    analysis::operatorlist_Click(editor, OperatorList::sanjyutucombo);
    editor.suuchitext = "";
    analysis::suuchitext_Click(editor);
    EXPECT_EQ(editor.pendingtext, "+ ");
    EXPECT_EQ(editor.sanjyutucombo.index, kNoSelection);
    EXPECT_EQ(editor.box(3).text, "3");
    analysis::suuchitext_LostFocus(editor);
    EXPECT_EQ(editor.pendingtext, "") << "leaving the number box empty discards the operator";
}

} // namespace

} // namespace operator_entry_test
