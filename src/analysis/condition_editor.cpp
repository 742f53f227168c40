// The condition editor's element builder: the item choice and the press of 項目確定.
#include "analysis/condition_editor.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "analysis/item_builder.h"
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
    restcaptions(*this);
}

const ParameterBox& ConditionEditor::box(int k) const
{
    if (k < 1 || k > kBoxCount)
        throw std::out_of_range("parameter box number outside 1 to 4");
    return boxes[static_cast<std::size_t>(k - 1)];
}

ParameterBox& ConditionEditor::box(int k) { return const_cast<ParameterBox&>(std::as_const(*this).box(k)); }

void bunsekicombo_Click(ConditionEditor& editor)
{
    editor.pendingtext = kItemMarker;
    for (ParameterBox& b : editor.boxes) {
        b.enabled = true;
        b.background = BoxBackground::window;
        b.text.clear();
    }
    // Clearing these lists from code runs none of their handlers, so the item list keeps its choice.
    editor.sanjyutucombo.index = kNoSelection;
    editor.kankeicombo.index = kNoSelection;
    editor.ronricombo.index = kNoSelection;
    editor.suuchitext.clear();

    const CatalogueEntry* entry = findcatalogueentry(editor.bunsekicombo.text());
    if (entry == nullptr) {
        editor.bunsekicombo.index = kNoSelection;
        editor.pendingtext.clear();
        restcaptions(editor);
        return;
    }
    for (int k = 1; k <= kBoxCount; ++k) {
        ParameterBox& b = editor.box(k);
        if (k <= entry->parmcount) {
            b.caption = entry->prompts[static_cast<std::size_t>(k - 1)];
        } else {
            b.caption = kUnusedBoxCaption;
            b.enabled = false;
            b.background = BoxBackground::grey;
        }
    }
    editor.parmcount = entry->parmcount;
}

void selectitem(ConditionEditor& editor, int index)
{
    editor.bunsekicombo.index = index;
    bunsekicombo_Click(editor);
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
