// The selected-stocks window's stock entry and list-file checks: a typed code, the refusals before a file is
// written, the removal of a file whose stocks were all deleted, the final question and the title dialog's start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lists/stock_entry.h"
#include "lists/watch_list.h"
#include "platform/files.h"
#include "sample_market.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace stock_entry_test {

using namespace lists;

namespace {

// Each test writes the sample market into its own temporary folder and loads it with deleted
// stocks shown, so ACN and the other codes listed in sample_market.h are present; the prompter
// records every message box the code under test opens.
class StockEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lists_testing::samplemarket().write(dir.path());
        lists_testing::loadmarket(db, dir.path());
    }

    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    // Declared after dir, so the database is destroyed before the temporary folder is removed.
    store::Database db;
};

// codeentry upper-cases the typed code ("ko" gives KO) and cuts name and reading at the first
// blank ("COCA COLA CO" gives COCA, "coca cola" gives coca). The loop renames ZZZ's index entry,
// matched with a trailing blank so only that padded code is hit, leaving ZZZ in the master without
// an index entry: it is found but shows 未登録 and cannot be added.
TEST_F(StockEntryTest, LeavingTheCodeBox)
{
    // ZZZ stays in the master but leaves the index.
    for (std::size_t i = 1; i < db.index_table.size(); ++i)
        if (db.index_table[i].code.starts_with("ZZZ "))
            db.index_table[i].code = "QQQ     ";
    struct Case {
        const char* typed;
        const char* code;
        const char* name;
        const char* reading;
        bool addable;
    } cases[] = {
        { "ibm", "", "", "", false }, // not in the sample master
        { "ko", "KO", "COCA", "coca", true },
        { "brk.b", "BRK.B", "BERKSHIRE", "バークシャー", true },
        { "1A", "", "", "", false },
        { "", "", "", "", false },
        { "A-A", "", "", "", false },
        { "ZZZ", "ZZZ", "未登録", "未登録", false },
        { "aapl", "AAPL", "APPLE", "APPLE", true },
    };
    for (const Case& k : cases) {
        const CodeEntry e = codeentry(db, k.typed);
        EXPECT_EQ(e.code, k.code) << k.typed;
        EXPECT_EQ(e.name, k.name) << k.typed;
        EXPECT_EQ(e.reading, k.reading) << k.typed;
        // addable() holds only for codes found in both the master and the index; absent or
        // ill-formed codes give empty fields.
        EXPECT_EQ(e.addable(), k.addable) << k.typed;
    }
    // The cases include refused and unknown codes, yet no message is expected for any of them.
    EXPECT_TRUE(prompter.shown().empty()) << "leaving the box says nothing";
}

// listfilestep decides from kind, mode and count: a new list with no stocks is refused, a revised
// one with none leads to the delete offer, a comparison list needs an even count in either mode, a
// consecutive list takes any count, and the selected-stocks kind is refused without a message.
TEST_F(StockEntryTest, ListFileButtonRefusals)
{
    const std::string none = "銘柄が指定されていません。";
    const std::string odd = "銘柄数がたりません。\r\n比較ファイルを作成するためには偶数の銘柄が必要です。";
    struct Case {
        const char* name;
        int kind;
        int mode;
        int count;
        ListFileStep step;
        std::string message;
    } cases[] = {
        { "make with no stocks", kWatchSerial, kEditMake, 0, ListFileStep::Refused, none },
        { "make a comparison with no stocks", kWatchCompare, kEditMake, 0, ListFileStep::Refused, none },
        { "revise with no stocks", kWatchSerial, kEditRevise, 0, ListFileStep::OfferDelete, "" },
        { "an odd comparison list", kWatchCompare, kEditMake, 3, ListFileStep::Refused, odd },
        { "an odd comparison list revised", kWatchCompare, kEditRevise, 1, ListFileStep::Refused, odd },
        { "an even comparison list", kWatchCompare, kEditMake, 4, ListFileStep::AskTitle, "" },
        { "an odd consecutive list", kWatchSerial, kEditRevise, 3, ListFileStep::AskTitle, "" },
        { "the selected stocks", kWatchSelected, kEditMake, 3, ListFileStep::Refused, "" },
    };
    // Cleared on each case so shown() holds only the messages of that call.
    for (const Case& k : cases) {
        prompter.clear();
        EXPECT_EQ(listfilestep(prompter, k.kind, k.mode, k.count), k.step) << k.name;
        if (k.message.empty()) {
            EXPECT_TRUE(prompter.shown().empty()) << k.name;
        } else {
            // A refusal shows exactly one box, titled ポルカナ.
            ASSERT_EQ(prompter.shown().size(), 1u) << k.name;
            EXPECT_EQ(prompter.shown()[0].text, k.message) << k.name;
            EXPECT_EQ(prompter.shown()[0].title, "ポルカナ") << k.name;
        }
    }
}

// offerlistfiledelete always asks first; on Yes it deletes only a .txt file whose text reads as a
// stock list, and refuses a note, a .csv and an empty file with a second message. The setting,
// passed by reference, is emptied only when the file is deleted or already gone.
TEST_F(StockEntryTest, RevisedFileWithNoStocksIsDeletedOnlyWhenItIsAStockListText)
{
    const std::string list_text = "T:連続\r\nD:2024/01/05\r\nIBM,IBM,,2024/01/05\r\n";
    struct Case {
        const char* name;
        const char* file; // "" for none
        std::string bytes;
        platform::Answer answer;
        ListFileDelete outcome;
        bool kept;
        const char* said; // start of the message after the question; "" for none
    } cases[] = {
        { "a list file, Yes", "a.txt", list_text, platform::Answer::Yes, ListFileDelete::Deleted, false, "" },
        { "a list file, No", "a.txt", list_text, platform::Answer::No, ListFileDelete::Declined, true, "" },
        { "a text that is no list", "notes.txt", "これはメモです。\r\n", platform::Answer::Yes, ListFileDelete::Refused,
            true, "銘柄リストのファイルではないため削除しません。" },
        { "a list that is no .txt", "a.csv", list_text, platform::Answer::Yes, ListFileDelete::Refused, true,
            "銘柄リストのファイルではないため削除しません。" },
        { "an empty file", "e.txt", "", platform::Answer::Yes, ListFileDelete::Refused, true,
            "銘柄リストのファイルではないため削除しません。" },
        { "a file already gone", "", "", platform::Answer::Yes, ListFileDelete::AlreadyGone, false,
            "ファイルは既にありません。" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        prompter.clear();
        // A fresh folder per case keeps files of earlier cases out; in the already-gone case
        // gone.txt is named but never written.
        testing_support::TempDir folder;
        const std::filesystem::path path = folder / (*k.file ? k.file : "gone.txt");
        if (*k.file)
            testing_support::write_bytes(path, k.bytes);
        std::string setting = path.string();
        prompter.answer(k.answer);
        EXPECT_EQ(offerlistfiledelete(prompter, setting), k.outcome);
        EXPECT_EQ(std::filesystem::exists(path), k.kept);
        const bool cleared = k.outcome == ListFileDelete::Deleted || k.outcome == ListFileDelete::AlreadyGone;
        EXPECT_EQ(setting, cleared ? "" : path.string());
        // The question is the first box in every case, even when the file no longer exists, and
        // ends with the full path.
        ASSERT_GE(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.shown()[0].text,
            "登録銘柄が全て削除されています。\r\nファイルを削除しますか？\r\n" + path.string());
        if (*k.said) {
            ASSERT_EQ(prompter.shown().size(), 2u);
            EXPECT_TRUE(prompter.shown()[1].text.starts_with(k.said)) << prompter.shown()[1].text;
        } else {
            EXPECT_EQ(prompter.shown().size(), 1u);
        }
    }
    // A folder named like a list file is not removed.
    testing_support::TempDir folder;
    // A directory whose name ends in .txt is refused even after Yes, and is_directory shows it is
    // still there.
    std::filesystem::create_directory(folder / "dir.txt");
    std::string setting = (folder / "dir.txt").string();
    prompter.clear();
    prompter.answer(platform::Answer::Yes);
    EXPECT_EQ(offerlistfiledelete(prompter, setting), ListFileDelete::Refused);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dir.txt"));
}

// confirmlistfile strips the T: and D: prefixes (T:連続A shows 連続A), words the question by mode and
// returns true only on Yes; an empty title and date still ask.
TEST_F(StockEntryTest, FinalQuestionNamesTitleDateAndFile)
{
    for (int mode : { kEditMake, kEditRevise }) {
        prompter.clear();
        prompter.answer(platform::Answer::No);
        EXPECT_FALSE(confirmlistfile(prompter, mode, "T:連続A", "D:5/1", "/x/a.txt"));
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.shown()[0].text,
            std::string("タイトル：連続A\r\n日付　　：5/1\r\nファイル：/x/a.txt\r\n")
                + (mode == kEditMake ? "で作成しますか？" : "で修正しますか？"));
    }
    prompter.answer(platform::Answer::Yes);
    EXPECT_TRUE(confirmlistfile(prompter, kEditMake, "T:", "D:", "/x/a.txt"));
}

// A new file starts with empty title and date and the folder of the current file (/x/s.txt gives
// /x); a revision keeps title, date and full path. The selected-stocks kind gets the
// consecutive-make caption and empty fields even in revise mode.
TEST_F(StockEntryTest, TitleDialogStart)
{
    struct Case {
        int kind;
        int mode;
        const char* caption;
        const char* title;
        const char* date;
        const char* dialog_title;
        const char* start_path;
    } cases[] = {
        { kWatchSerial, kEditMake, "ポルカナ（連続ファイル作成）", "", "", "連続ファイル", "/x" },
        { kWatchSerial, kEditRevise, "ポルカナ（連続ファイル修正）", "連続A", "2024/01/05", "連続ファイル",
            "/x/s.txt" },
        { kWatchCompare, kEditMake, "ポルカナ（比較ファイル作成）", "", "", "比較ファイル", "/y" },
        { kWatchCompare, kEditRevise, "ポルカナ（比較ファイル修正）", "比較A", "2024/01/05", "比較ファイル",
            "/y/c.txt" },
        { kWatchSelected, kEditRevise, "ポルカナ（連続ファイル作成）", "", "", "", "" },
    };
    for (const Case& k : cases) {
        // Title and path differ by kind so each case shows which values were carried over.
        const bool compare = k.kind == kWatchCompare;
        const TitleDialogStart s = titledialogstart(
            k.kind, k.mode, compare ? "比較A" : "連続A", "2024/01/05", compare ? "/y/c.txt" : "/x/s.txt");
        EXPECT_EQ(s.caption, k.caption);
        EXPECT_EQ(s.title, k.title) << k.caption;
        EXPECT_EQ(s.date, k.date) << k.caption;
        EXPECT_EQ(s.dialog_title, k.dialog_title) << k.caption;
        EXPECT_EQ(s.start_path, k.start_path) << k.caption;
    }
}

} // namespace

} // namespace stock_entry_test
