// Failures said in Japanese: file operations name the file, our own texts pass, library texts follow.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <system_error>

#include "platform/failure_text.h"

namespace failure_text_test {

using platform::failuretext;

// Each filesystem_error carries its operation words, one or two paths and a code. The expected
// text is a Japanese lead for that operation, a full-width colon, the paths joined by an arrow
// when there are two, and the reason in full-width brackets. Operation words with no lead of their
// own (the last case) get a general lead and no paths.
TEST(FailureText, FileOperationsNameTheOperationAndTheFiles)
{
    const auto full = std::make_error_code(std::errc::no_space_on_device);
    const auto missing = std::make_error_code(std::errc::no_such_file_or_directory);
    struct Case {
        std::filesystem::filesystem_error error;
        std::string text;
    };
    const Case cases[] = {
        { { "cannot copy file", "/hd/vemo.sys", "/ram/vemo.sys", full },
            "ファイルをコピーできません：/hd/vemo.sys → /ram/vemo.sys（ディスクの空きが足りません）" },
        { { "cannot create directory", "/p/yahoo", missing },
            "フォルダを作成できません：/p/yahoo（ファイルまたはフォルダがありません）" },
        { { "cannot rename", "/a", "/b", missing },
            "名前を変更できません：/a → /b（ファイルまたはフォルダがありません）" },
        { { "something new", missing }, "ファイル操作に失敗しました（ファイルまたはフォルダがありません）" },
    };
    // The library's what() is streamed on a mismatch, so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(failuretext(c.error), c.text) << c.error.what();
}

TEST(FailureText, OurOwnTextsPassAndLibraryTextsGetAJapaneseLead)
{
    // A text that is already Japanese passes unchanged, English reason and all; a plain English
    // runtime_error text is put in brackets behind a general lead.
    EXPECT_EQ(failuretext(std::runtime_error("ファイルを開けません：/x（No such file or directory）")),
        "ファイルを開けません：/x（No such file or directory）");
    EXPECT_EQ(failuretext(std::runtime_error("bad thing")), "処理に失敗しました（bad thing）");
    // out_of_range gets a lead distinct from runtime_error's; bad_alloc's own text is dropped
    // altogether.
    EXPECT_EQ(failuretext(std::out_of_range("vector::_M_range_check")),
        "プログラムの内部エラーです（vector::_M_range_check）");
    EXPECT_EQ(failuretext(std::bad_alloc()), "メモリが足りません。");
    // system_error's what() is worded by the library, so the expected text is built from it rather
    // than written out.
    const std::system_error system(std::make_error_code(std::errc::permission_denied), "open");
    EXPECT_EQ(failuretext(system), "システムの処理に失敗しました（" + std::string(system.what()) + "）");
}

// The reasons a user meets are said in Japanese; a rare one, or one of another library's, keeps its own words.
TEST(FailureText, ReasonsAUserMeetsAreJapanese)
{
    struct Case {
        std::error_code error;
        std::string text;
    };
    // The last two cases pin the fallback: a generic code without Japanese words gives strerror's
    // text, and a future_errc code gives its own category's message.
    const Case cases[] = {
        { std::make_error_code(std::errc::permission_denied), "アクセスが拒否されました" },
        { std::make_error_code(std::errc::no_such_file_or_directory), "ファイルまたはフォルダがありません" },
        { std::make_error_code(std::errc::is_a_directory), "フォルダです" },
        { std::make_error_code(std::errc::read_only_file_system), "読み取り専用の場所です" },
        { std::error_code(ENOSPC, std::system_category()), "ディスクの空きが足りません" },
        { std::make_error_code(std::errc::protocol_error), std::strerror(EPROTO) },
        { std::make_error_code(std::future_errc::no_state),
            std::make_error_code(std::future_errc::no_state).message() },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::reasontext(c.error), c.text) << c.error.message();
        // The bare-number overload has no category, so it is checked only for generic codes; the
        // ENOSPC case, built in system_category, is skipped here.
        if (c.error.category() == std::generic_category()) {
            EXPECT_EQ(platform::reasontext(c.error.value()), c.text) << c.error.message();
        }
    }
}

TEST(FailureText, ErrorNumbersFollowTheKindOfFailure)
{
    // Case holds a reference, so every exception is a named local that outlives the array.
    struct Case {
        const std::exception& error;
        int number;
    };
    // Exceptions that carry an error code give back its value; the others give a fixed number by
    // kind, with out_of_range and length_error sharing one.
    const std::system_error full(std::make_error_code(std::errc::no_space_on_device));
    const std::filesystem::filesystem_error missing(
        "cannot copy file", std::make_error_code(std::errc::no_such_file_or_directory));
    const std::out_of_range range("record 0");
    const std::length_error length("too long");
    const std::invalid_argument mismatch("abc");
    const std::overflow_error overflow("32768");
    const std::runtime_error other("else");
    const Case cases[] = {
        { full, ENOSPC },
        { missing, ENOENT },
        { range, 9 },
        { length, 9 },
        { mismatch, 13 },
        { overflow, 6 },
        { other, 5 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::failurenumber(c.error), c.number) << c.error.what();
}

} // namespace failure_text_test
