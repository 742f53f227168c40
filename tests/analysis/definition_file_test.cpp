// The analysis definition file: writing the editor's fields, reading them back with every check and message,
// and the layout of a stored condition over lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/definition_file.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "support/db_builder.h"
#include "support/killed_write.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace definition_file_test {

using analysis::AnalysisFileExchange;
using analysis::AnalysisFileFields;
using analysis::ReadResult;

namespace {

// A data folder with ^DJI trading from 2020/01/06 (a Monday) and a folder for results.
struct Files {
    // Each Files holds its own temporary folder, so tests share no data or database.
    testing_support::TempDir dir;
    testing_support::DbBuilder builder;
    store::StoreOptions options;
    store::Database db;
    testing_support::ScriptedPrompter prompter;
    std::filesystem::path results = dir / "results";

    // with_index false leaves the index stock out of the data, so reading a date has no trading
    // days to go by.
    explicit Files(bool with_index = true)
    {
        // Thirty trading days of bars are written for each stock added below.
        builder.days(30);
        if (with_index)
            builder.stock("^DJI", "Dow");
        builder.stock("AAPL", "Apple");
        builder.write(dir.path() / "data");
        // Both folders point at the same data folder the builder wrote.
        options.system_dir = options.random_dir = dir.path() / "data";
        testing_support::ScriptedWindows windows;
        // The deletion file is loaded before the system file; a load that does not return Loaded
        // throws so no test runs against an empty database.
        store::loaddelfile(db, options.system_dir);
        if (store::loadsysfile(
                db, [this] { return options; }, prompter, windows)
            != store::LoadOutcome::Loaded)
            throw std::runtime_error("test data folder not loaded");
        // The results folder must exist, since a location in a missing folder is refused.
        std::filesystem::create_directories(results);
    }

    // The result location of the results folder in the file's own form.
    std::string location(const std::string& name = "") const { return results.string() + "\\" + name; }

    // Every call writes to the same analysis.txt, replacing the lines of the previous case.
    std::filesystem::path file(const std::vector<std::string>& lines)
    {
        const std::filesystem::path path = dir / "analysis.txt";
        platform::write_text_lines(path, lines);
        return path;
    }

    // The path goes through the exchange's edit_analysis_file, which is where analysisfileread
    // takes it from.
    ReadResult read(const std::filesystem::path& path, AnalysisFileFields& fields, AnalysisFileExchange& x)
    {
        x.edit_analysis_file = path.string();
        return analysis::analysisfileread(x, fields, db, options, prompter);
    }
};

std::vector<std::string> eightlines(const Files& f)
{
    return { "タイトル：強い株", "分析結果格納場所：" + f.location("out.txt"), "分析日付：2020/1/8",
        "分析上場市場：ＮＹ市場銘柄", "分析項目：終値(0) > 100 And 出来高(0) > 10", "第二銘柄コード：AAPL",
        "個別分析銘柄ファイル：/tmp/list.txt", "分析結果最新日情報：1" };
}

} // namespace

TEST(AnalysisFile, TheFilesOfTheTableAreAcceptedOrRefusedWithTheLinesMessage)
{
    Files f;
    const std::vector<std::string> full = eightlines(f);
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        ReadResult result;
        const char* message; // empty: no message
    };
    std::vector<std::string> wrongsix = full;
    wrongsix[5] = "第二銘柄：AAPL";
    std::vector<std::string> badflag = full;
    badflag[7] = "分析結果最新日情報：3";
    // location() puts one backslash before these nine, so the value holds ten.
    const std::string nine(9, '\\');
    const std::vector<Case> cases = {
        { "empty", {}, ReadResult::no_file, "" },
        { "title only", { "タイトル：強い株" }, ReadResult::accepted, "" },
        { "five lines", { full.begin(), full.begin() + 5 }, ReadResult::accepted, "" },
        { "eight lines", full, ReadResult::accepted, "" },
        { "wrong key on line 6", wrongsix, ReadResult::refused, "第二銘柄コードのフォーマットが違います" },
        { "colon in the title", { "タイトル：強い：株" }, ReadResult::refused, "タイトルのフォーマットが違います" },
        { "location without a backslash", { full[0], "分析結果格納場所：" + f.results.string() }, ReadResult::refused,
            "分析結果格納場所のフォーマットが違います" },
        { "location with ten backslashes", { full[0], "分析結果格納場所：" + f.location(nine + "x") },
            ReadResult::refused, "分析結果格納場所のフォーマットが違います" },
        { "location in a missing folder", { full[0], "分析結果格納場所：" + f.results.string() + "/none\\" },
            ReadResult::refused, "分析結果格納場所のフォーマットが違います" },
        { "no date", { full[0], full[1], "分析日付：あした" }, ReadResult::refused,
            "分析日付のフォーマットが違います" },
        { "unknown market", { full[0], full[1], full[2], "分析上場市場：東証" }, ReadResult::refused,
            "分析上場市場のフォーマットが違います" },
        { "wrong key on line 5", { full[0], full[1], full[2], full[3], "条件：x" }, ReadResult::refused,
            "分析項目のフォーマットが違います" },
        { "flag out of range", badflag, ReadResult::refused, "フォーマットが違います" },
    };
    for (const Case& c : cases) {
        // The prompter is emptied for each case so only that case's messages are counted.
        f.prompter = {};
        AnalysisFileFields fields;
        AnalysisFileExchange x;
        EXPECT_EQ(f.read(f.file(c.lines), fields, x), c.result) << c.name;
        // An empty message in the table means the read must show no message at all.
        if (*c.message == '\0') {
            EXPECT_TRUE(f.prompter.shown().empty()) << c.name;
        } else {
            ASSERT_EQ(f.prompter.shown().size(), 1U) << c.name;
            EXPECT_EQ(f.prompter.shown()[0].text, c.message) << c.name;
            EXPECT_EQ(f.prompter.shown()[0].title, "ポルカナ") << c.name;
            EXPECT_EQ(f.prompter.shown()[0].style.icon, platform::Icon::Exclamation) << c.name;
        }
        // A refused or missing file leaves the title at its default and sets no analysis path in
        // the exchange.
        if (c.result != ReadResult::accepted) {
            EXPECT_EQ(fields.titletext, AnalysisFileFields {}.titletext) << c.name;
            EXPECT_TRUE(x.analysis_path.empty()) << c.name;
        }
    }
}

TEST(AnalysisFile, AnAcceptedFileFillsEveryFieldAndAShortOneKeepsTheDefaults)
{
    Files f;
    AnalysisFileFields fields;
    AnalysisFileExchange x;
    const std::filesystem::path path = f.file(eightlines(f));
    ASSERT_EQ(f.read(path, fields, x), ReadResult::accepted);
    EXPECT_EQ(x.analysis_title, "強い株");
    EXPECT_EQ(x.analysis_path, path.string());
    EXPECT_EQ(fields.titletext, "強い株");
    EXPECT_EQ(fields.directorytext, f.location("out.txt"));
    // The date is stored with leading zeros although the file wrote 2020/1/8.
    EXPECT_EQ(fields.datetext, "2020/01/08");
    EXPECT_EQ(fields.market, 1);
    // The condition comes back laid out by conditionlayout: a line break after "And " and a blank
    // at the end.
    EXPECT_EQ(fields.condition, "終値(0) > 100 And \r\n出来高(0) > 10 ");
    EXPECT_EQ(fields.secondcode, "AAPL");
    EXPECT_EQ(fields.personalcaption, "個別分析銘柄ファイル：");
    EXPECT_EQ(fields.personalmeigara, "/tmp/list.txt");
    EXPECT_EQ(fields.analysisnew, 1);

    // Only the title is in the file, so the remaining fields take defaults, while analysisnew,
    // preset to 1, is kept.
    AnalysisFileFields shortfields;
    shortfields.analysisnew = 1;
    ASSERT_EQ(f.read(f.file({ "タイトル：だけ" }), shortfields, x), ReadResult::accepted);
    EXPECT_EQ(shortfields.directorytext, "");
    EXPECT_EQ(shortfields.datetext, "1899/12/30");
    EXPECT_EQ(shortfields.market, 0);
    EXPECT_EQ(shortfields.condition, "");
    EXPECT_EQ(shortfields.analysisnew, 1);
}

TEST(AnalysisFile, RefusalOnLineSixHasAlreadySetTheSingleStockCaptionAndTheFlag)
{
    Files f;
    std::vector<std::string> lines = eightlines(f);
    lines[5] = "第二銘柄：AAPL";
    AnalysisFileFields fields;
    AnalysisFileExchange x;
    ASSERT_EQ(f.read(f.file(lines), fields, x), ReadResult::refused);
    EXPECT_EQ(fields.personalcaption, "個別分析銘柄ファイル：");
    EXPECT_EQ(fields.analysisnew, 1);
    EXPECT_EQ(fields.personalmeigara, "");
    EXPECT_TRUE(x.analysis_title.empty());
}

TEST(AnalysisFile, TheDateGoesByTheIndexTradingDaysWithoutTouchingTheLoadedStocks)
{
    Files f;
    // The current slot and bar count are given known values so the test can show that reading a
    // date leaves them alone.
    f.db.cur_slot.index = store::findstockrecord(f.db, "AAPL");
    f.db.chart.daily_count = 5;
    struct Case {
        const char* typed;
        std::string shown;
    };
    const Case cases[] = {
        { "2020/1/8", "2020/01/08" }, // a trading day, written without leading zeros
        { "2020/01/11", "2020/01/11" }, // a Saturday after trading days stays as typed
        { "2019/12/01", platform::formatdate(f.builder.date(1)) }, // before the first bar
    };
    for (const Case& c : cases) {
        AnalysisFileFields fields;
        AnalysisFileExchange x;
        const std::vector<std::string> lines
            = { "タイトル：t", "分析結果格納場所：" + f.location(), std::string("分析日付：") + c.typed };
        ASSERT_EQ(f.read(f.file(lines), fields, x), ReadResult::accepted) << c.typed;
        EXPECT_EQ(fields.datetext, c.shown) << c.typed;
    }
    // Both values are unchanged after three date reads.
    EXPECT_EQ(f.db.cur_slot.index, store::findstockrecord(f.db, "AAPL"));
    EXPECT_EQ(f.db.chart.daily_count, 5);
}

// Without the index stock even a trading day is refused, with the date's own message.
TEST(AnalysisFile, AMasterWithoutTheIndexRefusesTheDate)
{
    Files f(false);
    AnalysisFileFields fields;
    AnalysisFileExchange x;
    EXPECT_EQ(f.read(f.file({ "タイトル：t", "分析結果格納場所：" + f.location(), "分析日付：2020/01/08" }), fields, x),
        ReadResult::refused);
    EXPECT_EQ(f.prompter.texts(), std::vector<std::string> { "分析日付のフォーマットが違います" });
}

TEST(AnalysisFile, AMissingFileNamesNoLineAndAnEmptyPathShowsNothing)
{
    Files f;
    AnalysisFileFields fields;
    AnalysisFileExchange x;
    // A path to no file is refused with the message that names no line.
    EXPECT_EQ(f.read(f.dir / "none.txt", fields, x), ReadResult::refused);
    EXPECT_EQ(f.prompter.texts(), std::vector<std::string> { "フォーマットが違います" });
    // An empty path is no_file and adds no message: the count stays at the one from before.
    EXPECT_EQ(f.read("", fields, x), ReadResult::no_file);
    EXPECT_EQ(f.prompter.texts().size(), 1U);
}

TEST(AnalysisFile, WrittenFieldsReadBackAndAFormulaOverLinesIsJoined)
{
    Files f;
    AnalysisFileFields fields;
    fields.titletext = "往復";
    fields.directorytext = f.location();
    fields.datetext = "2020/01/08";
    // Market 5 must survive the round trip.
    fields.market = 5;
    // A line break splits 出来高; the written file holds the word whole and reading joins it.
    fields.condition = "終値(0) > 1 And \r\n出来\r\n高(0) > 2 ";
    fields.secondcode = "AAPL";
    fields.personalmeigara = "MSFT";
    fields.analysisnew = 1;
    AnalysisFileExchange x;
    const std::filesystem::path path = f.dir / "new.txt";
    analysis::analysisfilewrite(path, fields, x);
    EXPECT_EQ(x.analysis_title, "往復");
    EXPECT_EQ(x.analysis_path, path.string());
    const std::optional<std::string> bytes = platform::read_file_bytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_NE(
        bytes->find("\x95\xaa\x90\xcd\x8d\x80\x96\xda\x81\x46\x8f\x49\x92\x6c(0) > 1 And \x8f\x6f\x97\x88\x8d\x82"),
        std::string::npos); // 分析項目：終値(0) > 1 And 出来高 in CP932
    // The file ends with CR LF.
    EXPECT_EQ(bytes->substr(bytes->size() - 2), "\r\n");

    AnalysisFileFields back;
    AnalysisFileExchange y;
    ASSERT_EQ(f.read(path, back, y), ReadResult::accepted);
    // The layout ends the text with one blank more; the formula language drops blanks.
    EXPECT_EQ(back.condition, "終値(0) > 1 And \r\n出来高(0) > 2  ");
    EXPECT_EQ(back.market, 5);
    // A code in personalmeigara reads back under the code caption, unlike the list file path in
    // eightlines, which reads back under the file caption.
    EXPECT_EQ(back.personalcaption, "個別分析銘柄コード：");
    EXPECT_EQ(back.personalmeigara, "MSFT");
    // joinlines drops the CR LF pairs and keeps the blanks.
    EXPECT_EQ(analysis::joinlines(back.condition), "終値(0) > 1 And 出来高(0) > 2  ");
}

TEST(AnalysisFile, AFailedWriteKeepsTheOldFileWholeAndTheExchangeUnchanged)
{
    Files f;
    const std::filesystem::path path = f.file(eightlines(f));
    const std::optional<std::string> before = platform::read_file_bytes(path);
    AnalysisFileFields fields;
    fields.titletext = "上書き";
    AnalysisFileExchange x;
    x.edit_analysis_file = path.string();
    // The disk fills after a few bytes: the save reports the failure so that the caller asks for a file.
    EXPECT_TRUE(testing_support::failedwrite(
        10,
        [&] {
            if (!analysis::analysisfilesave(fields, x))
                throw std::runtime_error("not saved");
        },
        [&] { return x.analysis_path.empty() && platform::read_file_bytes(path) == before; }));

    // A folder that does not exist and an empty path both make the save return false.
    x.edit_analysis_file = (f.dir / "missing" / "a.txt").string();
    EXPECT_FALSE(analysis::analysisfilesave(fields, x));
    x.edit_analysis_file.clear();
    EXPECT_FALSE(analysis::analysisfilesave(fields, x));
    // A new file in an existing folder saves, and the exchange takes the title.
    x.edit_analysis_file = (f.dir / "created.txt").string();
    EXPECT_TRUE(analysis::analysisfilesave(fields, x));
    EXPECT_EQ(x.analysis_title, "上書き");
}

TEST(AnalysisFile, AColonInAFieldIsNamedBeforeWriting)
{
    struct Case {
        // A pointer to member lets one loop put the colon into each field in turn.
        std::string AnalysisFileFields::*field;
        const char* message;
    };
    const Case cases[] = {
        { &AnalysisFileFields::titletext, "タイトルに「：」は使えません" },
        { &AnalysisFileFields::directorytext, "分析結果格納場所に「：」は使えません" },
        { &AnalysisFileFields::condition, "分析項目に「：」は使えません" },
        { &AnalysisFileFields::personalmeigara, "個別分析銘柄コードに「：」は使えません" },
    };
    // Default fields hold no full-width colon, so no message is returned.
    EXPECT_EQ(analysis::separatorinfield(AnalysisFileFields {}), std::nullopt);
    for (const Case& c : cases) {
        AnalysisFileFields fields;
        fields.*c.field = "a：b";
        EXPECT_EQ(analysis::separatorinfield(fields), c.message);
    }
}

TEST(ConditionLayout, KeywordsSplitOnlyAsWordsOfTheirOwnAndOutsideComments)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    // Keywords are matched in any case and written as And or Or, runs of blanks shrink to one,
    // quoted text is copied unchanged with a break after its closing quote, an unclosed quote is
    // closed, and one blank ends the result.
    const Case cases[] = {
        { "移動平均(66,-1) >= 移動平均(22,-1) And  移動平均(66,0) <= 移動平均(22,0)",
            "移動平均(66,-1) >= 移動平均(22,-1) And \r\n移動平均(66,0) <= 移動平均(22,0) " },
        { "a>1 Or b<2", "a>1 Or \r\nb<2 " },
        { "a>1 AND b<2 or c=3", "a>1 And \r\nb<2 Or \r\nc=3 " },
        { "a\"color or shape\">1", "a\"color or shape\"\r\n>1 " },
        { "coloR>1 and Andy>2", "coloR>1 And \r\nAndy>2 " },
        { "a\"open", "a\"open\"\r\n " },
        { "", " " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(analysis::conditionlayout(c.stored), c.shown) << c.stored;
    // A condition with a thousand Or terms cannot be laid out and gives nullopt.
    std::string many;
    for (int k = 0; k < 1000; ++k)
        many += "a Or ";
    EXPECT_EQ(analysis::conditionlayout(many), std::nullopt);
}

TEST(ConditionLayout, TheSimulationShowsFourTermsOnFourLines)
{
    // The simulation layout also breaks after Not and shrinks double blanks.
    EXPECT_EQ(analysis::simulationlayout("a>1  And b>2 Or c>3 Not  d>4"), "a>1 And \r\nb>2 Or \r\nc>3 Not \r\nd>4 ");
}

TEST(ConditionLayout, TheSimulationSplitsNotAsAWordOfItsOwnAndOutsideComments)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    // "Nothing", "cannot" and "Notes" contain Not but are not words of their own, and a quoted
    // "not" stays inside its quotes.
    const Case cases[] = {
        { "Nothing>1 not b>2", "Nothing>1 Not \r\nb>2 " },
        { "a\"not or and\">1 NOT b>2", "a\"not or and\"\r\n>1 Not \r\nb>2 " },
        { "cannot>1 Or Notes>2", "cannot>1 Or \r\nNotes>2 " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(analysis::simulationlayout(c.stored), c.shown) << c.stored;
}

} // namespace definition_file_test
