// The folder chooser's OK button: what comes back for each kind of typed folder, and what it asks.
#include <gtest/gtest.h>

#include "shell/dirset.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace dirset_test {

using platform::Answer;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;

TEST(Dirset, TypedFoldersComeBackWithOneSeparatorOrAreCreatedOnRequest)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "exists");
    testing_support::write_bytes(dir / "afile", "x");
    const std::string base = dir.path().string();

    // One row holds the typed text, the scripted answers and the expected outcome.
    struct Case {
        const char* name;
        std::string text;
        std::vector<Answer> answers;
        std::optional<std::string> result; // nothing: the dialog stays open
        std::vector<std::string> messages;
        std::string created; // a folder that must exist afterwards, or ""
        bool failed = false; // a creation that failed is reported after the question
    };
    const std::string ask = "フォルダを作成しますか？";
    // A relative path is refused with a message and no question. A folder not yet there still
    // comes back with its "/" after a No, and the check below shows it was not created. Yes
    // creates only one missing level, so a/b fails, and so does a name already taken by a file.
    const Case cases[] = {
        { "empty text", "", {}, "", {}, "" },
        { "the root", "/", {}, "/", {}, "" },
        { "relative path", "data/prices", {}, std::nullopt,
            { "フォルダ名は「/」から始まる完全なパスで入力して下さい。" }, "" },
        { "existing folder", base + "/exists", {}, base + "/exists/", {}, "" },
        { "existing folder with its separator", base + "/exists/", {}, base + "/exists/", {}, "" },
        { "new folder, No", base + "/new", { Answer::No }, base + "/new/", { ask }, "" },
        { "new folder, Yes", base + "/made", { Answer::Yes }, base + "/made/", { ask }, base + "/made" },
        { "new folder typed with its separator", base + "/made2/", { Answer::Yes }, base + "/made2/", { ask },
            base + "/made2" },
        { "two missing levels", base + "/a/b", { Answer::Yes }, std::nullopt, { ask }, "", true },
        { "a file of that name, Yes", base + "/afile", { Answer::Yes }, std::nullopt, { ask }, "", true },
        { "a file of that name, No", base + "/afile", { Answer::No }, base + "/afile/", { ask }, "" },
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        for (Answer a : c.answers)
            prompter.answer(a);
        EXPECT_EQ(shell::dirsetok(c.text, prompter), c.result) << c.name;
        std::vector<std::string> texts = prompter.texts();
        // A failed creation adds one report after the scripted messages, so it counts as one extra
        // text.
        ASSERT_EQ(texts.size(), c.messages.size() + (c.failed ? 1 : 0)) << c.name;
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(texts[i], c.messages[i]) << c.name;
        if (c.failed) {
            // rfind with position 0 checks only that the report starts with this sentence; any
            // text after it is not compared.
            EXPECT_EQ(texts.back().rfind("フォルダ「" + c.text + "」を作成できませんでした。", 0), 0u) << c.name;
        }
        for (const auto& shown : prompter.shown())
            EXPECT_EQ(shown.title, "ポルカナ") << c.name;
        if (!c.created.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(c.created)) << c.name;
        }
        // Each scripted answer must be used up, so the chooser asked exactly as many questions as
        // the case expects.
        EXPECT_FALSE(prompter.answers_left()) << c.name;
    }
    // A No or a failed two-level creation leaves nothing on disk, and the file that blocked
    // creation is still a plain file.
    EXPECT_FALSE(std::filesystem::exists(dir / "new"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "afile"));
}

// withseparator adds a "/" only when the path lacks one, so the root stays "/" and is never
// doubled.
TEST(Dirset, ListedFoldersGetOneTrailingSeparator)
{
    EXPECT_EQ(shell::withseparator("/home/user"), "/home/user/");
    EXPECT_EQ(shell::withseparator("/home/user/"), "/home/user/");
    EXPECT_EQ(shell::withseparator("/"), "/");
}

} // namespace dirset_test
