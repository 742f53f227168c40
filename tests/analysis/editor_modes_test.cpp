// The condition editor's modes: the items and logical operators each series offers, the captions, and the
// slots a deleted formula resets.
#include <gtest/gtest.h>

#include <stdexcept>

#include "analysis/editor_modes.h"

using analysis::EditMode;

TEST(EditorModes, EachSeriesOffersItsItemsAndOnlyTheSimulationOffersNot)
{
    struct Case {
        int kind;
        std::size_t items;
        std::size_t logic;
    };
    const Case cases[] = { { 0, 330, 2 }, { 1, 103, 2 }, { 2, 63, 2 }, { 3, 63, 2 }, { 4, 202, 2 }, { 5, 335, 3 },
        { 6, 0, 0 }, { -1, 0, 0 } };
    for (const Case& c : cases) {
        analysis::ConditionEditor editor;
        editor.bunsekicombo.index = 4;
        analysis::itemlistfilter(editor, c.kind);
        analysis::logicfilter(editor, c.kind);
        EXPECT_EQ(editor.bunsekicombo.entries.size(), c.items) << c.kind;
        EXPECT_EQ(editor.bunsekicombo.index, analysis::kNoSelection) << c.kind;
        EXPECT_EQ(editor.ronricombo.entries.size(), c.logic) << c.kind;
    }
    // A second filter starts again from the whole catalogue, not from what the first one kept.
    analysis::ConditionEditor editor;
    analysis::itemlistfilter(editor, 2);
    analysis::itemlistfilter(editor, 3);
    EXPECT_EQ(editor.bunsekicombo.entries.size(), 63U);
    for (const std::string& entry : editor.bunsekicombo.entries)
        EXPECT_TRUE(entry.starts_with("月") || entry.starts_with("前月")) << entry;
}

TEST(EditorModes, TheSpreadColumnDropsRankingAndStockRankItems)
{
    analysis::ConditionEditor editor;
    analysis::itemlistfilter(editor, 4);
    for (const std::string& entry : editor.bunsekicombo.entries) {
        EXPECT_FALSE(entry.starts_with("ランキング")) << entry;
        EXPECT_FALSE(entry.starts_with("銘柄ランク")) << entry;
    }
}

TEST(EditorModes, ADeletedFormulaResetsItsSlot)
{
    struct Case {
        EditMode mode;
        int index;
        const char* koumoku;
        const char* title;
    };
    const Case cases[] = {
        { EditMode::data_column, 0, "予備１", "" },
        { EditMode::data_column, 4, "予備２", "" },
        { EditMode::data_column, 8, "予備３", "" },
        { EditMode::ranking, 2, "予備３", "" },
        { EditMode::ranking, 6, "予備７", "" },
        { EditMode::original, 1, "", "オリジナルチャート" },
        { EditMode::original, 3, "", "オリジナルチャート２" },
        { EditMode::original, 4, "", "オリジナルチャート３" },
        { EditMode::spread_column, 3, "予備４", "" },
        { EditMode::complex_daily, 0, "", "複合チャート１" },
        { EditMode::complex_weekly, 5, "", "週足複合チャート６" },
        { EditMode::complex_monthly, 2, "", "月足複合チャート３" },
    };
    for (const Case& c : cases) {
        const analysis::SlotReset reset = analysis::slotreset(c.mode, c.index);
        EXPECT_EQ(reset.koumoku, c.koumoku) << static_cast<int>(c.mode) << "/" << c.index;
        EXPECT_EQ(reset.title, c.title) << static_cast<int>(c.mode) << "/" << c.index;
    }
    EXPECT_THROW(analysis::slotreset(EditMode::simulation, 0), std::out_of_range);
    EXPECT_THROW(analysis::slotreset(EditMode::ranking, 7), std::out_of_range);
    EXPECT_THROW(analysis::slotreset(EditMode::spread_column, 4), std::out_of_range);
}

TEST(EditorModes, CaptionsFollowTheMode)
{
    EXPECT_EQ(analysis::modecaption(EditMode::analysis_file), "ポルカナ（分析用ファイル作成）");
    EXPECT_EQ(analysis::modecaption(EditMode::data_column), "ポルカナ（データ表示項目作成）");
    EXPECT_EQ(analysis::modecaption(EditMode::spread_column), "ポルカナ（さやデータ表示項目作成）");
    EXPECT_EQ(analysis::modecaption(EditMode::simulation), "ポルカナ（シミュレーション項目作成）");
    EXPECT_EQ(analysis::modecaption(EditMode::complex_monthly), "ポルカナ（複合チャート項目作成）");
}
