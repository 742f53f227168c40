// The simulation window's logic: its controls filled from and read back into the settings, the check of 売買検証,
// and the checks of its date and code fields.
#include <gtest/gtest.h>

#include "analysis/simulation_fields.h"
#include "platform/date.h"
#include "store/database.h"
#include "support/scripted_prompter.h"

namespace simulation_fields_test {

using namespace analysis;

namespace {

// Builds the saved settings that every case starts from. When the date and code checks refuse a
// field, they hand back these dates and this code, so the expected values in the case tables come
// from here.
config::Settings::VemoSimulation defaults()
{
    config::Settings::VemoSimulation s;
    s.sim_buy_title = "ゴールデンクロス";
    s.sim_sale_title = "デッドクロス";
    s.sim_buy_analysis = "移動平均(66,-1) >= 移動平均(22,-1)";
    s.sim_sale_analysis = "移動平均(66,-1) <= 移動平均(22,-1)";
    s.sim_start_date = platform::makedate(1900, 1, 1);
    s.sim_end_date = platform::makedate(2100, 1, 1);
    // The second code is stored padded to 8 characters. The controls show it trimmed as "^DJI",
    // and reading the controls back pads it again.
    s.sim_meigaracode2 = "^DJI    ";
    s.sim_analysis_option = 1;
    s.sim_meigaracode = "^DJI";
    return s;
}

// Builds a master whose stock table has two empty records followed by the given codes. With four
// codes the table has 6 entries and stock_count is 5.
store::Database master(const std::vector<std::string>& codes)
{
    store::Database db;
    db.stock_table.resize(2);
    for (const auto& code : codes) {
        store::StockRec r;
        // Pads each code with spaces to 8 characters, so every code given here must be at most 8
        // characters long.
        r.code = code + std::string(8 - code.size(), ' ');
        db.stock_table.push_back(r);
    }
    db.stock_count = static_cast<int>(db.stock_table.size()) - 1;
    return db;
}

TEST(SimulationFields, TheSameDayOpenQuestionSaysItBuysAtTheOpenOfTheDayWhoseCloseTheConditionRead)
{
    std::vector<std::string> lines;
    std::string_view rest = kSameDayOpenQuestion;
    // Splits the question at each CRLF. The text after the last separator is added after the loop,
    // so two separators give three lines.
    for (std::size_t end = rest.find("\r\n"); end != std::string_view::npos; end = rest.find("\r\n")) {
        lines.emplace_back(rest.substr(0, end));
        // Skips the two characters of the CRLF separator.
        rest.remove_prefix(end + 2);
    }
    lines.emplace_back(rest);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "売買時、条件が終値を判定した日と同じ日の始値（その終値より前の値）で売買しますか？");
    EXPECT_EQ(lines[1], "はい\t：条件が終値を判定した日の始値で売買");
    EXPECT_EQ(lines[2], "いいえ\t：次の日の始値で売買");
}

TEST(SimulationFields, TheControlsShowTheSettingsAndGiveThemBack)
{
    auto s = defaults();
    s.sim_option = 1;
    s.sim_sale_analysis3 = "終値(0) > 1";
    // Captions join a fixed prefix to each title, and index 5 of sim_Text holds the third sell
    // analysis.
    const SimulationControls c = simulationcaptions(s);
    EXPECT_EQ(c.sim_Option, 1);
    EXPECT_EQ(c.sim_Option_caption[0], "買い条件：ゴールデンクロス");
    EXPECT_EQ(c.sim_Option_caption[1], "売り条件：デッドクロス");
    EXPECT_EQ(c.sim_Text[5], "終値(0) > 1");
    EXPECT_EQ(c.simdate_Text[0], "1900/01/01");
    EXPECT_EQ(c.meigaracode2_Text, "^DJI");

    config::Settings::VemoSimulation back;
    simulationconditions(c, back);
    EXPECT_EQ(back.sim_buy_title, "ゴールデンクロス");
    EXPECT_EQ(back.sim_sale_analysis3, "終値(0) > 1");
    EXPECT_EQ(back.sim_start_date, s.sim_start_date);
    EXPECT_EQ(back.sim_end_date, s.sim_end_date);
    EXPECT_EQ(back.sim_meigaracode2, "^DJI    ") << "stored in 8 characters";
    EXPECT_EQ(back.sim_option, 1);
    EXPECT_EQ(back.sim_analysis_option, 1);

    // Reads a changed copy back in to test the limits. A 10-character code keeps only its first 8
    // characters, and a combo index of -1 passes through unchanged.
    SimulationControls longer = c;
    longer.meigaracode2_Text = "ABCDEFGHIJ";
    longer.jyoujyoucombo = -1;
    simulationconditions(longer, back);
    EXPECT_EQ(back.sim_meigaracode2, "ABCDEFGH");
    EXPECT_EQ(back.sim_jyoujyou, -1);
}

TEST(SimulationFields, StartingNeedsBothFirstAnalysesAndNamesTheMissingOne)
{
    struct Case {
        const char* buy;
        const char* sell;
        bool ok;
        std::vector<std::string> shown;
    };
    // sim_Text[0] holds the first buy analysis and sim_Text[3] the first sell. The buy condition
    // is checked first, so when both are empty only the buy message appears.
    const Case cases[] = {
        { "終値(0) > 1", "終値(0) < 1", true, {} },
        { "", "", false, { "買い条件の分析式を指定する必要があります。" } },
        { "終値(0) > 1", "", false, { "売り条件の分析式を指定する必要があります。" } },
    };
    for (const auto& c : cases) {
        // Each case gets a fresh prompter and fresh controls, so messages from one case do not
        // carry into the next.
        testing_support::ScriptedPrompter prompter;
        SimulationControls controls = simulationcaptions(defaults());
        controls.sim_Text[0] = c.buy;
        controls.sim_Text[3] = c.sell;
        EXPECT_EQ(simulationcheck(controls, prompter), c.ok) << c.buy << "|" << c.sell;
        EXPECT_EQ(prompter.texts(), c.shown) << c.buy << "|" << c.sell;
    }
}

TEST(SimulationFields, ADateFieldKeepsADateBeforeTheEndAndElseGetsItsSavedDateBack)
{
    struct Case {
        int index;
        const char* start;
        const char* end;
        const char* kept;
        const char* shown; // "" for no message
    };
    // "kept" is what the field ends up holding. A bad or out-of-order date is replaced by that
    // field's saved date: 1900/01/01 for index 0 and 2100/01/01 for index 1. Equal dates are
    // refused because the start must come strictly before the end.
    const Case cases[] = {
        { 0, "2005/01/04", "2006/01/04", "2005/01/04", "" },
        { 0, "2005/02/30", "2006/01/04", "1900/01/01", "シミュレーション開始日を指定する必要があります。" },
        { 1, "2005/01/04", "abc", "2100/01/01", "シミュレーション終了日を指定する必要があります。" },
        { 1, "2005/01/04", "2005/01/04", "2100/01/01",
            "シミュレーション開始日 ＜ シミュレーション終了日にする必要があります。" },
        { 0, "2007/01/04", "2006/01/04", "1900/01/01",
            "シミュレーション開始日 ＜ シミュレーション終了日にする必要があります。" },
    };
    for (const auto& c : cases) {
        testing_support::ScriptedPrompter prompter;
        SimulationControls controls = simulationcaptions(defaults());
        controls.simdate_Text = { c.start, c.end };
        EXPECT_EQ(simdatecheck(c.index, controls, defaults(), prompter), c.kept) << c.start << "|" << c.end;
        // An empty "shown" string in a case means no message is expected.
        const std::vector<std::string> shown
            = *c.shown ? std::vector<std::string> { c.shown } : std::vector<std::string> {};
        EXPECT_EQ(prompter.texts(), shown) << c.start << "|" << c.end;
    }
}

TEST(SimulationFields, CodeFieldsLookUpWithoutMovingAnySlot)
{
    const store::Database db = master({ "AAPL", "IBM", "IBMX", "^DJI" });
    struct Case {
        bool second;
        const char* typed;
        const char* kept;
        const char* shown;
    };
    // The first field is upper-cased and also accepts a code beginning, such as "ib" becoming
    // "IB". When it is refused it gets back the trimmed saved code, while the second field gets
    // back the padded one.
    const Case cases[] = {
        { false, "ibm", "IBM", "" }, // a whole code
        { false, "ib", "IB", "" }, // a code beginning that some code starts with
        { false, "ZZZ", "^DJI", "銘柄コード：ZZZが見つかりません。" },
        { false, "ib1", "^DJI", "銘柄コードを指定する必要があります。" },
        { true, "aapl", "AAPL", "" },
        { true, "IB", "^DJI    ", "銘柄コード：IBが見つかりません。" }, // the second stock takes whole codes only
        { true, "", "^DJI    ", "銘柄コードを指定する必要があります。" },
    };
    for (const auto& c : cases) {
        testing_support::ScriptedPrompter prompter;
        // The database is passed as const, so the lookup cannot change it.
        EXPECT_EQ(simcodecheck(c.second, c.typed, db, defaults(), prompter), c.kept) << c.typed;
        const std::vector<std::string> shown
            = *c.shown ? std::vector<std::string> { c.shown } : std::vector<std::string> {};
        EXPECT_EQ(prompter.texts(), shown) << c.typed;
    }
}

} // namespace

} // namespace simulation_fields_test
