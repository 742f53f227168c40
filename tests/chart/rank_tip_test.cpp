// The ranking pop-up on a ranking file written with the store's encoders: the lines of items 1, 2 and 5, the
// period words and markets, a stock the ranking lacks, values beyond the fixed-point range, and the reading of
// the newest copy when the loaded ranking is stale.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "chart/rank_tip.h"
#include "chart/test_app.h"
#include "platform/date.h"
#include "store/rank_file.h"

namespace rank_tip_test {

namespace {

const double kOlderDate = platform::makedate(2024, 1, 5);
const double kNewerDate = platform::makedate(2024, 1, 12);

struct RankedStock {
    std::string code;
    int market;
    std::array<double, 8> values {};
    int rank_all = 0;
    int rank_market = 0;
};

// Three ranked stocks (NY, NA, other) and one listed after the ranking, at data records 2 … 5.
class RankTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::Database& db = t.app.db;
        db.stock_table.assign(2, store::StockRec {});
        int record = 1;
        for (const auto& [code, market] : std::initializer_list<std::pair<std::string, int>> {
                 { "AAA", 1 }, { "BBB", 2 }, { "CCC", 3 }, { "NEW", 1 } }) {
            store::StockRec r;
            r.code = code + std::string(8 - code.size(), ' ');
            r.name = std::string(16, ' ');
            r.data_record = ++record;
            r.market = market;
            r.kind = 1;
            db.stock_table.push_back(r);
        }
        db.stock_count = static_cast<int>(db.stock_table.size()) - 1;
        t.app.folders.Vemoinidir = t.dir.path();
        config::Settings& s = t.app.settings;
        s.menucolor.mnunyse_color = platform::rgb(1, 0, 0);
        s.menucolor.mnunasdaq_color = platform::rgb(2, 0, 0);
        s.menucolor.mnunasdaq_nm_color = platform::rgb(3, 0, 0);
        s.chartcommoncolor.chartbase_color = platform::rgb(0, 0, 7);
    }

    // A ranking of AAA, BBB and CCC with items 1, 2 and 5 defined.
    void write(const std::string& name, double date, int period, double scale = 1)
    {
        store::RankHeader h;
        h.stock_count = 3;
        h.date = date;
        h.period = static_cast<std::uint8_t>(period);
        h.item_titles = { "", "出来高", "前日比率ＸＹ", "未定義", "", "株", "", "" };
        for (std::size_t k : { 1u, 2u, 5u })
            h.item_flags[k] = -1;
        std::string bytes = store::encoderankheader(h).bytes();
        const RankedStock stocks[] = {
            { "AAA", 1, { 0, 312.5 * scale, 12.3456, 9, 0, -2.5, 0, 0 }, 12, 5 },
            { "BBB", 2, { 0, 3, 1e20, 9, 0, 0.5, 0, 0 }, 12345, 1 },
            { "CCC", 3, { 0, -0.25, 7, 9, 0, 1000000, 0, 0 }, 3, 2 },
        };
        int record = 1;
        for (const RankedStock& st : stocks) {
            store::RankRec r;
            r.code = st.code;
            r.position = static_cast<std::int16_t>(record);
            r.values = st.values;
            r.values[0] = ++record;
            for (std::size_t k = 1; k <= 7; ++k) {
                r.ranks[0][k] = static_cast<std::int16_t>(st.rank_all + static_cast<int>(k) - 1);
                r.ranks[static_cast<std::size_t>(st.market)][k]
                    = static_cast<std::int16_t>(st.rank_market + static_cast<int>(k) - 1);
            }
            bytes += store::encoderankrec(r).bytes();
        }
        testing_support::write_bytes(t.dir / name, bytes);
    }

    void load(const std::string& name)
    {
        store::loadrankfile(t.app.db, t.dir.path(), name, t.prompter, 0, 0);
        ASSERT_TRUE(t.prompter.shown().empty()) << testing::PrintToString(t.prompter.texts());
    }

    void chartstock(const std::string& code, int market)
    {
        t.app.db.cur_slot.code = code;
        t.app.db.cur_slot.market = market;
    }

    testing_support::TestApp t;
};

std::array<std::uint8_t, 8> itemsonetwofive() { return { 0, 1, 1, 0, 0, 1, 0, 0 }; }

} // namespace

// Titles cut to five characters and padded so that every line's bracket starts in byte column 12 (W = 11: the
// cut "前日比率Ｘ" is 10 bytes), ranks right-aligned in four columns, values rounded to three decimals.
TEST_F(RankTipTest, ItemsOneTwoAndFiveAsAlignedLines)
{
    write("vemom000.rnk", kNewerDate, 0);
    load("vemom000.rnk");
    t.app.db.date_table = { 0, kNewerDate };
    chartstock("AAA", 1);
    bool reread = true;
    const chart::Tooltip tip = chart::showranktip(t.app.chartcontext(), false, &reread);
    EXPECT_FALSE(reread) << "the loaded ranking is the newest copy";
    EXPECT_EQ(tip.tooltip_line_shown, itemsonetwofive());
    EXPECT_EQ(tip.lines[1].text, " 出来高     （全市場順位：  12位，ＮＹ市場順位：   5位）：312.5");
    EXPECT_EQ(tip.lines[2].text, " 前日比率Ｘ （全市場順位：  13位，ＮＹ市場順位：   6位）：12.346");
    EXPECT_EQ(tip.lines[5].text, " 株         （全市場順位：  16位，ＮＹ市場順位：   9位）：-2.5");
    for (std::size_t n : { 3u, 4u, 6u, 7u })
        EXPECT_EQ(tip.lines[n].text, "") << n;
    for (std::size_t n = 1; n <= 7; ++n) {
        EXPECT_EQ(tip.lines[n].back_color, platform::rgb(1, 0, 0)) << n;
        EXPECT_EQ(tip.lines[n].fore_color, platform::rgb(0, 0, 7)) << n;
        EXPECT_EQ(tip.lines[n].font, chart::TooltipFont::Gothic) << n;
    }
    const chart::TooltipStack stack = chart::tooltipstack(tip.tooltip_line_shown);
    EXPECT_EQ(stack.tops[5], 2 * chart::kTooltipLineHeight) << "line 5 closes up under line 2";
}

TEST_F(RankTipTest, PeriodWordsAndMarketsAsATable)
{
    struct Case {
        const char* name;
        int period;
        std::string code;
        int market;
        std::string line1;
        platform::Color back;
    };
    const Case cases[] = {
        { "weekly NA, a five-digit rank and a value beyond the range", 1, "BBB", 2,
            " 出来高     （全市場週間順位：12345位，ＮＡ市場週間順位：   1位）：3", platform::rgb(2, 0, 0) },
        { "monthly other market", 2, "CCC", 3, " 出来高     （全市場月間順位：   3位，他市場月間順位：   2位）：-0.25",
            platform::rgb(3, 0, 0) },
        { "any other period byte is monthly", 7, "CCC", 3,
            " 出来高     （全市場月間順位：   3位，他市場月間順位：   2位）：-0.25", platform::rgb(3, 0, 0) },
    };
    for (const Case& c : cases) {
        write("vemom000.rnk", kNewerDate, c.period);
        load("vemom000.rnk");
        t.app.db.date_table = { 0, kNewerDate };
        chartstock(c.code, c.market);
        const chart::Tooltip tip = chart::showranktip(t.app.chartcontext(), false);
        EXPECT_EQ(tip.lines[1].text, c.line1) << c.name;
        EXPECT_EQ(tip.lines[1].back_color, c.back) << c.name;
        EXPECT_EQ(tip.tooltip_line_shown, itemsonetwofive()) << c.name;
    }
}

// An item value beyond the four-decimal fixed-point range (or not a number) is refused: its line keeps the ranks
// and shows no value, and the other lines are shown as usual.
TEST_F(RankTipTest, AValueBeyondTheFixedPointRangeShowsNoValue)
{
    write("vemom000.rnk", kNewerDate, 0);
    load("vemom000.rnk");
    t.app.db.date_table = { 0, kNewerDate };
    chartstock("BBB", 2);
    const chart::Tooltip tip = chart::showranktip(t.app.chartcontext(), false);
    EXPECT_EQ(tip.lines[2].text, " 前日比率Ｘ （全市場順位：12346位，ＮＡ市場順位：   2位）：") << "1e20";
    EXPECT_EQ(tip.lines[5].text, " 株         （全市場順位：12349位，ＮＡ市場順位：   5位）：0.5");
    EXPECT_EQ(tip.tooltip_line_shown, itemsonetwofive());

    chart::RankTipItems items;
    items.market = 1;
    items.defined[1] = items.defined[2] = items.defined[3] = items.defined[4] = true;
    items.titles = { "", "A", "B", "C", "D", "", "", "" };
    items.values = { 0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), -1e16,
        922337203685.4775 };
    const chart::Tooltip direct = chart::ranklines(items, t.app.settings);
    for (std::size_t k = 1; k <= 3; ++k)
        EXPECT_TRUE(direct.lines[k].text.ends_with("位）：")) << direct.lines[k].text;
    EXPECT_TRUE(direct.lines[4].text.ends_with("位）：922337203685.478")) << direct.lines[4].text;
}

// The second stock's pop-up reads the second slot.
TEST_F(RankTipTest, TheSecondStocksLinesComeFromTheSecondSlot)
{
    write("vemom000.rnk", kNewerDate, 0);
    load("vemom000.rnk");
    t.app.db.date_table = { 0, kNewerDate };
    chartstock("AAA", 1);
    t.app.db.second_slot.code = "CCC";
    t.app.db.second_slot.market = 3;
    const chart::Tooltip tip = chart::showranktip(t.app.chartcontext(), true);
    EXPECT_EQ(tip.lines[1].text, " 出来高     （全市場順位：   3位，他市場順位：   2位）：-0.25");
}

TEST_F(RankTipTest, AStockTheRankingLacksShowsNothing)
{
    write("vemom000.rnk", kNewerDate, 0);
    load("vemom000.rnk");
    t.app.db.date_table = { 0, kNewerDate };
    chartstock("NEW", 1);
    const chart::Tooltip tip = chart::showranktip(t.app.chartcontext(), false);
    EXPECT_FALSE(tip.anyshown());
    for (std::size_t n = 1; n <= 7; ++n)
        EXPECT_EQ(tip.lines[n].text, "") << n;
    EXPECT_TRUE(t.prompter.shown().empty());
}

// With no dated history copy at start-up (date_table element 1 is 0), the loaded ranking never matches it: the
// newest copy is read at the first press and not again while nothing else loads another ranking.
TEST_F(RankTipTest, AStaleRankingIsReadOnceNotAtEveryPress)
{
    write("vemo.rnk", kOlderDate, 0);
    write("vemom000.rnk", kNewerDate, 0, 2);
    load("vemo.rnk");
    t.app.db.date_table = { 0, 0 };
    chartstock("AAA", 1);
    int reads = 0;
    auto press = [&] {
        bool reread = false;
        chart::Tooltip tip = chart::showranktip(t.app.chartcontext(), false, &reread);
        reads += reread ? 1 : 0;
        return tip;
    };
    EXPECT_EQ(press().lines[1].text, " 出来高     （全市場順位：  12位，ＮＹ市場順位：   5位）：625")
        << "the newest copy's value";
    EXPECT_EQ(reads, 1);
    EXPECT_DOUBLE_EQ(t.app.db.rank_header.date, kNewerDate);
    // Were the copy read again, its loss would empty the pop-up.
    std::filesystem::remove(t.dir / "vemom000.rnk");
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(press().anyshown()) << "press " << k;
    EXPECT_EQ(reads, 1);

    // Another ranking loaded elsewhere (the ranking window) makes the loaded one stale again.
    write("vemom000.rnk", kNewerDate, 0, 2);
    load("vemo.rnk");
    press();
    EXPECT_EQ(reads, 2);
    EXPECT_DOUBLE_EQ(t.app.db.rank_header.date, kNewerDate);
    EXPECT_TRUE(t.prompter.shown().empty());
}

TEST(RankTitle, FirstFiveCharactersWithTheFieldsBlanks)
{
    struct Case {
        const char* title;
        const char* cut;
    };
    const Case cases[] = {
        { "株", "株    " },
        { "出来高", "出来高  " },
        { "ABCDEFGHIJ", "ABCDE" },
        { "前日比率ＸＹ", "前日比率Ｘ" },
        { "", "     " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart::ranktitle(c.title), c.cut) << c.title;
}

} // namespace rank_tip_test
