// The parameter boxes' own checks when they lose the focus: the catalogue's check patterns and what a box keeps
// under each of them.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>

#include "analysis/condition_editor.h"
#include "analysis/item_catalogue.h"

namespace field_checks_test {

namespace {

using analysis::CatalogueEntry;
using analysis::ConditionEditor;
using analysis::FieldCheck;
using analysis::RuleKind;

// Finds the entry by its exact text in the current item list and selects it through selectitem, so
// the editor's rules follow that entry; a text that is not listed fails the test and selects
// nothing.
void choose(ConditionEditor& editor, std::string_view item)
{
    for (std::size_t i = 0; i < editor.bunsekicombo.entries.size(); ++i)
        if (editor.bunsekicombo.entries[i] == item) {
            analysis::selectitem(editor, static_cast<int>(i));
            return;
        }
    FAIL() << "not in the item list: " << item;
}

TEST(FieldChecks, EveryItemHasTheCheckPatternOfItsFamily)
{
    // The counts add up to 335, the whole catalogue and also the size of the simulation's item
    // list, so every entry has exactly one pattern.
    const std::map<FieldCheck, int> expected = {
        { FieldCheck::bar_values, 36 },
        { FieldCheck::daily_lookback, 58 },
        { FieldCheck::daily_sum, 22 },
        { FieldCheck::period_lookback, 56 },
        { FieldCheck::period_sum, 22 },
        { FieldCheck::two_daily_periods, 10 },
        { FieldCheck::two_period_periods, 12 },
        { FieldCheck::daily_stochastic_d, 2 },
        { FieldCheck::daily_regression, 3 },
        { FieldCheck::period_regression, 6 },
        { FieldCheck::bollinger, 4 },
        { FieldCheck::kagi_count, 4 },
        { FieldCheck::kagi_value, 4 },
        { FieldCheck::leading_span2, 4 },
        { FieldCheck::leading_span1, 4 },
        { FieldCheck::ranking_position, 1 },
        { FieldCheck::accounting, 56 },
        { FieldCheck::no_parameters, 31 },
    };
    std::map<FieldCheck, int> counted;
    for (const CatalogueEntry& e : analysis::itemcatalogue()) {
        ++counted[e.check];
        // A pattern's boxes are the item's boxes, and its last one takes the bar offset (the fiscal period of the
        // statement items).
        int used = 0;
        // used ends as the highest box that has a rule, so a rule in a box past parmcount makes
        // the count too high and fails.
        for (int k = 1; k <= analysis::kBoxCount; ++k)
            if (analysis::fieldrule(e, k).kind != RuleKind::none)
                used = k;
        EXPECT_EQ(used, e.parmcount) << e.text;
        // An item without parameters has no last box to check.
        if (e.parmcount == 0)
            continue;
        const analysis::FieldRule last = analysis::fieldrule(e, e.parmcount);
        // Statement items take a fiscal period from -3 to 0 in their last box; every other item
        // takes a bar offset there, plain or bounded by the box before it.
        if (e.check == FieldCheck::accounting) {
            EXPECT_TRUE(last.kind == RuleKind::range && last.lo == -3 && last.hi == 0) << e.text;
        } else {
            EXPECT_TRUE(last.kind == RuleKind::offset || last.kind == RuleKind::bounded_offset) << e.text;
        }
    }
    EXPECT_EQ(counted, expected);
    // Box numbers 0 and 5 lie outside the boxes and throw std::out_of_range.
    EXPECT_THROW(analysis::fieldrule(analysis::itemcatalogue()[0], 0), std::out_of_range);
    EXPECT_THROW(analysis::fieldrule(analysis::itemcatalogue()[0], 5), std::out_of_range);
}

// A box keeps its text only if the chosen item's rule for that box accepts it. Numbers are rounded
// half to even ("25.5" gives 26, "24.5" gives 24, "-0.5" gives 0), leading blanks and zeros are
// dropped, and a value that does not fit in 16 bits, such as 40000, empties the box. For 移動平均, box
// 1 takes 5 to 500. A bounded offset takes nothing above the box before it: with "26.5" there,
// rounded to 26, the value 26 is kept and 27 is emptied.
TEST(FieldChecks, ABoxKeepsOnlyWhatItsItemsRuleAccepts)
{
    const struct {
        std::string_view item; // "" for no item chosen
        int box;
        std::string_view before; // the box before it
        std::string_view typed;
        std::string_view kept;
    } cases[] = {
        { "移動平均", 1, "", "5", "5" },
        { "移動平均", 1, "", "500", "500" },
        { "移動平均", 1, "", "4", "" },
        { "移動平均", 1, "", "501", "" },
        { "移動平均", 1, "", "25.5", "26" }, // halves go to the even neighbour
        { "移動平均", 1, "", "24.5", "24" },
        { "移動平均", 1, "", " 007", "7" },
        { "移動平均", 1, "", "40000", "" }, // outside 16 bits
        { "移動平均", 1, "", "", "" },
        { "移動平均", 1, "", "abc", "" },
        { "移動平均", 1, "", "analysisdate3", "" }, // a keyword only in the offset box
        { "移動平均", 2, "", "analysisdate3", "analysisdate3" },
        { "移動平均", 2, "", "analysisdate3-2", "" },
        { "移動平均", 2, "", "-0.5", "0" },
        { "始値", 1, "", "0", "0" },
        { "始値", 1, "", "-3", "-3" },
        { "始値", 1, "", "+1", "" },
        { "始値", 1, "", "simulationbuy1", "simulationbuy1" },
        { "先行スパン１（一目均衡表）", 4, "26", "26", "26" },
        { "先行スパン１（一目均衡表）", 4, "26", "-5", "-5" },
        { "先行スパン１（一目均衡表）", 4, "26", "27", "" },
        { "先行スパン１（一目均衡表）", 4, "26.5", "26", "26" },
        { "先行スパン２（一目均衡表）", 3, "26", "26", "26" },
        { "先行スパン２（一目均衡表）", 3, "26", "27", "" },
        { "かぎ足値", 3, "", "0", "0" },
        { "かぎ足値", 3, "", "-1", "-1" },
        { "かぎ足値", 3, "", "1", "" },
        { "かぎ足値", 3, "", "simulationbuy1", "" },
        { "かぎ足値", 4, "", "wsimulationsale2", "wsimulationsale2" },
        { "かぎ足値", 2, "", "100", "100" },
        { "かぎ足値", 2, "", "0", "" },
        { "ランキング順位", 1, "", "7", "7" },
        { "ランキング順位", 1, "", "8", "" },
        { "ランキング順位", 2, "", "1", "1" },
        { "ランキング順位", 2, "", "2", "" },
        { "ランキング順位", 3, "", "-1", "" },
        { "単独売上高", 1, "", "-3", "-3" },
        { "単独売上高", 1, "", "-4", "" },
        { "単独売上高", 1, "", "1", "" },
        { "第二銘柄連結経常利益", 1, "", "simulationbuy1", "simulationbuy1" },
        { "ボリンジャーバンド", 2, "", "2.5", "2" },
        { "ボリンジャーバンド", 2, "", "-4", "" },
        { "ボリンジャーバンド", 1, "", "2", "" },
        { "週間ボリンジャーバンド", 1, "", "2", "2" },
        { "週間ＲＣＩ（順位相関指数）", 1, "", "1", "" },
        { "週間ＲＣＩ（順位相関指数）", 1, "", "101", "" },
        { "週間ＲＣＩ（順位相関指数）", 1, "", "100", "100" },
        { "月間移動平均", 1, "", "2", "2" },
        { "ＲＣＩ（順位相関指数）", 1, "", "4", "" },
        { "第二銘柄かぎ足転換数", 1, "", "500", "500" },
        { "週間先行スパン２（一目均衡表）", 2, "", "101", "" },
        { "出来高合計", 1, "", "1", "1" },
        { "週間出来高合計", 1, "", "101", "" },
        { "％Ｄ（ストキャスティクス）", 2, "", "3", "3" },
        { "％Ｄ（ストキャスティクス）", 2, "", "2", "" },
        { "α値", 2, "", "200", "200" },
        { "α値", 2, "", "201", "" },
        { "月間γ値", 1, "", "101", "" },
        { "時価総額", 1, "", "12", "12" }, // a box the item does not use takes any whole number
        { "", 1, "", "5", "" },
    };
    // Every box is first marked "x1" to "x4", then the box before is set and the typed text put
    // in, so the checks below can show that leaving one box changes only that box and never the
    // pending text.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " box " + std::to_string(c.box) + " \"" + std::string(c.typed) + "\"");
        ConditionEditor editor;
        if (!c.item.empty())
            choose(editor, c.item);
        for (int k = 1; k <= analysis::kBoxCount; ++k)
            editor.box(k).text = "x" + std::to_string(k);
        // The box before gives the upper limit for a bounded offset.
        if (c.box > 1)
            editor.box(c.box - 1).text = c.before;
        editor.box(c.box).text = c.typed;
        const ConditionEditor before = editor;
        analysis::parmtext_LostFocus(editor, c.box);
        EXPECT_EQ(editor.box(c.box).text, c.kept);
        for (int k = 1; k <= analysis::kBoxCount; ++k)
            if (k != c.box) {
                EXPECT_EQ(editor.box(k).text, before.box(k).text) << "box " << k << " is not the one left";
            }
        EXPECT_EQ(editor.pendingtext, before.pendingtext);
    }
}

// A bounded offset is emptied when the box before it holds no number in range: empty, letters,
// 40000, which does not fit in 16 bits, or a keyword; that box itself is left as it was.
TEST(FieldChecks, ABoundedOffsetWithoutANumberBeforeItIsEmptied)
{
    for (std::string_view lead : { "", "abc", "40000", "analysisdate1" }) {
        SCOPED_TRACE(lead);
        ConditionEditor editor;
        choose(editor, "先行スパン１（一目均衡表）");
        editor.box(3).text = lead;
        editor.box(4).text = "0";
        analysis::parmtext_LostFocus(editor, 4);
        EXPECT_EQ(editor.box(4).text, "");
        EXPECT_EQ(editor.box(3).text, lead);
    }
}

TEST(FieldChecks, WithoutAnItemOnlyAKeywordInTheLastUsedBoxStays)
{
    ConditionEditor editor;
    choose(editor, "移動平均");
    // The selection now points at a text the catalogue does not hold, so no catalogue entry
    // applies to the boxes.
    editor.bunsekicombo.entries = { "ＲＣＩ" }; // a text the catalogue does not hold
    editor.bunsekicombo.index = 0;
    // Box 2, the offset box 移動平均 used, still keeps a keyword but no number, and box 1 keeps
    // nothing.
    for (auto [box, typed, kept] : { std::tuple { 2, "analysisdate7", "analysisdate7" }, std::tuple { 2, "0", "" },
             std::tuple { 1, "analysisdate7", "" }, std::tuple { 1, "25", "" } }) {
        editor.box(box).text = typed;
        analysis::parmtext_LostFocus(editor, box);
        EXPECT_EQ(editor.box(box).text, kept) << box << " " << typed;
    }
    // Leaving box 0 or 5 throws, just as fieldrule does for those numbers.
    EXPECT_THROW(analysis::parmtext_LostFocus(editor, 0), std::out_of_range);
    EXPECT_THROW(analysis::parmtext_LostFocus(editor, 5), std::out_of_range);
}

} // namespace

} // namespace field_checks_test
