// The ranking CSV exports against golden files, their choices of rows, the answer to the kind question, the text
// fields, refusals and failures to write.
#include <gtest/gtest.h>

#include <filesystem>

#include "../store/golden.h"
#include "analysis/ranking_csv.h"
#include "platform/files.h"
#include "ranking_fixture.h"
#include "store/sorts.h"

namespace ranking_csv_test {

using namespace analysis;

namespace {

std::string fixture(const std::string& name)
{
    // Golden files are read from the analysis folder under the fixtures directory set at build
    // time.
    return testing_support::read_bytes(std::filesystem::path(PORUKANA_FIXTURES_DIR) / "analysis" / name);
}

class RankCsvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The master of six stocks is written and loaded before the ranking file made from the
        // same stocks, so the ranking's codes match the master.
        ranking_testing::writemaster(ranking_testing::sixstocks(), dir.path());
        ASSERT_NO_FATAL_FAILURE(ranking_testing::loadmaster(db, dir.path()));
        ASSERT_NO_FATAL_FAILURE(ranking_testing::writeranking(db, dir / "vemo.rnk", ranking_testing::sixstocks()));
        // All markets, by item 1 descending.
        store::loadrankfile(db, dir.path(), "vemo.rnk", prompter, 1, 1);
        // All six stocks are counted in the market counts' slot 3.
        ASSERT_EQ(db.rank_market_counts[3], 6);
        // Index 0 is left empty; the captions with a leading "-" and with a comma exercise the
        // text field rules checked in TextFieldsAndNames.
        items.caption = { "", "出来高", "-前日比", "乖離率", "PER, 倍", "α値", "β値", "γ値" };
        items.formula = { "", "f1", "f2", "", "f4", "f5", "f6", "f7" };
        // Messages from loading are cleared so that each test sees only its own.
        prompter.clear();
    }

    // The codes and row numbers of a kind export's data lines.
    std::vector<std::string> rows(const std::vector<std::string>& lines)
    {
        std::vector<std::string> out;
        for (std::size_t i = 1; i < lines.size(); ++i)
            out.push_back(lines[i].substr(0, lines[i].find(',')) + "#" + lines[i].substr(lines[i].rfind(',') + 1));
        return out;
    }

    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    store::Database db;
    RankItems items;
};

TEST_F(RankCsvTest, TheKindExportOfEveryStockMatchesItsGoldenFile)
{
    // Kind 0 with a limit of 32767 exports every stock to R plus the ranking's date, then "_0".
    EXPECT_EQ(setrankcsvfile(db, items, 32767, dir.path(), 0, prompter), CsvOutcome::Written);
    const std::filesystem::path file = dir / "R20240105_0.csv";
    ASSERT_TRUE(platform::isfile(file));
    EXPECT_TRUE(
        golden::samebytes(testing_support::read_bytes(file), fixture("rank_kind_every_stock.csv"), "rank_kind"));
    EXPECT_TRUE(prompter.shown().empty()) << "success is silent";
    EXPECT_FALSE(platform::isfile(dir / "R20240105.csv")) << "the market export's name is left alone";
}

TEST_F(RankCsvTest, TheMarketExportOfAllMarketsMatchesItsGoldenFile)
{
    EXPECT_EQ(setrankselectcsvfile(db, items, dir.path(), prompter), CsvOutcome::Written);
    EXPECT_TRUE(golden::samebytes(
        testing_support::read_bytes(dir / "R20240105.csv"), fixture("rank_market_all.csv"), "rank_market"));
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(RankCsvTest, KindsAndRowLimitsChooseTheRowsAndNumberThem)
{
    struct Case {
        int kind;
        int maxrows;
        std::vector<std::string> rows; // code # row number
    };
    const Case cases[] = {
        { 0, 3, { "ABC#1", "ZZ#2", "MSFT#3" } },
        { 0, 0, {} },
        { 0, -5, {} },
        { 1, 32767, { "ABC#1", "AA#2" } }, // DEL, deleted, uses up no number
        { 2, 32767, { "MSFT#1", "SMAL#2" } },
        { 3, 32767, { "ZZ#1" } },
        { 4, 32767, { "AA#1" } },
        { 5, 32767, { "ABC#1", "MSFT#2" } },
        { 2, 1, { "MSFT#1" } },
    };
    for (const Case& c : cases) {
        std::optional<std::vector<std::string>> lines = rankkindlines(db, items, c.kind, c.maxrows);
        ASSERT_TRUE(lines) << c.kind;
        EXPECT_EQ(rows(*lines), c.rows) << c.kind << " " << c.maxrows;
    }
    // Every kind goes to its own file, beside the market export of the same day.
    for (int kind : { 2, 5 })
        EXPECT_EQ(setrankcsvfile(db, items, 32767, dir.path(), kind, prompter), CsvOutcome::Written);
    // A kind outside the known ones is written like kind 0, to the "_0" file.
    EXPECT_EQ(setrankcsvfile(db, items, 32767, dir.path(), 99, prompter), CsvOutcome::Written);
    EXPECT_EQ(setrankselectcsvfile(db, items, dir.path(), prompter), CsvOutcome::Written);
    for (const char* name : { "R20240105_2.csv", "R20240105_5.csv", "R20240105_0.csv", "R20240105.csv" })
        EXPECT_TRUE(platform::isfile(dir / name)) << name;
    EXPECT_EQ(
        rows(*platform::read_text_lines(dir / "R20240105_5.csv")), (std::vector<std::string> { "ABC#1", "MSFT#2" }));
    // The "_0" file holds six lines, heading included.
    EXPECT_EQ(platform::read_text_lines(dir / "R20240105_0.csv")->size(), 6u) << "another answer exports every stock";
}

// Market 1 writes to an F file, 2 to an S file and 3 to an O file, each numbered in the order of
// the re-sorted table; market 4 writes nothing.
TEST_F(RankCsvTest, TheMarketExportFollowsTheShownMarketAndItsOrder)
{
    struct Case {
        int market;
        const char* file;
        std::vector<std::string> first_fields; // position and code of each data line
    };
    const Case cases[] = {
        { 1, "F20240105.csv", { "1,DEL", "2,ABC", "3,AA" } },
        { 2, "S20240105.csv", { "1,MSFT", "2,SMAL" } },
        { 3, "O20240105.csv", { "1,ZZ" } },
    };
    for (const Case& c : cases) {
        db.rank_market = c.market;
        store::sortranktable(db, 1, 1);
        ASSERT_EQ(setrankselectcsvfile(db, items, dir.path(), prompter), CsvOutcome::Written) << c.file;
        std::optional<std::vector<std::string>> lines = platform::read_text_lines(dir / c.file);
        ASSERT_TRUE(lines) << c.file;
        std::vector<std::string> got;
        for (std::size_t i = 1; i < lines->size(); ++i)
            got.push_back((*lines)[i].substr(0, (*lines)[i].find(',', (*lines)[i].find(',') + 1)));
        EXPECT_EQ(got, c.first_fields) << c.file;
    }
    db.rank_market = 4;
    EXPECT_EQ(setrankselectcsvfile(db, items, dir.path(), prompter), CsvOutcome::Nothing);
}

TEST_F(RankCsvTest, NoRankingOrARefusedFileWritesNothing)
{
    // An old export of the same day stays as it was.
    testing_support::write_bytes(dir / "R20240105_0.csv", "old");
    testing_support::write_bytes(dir / "R20240105.csv", "old");
    ranking_testing::RankFileHeading heading;
    // The ranking's heading is given the master's own count, and loading it still shows one
    // refusal message, so the ranking is not taken.
    heading.count = db.stock_count; // written for a larger master
    ranking_testing::writeranking(db, dir / "vemom000.rnk", ranking_testing::sixstocks(), heading);
    store::loadrankfile(db, dir.path(), "vemom000.rnk", prompter, 1, 1);
    ASSERT_EQ(prompter.shown().size(), 1u) << "the refusal's own message";
    ASSERT_EQ(db.rank_header.stock_count, db.stock_count);
    // Tables filled past their counts must not be read either.
    db.rank_table.assign(db.rank_table.size(), db.rank_table[0]);
    db.rank_table[1].code = "AA";

    struct Case {
        const char* name;
        std::function<void()> load;
    };
    const Case cases[] = {
        { "refused", [] {} },
        { "no file", [&] { store::loadrankfile(db, dir.path(), "vemom009.rnk", prompter, 1, 1); } },
    };
    for (const Case& c : cases) {
        // The "refused" case keeps the state left by the refused load, while "no file" loads a
        // ranking that does not exist.
        c.load();
        EXPECT_FALSE(rankkindlines(db, items, 0, 32767)) << c.name;
        EXPECT_EQ(setrankcsvfile(db, items, 32767, dir.path(), 0, prompter), CsvOutcome::Nothing) << c.name;
        EXPECT_EQ(setrankselectcsvfile(db, items, dir.path(), prompter), CsvOutcome::Nothing) << c.name;
        EXPECT_EQ(testing_support::read_bytes(dir / "R20240105_0.csv"), "old") << c.name;
        EXPECT_EQ(testing_support::read_bytes(dir / "R20240105.csv"), "old") << c.name;
    }
    // The only message is the refusal's, so an empty export shows no message of its own.
    EXPECT_EQ(prompter.shown().size(), 1u) << "nothing to write is said by no message";
}

// Writes go to a temporary file that then replaces the export, so a failure at either step reports
// the file and leaves any old export as it was.
TEST_F(RankCsvTest, AFailureToWriteIsReportedAndLeavesTheOldFileWhole)
{
    // The folder cannot take the temporary file: system_dir names a file.
    testing_support::write_bytes(dir / "notafolder", "x");
    EXPECT_EQ(setrankcsvfile(db, items, 32767, dir / "notafolder", 0, prompter), CsvOutcome::Failed);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].title, "ポルカナ（株価ランキング）");
    // rfind from position 0 finds the text only at the start, so this checks that the message
    // begins with it.
    EXPECT_EQ(prompter.texts()[0].rfind("ランキングのＣＳＶファイルを書き込めませんでした。\r\n", 0), 0u)
        << prompter.texts()[0];
    EXPECT_NE(prompter.texts()[0].find("R20240105_0.csv"), std::string::npos) << "names the file";

    // The rename over the old export fails (a folder stands there): the temporary file goes, the folder stays.
    std::filesystem::create_directory(dir / "R20240105.csv");
    testing_support::write_bytes(dir / "R20240105.csv" / "keep", "old");
    EXPECT_EQ(setrankselectcsvfile(db, items, dir.path(), prompter), CsvOutcome::Failed);
    EXPECT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(testing_support::read_bytes(dir / "R20240105.csv" / "keep"), "old");
    // No temporary file is left behind after the failed rename.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(platform::is_temporary_name(entry.path().filename().string())) << entry.path();
}

// Cancel and an empty answer give no kind. Other answers are rounded half to even, so 4.5 gives 4
// and 5.5 gives 6, and any result outside 0 to 5 becomes 0.
TEST(RankCsvAnswer, TheAnswerNamesTheKind)
{
    struct Case {
        std::optional<std::string> answer;
        std::optional<int> kind;
    };
    const Case cases[] = {
        { std::nullopt, std::nullopt }, // Cancel
        { "", std::nullopt }, { "0", 0 }, { "3", 3 }, { "5", 5 }, { " 4 ", 4 }, { "４", 4 },
        { "4.5", 4 }, // halves to even
        { "5.5", 0 }, // 6
        { "3.5", 4 }, { "2.4999", 2 }, { "-1", 0 }, { "6", 0 }, { "abc", 0 }, { "0x3", 0 }, { "inf", 0 }, { "nan", 0 },
        { "3e0", 3 }, { "32767", 0 }, { "32768", 0 }, // outside 16 bits: every stock
        { "-32769", 0 }, { "1e300", 0 }, { "65539", 0 }, // not wrapped round to 3
    };
    for (const Case& c : cases)
        EXPECT_EQ(rankcsvkind(c.answer), c.kind) << c.answer.value_or("(cancel)");
}

// Text starting with =, +, - or @ gets a leading apostrophe; text with a comma, a quote or a line
// break is quoted with its quotes doubled, and the apostrophe is added before quoting, as "=A,B"
// shows.
TEST(RankCsvFields, TextFieldsAndNames)
{
    struct Case {
        const char* text;
        const char* field;
    };
    const Case fields[] = {
        { "ABC", "ABC" },
        { "", "" },
        { "=SUM(A1)", "'=SUM(A1)" },
        { "+1", "'+1" },
        { "-X", "'-X" },
        { "@A", "'@A" },
        { "A=B", "A=B" },
        { "A,B", "\"A,B\"" },
        { "say \"hi\"", "\"say \"\"hi\"\"\"" },
        { "two\r\nlines", "\"two\r\nlines\"" },
        { "=A,B", "\"'=A,B\"" },
        { "出来高", "出来高" },
    };
    for (const Case& c : fields)
        EXPECT_EQ(csvtextfield(c.text), c.field) << c.text;

    // Names are cut at the first blank and kept to 8 bytes, as "MICROSOFTCORPORA" gives
    // "MICROSOF"; a leading blank leaves an empty name.
    const Case names[] = {
        { "ALCOA INC", "ALCOA" }, { "APPLE", "APPLE" }, { "MICROSOFTCORPORA", "MICROSOF" }, { " LEADING", "" },
        { "スモール 株式", "スモール" },
        { "株式会社日本製鉄", "株式会社日本製鉄" }, // 16 bytes without a blank: eight characters, all of it
    };
    for (const Case& c : names)
        EXPECT_EQ(rankexportname(c.text), c.field) << c.text;
}

} // namespace

} // namespace ranking_csv_test
