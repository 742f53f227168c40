// The update window's work without its controls: the run over a file or a list, its failures, the questions of
// the buttons, the stockchange caption and rankday.txt.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/date.h"
#include "platform/files.h"
#include "support/fixed_clock.h"
#include "update/market.h"
#include "update/update_window.h"

namespace update_window_test {

using namespace update;
using namespace update_testing;
using platform::Answer;
using platform::makedate;

namespace {

// Gives the fixture five days of data from 2024/01/01 and one stock, and returns the same builder
// so it can be used inside the fixture's member initializer list.
testing_support::DbBuilder& smallmarket(testing_support::DbBuilder& b)
{
    b.days(5, makedate(2024, 1, 1));
    b.stock("A", "ALPHA");
    return b;
}

class UpdateWindowRunTest : public ::testing::Test {
protected:
    // `market` is built from `builder`; this works only because `builder` is declared first, and
    // members are constructed in declaration order.
    UpdateWindowRunTest()
        : market(smallmarket(builder))
    {
        // Every run in this fixture sees `save_file` off.
        choices.save_file = false;
    }
    // Builds a fresh context from the fixture's members on each call, with `{}` for one field and
    // 2024/01/10 as the last argument.
    UpdateContext context()
    {
        return UpdateContext { market.db, market.options, paths, choices, state, prompter, clock, {},
            makedate(2024, 1, 10) };
    }
    // Steps that note the file each database step ran for.
    UpdateSteps steps()
    {
        // Every database step is a no-op except `randomrewrite`, which appends the current file's
        // name to `applied`. `applied` therefore lists, in order, the files whose run got as far
        // as that step.
        UpdateSteps s;
        auto none = [](UpdateRun&) {};
        s.csvupdate = s.randomupdate = s.delistedcheck = s.loadtradefile = s.rankinganalysis = none;
        s.randomrewrite = [this](UpdateRun& run) { applied.push_back(run.file().path.filename().string()); };
        s.indexcsvupdate = [](UpdateRun&, std::string_view) {};
        return s;
    }
    ListingStep listing()
    {
        // Counts how many times the new-listings step runs, so a test can check it runs once per
        // whole run and not once per file.
        return [this](UpdateContext&, UpdateRun&) { ++listings; };
    }
    fs::path updatefile(const std::string& name)
    {
        // Writes one update line dated 20240105 under the market's "in" folder and returns the
        // path, for use directly or by name in a list file.
        fs::path p = market / "in" / name;
        writeupdatefile(p, updatelines("20240105", 1));
        return p;
    }
    std::vector<std::string> criticaltexts() const
    {
        // Collects the texts of shown messages with the critical icon, in the order they were
        // shown.
        std::vector<std::string> texts;
        for (const auto& m : prompter.shown())
            if (m.style.icon == platform::Icon::Critical)
                texts.push_back(m.text);
        return texts;
    }
    bool finishedshown() const
    {
        // The end message counts only when both its text and its title match.
        for (const auto& m : prompter.shown())
            if (m.text == kUpdateFinishedText && m.title == kUpdateFinishedTitle)
                return true;
        return false;
    }

    testing_support::DbBuilder builder;
    Market market;
    UpdatePaths paths;
    UpdateChoices choices;
    UpdateState state;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    std::vector<std::string> applied;
    int listings = 0;
};

} // namespace

// The caption is the part after the last `\` or `/` followed by "を変更", so Windows paths, POSIX
// paths and bare names behave alike, and an empty name gives the bare suffix. `clear` needs K
// followed by a six- or eight-digit date. K241305 has month 13, and YahooHtm and stock.txt have no
// K date, so they stay false.
TEST(UpdateWindowTest, StockChangeIsClearedOnlyForSavedKFileNames)
{
    struct Case {
        const char* text1;
        std::string caption;
        bool clear;
    } cases[] = {
        { "K240105.txt", "K240105.txtを変更", true },
        { "C:\\data\\K20240105.txt", "K20240105.txtを変更", true },
        { "/home/u/in/K20240105.txt", "K20240105.txtを変更", true },
        { "yahoo\\YahooHtm.txt", "YahooHtm.txtを変更", false },
        { "K241305.txt", "K241305.txtを変更", false },
        { "stock.txt", "stock.txtを変更", false },
        { "", "を変更", false },
    };
    for (const Case& c : cases) {
        const StockChangeCaption s = stockchangecaption(c.text1);
        EXPECT_EQ(s.caption, c.caption) << c.text1;
        EXPECT_EQ(s.clear, c.clear) << c.text1;
    }
}

TEST(UpdateWindowTest, ListLinesAreTakenFromTheListFilesFolderAndBlankLinesSkipped)
{
    testing_support::TempDir dir;
    const fs::path list = dir / "lists" / "updatefile.txt";
    fs::create_directories(list.parent_path());
    const fs::path elsewhere = dir / "other" / "K20240105.txt";
    platform::write_text_lines(list, { "a.txt", "", "  ", "sub/b.txt", elsewhere.string() });
    // Relative lines resolve against the absolute folder of the list file. Empty and space-only
    // lines are dropped, and an absolute line is kept as it stands.
    const std::vector<fs::path> paths = listfilepaths(list);
    const std::vector<fs::path> expected { fs::absolute(list.parent_path()) / "a.txt",
        fs::absolute(list.parent_path()) / "sub/b.txt", elsewhere };
    EXPECT_EQ(paths, expected);
    // A list file that does not exist throws rather than giving an empty list.
    EXPECT_THROW(listfilepaths(dir / "missing.txt"), ListFileMissing);
}

TEST(UpdateWindowTest, TheCtrlAltAnswerGivesTheFirstDownloadIndex)
{
    constexpr int stock_count = 10;
    struct Case {
        std::optional<std::string> answer;
        int index;
    } cases[] = {
        { "0", 0 },
        { "1", 1 },
        { "7", 7 },
        { " 7 ", 7 },
        { "10", 10 },
        { "2.5", 2 },
        { "3.5", 4 },
        { "x", kFirstDownloadIndex },
        { "11", kFirstDownloadIndex },
        { "", kFirstDownloadIndex },
        { "99999", kFirstDownloadIndex },
        { std::nullopt, kFirstDownloadIndex },
    };
    // Answers are trimmed and must fall from 0 to `stock_count` inclusive, so 10 passes and 11
    // does not. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A non-number, an
    // empty answer, an out-of-range value or a cancel all fall back to `kFirstDownloadIndex`.
    for (const Case& c : cases)
        EXPECT_EQ(startindexanswer(c.answer, stock_count), c.index) << c.answer.value_or("(cancelled)");

    testing_support::ScriptedPrompter prompter;
    prompter.type("0");
    // Only one prompt appears, carrying the fixed text and title.
    EXPECT_EQ(askstartindex(prompter, stock_count), 0);
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text, "株価取得する先頭インデックスを数字で指定してください。");
    EXPECT_EQ(prompter.prompts()[0].title, "ポルカナ");
}

TEST(UpdateWindowTest, APressOnTheUpdateButtonDependsOnItsButtonAndModifiers)
{
    struct Case {
        int button, mask;
        PressAction action;
        bool hidden;
    } cases[] = {
        { kRightButton, kShiftCtrl, PressAction::AskSupplement, true },
        { kLeftButton, kShiftCtrl, PressAction::Run, false },
        { kLeftButton, kCtrlAlt, PressAction::AskStartIndex, false },
        { kRightButton, kCtrlAlt, PressAction::AskStartIndex, false },
        { kLeftButton, 0, PressAction::Run, false },
        { kRightButton, 0, PressAction::Run, false },
        { kRightButton, kShiftMask, PressAction::Run, false },
        { kRightButton, kShiftCtrl | kAltMask, PressAction::Run, false },
    };
    // The modifier mask must match exactly. Right button with Shift+Ctrl is the only hidden
    // gesture, and it asks about the supplement. Adding Alt to that mask, or using the left
    // button, gives a plain Run. Ctrl+Alt asks for the start index with either button.
    for (const Case& c : cases) {
        EXPECT_EQ(command1press(c.button, c.mask), c.action) << c.button << "/" << c.mask;
        EXPECT_EQ(hiddengesture(c.button, c.mask), c.hidden) << c.button << "/" << c.mask;
    }
}

TEST(UpdateWindowTest, TheQuestionsGiveTheSupplementChoiceAndTheRankingPeriod)
{
    struct Case {
        std::vector<Answer> answers;
        std::optional<int> period;
    } cases[] = {
        { { Answer::Yes }, 0 },
        { { Answer::No, Answer::Yes }, 1 },
        { { Answer::No, Answer::No }, 2 },
        { { Answer::Cancel }, std::nullopt },
        { { Answer::No, Answer::Cancel }, std::nullopt },
    };
    // Yes to the first question gives period 0. No then Yes gives 1, and No twice gives 2. A
    // cancel at either question gives no period. The count of shown messages equals the count of
    // answers, so the second question appears only after a No to the first.
    for (const Case& c : cases) {
        testing_support::ScriptedPrompter prompter;
        for (Answer a : c.answers)
            prompter.answer(a);
        EXPECT_EQ(askrankingperiod(prompter), c.period);
        EXPECT_EQ(prompter.shown().size(), c.answers.size());
        EXPECT_EQ(prompter.shown()[0].text,
            "株価ランキングを日足データで分析しますか？\r\nはい　　　：日足データで分析"
            "\r\nいいえ　　：週足、月足データで分析\r\nキャンセル：ランキング分析中止");
    }

    const std::pair<Answer, SupplementChoice> supplements[] = {
        { Answer::Yes, SupplementChoice::Download },
        { Answer::No, SupplementChoice::Update },
        { Answer::Cancel, SupplementChoice::Nothing },
    };
    // Each answer maps to one supplement choice. The question shows its third button as the
    // default.
    for (auto [answer, choice] : supplements) {
        testing_support::ScriptedPrompter prompter;
        prompter.answer(answer);
        EXPECT_EQ(asksupplement(prompter), choice);
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.shown()[0].text,
            "最新日付までの株価を補充しますか？\r\nはい　　　　：株価補充\r\n"
            "いいえ　　　：株価更新\r\nキャンセル　：実行しない");
        EXPECT_EQ(prompter.shown()[0].style.default_button, 3);
    }
}

TEST_F(UpdateWindowRunTest, AMissingFileOfAListIsSaidAndTheNextLineIsStillApplied)
{
    updatefile("one.txt");
    updatefile("three.txt");
    const fs::path list = market / "in" / "updatefile.txt";
    platform::write_text_lines(list, { "one.txt", "two.txt", "three.txt" });
    UpdateContext c = context();
    // `two.txt` is named in the list but never written, so it fails while `three.txt` after it is
    // still applied.
    const WindowRunResult r = updatewindowrun(c, steps(), listing(), { list, true, false });

    EXPECT_EQ(applied, (std::vector<std::string> { "one.txt", "three.txt" }));
    // The report keeps one entry per list line, missing file included, in list order.
    ASSERT_EQ(r.report.files.size(), 3u);
    EXPECT_EQ(r.report.files[1].outcome, Outcome::Failed);
    EXPECT_EQ(r.report.files[2].outcome, Outcome::Applied);
    EXPECT_EQ(listings, 1);
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(finishedshown());
    const std::vector<std::string> critical = criticaltexts();
    ASSERT_EQ(critical.size(), 1u);
    EXPECT_NE(critical[0].find("株価更新用ファイルが見つかりません。"), std::string::npos) << critical[0];
    // Only the missing file raises a critical message; the run still finishes and shows its end
    // message.
    EXPECT_FALSE(state.running) << "the run's guard is released at its end";
}

TEST_F(UpdateWindowRunTest, AFailureOfTheRunItselfNamesItsStep)
{
    const fs::path one = updatefile("one.txt");
    // An existing list with no lines.
    const fs::path empty_list = market / "in" / "empty.txt";
    platform::write_text_lines(empty_list, {});
    struct Case {
        const char* name;
        WindowRunRequest request;
        bool already_running;
        bool listing_fails;
        RunStep failed;
        std::string message; // "" when no critical message is due
        int listings;
        bool finished_shown;
    } cases[] = {
        { "an empty list still registers new listings", { empty_list, true, false }, false, false, RunStep::None, "", 1,
            true },
        { "an unreadable list file", { market / "in" / "nolist.txt", true, false }, false, false, RunStep::ListFile,
            std::string(kListFileMissingText), 0, false },
        { "a run under way", { one, false, false }, true, false, RunStep::Start,
            "株価更新を実行できませんでした。\r\n失敗した処理：株価更新の開始\r\n株価更新は実行中です。", 0, false },
        { "the new listings fail", { one, false, false }, false, true, RunStep::NewListings,
            "株価更新を実行できませんでした。\r\n失敗した処理：新規上場銘柄の登録\r\n銘柄名索引ファイルを読み込めません"
            "。",
            0, false },
        { "a reserved download shows no end message", { one, false, true }, false, false, RunStep::None, "", 1, false },
    };
    // The fixture is shared by every case, so the prompter, the listing count and the running flag
    // are reset before each run.
    for (const Case& k : cases) {
        prompter.clear();
        listings = 0;
        // Set before the run so the start check sees a run already under way.
        state.running = k.already_running;
        UpdateContext c = context();
        ListingStep step = listing();
        if (k.listing_fails)
            step = [](UpdateContext&, UpdateRun&) { throw std::runtime_error("銘柄名索引ファイルを読み込めません。"); };
        const WindowRunResult r = updatewindowrun(c, steps(), step, k.request);
        EXPECT_EQ(r.failed, k.failed) << k.name;
        const std::vector<std::string> critical = criticaltexts();
        // An empty `message` means no critical message at all may appear.
        if (k.message.empty())
            EXPECT_TRUE(critical.empty()) << k.name << ": " << testing::PrintToString(critical);
        else
            EXPECT_EQ(critical, std::vector<std::string> { k.message }) << k.name;
        EXPECT_EQ(listings, k.listings) << k.name;
        EXPECT_EQ(finishedshown(), k.finished_shown) << k.name;
    }
}

TEST(UpdateWindowTest, RankdayIsMadeFromTheAnalysisDateDialogsFile)
{
    testing_support::TempDir dir;
    const fs::path program = dir / "program";
    const fs::path system = dir / "system";
    fs::create_directories(program);
    fs::create_directories(system);
    testing_support::ScriptedPrompter prompter;

    // Without an `analysis_day` file, `makerankday` returns false, shows nothing and writes
    // nothing.
    EXPECT_FALSE(makerankday(program, system, prompter)) << "a cancelled dialog leaves no file";
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_FALSE(fs::exists(system / "rankday.txt"));

    platform::write_text_lines(program / "analysis_day", { "2024/01/04", "2024/01/05" });
    // With the file present, its lines are moved to `rankday.txt` in the system folder, the source
    // file is removed, and one message names that folder.
    EXPECT_TRUE(makerankday(program, system, prompter));
    EXPECT_FALSE(fs::exists(program / "analysis_day"));
    EXPECT_EQ(platform::read_text_lines(system / "rankday.txt"),
        (std::optional<std::vector<std::string>> { { "2024/01/04", "2024/01/05" } }));
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
        "ランキング分析日付ファイル（rankday.txt）を\r\nシステムディレクトリ（" + system.string()
            + "）に作成しました。");
}

TEST(UpdateWindowTest, AnAnalysisDayThatIsNoDateBecomesToday)
{
    const double today = makedate(2024, 3, 8);
    // A valid date string is kept unchanged. A non-date or an empty string is replaced by today in
    // yyyy/mm/dd form.
    EXPECT_EQ(repairedanalysisday("2024/01/05", today), "2024/01/05");
    EXPECT_EQ(repairedanalysisday("abc", today), "2024/03/08");
    EXPECT_EQ(repairedanalysisday("", today), "2024/03/08");
}

} // namespace update_window_test
