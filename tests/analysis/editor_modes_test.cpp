// The condition editor's modes: the items and logical operators each series offers, the captions, and the
// slots a deleted formula resets.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "analysis/editor_modes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace editor_modes_test {

using analysis::EditMode;
using analysis::EditorExchange;
using analysis::EditorForm;
using analysis::ItemCaptionRow;

namespace {

// The editor opened in a mode on no data: only mode 0 reads a file, and a missing one says so.
struct Opened {
    // Every member is default-built, so loading sees an empty database, default options and a
    // prompter with no answers queued.
    store::Database db;
    store::StoreOptions options;
    testing_support::ScriptedPrompter prompter;
    EditorForm form;

    // The exchange is taken by non-const reference because loading writes into it; opening mode 0
    // sets x.file.analysis_path, which a later test reads.
    explicit Opened(EditorExchange& x) { analysis::editorload(form, x, db, options, prompter); }
};

// edit_mode is a plain int, so modes outside the enum can also be set directly; the other fields
// keep their defaults for each test to fill as its mode needs.
EditorExchange inmode(EditMode mode)
{
    EditorExchange x;
    x.edit_mode = static_cast<int>(mode);
    return x;
}

} // namespace

// The kind given to itemlistfilter and logicfilter chooses the series. Each known kind fills the
// item list with its share of the catalogue and clears any earlier selection to kNoSelection. Only
// kind 5 adds a third logical operator, and kinds 6 and -1 leave both lists empty.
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
        // A stale selection is planted so the check below shows the filters clear it rather than
        // merely keep a default.
        editor.bunsekicombo.index = 4;
        analysis::itemlistfilter(editor, c.kind);
        analysis::logicfilter(editor, c.kind);
        EXPECT_EQ(editor.bunsekicombo.entries.size(), c.items) << c.kind;
        EXPECT_EQ(editor.bunsekicombo.index, analysis::kNoSelection) << c.kind;
        EXPECT_EQ(editor.ronricombo.entries.size(), c.logic) << c.kind;
    }
    // A second filter starts again from the whole catalogue, not from what the first one kept.
    analysis::ConditionEditor editor;
    // Kinds 2 and 3 keep the same count, 63, so only the prefix check below shows that kind 2's
    // entries were replaced rather than kept.
    analysis::itemlistfilter(editor, 2);
    analysis::itemlistfilter(editor, 3);
    EXPECT_EQ(editor.bunsekicombo.entries.size(), 63U);
    for (const std::string& entry : editor.bunsekicombo.entries)
        EXPECT_TRUE(entry.starts_with("月") || entry.starts_with("前月")) << entry;
}

// Kind 4 keeps 202 entries, none of them starting with the ranking or stock-rank prefixes.
TEST(EditorModes, TheSpreadColumnDropsRankingAndStockRankItems)
{
    analysis::ConditionEditor editor;
    analysis::itemlistfilter(editor, 4);
    for (const std::string& entry : editor.bunsekicombo.entries) {
        EXPECT_FALSE(entry.starts_with("ランキング")) << entry;
        EXPECT_FALSE(entry.starts_with("銘柄ランク")) << entry;
    }
}

// slotreset gives what a slot returns to when its formula is deleted. The data, ranking and spread
// columns reset the item name to a numbered 予備 slot with no title; original and complex charts
// reset no item name and give a numbered chart title instead. For ranking, index 2 gives 予備３ and 6
// gives 予備７, one above the index.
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
    // A mode without slots, or an index past a mode's last slot (7 for ranking, 4 for the spread
    // column), throws std::out_of_range instead of returning an empty reset.
    EXPECT_THROW(analysis::slotreset(EditMode::simulation, 0), std::out_of_range);
    EXPECT_THROW(analysis::slotreset(EditMode::ranking, 7), std::out_of_range);
    EXPECT_THROW(analysis::slotreset(EditMode::spread_column, 4), std::out_of_range);
}

// The three complex modes share one caption; this checks the monthly one, and the load test below
// checks modes 6 to 8.
TEST(EditorModes, CaptionsFollowTheMode)
{
    EXPECT_EQ(analysis::modecaption(EditMode::analysis_file), "ポルカナ（分析用ファイル作成）");
    EXPECT_EQ(analysis::modecaption(EditMode::data_column), "ポルカナ（データ表示項目作成）");
    EXPECT_EQ(analysis::modecaption(EditMode::spread_column), "ポルカナ（さやデータ表示項目作成）");
    EXPECT_EQ(analysis::modecaption(EditMode::simulation), "ポルカナ（シミュレーション項目作成）");
    EXPECT_EQ(analysis::modecaption(EditMode::complex_monthly), "ポルカナ（複合チャート項目作成）");
}

// Opening each mode on no data fixes the caption, both lists, which rows are shown, where the item
// caption row sits and the first label. For mode 1 the data index chooses the series: index 1
// gives 103 items, while 4 and 8 give 63. Each mode opens with no pending text and no message,
// even mode 0, whose exchange here names no file.
TEST(EditorModes, EachModeOpensWithItsCaptionListsAndRows)
{
    struct Case {
        int mode;
        int dataindex;
        const char* caption;
        std::size_t items;
        std::size_t logic;
        bool title;
        bool file;
        bool stocks;
        ItemCaptionRow itemcaption;
        bool comparisons;
        const char* label1;
    };
    // Short names keep each case on one row.
    constexpr auto hidden = ItemCaptionRow::hidden, at_title = ItemCaptionRow::at_title,
                   at_location = ItemCaptionRow::at_location;
    const Case cases[] = {
        { 0, 0, "ポルカナ（分析用ファイル作成）", 330, 2, true, true, true, hidden, true, "タイトル：" },
        { 1, 1, "ポルカナ（データ表示項目作成）", 103, 2, false, false, false, at_title, false, "タイトル：" },
        { 1, 4, "ポルカナ（データ表示項目作成）", 63, 2, false, false, false, at_title, false, "タイトル：" },
        { 1, 8, "ポルカナ（データ表示項目作成）", 63, 2, false, false, false, at_title, false, "タイトル：" },
        { 2, 0, "ポルカナ（ランキング項目作成）", 103, 2, true, false, false, at_location, false, "タイトル：" },
        { 3, 0, "ポルカナ（オリジナルチャート項目作成）", 103, 2, true, false, false, at_location, false,
            "チャート名：" },
        { 4, 0, "ポルカナ（さやデータ表示項目作成）", 202, 2, false, false, false, at_title, false, "タイトル：" },
        { 5, 0, "ポルカナ（シミュレーション項目作成）", 335, 3, true, false, false, hidden, true, "タイトル：" },
        { 6, 0, "ポルカナ（複合チャート項目作成）", 103, 2, true, false, false, at_location, false, "チャート名：" },
        { 7, 0, "ポルカナ（複合チャート項目作成）", 63, 2, true, false, false, at_location, false, "チャート名：" },
        { 8, 0, "ポルカナ（複合チャート項目作成）", 63, 2, true, false, false, at_location, false, "チャート名：" },
    };
    // Each case builds its own exchange and Opened, so no state carries from one mode to the next.
    for (const Case& c : cases) {
        EditorExchange x;
        x.edit_mode = c.mode;
        x.data.edit_data_index = c.dataindex;
        const Opened opened(x);
        const EditorForm& f = opened.form;
        const std::string name = std::to_string(c.mode) + "/" + std::to_string(c.dataindex);
        EXPECT_EQ(f.caption, c.caption) << name;
        EXPECT_EQ(f.editor.bunsekicombo.entries.size(), c.items) << name;
        EXPECT_EQ(f.editor.ronricombo.entries.size(), c.logic) << name;
        EXPECT_EQ(f.rows.title, c.title) << name;
        EXPECT_EQ(f.rows.analysis_file, c.file) << name;
        EXPECT_EQ(f.rows.stock_boxes, c.stocks) << name;
        EXPECT_EQ(f.rows.itemcaption, c.itemcaption) << name;
        EXPECT_EQ(f.rows.comparisons, c.comparisons) << name;
        EXPECT_EQ(f.label1, c.label1) << name;
        EXPECT_TRUE(f.editor.pendingtext.empty()) << name;
        EXPECT_TRUE(opened.prompter.shown().empty()) << name;
    }
}

// Modes -1 and 9 lie outside the load table. loadorder returns nothing, and the form falls back to
// mode 0's caption with the full 335-item list and an empty condition box. itemreturn then reports
// false and writes nothing back, as the untouched simulation title shows.
TEST(EditorModes, AModeOutsideTheTableLoadsNothing)
{
    for (int mode : { -1, 9 }) {
        EXPECT_FALSE(analysis::loadorder(mode, 0)) << mode;
        EditorExchange x;
        x.edit_mode = mode;
        x.sim.edit_sim_title = "untouched";
        const Opened opened(x);
        EXPECT_EQ(opened.form.editor.bunsekicombo.entries.size(), 335U) << mode;
        EXPECT_EQ(opened.form.caption, "ポルカナ（分析用ファイル作成）") << mode;
        EXPECT_TRUE(opened.form.editor.CheckRichTextBox.text.empty()) << mode;
        EXPECT_FALSE(analysis::itemreturn(opened.form, x)) << mode;
        EXPECT_EQ(x.sim.edit_sim_title, "untouched") << mode;
    }
    // A data column outside the nine slots offers no item rather than another series'.
    EXPECT_EQ(analysis::loadorder(1, 9)->itemkind, -1);
}

// In ranking mode a stored formula is shown with a line break after each quoted comment, and
// itemreturn removes the added breaks, so the first case comes back exactly as stored.
TEST(EditorModes, AValueFormulaShowsItsCommentsEndingTheirLinesAndComesBackAsStored)
{
    struct Case {
        const char* stored;
        const char* shown;
        const char* returned;
    };
    const Case cases[] = {
        { "終値(0) \"終値\" * 2", "終値(0) \"終値\"\r\n * 2", "終値(0) \"終値\" * 2" },
        // An unbalanced quote is closed at the end and the added quote stays on return.
        { "終値(0) \"note", "終値(0) \"note\"\r\n", "終値(0) \"note\"" },
        // Blanks alone are a formula, not an empty box.
        { "   ", "   ", "   " },
    };
    for (const Case& c : cases) {
        EditorExchange x = inmode(EditMode::ranking);
        // The fields are, in order, the slot, the item name, the formula and the title; the checks
        // read the item name and title back unchanged.
        x.rank = { 2, "項目", c.stored, "売買代金" };
        Opened opened(x);
        const analysis::ConditionText& box = opened.form.editor.CheckRichTextBox;
        EXPECT_EQ(box.text, c.shown) << c.stored;
        // The caret starts after the last character, measured with platform::char_count rather
        // than the string's byte size.
        EXPECT_EQ(box.selstart, platform::char_count(box.text)) << c.stored;
        EXPECT_EQ(opened.form.showselect_txt, "項目") << c.stored;
        EXPECT_EQ(opened.form.fields.titletext, "売買代金") << c.stored;
        ASSERT_TRUE(analysis::itemreturn(opened.form, x));
        EXPECT_EQ(x.rank.edit_rank_analysis, c.returned) << c.stored;
        EXPECT_EQ(x.rank.edit_rank_koumoku, "項目") << c.stored;
        EXPECT_EQ(x.rank.edit_rank_title, "売買代金") << c.stored;
    }
}

// Emptying the condition box and returning resets the slot as slotreset gives it for that mode and
// index. The formula comes back empty and the item name becomes the slot's default, even though
// the shown item was rewritten. Data and spread columns have no title to check.
TEST(EditorModes, AnEmptiedFormulaResetsTheSlotThroughTheModesReturner)
{
    struct Case {
        EditMode mode;
        int index;
        const char* koumoku;
        const char* title; // the title box's text after the return; the data columns have none
    };
    const Case cases[] = {
        { EditMode::data_column, 5, "予備３", nullptr },
        { EditMode::spread_column, 1, "予備２", nullptr },
        { EditMode::ranking, 2, "予備３", "" },
        { EditMode::original, 4, "", "オリジナルチャート３" },
        { EditMode::complex_daily, 1, "", "複合チャート２" },
        { EditMode::complex_weekly, 3, "", "週足複合チャート４" },
        { EditMode::complex_monthly, 5, "", "月足複合チャート６" },
    };
    for (const Case& c : cases) {
        EditorExchange x = inmode(c.mode);
        // Every mode's part is filled with the same old values, so the mode's returner has to
        // overwrite the part it owns; only that part is checked.
        x.data = { c.index, "旧項目", "終値(0)" };
        x.rank = { c.index, "旧項目", "終値(0)", "旧題" };
        x.original = { c.index, "旧項目", "終値(0)", "旧題" };
        x.complex = { c.index, "旧項目", "終値(0)", "旧題" };
        Opened opened(x);
        opened.form.editor.CheckRichTextBox.text.clear();
        // The shown item is rewritten so the test shows that an empty formula takes the slot's
        // default name, not the box's text.
        opened.form.showselect_txt = "書き換えた項目";
        ASSERT_TRUE(analysis::itemreturn(opened.form, x));
        const int m = static_cast<int>(c.mode);
        // The data and spread columns share the data part, and the three complex modes share the
        // complex part.
        switch (c.mode) {
        case EditMode::data_column:
        case EditMode::spread_column:
            EXPECT_EQ(x.data.edit_data_koumoku, c.koumoku) << m;
            EXPECT_EQ(x.data.edit_data_analysis, "") << m;
            break;
        case EditMode::ranking:
            EXPECT_EQ(x.rank.edit_rank_koumoku, c.koumoku) << m;
            EXPECT_EQ(x.rank.edit_rank_analysis, "") << m;
            EXPECT_EQ(x.rank.edit_rank_title, c.title) << m;
            break;
        case EditMode::original:
            EXPECT_EQ(x.original.edit_original_koumoku, c.koumoku) << m;
            EXPECT_EQ(x.original.edit_original_analysis, "") << m;
            EXPECT_EQ(x.original.edit_original_title, c.title) << m;
            break;
        default:
            EXPECT_EQ(x.complex.edit_complex_koumoku, c.koumoku) << m;
            EXPECT_EQ(x.complex.edit_complex_analysis, "") << m;
            EXPECT_EQ(x.complex.edit_complex_title, c.title) << m;
            break;
        }
    }
}

// The simulation breaks its condition after each And, Or and Not, collapses runs of blanks to one
// ("終値(0) >  1" becomes "終値(0) > 1") and ends every term with one blank, the last included. On
// return the breaks are dropped and that trailing blank stays. An emptied box is returned as an
// empty condition with the new title rather than resetting a slot.
TEST(EditorModes, TheSimulationShowsOneTermPerLineAndReturnsEvenAnEmptyCondition)
{
    EditorExchange x = inmode(EditMode::simulation);
    x.sim = { "ゴールデンクロス", "終値(0) >  1 And 終値(-1) < 2 Or  出来高(0) > 3 Not 日付(0) > 4" };
    Opened opened(x);
    EXPECT_EQ(opened.form.fields.titletext, "ゴールデンクロス");
    EXPECT_EQ(opened.form.editor.CheckRichTextBox.text,
        "終値(0) > 1 And \r\n終値(-1) < 2 Or \r\n出来高(0) > 3 Not \r\n日付(0) > 4 ");
    ASSERT_TRUE(analysis::itemreturn(opened.form, x));
    EXPECT_EQ(x.sim.edit_sim_analysis, "終値(0) > 1 And 終値(-1) < 2 Or 出来高(0) > 3 Not 日付(0) > 4 ");

    opened.form.editor.CheckRichTextBox.text.clear();
    opened.form.fields.titletext = "新しい条件";
    ASSERT_TRUE(analysis::itemreturn(opened.form, x));
    EXPECT_EQ(x.sim.edit_sim_analysis, "");
    EXPECT_EQ(x.sim.edit_sim_title, "新しい条件");
}

// Opening mode 0 on a written file puts its title in the title box, records the path in the
// exchange, leaves the condition box empty with no item chosen and gives box 1 its first-parameter
// caption, all without a message.
TEST(EditorModes, AnAcceptedFileFillsTheConditionBoxAndRestsTheBuilder)
{
    testing_support::TempDir dir;
    const std::filesystem::path path = dir / "a.txt";
    // Line 3 is left out: the file holds no date, so no index is needed.
    platform::write_text_lines(path, { "タイトル：題", "分析結果格納場所：" + dir.path().string() + "\\" });
    EditorExchange x = inmode(EditMode::analysis_file);
    x.file.edit_analysis_file = path.string();
    Opened opened(x);
    EXPECT_TRUE(opened.prompter.shown().empty()) << testing::PrintToString(opened.prompter.texts());
    EXPECT_EQ(opened.form.fields.titletext, "題");
    EXPECT_EQ(x.file.analysis_path, path.string());
    EXPECT_EQ(opened.form.editor.CheckRichTextBox.text, "");
    EXPECT_EQ(opened.form.editor.bunsekicombo.index, analysis::kNoSelection);
    EXPECT_EQ(opened.form.editor.box(1).caption, "第１パラメタ");
    // Mode 0 returns nothing through itemreturn; its result goes out as file lines instead.
    EXPECT_FALSE(analysis::itemreturn(opened.form, x)) << "the window saves the file of mode 0";
    opened.form.editor.CheckRichTextBox.text = "終値(0) > 1 And \r\n出来高(0) > 2 ";
    // Entry 4 of the built lines is the analysis-item line, where the condition box's line breaks
    // are removed: "And \r\n出来高" becomes "And 出来高".
    EXPECT_EQ(analysis::analysisfilelines(opened.form.filefields())[4], "分析項目：終値(0) > 1 And 出来高(0) > 2 ");
}

TEST(EditorModes, TheSecondStockBoxKeepsOnlyATickerCodeInUpperCase)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = { { "aapl", "AAPL" }, { " brk.b ", " BRK.B " }, { "^dji", "^DJI" }, { "A1", "" }, { "", "" },
        { "   ", "" }, { "トヨタ", "" } };
    for (const Case& c : cases)
        EXPECT_EQ(analysis::secondcodeonleave(c.typed), c.kept) << c.typed;
}

} // namespace editor_modes_test
