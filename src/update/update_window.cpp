// The update window's work without its controls: the run, the questions, the stockchange caption, rankday.txt.
#include "update/update_window.h"

#include <stdexcept>
#include <system_error>

#include "formula/function_terms.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "store/text_helpers.h"
#include "update/update_file.h"
#include "update/update_helpers.h"

namespace update {

namespace fs = std::filesystem;

namespace {

// Removes only spaces and tabs from both ends, so " 12\t" gives "12". Empty text, or text made
// only of those two characters, gives an empty string.
std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    // A non-blank character exists here, so last is at or after first and the length last - first
    // + 1 is at least 1.
    return std::string(text.substr(first, last - first + 1));
}

// Gives the step name used in the failure message. None, and any value outside the listed cases,
// gives an empty name.
std::string_view stepname(RunStep step)
{
    switch (step) {
    case RunStep::ListFile:
        return "株価更新用の別ファイルの読み込み";
    case RunStep::Start:
        return "株価更新の開始";
    case RunStep::NewListings:
        return "新規上場銘柄の登録";
    case RunStep::None:
        break;
    }
    return "";
}

// Shows one critical message with an OK button. A ListFile failure shows only
// kListFileMissingText. Every other step shows the step name followed by platform::failuretext of
// the exception.
void saysfailed(platform::Prompter& prompter, RunStep step, const std::exception& e)
{
    const platform::MessageStyle critical { platform::Buttons::Ok, platform::Icon::Critical, 1 };
    if (step == RunStep::ListFile) {
        prompter.message(kListFileMissingText, platform::kProductTitle, critical);
        return;
    }
    prompter.message("株価更新を実行できませんでした。\r\n失敗した処理：" + std::string(stepname(step)) + "\r\n"
            + platform::failuretext(e),
        platform::kProductTitle, critical);
}

} // namespace

// Applies getfilename with "\\" and then again with "/", so either separator in Text1 is cut away.
// The clear flag is decided by issavedupdatefile on that name alone, never on the whole path.
StockChangeCaption stockchangecaption(std::string_view text1)
{
    std::string name = store::getfilename(text1, "\\");
    name = store::getfilename(name, "/");
    StockChangeCaption c;
    c.caption = name + "を変更";
    c.clear = issavedupdatefile(name);
    return c;
}

ListFileMissing::ListFileMissing()
    : std::runtime_error(std::string(kListFileMissingText))
{
}

// The only case that throws is read_text_lines giving no value. An empty or all-blank list file
// gives an empty vector, and no error.
std::vector<fs::path> listfilepaths(const fs::path& listfile)
{
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(listfile);
    if (!lines)
        throw ListFileMissing();
    // fs::absolute resolves the list file against the current folder once. Each relative line is
    // then joined to the list's own folder: a list at "lists/updatefile.txt" with the line
    // "K200105" gives <current>/lists/K200105.
    const fs::path folder = fs::absolute(listfile).parent_path();
    std::vector<fs::path> paths;
    for (const std::string& line : *lines) {
        // Only spaces and tabs are trimmed, so a blank-only line is skipped. An absolute line is
        // kept as written.
        const std::string text = trimmed(line);
        if (text.empty())
            continue;
        const fs::path path(text);
        paths.push_back(path.is_absolute() ? path : folder / path);
    }
    return paths;
}

// Shift+Ctrl is tested before Ctrl+Alt, and each mask must equal its constant exactly. Shift+Ctrl
// with the left button therefore gives Run, while Ctrl+Alt asks for the start index whatever the
// button.
PressAction command1press(int button, int mask)
{
    if (mask == kShiftCtrl && button == kRightButton)
        return PressAction::AskSupplement;
    if (mask == kCtrlAlt)
        return PressAction::AskStartIndex;
    return PressAction::Run;
}

// The same test as the first branch of command1press, so the two must change together.
bool hiddengesture(int button, int mask) { return mask == kShiftCtrl && button == kRightButton; }

// Yes gives Download and No gives Update. Any other answer, Cancel among them, gives Nothing.
SupplementChoice asksupplement(platform::Prompter& prompter)
{
    const platform::Answer a = prompter.message("最新日付までの株価を補充しますか？\r\n"
                                                "はい　　　　：株価補充\r\n"
                                                "いいえ　　　：株価更新\r\n"
                                                "キャンセル　：実行しない",
        platform::kProductTitle, { platform::Buttons::YesNoCancel, platform::Icon::Information, 3 });
    if (a == platform::Answer::Yes)
        return SupplementChoice::Download;
    if (a == platform::Answer::No)
        return SupplementChoice::Update;
    return SupplementChoice::Nothing;
}

// Each rejection gives kFirstDownloadIndex: a cancelled box, text that is not numeric once
// trimmed, an overflow in tointeger, or a value above stock_count. With stock_count 100, " 50 "
// gives 50 and "150" gives 2. Only the upper bound is tested here.
int startindexanswer(const std::optional<std::string>& answer, int stock_count)
{
    if (!answer)
        return kFirstDownloadIndex;
    const std::string text = trimmed(*answer);
    if (!formula::isnumerictext(text))
        return kFirstDownloadIndex;
    int value = 0;
    // Only std::overflow_error is turned into the default; any other exception from tointeger
    // propagates to the caller.
    try {
        value = formula::tointeger(text);
    } catch (const std::overflow_error&) {
        return kFirstDownloadIndex;
    }
    return value > stock_count ? kFirstDownloadIndex : value;
}

// The box is prefilled with "2", the text of kFirstDownloadIndex, so accepting it unchanged keeps
// the default.
int askstartindex(platform::Prompter& prompter, int stock_count)
{
    return startindexanswer(prompter.input("株価取得する先頭インデックスを数字で指定してください。",
                                platform::kProductTitle, std::to_string(kFirstDownloadIndex)),
        stock_count);
}

// The second question is asked only after No to the first. Yes gives 0, then Yes gives 1, then No
// gives 2. An answer other than Yes or No at either step gives nullopt.
std::optional<int> askrankingperiod(platform::Prompter& prompter)
{
    const platform::MessageStyle style { platform::Buttons::YesNoCancel, platform::Icon::Information, 1 };
    const platform::Answer first = prompter.message("株価ランキングを日足データで分析しますか？\r\n"
                                                    "はい　　　：日足データで分析\r\n"
                                                    "いいえ　　：週足、月足データで分析\r\n"
                                                    "キャンセル：ランキング分析中止",
        platform::kProductTitle, style);
    if (first == platform::Answer::Yes)
        return 0;
    if (first != platform::Answer::No)
        return std::nullopt;
    const platform::Answer second = prompter.message("株価ランキングを週足データで分析しますか？\r\n"
                                                     "はい　　　：週足データで分析\r\n"
                                                     "いいえ　　：月足データで分析\r\n"
                                                     "キャンセル：ランキング分析中止",
        platform::kProductTitle, style);
    if (second == platform::Answer::Yes)
        return 1;
    if (second == platform::Answer::No)
        return 2;
    return std::nullopt;
}

// The list file is read before the UpdateRun is built, so an unreadable list never starts a run.
// Each early return sets exactly one of failed or stopped and leaves finished false.
WindowRunResult updatewindowrun(
    UpdateContext& context, UpdateSteps steps, const ListingStep& listings, const WindowRunRequest& request)
{
    WindowRunResult result;
    std::vector<fs::path> files;
    if (request.list_file) {
        try {
            files = listfilepaths(request.text1);
        } catch (const ListFileMissing& e) {
            result.failed = RunStep::ListFile;
            saysfailed(context.prompter, result.failed, e);
            return result;
        }
    } else {
        // In single-file mode Text1 is used as given, not resolved against any folder.
        files.push_back(request.text1);
    }

    // The optional lets the run be built inside the try block and still be used after it.
    std::optional<UpdateRun> run;
    try {
        run.emplace(context, std::move(steps));
    } catch (const RunRefused& e) {
        result.failed = RunStep::Start;
        saysfailed(context.prompter, result.failed, e);
        return result;
    }
    // Nothing here stops the loop between files. Whether the run was stopped is read only
    // afterwards, from the report.
    for (const fs::path& file : files)
        run->updatefromfile(file);
    result.report = run->report();
    if (result.report.stopped) {
        result.stopped = true;
        return result;
    }
    // An empty ListingStep skips the registration, and the run goes on to the end messages.
    if (listings) {
        try {
            listings(context, *run);
        } catch (const RunStopped&) {
            result.stopped = true;
            context.prompter.message("新規上場銘柄の登録を中止しました。\r\n登録前のファイルはそのままです。",
                kUpdateWindowCaption, { platform::Buttons::Ok, platform::Icon::Information, 1 });
            return result;
        } catch (const std::runtime_error& e) {
            result.failed = RunStep::NewListings;
            saysfailed(context.prompter, result.failed, e);
            return result;
        }
    }
    // finished is set before the skipped-lines message. Only a reserved download suppresses the
    // end message.
    result.finished = true;
    sayskippedlines(context.prompter, result.report.files);
    if (!request.download_reserved)
        context.prompter.message(
            kUpdateFinishedText, kUpdateFinishedTitle, { platform::Buttons::Ok, platform::Icon::Information, 1 });
    return result;
}

// Returns false, with no message, when the source is not a file. The copy comes before the
// removal, so a copy that throws leaves the source in place. A failed removal is ignored, and the
// message and true still follow.
bool makerankday(const fs::path& program_dir, const fs::path& system_dir, platform::Prompter& prompter)
{
    const fs::path source = program_dir / kAnalysisDayFile;
    if (!platform::isfile(source))
        return false;
    platform::copy_file_atomically(source, system_dir / kRankdayFile);
    std::error_code ignored;
    fs::remove(source, ignored);
    prompter.message("ランキング分析日付ファイル（rankday.txt）を\r\nシステムディレクトリ（" + system_dir.string()
            + "）に作成しました。",
        platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information, 1 });
    return true;
}

// A text that parsedate accepts comes back unchanged, without reformatting. Anything else becomes
// today through formatdate.
std::string repairedanalysisday(std::string_view text, double today)
{
    if (platform::parsedate(text))
        return std::string(text);
    return platform::formatdate(today);
}

} // namespace update
