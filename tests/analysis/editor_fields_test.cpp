// The analysis file's own fields in the condition editor: the date and single-stock checks on leaving, the two
// questions, and the result location's form.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "analysis/definition_file.h"
#include "analysis/editor_fields.h"
#include "store/database.h"
#include "support/scripted_prompter.h"

namespace editor_fields_test {

namespace {

// The date box's leaving check keeps the typed text only when it reads as a real year/month/day
// date with slashes, unpadded parts included; a missing day or an impossible one such as February
// 30 clears the box, and an empty box stays empty.
TEST(EditorFields, TheDateBoxKeepsOnlyADate)
{
    const struct {
        std::string_view typed;
        std::string_view kept;
    } cases[] = {
        { "1999/12/31", "1999/12/31" },
        { "2020/1/8", "2020/1/8" },
        { "", "" },
        { "abc", "" },
        { "2020/02/30", "" },
        { "2020/01", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis::dateonleave(c.typed), c.kept) << c.typed;
}

TEST(EditorFields, ASingleStockCodeMustBeInTheMasterAndAListPathKeepsItsCase)
{
    // Codes are stored blank-padded, entry 1 is left empty and stock_count stops at 3, so a match
    // has to ignore the padding.
    store::Database db;
    db.stock_table.resize(4);
    db.stock_table[2].code = "AAPL    ";
    db.stock_table[3].code = "IBM     ";
    db.stock_count = 3;
    // The caption tells personalonleave which box is being left. Under the code caption the text
    // is trimmed, matched without regard to case and kept upper-cased, so " aapl " becomes "AAPL".
    // An unlisted, numeric or empty code empties the box. Under the file caption the text comes
    // back unchanged, even a lowercase code.
    const struct {
        std::string_view caption;
        std::string_view typed;
        std::string_view kept;
    } cases[] = {
        { analysis::kSingleStockCodeCaption, "ibm", "IBM" },
        { analysis::kSingleStockCodeCaption, " aapl ", "AAPL" },
        { analysis::kSingleStockCodeCaption, "MSFT", "" }, // not in the master
        { analysis::kSingleStockCodeCaption, "1234", "" },
        { analysis::kSingleStockCodeCaption, "", "" },
        { analysis::kSingleStockFileCaption, "/home/u/Lists/Tech.txt", "/home/u/Lists/Tech.txt" },
        { analysis::kSingleStockFileCaption, "ibm", "ibm" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis::personalonleave(c.typed, c.caption, db), c.kept) << c.caption << " " << c.typed;
}

// The four scripted answers are used in order: askextraoutput turns Yes into true, and
// askpersonalkind turns Yes into the file caption and No into the code caption.
TEST(EditorFields, TheQuestionsDefaultToNoAndListTheirAnswers)
{
    testing_support::ScriptedPrompter prompter;
    prompter.answer(platform::Answer::Yes);
    prompter.answer(platform::Answer::No);
    prompter.answer(platform::Answer::Yes);
    prompter.answer(platform::Answer::No);
    EXPECT_TRUE(analysis::askextraoutput(prompter));
    EXPECT_FALSE(analysis::askextraoutput(prompter));
    EXPECT_EQ(analysis::askpersonalkind(prompter), analysis::kSingleStockFileCaption);
    EXPECT_EQ(analysis::askpersonalkind(prompter), analysis::kSingleStockCodeCaption);
    // Each question shows one message, so indexes 0 and 2 are the first asking of each question.
    ASSERT_EQ(prompter.shown().size(), 4U);
    EXPECT_EQ(prompter.shown()[0].text,
        "Kyyyymmdd.txtに加えて指定のファイルへ分析結果を出力しますか？\r\n"
        "はい　：Kyyyymmdd.txt＋指定のファイルへ出力\r\n"
        "いいえ：Kyyyymmdd.txtへ出力");
    EXPECT_EQ(prompter.shown()[2].text,
        "個別分析銘柄ファイルを入力しますか？\r\n"
        "はい　：個別分析銘柄ファイルを入力\r\n"
        "いいえ：個別分析銘柄コードを入力");
    // default_button 2 makes the second button, No, the default for every message.
    for (const testing_support::ShownMessage& shown : prompter.shown()) {
        EXPECT_EQ(shown.title, "ポルカナ");
        EXPECT_EQ(shown.style.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(shown.style.icon, platform::Icon::Information);
        EXPECT_EQ(shown.style.default_button, 2);
    }
}

// folderlocation ends a folder with exactly one backslash whether or not a slash ended it, so "/"
// becomes a lone backslash. locationfolder drops a trailing backslash or a file name after it and
// leaves a text with no backslash as it is.
TEST(EditorFields, AResultLocationEndsItsFolderWithABackslash)
{
    EXPECT_EQ(analysis::folderlocation("/data/results/"), "/data/results\\");
    EXPECT_EQ(analysis::folderlocation("/data/results"), "/data/results\\");
    EXPECT_EQ(analysis::folderlocation("/"), "\\");
    EXPECT_EQ(analysis::filelocation("/data/results/extra.txt"), "/data/results\\extra.txt");
    EXPECT_EQ(analysis::locationfolder("/data/results\\extra.txt"), "/data/results");
    EXPECT_EQ(analysis::locationfolder("/data/results\\"), "/data/results");
    EXPECT_EQ(analysis::locationfolder("/data/results"), "/data/results");
}

} // namespace

} // namespace editor_fields_test
