// The condition editor's element builder: choosing an analysis item prepares the parameter boxes, and 項目確定
// inserts the pending element into the condition and resets the editor, or changes nothing when it cannot.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "analysis/condition_editor.h"
#include "analysis/item_catalogue.h"
#include "platform/text.h"

namespace condition_editor_test {

namespace {

using analysis::BoxBackground;
using analysis::ConditionEditor;
using analysis::kDayOffsetPrompt;
using analysis::kFiscalPeriodPrompt;
using analysis::kItemMarker;
using analysis::kMonthOffsetPrompt;
using analysis::kNoSelection;
using analysis::kRestingCaptions;
using analysis::kUnusedBoxCaption;
using analysis::kWeekOffsetPrompt;
using analysis::PressResult;

using Boxes = std::array<std::string_view, analysis::kBoxCount>;

// Searches the item list from the front and returns the first position whose entry equals the
// text, so with duplicate entries the earlier one wins.
int listposition(const ConditionEditor& editor, std::string_view item)
{
    for (std::size_t i = 0; i < editor.bunsekicombo.entries.size(); ++i)
        if (editor.bunsekicombo.entries[i] == item)
            return static_cast<int>(i);
    // An unknown text throws instead of returning a position, so a mistyped item name fails the
    // test at once rather than selecting some other entry.
    throw std::invalid_argument("not in the item list: " + std::string(item));
}

// Goes through selectitem with the item's position, as a pick in the list would; selectitem is
// what sets the captions, the enabled flags and the pending marker.
void choose(ConditionEditor& editor, std::string_view item)
{
    analysis::selectitem(editor, listposition(editor, item));
}

// Boxes are numbered from 1, so box k takes texts[k-1]; entries left out of a braced Boxes are
// empty views, so { "25", "0" } also empties boxes 3 and up.
void type(ConditionEditor& editor, const Boxes& texts)
{
    for (int k = 1; k <= analysis::kBoxCount; ++k)
        editor.box(k).text = texts[static_cast<std::size_t>(k - 1)];
}

// Lists with a few entries each, and a choice in every one, as a user may leave them.
void chooseinalllists(ConditionEditor& editor)
{
    // Covers every list but bunsekicombo, which each test chooses through choose; setting index
    // directly runs none of the lists' own handlers.
    for (analysis::ElementList* list :
        { &editor.sanjyutucombo, &editor.kankeicombo, &editor.ronricombo, &editor.kakkocombo, &editor.numfnccombo }) {
        list->entries = { "a", "b" };
        // Index 1 selects the second entry, "b", so a later kNoSelection shows that something
        // cleared it.
        list->index = 1;
    }
    // A number is typed as well, so tests can see whether a choice or a press empties it.
    editor.suuchitext = "12";
}

// The condition with the caret after its last character.
void writecondition(ConditionEditor& editor, std::string_view text)
{
    editor.CheckRichTextBox.text = text;
    // With the caret at the end, an insertion appends, so expected texts are the old text plus the
    // new term.
    editor.CheckRichTextBox.selectend();
}

// The state after a reset: nothing pending, every box empty with its resting caption, no choice in
// any list and no number. It leaves out parmcount, enabled and background, which a reset leaves
// alone and the tests check on their own.
void expectresting(const ConditionEditor& editor)
{
    EXPECT_TRUE(editor.pendingtext.empty());
    for (int k = 1; k <= analysis::kBoxCount; ++k) {
        EXPECT_TRUE(editor.box(k).text.empty()) << "box " << k;
        EXPECT_EQ(editor.box(k).caption, kRestingCaptions[static_cast<std::size_t>(k - 1)]) << "box " << k;
    }
    for (const analysis::ElementList* list : { &editor.bunsekicombo, &editor.sanjyutucombo, &editor.kankeicombo,
             &editor.ronricombo, &editor.kakkocombo, &editor.numfnccombo })
        EXPECT_EQ(list->index, kNoSelection);
    EXPECT_TRUE(editor.suuchitext.empty());
}

// A new editor lists the catalogue's items in catalogue order and rests with all boxes enabled and
// white.
TEST(ConditionEditor, OpensWithEveryItemAndNothingPending)
{
    const ConditionEditor editor;
    const auto catalogue = analysis::itemcatalogue();
    ASSERT_EQ(editor.bunsekicombo.entries.size(), catalogue.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        EXPECT_EQ(editor.bunsekicombo.entries[i], catalogue[i].text) << i;
    expectresting(editor);
    EXPECT_EQ(editor.parmcount, 0);
    for (int k = 1; k <= analysis::kBoxCount; ++k) {
        EXPECT_TRUE(editor.box(k).enabled);
        EXPECT_EQ(editor.box(k).background, BoxBackground::window);
    }
    // Box numbers outside 1..kBoxCount throw out_of_range, checked just below and just above the
    // range.
    EXPECT_THROW(editor.box(0), std::out_of_range);
    EXPECT_THROW(editor.box(5), std::out_of_range);
}

TEST(ConditionEditor, ChoosingAnItemShowsItsPromptsAndTurnsOffTheRest)
{
    // Each row gives the item, the number of boxes it uses and the captions of those boxes only;
    // unused boxes are checked against kUnusedBoxCaption.
    const struct {
        std::string_view item;
        int parmcount;
        Boxes prompts; // of the boxes used
    } cases[] = {
        { "移動平均", 2, { "移動平均日数", kDayOffsetPrompt } },
        { "週間移動平均", 2, { "移動平均週数", kWeekOffsetPrompt } },
        { "月間移動平均", 2, { "移動平均月数", kMonthOffsetPrompt } },
        { "第二銘柄移動平均", 2, { "移動平均日数", kDayOffsetPrompt } },
        { "週間マイナスエネルギー", 2, { "週間マイナスエネルギーを合計する日数", kWeekOffsetPrompt } },
        { "週間出来高合計", 2, { "週間出来高合計する週数", kWeekOffsetPrompt } },
        { "週間出来高合計最大値", 3, { "出来高合計する週数", "最大値チェック期間", kWeekOffsetPrompt } },
        { "第二銘柄始値合計", 2, { "第二銘柄始値合計する日数", kDayOffsetPrompt } },
        { "第二銘柄出来高合計", 2, { "出来高合計する日数", kDayOffsetPrompt } },
        { "α値", 3, { "移動平均日数（５～５００）", "サンプル日数（５～２００）", kDayOffsetPrompt } },
        { "月間α値", 3, { "移動平均月数（２～１００）", "サンプル月数（５～２００）", kMonthOffsetPrompt } },
        { "％Ｄ（ストキャスティクス）", 3, { "％Ｋ日数", "％Ｄ日数", kDayOffsetPrompt } },
        { "かぎ足値", 4, { "かぎ足日数", "かぎ足率", "転換点(直前の転換点は－１を指定）", kDayOffsetPrompt } },
        { "ランキング順位", 4,
            { "ランキング項目番号（１～７）", "検索市場（０：全市場，１：市場別）", "ソート順（０：昇順，１：降順）",
                kDayOffsetPrompt } },
        { "日付", 1, { kDayOffsetPrompt } },
        { "さや", 1, { kDayOffsetPrompt } },
        { "週中平均株価", 1, { kWeekOffsetPrompt } },
        { "連結経常利益", 1, { kFiscalPeriodPrompt } },
        { "時価総額", 0, {} },
        { "銘柄ランク", 0, {} },
        { "買い値", 0, {} },
        { "売り日付", 0, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ConditionEditor editor;
        // Text typed before the choice must be gone afterwards, showing that a choice never keeps
        // or fills box contents.
        type(editor, { "1", "2", "3", "4" });
        choose(editor, c.item);
        EXPECT_EQ(editor.bunsekicombo.text(), c.item);
        EXPECT_EQ(editor.pendingtext, kItemMarker);
        EXPECT_EQ(editor.parmcount, c.parmcount);
        for (int k = 1; k <= analysis::kBoxCount; ++k) {
            const analysis::ParameterBox& b = editor.box(k);
            // Box k is in use when k <= parmcount: かぎ足値 with 4 uses every box, 日付 with 1 only box
            // 1, and 時価総額 with 0 greys and disables them all.
            const bool used = k <= c.parmcount;
            // Captions of used boxes come from the row in order, so box 1 of α値 shows the
            // moving-average prompt and box 3 the day-offset prompt.
            EXPECT_EQ(b.caption, used ? c.prompts[static_cast<std::size_t>(k - 1)] : kUnusedBoxCaption) << "box " << k;
            EXPECT_EQ(b.enabled, used) << "box " << k;
            EXPECT_EQ(b.background, used ? BoxBackground::window : BoxBackground::grey) << "box " << k;
            EXPECT_TRUE(b.text.empty()) << "box " << k;
        }
    }
}

// A choice clears the three operator lists and the number, keeps kakkocombo and numfnccombo at
// index 1, and leaves the item marker pending.
TEST(ConditionEditor, ChoosingAnItemClearsTheOperatorsAndTheNumberButKeepsBracesAndFunctions)
{
    ConditionEditor editor;
    chooseinalllists(editor);
    choose(editor, "かぎ足値");
    EXPECT_EQ(editor.sanjyutucombo.index, kNoSelection);
    EXPECT_EQ(editor.kankeicombo.index, kNoSelection);
    EXPECT_EQ(editor.ronricombo.index, kNoSelection);
    EXPECT_EQ(editor.kakkocombo.index, 1);
    EXPECT_EQ(editor.numfnccombo.index, 1);
    EXPECT_TRUE(editor.suuchitext.empty());
    EXPECT_EQ(editor.pendingtext, kItemMarker);

    // Choosing another item, or the same one again, re-enables what the last one turned off and empties the
    // boxes: no box ever gets a default.
    choose(editor, "時価総額");
    // 時価総額 used no box and turned all four off; choosing 移動平均 next must turn boxes 1 and 2 back
    // on.
    choose(editor, "移動平均");
    EXPECT_TRUE(editor.box(1).enabled);
    EXPECT_TRUE(editor.box(2).enabled);
    type(editor, { "25", "0", "", "" });
    // Choosing the same item again runs the same preparation and empties the values typed for it.
    choose(editor, "移動平均");
    EXPECT_TRUE(editor.box(1).text.empty());
    EXPECT_TRUE(editor.box(2).text.empty());
}

TEST(ConditionEditor, ATextOutsideTheCatalogueTakesTheResetPath)
{
    ConditionEditor editor;
    choose(editor, "移動平均");
    type(editor, { "25", "0", "x", "y" });

    // kNoSelection stands for no item, so selectitem takes the reset path.
    analysis::selectitem(editor, kNoSelection); // the list's choice cleared
    expectresting(editor);
    EXPECT_EQ(editor.parmcount, 2) << "kept from the item chosen last";
    // The reset turns every box back on with a white background although parmcount stays 2, so
    // enabled flags and parmcount can disagree after it.
    for (int k = 1; k <= analysis::kBoxCount; ++k) {
        EXPECT_TRUE(editor.box(k).enabled) << "box " << k;
        EXPECT_EQ(editor.box(k).background, BoxBackground::window) << "box " << k;
    }

    // An entry that is not an item of the catalogue (its explanation missing) is no item either.
    editor.bunsekicombo.entries = { "ＲＣＩ" };
    // The entry's text is not a catalogue item, so the list's choice falls back to kNoSelection
    // and nothing becomes pending.
    analysis::selectitem(editor, 0);
    EXPECT_EQ(editor.bunsekicombo.index, kNoSelection);
    EXPECT_TRUE(editor.pendingtext.empty());
}

// The item list hands the open, high, low and close sums and the statement items to itemparmhint, which sets their
// boxes as the list's own entries are set; on its own, itemparmhint takes only those and resets for anything else.
TEST(ConditionEditor, ItemParmHintTakesTheSumsAndTheStatementItems)
{
    // handed tells whether the item list routes the item to itemparmhint; parmcount and captions
    // are checked only for handed items.
    struct Case {
        std::string_view item;
        bool handed;
        int parmcount;
        Boxes captions;
    };
    const Case cases[] = {
        { "始値合計", true, 2, { "始値合計する日数", kDayOffsetPrompt, kUnusedBoxCaption, kUnusedBoxCaption } },
        { "週間高値合計", true, 2,
            { "週間高値合計する週数", kWeekOffsetPrompt, kUnusedBoxCaption, kUnusedBoxCaption } },
        { "月間安値合計", true, 2,
            { "月間安値合計する月数", kMonthOffsetPrompt, kUnusedBoxCaption, kUnusedBoxCaption } },
        { "第二銘柄終値合計", true, 2,
            { "第二銘柄終値合計する日数", kDayOffsetPrompt, kUnusedBoxCaption, kUnusedBoxCaption } },
        { "単独売上高", true, 1, { kFiscalPeriodPrompt, kUnusedBoxCaption, kUnusedBoxCaption, kUnusedBoxCaption } },
        { "出来高合計", false, 2, {} }, // the list's own entry, beside the sums it hands over
        { "移動平均", false, 2, {} },
    };
    for (const Case& c : cases) {
        // Every item in the table must have a catalogue entry; ASSERT stops the case before the
        // entry is dereferenced.
        const analysis::CatalogueEntry* entry = analysis::findcatalogueentry(c.item);
        ASSERT_NE(entry, nullptr) << c.item;
        EXPECT_EQ(analysis::handedtoitemparmhint(*entry), c.handed) << c.item;

        // The item chosen the normal way, whose captions and parmcount must equal those
        // itemparmhint gives.
        ConditionEditor through_list;
        choose(through_list, c.item);
        // Here the index is set directly, with parmcount 3 and a value in box 1 left over, so
        // itemparmhint must overwrite both for a handed item.
        ConditionEditor hinted;
        hinted.parmcount = 3;
        hinted.bunsekicombo.index = listposition(hinted, c.item);
        hinted.box(1).text = "5";
        analysis::itemparmhint(hinted);
        // An item that is not handed over takes the reset path inside itemparmhint, keeping the
        // stale parmcount of 3.
        if (!c.handed) {
            expectresting(hinted);
            EXPECT_EQ(hinted.parmcount, 3) << c.item << ": kept on the reset path";
            continue;
        }
        EXPECT_EQ(hinted.pendingtext, kItemMarker) << c.item;
        EXPECT_EQ(hinted.parmcount, c.parmcount) << c.item;
        EXPECT_EQ(through_list.parmcount, c.parmcount) << c.item;
        for (int k = 1; k <= analysis::kBoxCount; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - 1);
            EXPECT_EQ(hinted.box(k).caption, c.captions[i]) << c.item << " box " << k;
            EXPECT_EQ(through_list.box(k).caption, c.captions[i]) << c.item << " box " << k;
            // Only boxes up to the item's count are on: 単独売上高 uses box 1 alone.
            EXPECT_EQ(hinted.box(k).enabled, k <= c.parmcount) << c.item << " box " << k;
            EXPECT_TRUE(hinted.box(k).text.empty()) << c.item << " box " << k;
        }
    }
}

TEST(ConditionEditor, PressInsertsTheItemsTermAndRestsTheEditor)
{
    // term is what the press appends: the function name, the box texts in order inside parentheses
    // joined by commas, and one blank; an item using no box gives its name and the blank.
    const struct {
        std::string_view item;
        Boxes boxes;
        std::string_view term;
    } cases[] = {
        { "移動平均", { "25", "0" }, "移動平均(25,0) " },
        { "％Ｄ（ストキャスティクス）", { "9", "3", "0" }, "％Ｄ(9,3,0) " },
        { "ＲＣＩ（順位相関指数）", { "9", "-1" }, "ＲＣＩ(9,-1) " },
        { "始値", { "wanalysisdate3" }, "始値(wanalysisdate3) " },
        { "始値", { "analysisdate3" }, "始値(analysisdate3) " },
        { "かぎ足値", { "30", "3", "-1", "0" }, "かぎ足値(30,3,-1,0) " },
        { "先行スパン１（一目均衡表）", { "26", "9", "26", "simulationbuy2" },
            "先行スパン１(26,9,26,simulationbuy2) " },
        { "ランキング順位", { "1", "0", "1", "-1" }, "ランキング順位(1,0,1,-1) " },
        { "さや最大値", { "20", "msimulationsale3" }, "さや最大値(20,msimulationsale3) " },
        { "日付", { "0" }, "日付(0) " }, { "買い値", { "abc", "", "x", "32768" }, "買い値 " }, // no box is read
        { "売り日付", {}, "売り日付 " },
        { "移動平均", { "25", "0", "abc", "" }, "移動平均(25,0) " }, // boxes after the count are not read
        { "移動平均", { " 25 ", "+0" }, "移動平均( 25 ,+0) " }, // tested, then copied unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ConditionEditor editor;
        // The condition already holds a term, with the caret after its trailing blank.
        writecondition(editor, "終値(0) > ");
        choose(editor, c.item);
        // parmcount and the enabled flags are taken after the choice so the press can be shown to
        // leave both as they were.
        const int parmcount = editor.parmcount;
        std::array<bool, analysis::kBoxCount> enabled {};
        for (int k = 1; k <= analysis::kBoxCount; ++k)
            enabled[static_cast<std::size_t>(k - 1)] = editor.box(k).enabled;
        // Choices in the other lists and a number are set so that the reset after the press must
        // clear them.
        chooseinalllists(editor);
        editor.pendingtext = kItemMarker; // the brace and function lists were chosen in code: no handler ran
        type(editor, c.boxes);

        const analysis::PressOutcome out = analysis::Command1_Click(editor);
        EXPECT_EQ(out.result, PressResult::inserted);
        const std::string expected = "終値(0) > " + std::string(c.term);
        EXPECT_EQ(editor.CheckRichTextBox.text, expected);
        // The caret lands after the last character, counted by platform::char_count rather than
        // bytes because the text holds multi-byte characters.
        EXPECT_EQ(editor.CheckRichTextBox.selstart, platform::char_count(expected));
        EXPECT_EQ(editor.CheckRichTextBox.sellength, 0u);
        expectresting(editor);
        EXPECT_EQ(editor.parmcount, parmcount) << "a press leaves parmcount";
        // Each box keeps the enabled flag the choice gave it, though its text has been emptied.
        for (int k = 1; k <= analysis::kBoxCount; ++k)
            EXPECT_EQ(editor.box(k).enabled, enabled[static_cast<std::size_t>(k - 1)]) << "box " << k;
    }
}

TEST(ConditionEditor, InsertionReplacesTheSelectionOrGoesInAtTheCaretThenTheCaretGoesToTheEnd)
{
    ConditionEditor editor;
    writecondition(editor, "終値(0) > 始値(0) ");
    editor.CheckRichTextBox.selstart = 8; // characters, not bytes: "始値(0)"
    editor.CheckRichTextBox.sellength = 5;
    choose(editor, "移動平均");
    type(editor, { "25", "0" });
    ASSERT_EQ(analysis::Command1_Click(editor).result, PressResult::inserted);
    // "終値(0) > " is 8 characters, so the selection 8..13 is "始値(0)"; it is replaced and the old
    // trailing blank remains, giving two blanks at the end.
    EXPECT_EQ(editor.CheckRichTextBox.text, "終値(0) > 移動平均(25,0)  ");
    EXPECT_EQ(editor.CheckRichTextBox.selstart, platform::char_count(editor.CheckRichTextBox.text));

    // After an insertion the selection length is 0, so this only moves the caret to the front and
    // the new term goes in before the rest.
    editor.CheckRichTextBox.selstart = 0;
    choose(editor, "終値");
    type(editor, { "-1" });
    ASSERT_EQ(analysis::Command1_Click(editor).result, PressResult::inserted);
    EXPECT_EQ(editor.CheckRichTextBox.text, "終値(-1) 終値(0) > 移動平均(25,0)  ");
    EXPECT_EQ(editor.CheckRichTextBox.selstart, platform::char_count(editor.CheckRichTextBox.text));

    // A selection reaching past the end is cut at the end.
    editor.CheckRichTextBox.selstart = 7;
    editor.CheckRichTextBox.sellength = 1000;
    // The pending text is set without choosing an item, so the press inserts it as it stands.
    editor.pendingtext = "} ";
    ASSERT_EQ(analysis::Command1_Click(editor).result, PressResult::inserted);
    EXPECT_EQ(editor.CheckRichTextBox.text, "終値(-1) } ");
}

TEST(ConditionEditor, PendingElementIsInsertedWithoutTestingTheBoxes)
{
    // Elements from other lists, taken as written: line breaks, full-width characters and signs
    // all pass through.
    const std::string_view elements[] = { "{ ", "And\r\n", "Ａｂｓ()? ", "-7 " };
    for (std::string_view element : elements) {
        ConditionEditor editor;
        writecondition(editor, "終値(0)");
        choose(editor, "移動平均"); // an item stands in the list, its boxes empty
        chooseinalllists(editor);
        editor.pendingtext = element; // chosen later in another list
        // The pending text is not the item marker, so the empty boxes of 移動平均 are not tested and
        // the press still inserts.
        ASSERT_EQ(analysis::Command1_Click(editor).result, PressResult::inserted) << element;
        EXPECT_EQ(editor.CheckRichTextBox.text, "終値(0)" + std::string(element));
        expectresting(editor);
    }
}

// A new editor has nothing pending, so the press returns nothing_pending and touches neither text,
// selection, boxes nor number.
TEST(ConditionEditor, PressWithNothingPendingKeepsTheSelectedTextAndTheCaret)
{
    ConditionEditor editor;
    writecondition(editor, "終値(0) > 始値(0) ");
    editor.CheckRichTextBox.selstart = 3;
    editor.CheckRichTextBox.sellength = 4;
    editor.box(1).text = "25";
    editor.suuchitext = "abc"; // a number that did not convert leaves nothing pending
    // A copy taken before the press to compare the condition text against.
    const ConditionEditor before = editor;

    EXPECT_EQ(analysis::Command1_Click(editor).result, PressResult::nothing_pending);
    EXPECT_EQ(editor.CheckRichTextBox.text, before.CheckRichTextBox.text);
    EXPECT_EQ(editor.CheckRichTextBox.selstart, 3u);
    EXPECT_EQ(editor.CheckRichTextBox.sellength, 4u);
    EXPECT_EQ(editor.box(1).text, "25");
    EXPECT_EQ(editor.suuchitext, "abc");
}

// The first press rests the editor and empties the pending text, so the second has nothing to
// insert.
TEST(ConditionEditor, SecondPressAfterOneChoiceInsertsNothingAndKeepsANewSelection)
{
    ConditionEditor editor;
    choose(editor, "移動平均");
    type(editor, { "25", "0" });
    ASSERT_EQ(analysis::Command1_Click(editor).result, PressResult::inserted);
    editor.CheckRichTextBox.selstart = 0;
    editor.CheckRichTextBox.sellength = 2;
    // The selection set between the presses survives the second press unchanged.
    EXPECT_EQ(analysis::Command1_Click(editor).result, PressResult::nothing_pending);
    EXPECT_EQ(editor.CheckRichTextBox.text, "移動平均(25,0) ");
    EXPECT_EQ(editor.CheckRichTextBox.selstart, 0u);
    EXPECT_EQ(editor.CheckRichTextBox.sellength, 2u);
}

// The item marker is pending but the chosen entry has no catalogue row, so the press returns
// no_row and leaves everything, the pending marker and the list's choice included, as it was.
TEST(ConditionEditor, PressWithAnItemThatMatchesNoRowChangesNothing)
{
    ConditionEditor editor;
    writecondition(editor, "終値(0) > 始値(0) ");
    editor.CheckRichTextBox.selstart = 8;
    editor.CheckRichTextBox.sellength = 5;
    editor.bunsekicombo.entries = { "ＲＣＩ" }; // the function name, not the item
    editor.bunsekicombo.index = 0;
    editor.pendingtext = kItemMarker;
    editor.parmcount = 2;
    type(editor, { "9", "0" });

    EXPECT_EQ(analysis::Command1_Click(editor).result, PressResult::no_row);
    EXPECT_EQ(editor.CheckRichTextBox.text, "終値(0) > 始値(0) ");
    EXPECT_EQ(editor.CheckRichTextBox.selstart, 8u);
    EXPECT_EQ(editor.CheckRichTextBox.sellength, 5u);
    EXPECT_EQ(editor.pendingtext, kItemMarker);
    EXPECT_EQ(editor.bunsekicombo.index, 0);
    EXPECT_EQ(editor.box(1).text, "9");
}

TEST(ConditionEditor, FailedBoxCheckKeepsTheChosenItemAndItsBoxes)
{
    // mended is typed into the failing box for a second press; an empty term means that press must
    // fail again on a later box.
    const struct {
        std::string_view item;
        Boxes boxes;
        int focus; // the lowest-numbered box that fails
        std::string_view mended; // typed into that box before the next press
        std::string_view term;
    } cases[] = {
        { "移動平均", { "", "0" }, 1, "25", "移動平均(25,0) " },
        { "移動平均", { "abc", "0" }, 1, "25", "移動平均(25,0) " },
        { "移動平均", { "32768", "0" }, 1, "32767", "移動平均(32767,0) " },
        { "移動平均", { "analysisdate3", "0" }, 1, "25", "移動平均(25,0) " }, // a keyword only in the offset box
        { "移動平均", { "25", "" }, 2, "0", "移動平均(25,0) " },
        { "移動平均", { "25", "Analysisdate3" }, 2, "analysisdate3", "移動平均(25,analysisdate3) " },
        { "始値", { "analysisdate3-2" }, 1, "-2", "始値(-2) " },
        { "％Ｄ（ストキャスティクス）", { "9", "abc", "32768" }, 2, "3", "" }, // box 3 fails as well
        { "ランキング順位", { "1", "0", "x", "0" }, 3, "1", "ランキング順位(1,0,1,0) " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " box " + std::to_string(c.focus));
        ConditionEditor editor;
        writecondition(editor, "終値(0) > 始値(0) ");
        editor.CheckRichTextBox.selstart = 8;
        editor.CheckRichTextBox.sellength = 5;
        choose(editor, c.item);
        type(editor, c.boxes);
        // Snapshot of the whole editor before the failed press, for the text, parmcount and box
        // comparisons.
        const ConditionEditor before = editor;

        const analysis::PressOutcome out = analysis::Command1_Click(editor);
        EXPECT_EQ(out.result, PressResult::box_failed);
        EXPECT_EQ(out.focus_box, c.focus);
        EXPECT_EQ(editor.CheckRichTextBox.text, before.CheckRichTextBox.text);
        EXPECT_EQ(editor.CheckRichTextBox.selstart, 8u);
        EXPECT_EQ(editor.CheckRichTextBox.sellength, 5u);
        EXPECT_EQ(editor.pendingtext, kItemMarker);
        EXPECT_EQ(editor.bunsekicombo.text(), c.item);
        EXPECT_EQ(editor.parmcount, before.parmcount);
        for (int k = 1; k <= analysis::kBoxCount; ++k) {
            EXPECT_EQ(editor.box(k).text, before.box(k).text) << "box " << k;
            EXPECT_EQ(editor.box(k).caption, before.box(k).caption) << "box " << k;
        }

        // Only the named box is mended, and the selection 8..13 is still in place, so a passing
        // press replaces "始値(0)" and the original trailing blank follows the term.
        editor.box(c.focus).text = c.mended;
        const analysis::PressOutcome again = analysis::Command1_Click(editor);
        if (c.term.empty()) {
            EXPECT_EQ(again.result, PressResult::box_failed);
            EXPECT_EQ(again.focus_box, 3);
            continue;
        }
        EXPECT_EQ(again.result, PressResult::inserted);
        EXPECT_EQ(editor.CheckRichTextBox.text, "終値(0) > " + std::string(c.term) + " ");
    }
}

} // namespace

} // namespace condition_editor_test
