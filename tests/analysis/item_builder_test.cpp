// The item text builder's rows over the whole catalogue: weekly, monthly, second-stock, company and statement
// items build their terms through 項目確定 as the daily ones do.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/condition_editor.h"
#include "analysis/item_builder.h"
#include "analysis/item_catalogue.h"

namespace item_builder_test {

namespace {

using analysis::CatalogueEntry;
using analysis::ConditionEditor;
using analysis::PressResult;

using Boxes = std::array<std::string_view, analysis::kBoxCount>;

// Looks up the item by exact text in the item list and selects it by its index. FAIL() only leaves
// this helper, so the calling test goes on with whatever item was selected before, but the failure
// is still recorded.
void choose(ConditionEditor& editor, std::string_view item)
{
    for (std::size_t i = 0; i < editor.bunsekicombo.entries.size(); ++i)
        if (editor.bunsekicombo.entries[i] == item) {
            analysis::selectitem(editor, static_cast<int>(i));
            return;
        }
    FAIL() << "not in the item list: " << item;
}

// Each case starts from the text "終値(0) > " and expects either the built term appended after it,
// or box_failed with the text unchanged. Extra boxes are ignored: 第二銘柄終値 uses only its first box,
// so "abc" in box 2 does no harm, and 第二銘柄時価総額 uses none. An empty box that the item needs fails,
// as in 第二銘柄移動平均 with box 1 empty.
TEST(ItemBuilder, EachKindOfRowInsertsItsTerm)
{
    const struct {
        std::string_view item;
        Boxes boxes;
        std::string_view term; // empty: nothing inserted
    } cases[] = {
        { "週間ＲＣＩ（順位相関指数）", { "9", "-1" }, "週間ＲＣＩ(9,-1) " },
        { "月間かぎ足値", { "13", "3", "-1", "0" }, "月間かぎ足値(13,3,-1,0) " },
        // An offset keyword of another period passes for any item.
        { "週間移動平均", { "13", "simulationbuy1", "x", "y" }, "週間移動平均(13,simulationbuy1) " },
        { "前週比", { "-1" }, "前週比(-1) " },
        { "前月比", { "0" }, "前月比(0) " },
        { "週中平均株価", { "0" }, "週中平均株価(0) " },
        { "月間買い残", { "-2" }, "月間買い残(-2) " },
        { "月間先行スパン２（一目均衡表）", { "52", "26", "manalysisdate2" },
            "月間先行スパン２(52,26,manalysisdate2) " },
        { "第二銘柄終値", { "-1", "abc", "", "" }, "第二銘柄終値(-1) " },
        { "第二銘柄移動平均", { "25", "0" }, "第二銘柄移動平均(25,0) " },
        { "第二銘柄移動平均", { "", "0" }, "" },
        { "第二銘柄ＲＣＩ（順位相関指数）", { "9", "0" }, "第二銘柄ＲＣＩ(9,0) " },
        { "第二銘柄ＡＤＸ", { "14", "9", "0" }, "第二銘柄ＡＤＸ(14,9,0) " },
        { "第二銘柄かぎ足値", { "30", "3", "-1", "0" }, "第二銘柄かぎ足値(30,3,-1,0) " },
        { "第二銘柄先行スパン１（一目均衡表）", { "26", "9", "26", "analysisdate1" },
            "第二銘柄先行スパン１(26,9,26,analysisdate1) " },
        { "第二銘柄時価総額", { "1", "2", "3", "4" }, "第二銘柄時価総額 " },
        { "銘柄ランク", {}, "銘柄ランク " },
        { "株価収益率（ＰＥＲ）", {}, "株価収益率 " },
        { "単独1株当たり利益", { "0" }, "単独1株当たり利益(0) " },
        { "第二銘柄連結経常利益", { "-1" }, "第二銘柄連結経常利益(-1) " },
        { "第二銘柄連結経常利益", { "simulationbuy1" }, "第二銘柄連結経常利益(simulationbuy1) " },
        { "第二銘柄連結経常利益", { "" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + std::string(c.boxes[0]));
        ConditionEditor editor;
        editor.CheckRichTextBox.text = "終値(0) > ";
        // The expected results put the term right after the existing text, so the selection must
        // sit at its end.
        editor.CheckRichTextBox.selectend();
        choose(editor, c.item);
        // Boxes are numbered from 1. Entries of the case array that were left out are empty views,
        // so every box a case does not name is cleared.
        for (int k = 1; k <= analysis::kBoxCount; ++k)
            editor.box(k).text = c.boxes[static_cast<std::size_t>(k - 1)];
        const PressResult result = analysis::Command1_Click(editor).result;
        if (c.term.empty()) {
            EXPECT_EQ(result, PressResult::box_failed);
            EXPECT_EQ(editor.CheckRichTextBox.text, "終値(0) > ");
        } else {
            EXPECT_EQ(result, PressResult::inserted);
            EXPECT_EQ(editor.CheckRichTextBox.text, "終値(0) > " + std::string(c.term));
        }
    }
}

TEST(ItemBuilder, EveryCatalogueItemHasARowBuildingItsFunctionWithItsBoxes)
{
    // The arguments array is indexed by parmcount, so an item reads only its first parmcount
    // boxes. With parmcount 0 the result is the bare name plus a space; with parmcount 3 it is the
    // name plus "(1,2,3) ", for example "第二銘柄ＡＤＸ(1,2,3) ".
    const Boxes boxes = { "1", "2", "3", "4" };
    const std::array<std::string_view, analysis::kBoxCount + 1> arguments
        = { " ", "(1) ", "(1,2) ", "(1,2,3) ", "(1,2,3,4) " };
    for (const CatalogueEntry& e : analysis::itemcatalogue()) {
        // The row found by text must be the catalogue entry itself, compared by address, not a
        // copy.
        EXPECT_EQ(analysis::builderrow(e.text), &e) << e.text;
        EXPECT_EQ(analysis::buildertext(e, boxes),
            std::string(e.function) + std::string(arguments[static_cast<std::size_t>(e.parmcount)]))
            << e.text;
    }
    // Box counts of each period's items, as the weekly and monthly rows read them.
    for (const auto& [first, last] : { std::pair { 61, 123 }, std::pair { 124, 186 } }) {
        // The per-period counts add up to the period's 63 items (10 + 39 + 12 + 2). None of these
        // items takes zero boxes.
        std::map<int, int> counts;
        for (int p = first; p <= last; ++p)
            ++counts[analysis::itemcatalogue()[static_cast<std::size_t>(p - 1)].parmcount];
        EXPECT_EQ(counts, (std::map<int, int> { { 1, 10 }, { 2, 39 }, { 3, 12 }, { 4, 2 } })) << first;
    }
    // Width counts: the full-width digit and an item without its explanation are no items.
    EXPECT_EQ(analysis::builderrow("単独１株当たり利益"), nullptr);
    // Rows are looked up by the full item text. The function name without its explanation in
    // brackets finds nothing.
    EXPECT_EQ(analysis::builderrow("週間ＲＣＩ"), nullptr);
}

} // namespace

} // namespace item_builder_test
