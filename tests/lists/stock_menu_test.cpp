// The stock list builders on a builder-made market: which stocks each list takes, in which order, with which
// caption, colours, name texts and grid size; and the stock list window's grid geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/stock_menu.h"
#include "platform/text.h"
#include "sample_market.h"
#include "store/text_helpers.h"
#include "support/temp_dir.h"

namespace stock_menu_test {

using namespace lists;
using lists_testing::loadmarket;
using lists_testing::samplemarket;

namespace {

// Lets one case table drive all three builders; build() only dispatches, passing the list index
// unchanged.
enum class Builder { Code, Name, Industry };

// As the captions below show, a code or name list index is market times 100 plus a letter offset
// (100 NY Ａ, 225 NA Ｚ, 326 other その他, 900 all markets Ａ); an industry index puts the market in the
// thousands (1010 NY industry 10, 9010 all markets).
void build(Builder which, store::Database& db, const config::Settings& settings, ListsState& state, int index)
{
    switch (which) {
    case Builder::Code:
        showcodemenu(db, settings, state, index);
        break;
    case Builder::Name:
        showsyameimenu(db, settings, state, index);
        break;
    case Builder::Industry:
        showgyousyumenu(db, settings, state, index);
        break;
    }
}

// The codes of the grid's cell pairs in row order, left to right, up to the first empty pair; fails when a
// pair after it still holds text or a name stands beside an empty code.
std::vector<std::string> listedcodes(const StockMenu& menu, const std::string& what)
{
    // ended marks the first empty code cell; a code after it fails the test, which expects the
    // pairs filled without gaps.
    std::vector<std::string> codes;
    bool ended = false;
    // Row 0 is the header; each later row holds three code and name pairs in columns 0 to 5.
    for (int r = 1; r < menu.grid.rows(); ++r)
        for (int c = 0; c < 6; c += 2) {
            const std::string& code = menu.grid.at(r, c).text;
            const std::string& name = menu.grid.at(r, c + 1).text;
            if (code.empty()) {
                EXPECT_TRUE(name.empty()) << what << ": a name without a code at row " << r << " column " << c;
                ended = true;
            } else {
                EXPECT_FALSE(ended) << what << ": " << code << " after an empty pair at row " << r;
                codes.push_back(code);
            }
        }
    // Columns from 6 up to kMenuColumns stay empty on every row, header included.
    for (int r = 0; r < menu.grid.rows(); ++r)
        for (int c = 6; c < kMenuColumns; ++c)
            EXPECT_TRUE(menu.grid.at(r, c).text.empty()) << what << ": column " << c << " is not empty";
    return codes;
}

class StockMenuTest : public ::testing::Test {
protected:
    // Starts from a fresh Database and sets deleteshow both in the settings the builders read and
    // in the options the loader reads, so store and lists agree on whether deleted stocks such as
    // ACN count.
    void load(int deleteshow)
    {
        db = store::Database {};
        settings.chartaction.deleteshow_check = deleteshow;
        loadmarket(db, dir.path(), deleteshow);
    }

    void SetUp() override
    {
        // Written once per test; cases needing another deleteshow only reload.
        samplemarket().write(dir.path());
        load(1);
    }

    testing_support::TempDir dir;
    store::Database db;
    config::Settings settings;
    ListsState state;
};

// Name lists follow the reading, not the code: AMAZON, AMERICAN EXPRESS, APPLE put AMZN before AXP
// before AAPL; a lower-case reading files under its upper-case letter, katakana and full-width
// readings under その他. stocklist_kind takes the values steporder maps: 0 and 1 code, 2 and 3 name,
// 4 and 5 industry, the lower for all markets; menu_list_kind is 10, 20, 30 and menu_kind 1, 2, 3
// for code, industry, name.
TEST_F(StockMenuTest, EachListTakesItsStocksInItsOrderWithItsCaption)
{
    struct Case {
        const char* name;
        Builder builder;
        int index;
        int deleteshow;
        std::vector<std::string> codes;
        const char* caption;
        int stocklist_kind;
        int menu_list_kind;
        int menu_kind;
    } cases[] = {
        { "NY A by code, deleted shown", Builder::Code, 100, 1, { "AA", "ABT", "ACN", "AXP" },
            "証券コードメニュー（ＮＹ市場：Ａ）", 1, 10, 1 },
        { "NY A by code, deleted hidden", Builder::Code, 100, 0, { "AA", "ABT", "AXP" },
            "証券コードメニュー（ＮＹ市場：Ａ）", 1, 10, 1 },
        { "all A by code, listing code 4 left out", Builder::Code, 900, 1,
            { "AA", "AAPL", "ABT", "ACN", "AMZN", "AXP" }, "証券コードメニュー（全市場：Ａ）", 0, 10, 1 },
        { "other その他 by code: an index symbol", Builder::Code, 326, 1, { "^DJI" },
            "証券コードメニュー（他市場：その他）", 1, 10, 1 },
        { "NA Z by code: no stock", Builder::Code, 225, 1, {}, "証券コードメニュー（ＮＡ市場：Ｚ）", 1, 10, 1 },
        { "all A by name reading", Builder::Name, 900, 1, { "ABT", "ACN", "AA", "AMZN", "AXP", "AAPL" },
            "社名メニュー（全市場：Ａ）", 2, 30, 3 },
        { "NY C by a lower-case reading", Builder::Name, 102, 1, { "KO" }, "社名メニュー（ＮＹ市場：Ｃ）", 3, 30, 3 },
        { "all その他: katakana and a full-width letter", Builder::Name, 926, 1, { "BRK.B", "^DJI" },
            "社名メニュー（全市場：その他）", 2, 30, 3 },
        { "NY 原材料", Builder::Industry, 1010, 1, { "AA" }, "業種メニュー（ＮＹ市場：原材料）", 5, 20, 2 },
        { "all 原材料 takes listing code 4", Builder::Industry, 9010, 1, { "AA", "ZZZ" },
            "業種メニュー（全市場：原材料）", 4, 20, 2 },
        { "NY 金融 in code order", Builder::Industry, 1040, 1, { "AXP", "BRK.B" }, "業種メニュー（ＮＹ市場：金融）", 5,
            20, 2 },
        { "NY サービス, deleted hidden", Builder::Industry, 1070, 0, {}, "業種メニュー（ＮＹ市場：サービス）", 5, 20,
            2 },
        { "NY 未登録: stored without an industry", Builder::Industry, 1500, 1, { "NOIND" },
            "業種メニュー（ＮＹ市場：未登録）", 5, 20, 2 },
        { "other 指数", Builder::Industry, 3100, 1, { "^DJI" }, "業種メニュー（他市場：指数）", 5, 20, 2 },
        { "NA テクノロジー", Builder::Industry, 2080, 1, { "AAPL" }, "業種メニュー（ＮＡ市場：テクノロジー）", 5, 20,
            2 },
    };
    for (const auto& c : cases) {
        // Reloading and resetting state per case keeps an earlier deleteshow, menu or callback
        // from leaking in.
        load(c.deleteshow);
        state = ListsState {};
        int calls = 0;
        // Each build must report the change exactly once.
        state.stock_menu_changed = [&] { ++calls; };
        // A copy of the index, to show that building, name order included, leaves the entries in
        // place.
        const auto readings_before = db.index_table;
        build(c.builder, db, settings, state, c.index);

        EXPECT_EQ(listedcodes(state.stock_menu, c.name), c.codes) << c.name;
        EXPECT_EQ(state.stock_menu.caption, c.caption) << c.name;
        EXPECT_EQ(state.stocklist_kind, c.stocklist_kind) << c.name;
        EXPECT_EQ(state.menu_list_kind, c.menu_list_kind) << c.name;
        EXPECT_EQ(db.menu_list_index, c.index) << c.name;
        EXPECT_EQ(state.stock_menu.menu_kind, c.menu_kind) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        // The grid: the header, the rows of the counted stocks, and 30 spare rows; the scroll bar reaches the
        // row after the last stock row.
        const int stock_rows = (static_cast<int>(c.codes.size()) + 2) / 3;
        // Three stocks per row, rounded up: 4 codes give (4 + 2) / 3 = 2 rows, so 33 grid rows and
        // a scroll maximum of 3; an empty list gives 31 rows and a maximum of 1.
        EXPECT_EQ(state.stock_menu.grid.rows(), stock_rows + 31) << c.name;
        EXPECT_EQ(state.stock_menu.scroll_max, stock_rows + 1) << c.name;
        EXPECT_EQ(state.stock_menu.scroll_value, 1) << c.name;
        ASSERT_EQ(db.index_table.size(), readings_before.size()) << c.name;
        for (std::size_t i = 1; i < readings_before.size(); ++i)
            EXPECT_EQ(db.index_table[i].code, readings_before[i].code) << c.name << ": the index was reordered";
    }
}

// Distinct small values let each expected colour name its setting: the code cell takes a colour by
// listing code (NY 0x01, NA 0x02, others including code 4 0x03), the name cell by kind (1 to 4
// give 0x11 to 0x14, kind 0 the text colour 0x20), and every stock cell the base background 0x30.
TEST_F(StockMenuTest, NameTextsAndColoursFollowTheSettings)
{
    auto& colors = settings.menucolor;
    colors.mnunyse_color = 0x000001;
    colors.mnunasdaq_color = 0x000002;
    colors.mnunasdaq_nm_color = 0x000003;
    colors.mnunyse_other_color = 0x000011;
    colors.mnunew_york_color = 0x000012;
    colors.mnu_nasdaq_sc_color = 0x000013;
    colors.mnunew_york_other_color = 0x000014;
    colors.mnuchar_color = 0x000020;
    colors.mnubase_color = 0x000030;
    struct Case {
        const char* name;
        Builder builder;
        int index;
        int displaytype;
        const char* code;
        std::string text;
        platform::Color code_color;
        platform::Color name_color;
    } cases[] = {
        { "registered name up to its first blank", Builder::Code, 100, 0, "ABT", "ABBOTT", 0x01, 0x11 },
        { "a name without a blank shows 8 characters", Builder::Industry, 1060, 0, "LONGNAME", "ABCDEFGH", 0x01, 0x11 },
        { "display type 1: 16 characters of the reading", Builder::Name, 100, 1, "ABT", "ABBOTT          ", 0x01,
            0x11 },
        { "NA kind 2", Builder::Code, 200, 0, "AAPL", "APPLE", 0x02, 0x12 },
        { "kind 3", Builder::Industry, 1040, 0, "BRK.B", "BERKSHIRE", 0x01, 0x13 },
        { "listing code 3, kind 4", Builder::Code, 326, 0, "^DJI", "NYダウ", 0x03, 0x14 },
        { "kind 0 takes the text colour", Builder::Code, 110, 0, "KO", "COCA", 0x01, 0x20 },
        { "listing code 4 in an all-markets industry list", Builder::Industry, 9010, 0, "ZZZ", "ZED", 0x03, 0x11 },
    };
    // Display type 0 shows the registered name up to its first blank, or 8 characters without one
    // (ABCDEFGHIJKLMNOP gives ABCDEFGH); type 1 shows 16 blank-padded characters of the reading.
    // All three are set so whichever builder runs uses the case's type.
    for (const auto& c : cases) {
        settings.menudisplay.menu_code_displaytype = c.displaytype;
        settings.menudisplay.menu_name_displaytype = c.displaytype;
        settings.menudisplay.menu_category_displaytype = c.displaytype;
        build(c.builder, db, settings, state, c.index);
        const platform::GridData& g = state.stock_menu.grid;
        bool found = false;
        // The loop stops at the first code cell holding the case's code; none found fails the
        // case.
        for (int r = 1; r < g.rows() && !found; ++r)
            for (int col = 0; col < 6 && !found; col += 2)
                if (g.at(r, col).text == c.code) {
                    found = true;
                    EXPECT_EQ(g.at(r, col + 1).text, c.text) << c.name;
                    EXPECT_EQ(g.at(r, col).fore_color, c.code_color) << c.name;
                    EXPECT_EQ(g.at(r, col + 1).fore_color, c.name_color) << c.name;
                    EXPECT_EQ(g.at(r, col).back_color, 0x30) << c.name;
                }
        EXPECT_TRUE(found) << c.name;
    }
    // Checked on the last list built; column 5 is the name header of the third pair.
    EXPECT_EQ(state.stock_menu.grid.at(0, 0).text, "ｺｰﾄﾞ");
    EXPECT_EQ(state.stock_menu.grid.at(0, 5).text, "銘　柄　名");
}

// An index inside the count table but naming no list leaves caption, index and empty grid as they
// were; one outside falls back to the kind's first list (100, or 1010 for industries). Industry
// lists also fall back for 11, listing code 4 (4010), 9000 and the unknown industry 110 (1110).
TEST_F(StockMenuTest, IndexesThatNameNoListKeepOrFallBack)
{
    struct Case {
        const char* name;
        Builder builder;
        int index;
        const char* caption; // as built
        int menu_list_index; // afterwards
        std::vector<std::string> codes;
    } cases[] = {
        // Within the count table but no list (the Index a reloaded master leaves): the caption stays.
        { "code list 11", Builder::Code, 11, "previous", 11, {} },
        { "name list 11", Builder::Name, 11, "previous", 11, {} },
        // Outside the count tables: the first list of the kind.
        { "code list 5000", Builder::Code, 5000, "証券コードメニュー（ＮＹ市場：Ａ）", 100,
            { "AA", "ABT", "ACN", "AXP" } },
        { "name list -3", Builder::Name, -3, "社名メニュー（ＮＹ市場：Ａ）", 100, { "ABT", "ACN", "AA", "AXP" } },
        { "industry list 11 after a reload", Builder::Industry, 11, "業種メニュー（ＮＹ市場：原材料）", 1010,
            { "AA" } },
        { "industry list 9000", Builder::Industry, 9000, "業種メニュー（ＮＹ市場：原材料）", 1010, { "AA" } },
        { "industry list 4010", Builder::Industry, 4010, "業種メニュー（ＮＹ市場：原材料）", 1010, { "AA" } },
        { "industry code 110", Builder::Industry, 1110, "業種メニュー（ＮＹ市場：原材料）", 1010, { "AA" } },
    };
    for (const auto& c : cases) {
        // A marker caption, so a case sees whether the builder replaced it.
        state.stock_menu.caption = "previous";
        build(c.builder, db, settings, state, c.index);
        EXPECT_EQ(state.stock_menu.caption, c.caption) << c.name;
        EXPECT_EQ(db.menu_list_index, c.menu_list_index) << c.name;
        EXPECT_EQ(listedcodes(state.stock_menu, c.name), c.codes) << c.name;
    }
}

// Each spoil empties the market another way and zeroing initial_counts leaves nothing counted;
// every builder must still set a caption, list nothing and keep at least the header and 30 spare
// rows.
TEST_F(StockMenuTest, EmptyMarketsGiveAnEmptyListWithItsCaption)
{
    struct Case {
        const char* name;
        void (*spoil)(store::Database&);
    } cases[] = {
        { "master without stocks", [](store::Database& d) { d.stock_count = 1; } },
        { "index without entries", [](store::Database& d) { d.index_count = 0; } },
        { "index entries naming no stock record",
            [](store::Database& d) {
                // 999 lies past the sample's stock records, so no entry names a stock.
                for (auto& e : d.index_table)
                    e.stock_index = 999;
            } },
    };
    for (const auto& c : cases) {
        load(1);
        c.spoil(db);
        std::fill(db.initial_counts.begin(), db.initial_counts.end(), 0);
        for (Builder b : { Builder::Code, Builder::Name, Builder::Industry }) {
            // The all-markets lists for industry 10 and letter Ａ.
            build(b, db, settings, state, b == Builder::Industry ? 9010 : 900);
            EXPECT_FALSE(state.stock_menu.caption.empty()) << c.name;
            EXPECT_TRUE(listedcodes(state.stock_menu, c.name).empty()) << c.name;
            EXPECT_GE(state.stock_menu.grid.rows(), 31) << c.name;
        }
    }
}

// Two index entries for one stock (the count holds one) must not write past the grid's last row.
TEST_F(StockMenuTest, MoreEntriesThanCountedGrowTheGrid)
{
    // Slot 3 is AA, after ABBOTT and ACCENTURE in reading order. 200 copies raise index_count but
    // not initial_counts, so NY Ａ lists 201 AA entries plus ABT, ACN and AXP: 204 codes, (204 + 2)
    // / 3 = 68 stock rows, 99 grid rows, scroll maximum 69.
    const store::IndexRec aa = db.index_table.at(3);
    ASSERT_EQ(store::removeblanks(aa.code), "AA");
    for (int i = 0; i < 200; ++i)
        db.index_table.insert(db.index_table.begin() + 3, aa);
    db.index_count += 200;
    showcodemenu(db, settings, state, 100);
    std::vector<std::string> codes = listedcodes(state.stock_menu, "duplicates");
    EXPECT_EQ(codes.size(), 204u);
    EXPECT_EQ(state.stock_menu.grid.rows(), (204 + 2) / 3 + 31);
    EXPECT_EQ(state.stock_menu.scroll_max, (204 + 2) / 3 + 1);
}

// fillstocklist maps menu indexes 10, 20 and 30 to the code, industry and name lists; with
// reopen_last it shows the last list built when it is of the same kind, else the kind's first
// list, and without it always the first. Other indexes return false.
TEST_F(StockMenuTest, MenuItemsReopenTheLastListOfTheSameKind)
{
    struct Step {
        int menu_index;
        bool reopen_last;
        const char* caption;
        int stocklist_kind;
    } steps[] = {
        { 10, true, "証券コードメニュー（ＮＹ市場：Ａ）", 1 }, // no list yet: the first of the kind
        { 20, true, "業種メニュー（ＮＹ市場：原材料）", 5 }, // another kind: its first list
        { 0, true, nullptr, 0 }, // the user picks 全市場：金融 (below)
        { 20, true, "業種メニュー（全市場：金融）", 4 }, // the same kind again: the list shown last
        { 20, false, "業種メニュー（ＮＹ市場：原材料）", 5 }, // the main window always starts at the first
        { 30, true, "社名メニュー（ＮＹ市場：Ａ）", 3 },
    };
    for (const auto& s : steps) {
        if (s.menu_index == 0) {
            // Builds the all-markets 金融 list directly so the next step can reopen it.
            showgyousyumenu(db, settings, state, 9040);
            continue;
        }
        EXPECT_TRUE(fillstocklist(db, settings, state, s.menu_index, s.reopen_last));
        EXPECT_EQ(state.stock_menu.caption, s.caption) << s.menu_index;
        EXPECT_EQ(state.stocklist_kind, s.stocklist_kind) << s.caption;
    }
    // A reloaded master leaves Index 11: reopening the industry list falls back to its first list.
    db.menu_list_index = 11;
    state.menu_list_kind = 20;
    EXPECT_TRUE(fillstocklist(db, settings, state, 20, true));
    EXPECT_EQ(state.stock_menu.caption, "業種メニュー（ＮＹ市場：原材料）");
    for (int other : { 40, 50, 60, 70, 0 })
        EXPECT_FALSE(fillstocklist(db, settings, state, other, true)) << other;
}

TEST(StockMenuLayout, GridAndScrollBarShareTheMainWindow)
{
    struct Case {
        const char* name;
        double width, height;
        bool minimized;
        double grid_width, row_height, code_width, name_width;
        int font_size;
        bool set_rows, set_columns, place_scroll;
    } cases[] = {
        // m = 9000 / 20 = 450; W = 12000 − 225 = 11775; widths 1121 and 2803; grid 1121 × 21 / 2.
        { "ordinary", 12000, 9000, false, 11770.5, 300, 1121, 2803, 14, true, true, true },
        // A narrow window: the code column is too narrow for the row height, the font follows the width.
        { "narrow", 2000, 9000, false, 1774.5, 300, 169, 422, 3, true, true, true },
        // 450 twips (30 pixels) high or less: row heights are kept; m = 22.5 rounds to the even 22.
        { "low", 12000, 450, false, 11980.5, 240, 1141, 2854, 11, false, true, true },
        { "minimised", 12000, 9000, true, 11770.5, 300, 1121, 2803, 14, true, true, false },
        // 150 twips (10 pixels) wide or less: column widths are kept.
        { "thin", 160, 9000, false, 160, 300, 500, 0, 11, true, false, true },
    };
    for (const auto& c : cases) {
        MenuGridLayout l = mnugridlayout(c.width, c.height, c.minimized, 500, 240);
        EXPECT_DOUBLE_EQ(l.grid_width, c.grid_width) << c.name;
        EXPECT_DOUBLE_EQ(l.grid_height, c.height) << c.name;
        EXPECT_EQ(l.set_rows, c.set_rows) << c.name;
        EXPECT_DOUBLE_EQ(l.row_height, c.row_height) << c.name;
        EXPECT_EQ(l.set_columns, c.set_columns) << c.name;
        EXPECT_DOUBLE_EQ(l.code_width, c.code_width) << c.name;
        // A thin window keeps the column widths, so its name width is not checked.
        if (c.set_columns) {
            EXPECT_DOUBLE_EQ(l.name_width, c.name_width) << c.name;
        }
        EXPECT_EQ(l.font_size, c.font_size) << c.name;
        EXPECT_EQ(l.place_scroll, c.place_scroll) << c.name;
        EXPECT_DOUBLE_EQ(l.scroll_left, l.grid_width) << c.name;
        EXPECT_DOUBLE_EQ(l.scroll_width, c.width - l.grid_width) << c.name;
    }
}

} // namespace

} // namespace stock_menu_test
