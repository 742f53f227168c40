// The condition editor's element builder without its window: the item list and the other element lists, the four
// parameter boxes, the pending element and the condition text, with the choice of an analysis item and the press
// of 項目確定 that inserts the pending element.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/item_catalogue.h"

namespace analysis {

// pendingtext while an analysis item is chosen and its term is still to be built from the boxes.
inline constexpr std::string_view kItemMarker = "株価分析項目";
// The caption of a box the chosen item does not use.
inline constexpr std::string_view kUnusedBoxCaption = "指定しない";
// The captions of boxes 1 to 4 while no item is chosen.
inline constexpr std::array<std::string_view, kBoxCount> kRestingCaptions
    = { "第１パラメタ", "第２パラメタ", "第３パラメタ", "第４パラメタ" };
inline constexpr int kNoSelection = -1;

// The system colour of a window's background for a box in use; RGB(192, 192, 192) for a box the item leaves off.
enum class BoxBackground : std::uint8_t {
    window,
    grey,
};

// A parameter box (parm1text to parm4text) with its caption (parm1label to parm4label).
struct ParameterBox {
    std::string text;
    std::string caption;
    bool enabled = true;
    BoxBackground background = BoxBackground::window;
};

// A drop-down list: its entries and the position chosen (0-based; kNoSelection for none). Setting the position
// from code runs no handler: the code calls the handler itself where one must run.
struct ElementList {
    std::vector<std::string> entries;
    int index = kNoSelection;

    // The chosen entry's text; empty when nothing (or a position outside the entries) is chosen.
    std::string_view text() const;
};

// The condition box CheckRichTextBox: its text with the selection, both counted in characters of `text`. The
// caret stands at selstart when sellength is 0.
struct ConditionText {
    std::string text;
    std::size_t selstart = 0;
    std::size_t sellength = 0;

    // Replaces the selected stretch (or inserts at the caret when nothing is selected) and leaves the caret after
    // the inserted text. A selection reaching past the end is cut at the end, as the box does.
    void setseltext(std::string_view inserted);
    // The caret after the last character, nothing selected.
    void selectend();
};

// The operator and function lists of the frame 演算子／関数. Each entry's token is found by its first `compared`
// characters.
enum class OperatorList : std::uint8_t {
    kakkocombo, // braces
    kankeicombo, // relational operators
    ronricombo, // logical operators
    sanjyutucombo, // arithmetic operators
    numfnccombo, // numeric functions
};

struct OperatorEntry {
    std::string_view text; // as the list shows it
    std::string_view token; // what 項目確定 inserts
};

inline constexpr std::array<OperatorEntry, 2> kBraceEntries = { {
    { "{（左カッコ）", "{ " },
    { "}（右カッコ）", "} " },
} };
inline constexpr std::array<OperatorEntry, 6> kRelationEntries = { {
    { "= （等しい）", "= " },
    { "<>（等しくない）", "<> " },
    { "< （小さい）", "< " },
    { "<=（小さいか等しい）", "<= " },
    { "> （大きい）", "> " },
    { ">=（大きいか等しい）", ">= " },
} };
// A logical operator ends its line, so that every term of a condition starts one.
inline constexpr std::array<OperatorEntry, 3> kLogicTokens = { {
    { "And（かつ）", "And\r\n" },
    { "Or （または）", "Or\r\n" },
    { "Not（否定）", "Not\r\n" },
} };
inline constexpr std::array<OperatorEntry, 7> kArithmeticEntries = { {
    { "^  （べき乗）", "^ " },
    { "*  （乗算）", "* " },
    { "/  （除算）", "/ " },
    { "\\  （整数の除算）", "\\ " },
    { "Mod（除算の余り）", "Mod " },
    { "+  （加算）", "+ " },
    { "-  （減算）", "- " },
} };
// A function token is applied by "?" to the operand the user writes after it.
inline constexpr std::array<OperatorEntry, 11> kFunctionEntries = { {
    { "Abs（絶対値）", "Ａｂｓ()? " },
    { "Atn（アークタンジェント）", "Ａｔｎ()? " },
    { "Cos（コサイン）", "Ｃｏｓ()? " },
    { "Exp（指数関数）", "Ｅｘｐ()? " },
    { "Fix（整数値）", "Ｆｉｘ()? " },
    { "Int（整数値２）", "Ｉｎｔ()? " },
    { "Log（自然対数）", "Ｌｏｇ()? " },
    { "Sgn（符号）", "Ｓｇｎ()? " },
    { "Sin（サイン）", "Ｓｉｎ()? " },
    { "Sqr（平方根）", "Ｓｑｒ()? " },
    { "Tan（タンジェント）", "Ｔａｎ()? " },
} };

// The state of checktextmake_Form that the element builder reads and writes. A new one is made each time the
// editor opens, so pendingtext is empty then.
struct ConditionEditor {
    // The item list holds every catalogue entry, nothing is chosen and the boxes rest under their captions.
    ConditionEditor();

    std::string pendingtext; // the element the next press of 項目確定 inserts
    int parmcount = 0; // boxes used by the item chosen last; a reset leaves it as it was
    std::array<ParameterBox, kBoxCount> boxes;
    ElementList bunsekicombo; // analysis items
    ElementList sanjyutucombo; // arithmetic operators
    ElementList kankeicombo; // relational operators
    ElementList ronricombo; // logical operators
    ElementList kakkocombo; // braces
    ElementList numfnccombo; // numeric functions
    std::string suuchitext; // a numeric constant
    ConditionText CheckRichTextBox;

    // Box k, 1 to 4; throws std::out_of_range for any other k.
    ParameterBox& box(int k);
    const ParameterBox& box(int k) const;
    ElementList& list(OperatorList which);
};

// The selection handling of the item list: pendingtext becomes the marker, the four boxes are enabled and
// emptied, the arithmetic, relational and logical lists and the number box are cleared (the brace and function
// lists keep their choice), and the chosen entry's prompts go over its boxes while the boxes it does not use are
// disabled, greyed and captioned 指定しない; parmcount becomes the entry's box count. The entries that
// handedtoitemparmhint names, and a text that is no catalogue entry (nothing chosen), go to itemparmhint.
void bunsekicombo_Click(ConditionEditor& editor);

// The item list's handler for what it hands over: the same first steps, then the prompts of an open, high, low
// or close sum (its period box and its offset box, parmcount 2) or of a statement item (its fiscal-period box,
// parmcount 1). Any other text takes the reset path: no choice, pendingtext empty, the boxes empty under their
// resting captions, left enabled, and parmcount as it was.
void itemparmhint(ConditionEditor& editor);
// The entries that the item list's handler hands to itemparmhint: the sixteen open, high, low and close sums of
// the daily, weekly, monthly and second-stock series, and the statement items of either stock.
bool handedtoitemparmhint(const CatalogueEntry& entry);

// Chooses entry `index` of the item list (kNoSelection clears it) and runs its selection handling, as a choice by
// the user does.
void selectitem(ConditionEditor& editor, int index);

// A parameter box losing the focus: box k (1 to 4) keeps an offset keyword when it is box parmcount, and
// otherwise keeps its text only as the whole number it rounds to (blanks trimmed, halves to even, -32768 to
// 32767) and only when the chosen item's rule for the box accepts that number; every other text, a number under
// a text that is no item among them, is emptied. A bounded offset whose box before it is empty or not a number
// is emptied too. Writes box k alone; throws std::out_of_range for any other k.
void parmtext_LostFocus(ConditionEditor& editor, int k);

// A choice in an operator or function list: box 2 enabled with the window background, boxes 1 and 2 emptied
// under their resting captions (boxes 3 and 4 stay as they are), the item list, the other four lists and the
// number box cleared, the list's own choice kept, and pendingtext set last to the chosen entry's token (empty
// when nothing is chosen).
void operatorlist_Click(ConditionEditor& editor, OperatorList which);

// A click into the number box: box 2 enabled, boxes 1 and 2 emptied under their resting captions, every list's
// choice cleared. The number box and pendingtext stay.
void suuchitext_Click(ConditionEditor& editor);

// The number box losing the focus: pendingtext becomes its text as typed and one blank when the text (blanks
// trimmed) converts to a 32-bit whole number, a fraction rounded for the test alone; otherwise it is empty.
void suuchitext_LostFocus(ConditionEditor& editor);

// What a press of 項目確定 did.
enum class PressResult : std::uint8_t {
    inserted, // the pending element went into the condition and the editor was reset
    nothing_pending, // nothing to insert: nothing changed
    no_row, // the chosen item has no builder row: nothing changed
    box_failed, // a box failed its test: nothing changed; focus_box names it
};

struct PressOutcome {
    PressResult result = PressResult::inserted;
    int focus_box = 0; // for box_failed, the lowest-numbered box that failed (1 to 4), which takes the focus
};

// The press of 項目確定. With the marker pending, the chosen item's row is looked up and its boxes tested (the
// last box used may hold an offset keyword, every box must otherwise pass the whole-number test) before the term
// is built; any other element is inserted as it is. An insertion replaces the selection of the condition (or goes
// in at the caret), puts the caret after the end, empties the boxes, restores their captions, clears all six
// lists and the number box and empties pendingtext; which boxes are enabled and parmcount stay. A press that has
// nothing to insert, whose item has no row or whose boxes fail changes nothing at all, so the user can mend a box
// and press again.
PressOutcome Command1_Click(ConditionEditor& editor);

} // namespace analysis
