// The condition editor's element builder: the item choice and the press of 項目確定.
#include "analysis/condition_editor.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

#include "analysis/item_builder.h"
#include "formula/function_terms.h"
#include "formula/no_value.h"
#include "platform/text.h"

namespace analysis {

namespace {

void restcaptions(ConditionEditor& editor)
{
    for (int k = 1; k <= kBoxCount; ++k)
        editor.box(k).caption = kRestingCaptions[static_cast<std::size_t>(k - 1)];
}

// The lowest-numbered of boxes 1 to n that fails its test (box n is the offset box), or 0 when all pass.
int firstfailingbox(const ConditionEditor& editor, int n)
{
    for (int k = 1; k <= n; ++k) {
        const std::string& text = editor.box(k).text;
        if (!(k == n && isoffsetkeyword(text)) && !iswholenumbertext(text))
            return k;
    }
    return 0;
}

// After an insertion: the boxes empty under their resting captions, no list choice, the number box empty.
void resteditor(ConditionEditor& editor)
{
    for (ParameterBox& b : editor.boxes)
        b.text.clear();
    restcaptions(editor);
    for (ElementList* list : { &editor.bunsekicombo, &editor.sanjyutucombo, &editor.kankeicombo, &editor.ronricombo,
             &editor.kakkocombo, &editor.numfnccombo })
        list->index = kNoSelection;
    editor.suuchitext.clear();
}

// What the item list's handler and itemparmhint both do first: the item marker pending, the four boxes enabled
// with the window background and emptied, the arithmetic, relational and logical lists and the number box
// cleared (clearing them from code runs none of their handlers, so the item list keeps its choice). Returns the
// entry of the list's text, nullptr for a text outside the catalogue.
const CatalogueEntry* prepareitem(ConditionEditor& editor)
{
    editor.pendingtext = kItemMarker;
    for (ParameterBox& b : editor.boxes) {
        b.enabled = true;
        b.background = BoxBackground::window;
        b.text.clear();
    }
    editor.sanjyutucombo.index = kNoSelection;
    editor.kankeicombo.index = kNoSelection;
    editor.ronricombo.index = kNoSelection;
    editor.suuchitext.clear();
    return findcatalogueentry(editor.bunsekicombo.text());
}

// The entry's prompts over its boxes, the boxes it does not use disabled, greyed and captioned 指定しない, and its
// box count.
void applyentry(ConditionEditor& editor, const CatalogueEntry& entry)
{
    for (int k = 1; k <= kBoxCount; ++k) {
        ParameterBox& b = editor.box(k);
        if (k <= entry.parmcount) {
            b.caption = entry.prompts[static_cast<std::size_t>(k - 1)];
        } else {
            b.caption = kUnusedBoxCaption;
            b.enabled = false;
            b.background = BoxBackground::grey;
        }
    }
    editor.parmcount = entry.parmcount;
}

// The operator lists in their design order, each with the characters that tell its entries apart.
struct OperatorTable {
    std::span<const OperatorEntry> entries;
    std::size_t compared;
};

OperatorTable operatortable(OperatorList which)
{
    switch (which) {
    case OperatorList::kakkocombo:
        return { kBraceEntries, 1 };
    case OperatorList::kankeicombo:
        return { kRelationEntries, 2 };
    case OperatorList::ronricombo:
        return { kLogicTokens, 3 };
    case OperatorList::sanjyutucombo:
        return { kArithmeticEntries, 1 };
    case OperatorList::numfnccombo:
        return { kFunctionEntries, 3 };
    }
    throw std::out_of_range("no such operator list");
}

constexpr std::array kOperatorLists = { OperatorList::kakkocombo, OperatorList::kankeicombo, OperatorList::ronricombo,
    OperatorList::sanjyutucombo, OperatorList::numfnccombo };

// The token of the chosen entry, found by its leading characters; empty when nothing is chosen.
std::string_view operatortoken(const ElementList& list, OperatorList which)
{
    const OperatorTable table = operatortable(which);
    if (list.text().empty())
        return {};
    const std::string chosen = platform::left_chars(list.text(), table.compared);
    for (const OperatorEntry& entry : table.entries)
        if (platform::left_chars(entry.text, table.compared) == chosen)
            return entry.token;
    return {};
}

// Boxes 1 and 2 emptied under their resting captions, box 2 usable again: an element other than an item needs
// no box, and boxes 3 and 4 keep what the user typed there.
void freefirstboxes(ConditionEditor& editor)
{
    editor.box(2).enabled = true;
    editor.box(2).background = BoxBackground::window;
    for (int k = 1; k <= 2; ++k) {
        editor.box(k).text.clear();
        editor.box(k).caption = kRestingCaptions[static_cast<std::size_t>(k - 1)];
    }
}

std::string_view trimblanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool acceptedbyrule(const ConditionEditor& editor, int k, const CatalogueEntry& entry, int value)
{
    const FieldRule rule = fieldrule(entry, k);
    switch (rule.kind) {
    case RuleKind::none:
        return true;
    case RuleKind::range:
        return value >= rule.lo && value <= rule.hi;
    case RuleKind::offset:
        return value <= 0;
    case RuleKind::bounded_offset:
        // Without a lead period in the box before, the offset has nothing to be bounded by.
        if (k < 2)
            return false;
        if (const std::optional<int> lead = wholenumbervalue(editor.box(k - 1).text))
            return value <= *lead;
        return false;
    }
    return false;
}

} // namespace

std::string_view ElementList::text() const
{
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return {};
    return entries[static_cast<std::size_t>(index)];
}

void ConditionText::setseltext(std::string_view inserted)
{
    const std::size_t length = platform::char_count(text);
    const std::size_t start = std::min(selstart, length);
    const std::size_t end = start + std::min(sellength, length - start);
    const std::size_t from = platform::char_offset(text, start);
    text.replace(from, platform::char_offset(text, end) - from, inserted);
    selstart = start + platform::char_count(inserted);
    sellength = 0;
}

void ConditionText::selectend()
{
    selstart = platform::char_count(text);
    sellength = 0;
}

ConditionEditor::ConditionEditor()
{
    for (const CatalogueEntry& entry : itemcatalogue())
        bunsekicombo.entries.emplace_back(entry.text);
    for (OperatorList which : kOperatorLists)
        for (const OperatorEntry& entry : operatortable(which).entries)
            list(which).entries.emplace_back(entry.text);
    restcaptions(*this);
}

const ParameterBox& ConditionEditor::box(int k) const
{
    if (k < 1 || k > kBoxCount)
        throw std::out_of_range("parameter box number outside 1 to 4");
    return boxes[static_cast<std::size_t>(k - 1)];
}

ParameterBox& ConditionEditor::box(int k) { return const_cast<ParameterBox&>(std::as_const(*this).box(k)); }

ElementList& ConditionEditor::list(OperatorList which)
{
    switch (which) {
    case OperatorList::kakkocombo:
        return kakkocombo;
    case OperatorList::kankeicombo:
        return kankeicombo;
    case OperatorList::ronricombo:
        return ronricombo;
    case OperatorList::sanjyutucombo:
        return sanjyutucombo;
    case OperatorList::numfnccombo:
        return numfnccombo;
    }
    throw std::out_of_range("no such operator list");
}

void bunsekicombo_Click(ConditionEditor& editor)
{
    const CatalogueEntry* entry = prepareitem(editor);
    if (entry != nullptr && !handedtoitemparmhint(*entry))
        applyentry(editor, *entry);
    else
        itemparmhint(editor);
}

void itemparmhint(ConditionEditor& editor)
{
    const CatalogueEntry* entry = prepareitem(editor);
    if (entry != nullptr && handedtoitemparmhint(*entry)) {
        applyentry(editor, *entry);
        return;
    }
    editor.bunsekicombo.index = kNoSelection;
    editor.pendingtext.clear();
    for (ParameterBox& b : editor.boxes)
        b.text.clear();
    restcaptions(editor);
}

bool handedtoitemparmhint(const CatalogueEntry& entry)
{
    if (entry.check == FieldCheck::accounting)
        return true;
    for (std::string_view prefix : { "", "週間", "月間", "第二銘柄" })
        for (std::string_view sum : { "始値合計", "高値合計", "安値合計", "終値合計" })
            if (entry.text.size() == prefix.size() + sum.size() && entry.text.starts_with(prefix)
                && entry.text.ends_with(sum))
                return true;
    return false;
}

void selectitem(ConditionEditor& editor, int index)
{
    editor.bunsekicombo.index = index;
    bunsekicombo_Click(editor);
}

void parmtext_LostFocus(ConditionEditor& editor, int k)
{
    std::string& text = editor.box(k).text;
    if (k == editor.parmcount && isoffsetkeyword(text))
        return;
    const std::optional<int> value = wholenumbervalue(text);
    const CatalogueEntry* entry = findcatalogueentry(editor.bunsekicombo.text());
    if (!value || entry == nullptr || !acceptedbyrule(editor, k, *entry, *value)) {
        text.clear();
        return;
    }
    text = std::to_string(*value);
}

void operatorlist_Click(ConditionEditor& editor, OperatorList which)
{
    const int chosen = editor.list(which).index;
    freefirstboxes(editor);
    // Clearing the item list from code does not reset the boxes as its handler would: boxes 3 and 4 stay.
    editor.bunsekicombo.index = kNoSelection;
    for (OperatorList other : kOperatorLists)
        editor.list(other).index = kNoSelection;
    editor.suuchitext.clear();
    editor.list(which).index = chosen;
    editor.pendingtext = operatortoken(editor.list(which), which);
}

void suuchitext_Click(ConditionEditor& editor)
{
    freefirstboxes(editor);
    editor.bunsekicombo.index = kNoSelection;
    for (OperatorList other : kOperatorLists)
        editor.list(other).index = kNoSelection;
}

void suuchitext_LostFocus(ConditionEditor& editor)
{
    try {
        formula::tolong(trimblanks(editor.suuchitext));
        editor.pendingtext = editor.suuchitext + " ";
    } catch (const formula::NotANumber&) {
        editor.pendingtext.clear();
    } catch (const std::overflow_error&) {
        editor.pendingtext.clear();
    }
}

PressOutcome Command1_Click(ConditionEditor& editor)
{
    if (editor.pendingtext.empty())
        return { PressResult::nothing_pending };
    if (editor.pendingtext == kItemMarker) {
        // The row's box count is parmcount whenever the item was chosen through the list's handling; the row's
        // own count makes sure that no box is read untested.
        const CatalogueEntry* row = builderrow(editor.bunsekicombo.text());
        if (row == nullptr)
            return { PressResult::no_row };
        if (const int failed = firstfailingbox(editor, row->parmcount); failed != 0)
            return { PressResult::box_failed, failed };
        std::array<std::string_view, kBoxCount> texts;
        for (int k = 1; k <= kBoxCount; ++k)
            texts[static_cast<std::size_t>(k - 1)] = editor.box(k).text;
        editor.pendingtext = buildertext(*row, texts);
    }
    editor.CheckRichTextBox.setseltext(editor.pendingtext);
    editor.CheckRichTextBox.selectend();
    resteditor(editor);
    editor.pendingtext.clear();
    return { PressResult::inserted };
}

} // namespace analysis
