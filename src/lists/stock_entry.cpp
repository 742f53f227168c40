// The stock entry of the selected-stocks window and the checks around writing and deleting a list file.
#include "lists/stock_entry.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "lists/watch_list.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace lists {

namespace {

// A name equal to this makes addable() refuse the entry.
constexpr std::string_view kUnregistered = "未登録";
// Codes are padded with blanks to this width before the exact master lookup. For example, "7203"
// is looked up as "7203" plus four blanks.
constexpr std::size_t kCodeWidth = 8;
constexpr std::string_view kTitlePrefix = "T:";
constexpr std::string_view kDatePrefix = "D:";

platform::Answer ask(platform::Prompter& prompter, const std::string& text, platform::Icon icon)
{
    return prompter.message(text, platform::kProductTitle, { platform::Buttons::YesNo, icon });
}

void say(platform::Prompter& prompter, const std::string& text)
{
    prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
}

// The head line's text without its two-letter prefix ("T:" or "D:").
std::string afterprefix(std::string_view line)
{
    // Clamping keeps substr from throwing on a line shorter than two characters. "T:abc" gives
    // "abc", while "T" gives "".
    return std::string(line.substr(std::min<std::size_t>(2, line.size())));
}

} // namespace

// The empty CodeEntry that codeentry returns on refusal has no code, so it is never addable.
bool CodeEntry::addable() const { return !code.empty() && name != kUnregistered; }

CodeEntry codenames(const store::Database& db, std::string_view code)
{
    CodeEntry entry;
    entry.code = std::string(code);
    std::string name;
    std::string reading;
    store::lookupstockname(db, entry.code, name, reading);
    entry.name = store::firstword(name);
    entry.reading = store::firstword(reading);
    return entry;
}

CodeEntry codeentry(const store::Database& db, std::string_view typed)
{
    // Typed text is upper-cased before the code check, so lower-case input matches. The names are
    // looked up with the unpadded code, and resize only ever lengthens it.
    std::string code = platform::ascii_upper(typed);
    if (!store::istickercode(code))
        return {};
    std::string padded = code;
    padded.resize(std::max(padded.size(), kCodeWidth), ' ');
    if (store::findstockrecord(db, padded, store::CodeMatch::Exact) < 0)
        return {};
    return codenames(db, code);
}

ListFileStep listfilestep(platform::Prompter& prompter, int list_kind, int edit_mode, int count)
{
    // The checks run in a fixed order. An empty list being revised goes to OfferDelete without a
    // message, while an empty new list is refused with one. A comparison list needs whole pairs,
    // so 5 stocks are refused and 6 go on to AskTitle.
    if (list_kind != kWatchSerial && list_kind != kWatchCompare)
        return ListFileStep::Refused;
    if (count == 0 && edit_mode == kEditRevise)
        return ListFileStep::OfferDelete;
    if (count == 0) {
        say(prompter, "銘柄が指定されていません。");
        return ListFileStep::Refused;
    }
    if (list_kind == kWatchCompare && count % 2 != 0) {
        say(prompter, "銘柄数がたりません。\r\n比較ファイルを作成するためには偶数の銘柄が必要です。");
        return ListFileStep::Refused;
    }
    return ListFileStep::AskTitle;
}

bool isstocklisttext(const std::filesystem::path& path)
{
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(path);
    if (!lines)
        return false;
    // A file counts as a stock list only if it is readable and every non-empty line is a "T:"
    // line, a "D:" line, or has a ticker code in comma field 1. A file of blank lines only gives
    // false.
    bool any = false;
    std::vector<std::string> fields;
    for (const std::string& line : *lines) {
        if (line.empty())
            continue;
        if (line.starts_with(kTitlePrefix) || line.starts_with(kDatePrefix)) {
            any = true;
            continue;
        }
        store::splittext(line, ",", fields);
        std::string code = fields[1]; // fields 1..n
        if (!store::istickercode(code))
            return false;
        any = true;
    }
    return any;
}

ListFileDelete offerlistfiledelete(platform::Prompter& prompter, std::string& file)
{
    if (ask(prompter, "登録銘柄が全て削除されています。\r\nファイルを削除しますか？\r\n" + file,
            platform::Icon::Information)
        != platform::Answer::Yes)
        return ListFileDelete::Declined;
    const std::filesystem::path path(file);
    std::error_code error;
    // symlink_status judges a link as itself, so a link is never regular and is refused below. The
    // error_code overloads report failures instead of throwing.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (file.empty() || status.type() == std::filesystem::file_type::not_found) {
        say(prompter, "ファイルは既にありません。\r\n" + file);
        // Clearing the caller's path on AlreadyGone and on Deleted tells it that no file remains
        // under that name.
        file.clear();
        return ListFileDelete::AlreadyGone;
    }
    // Deletion needs all three conditions: a regular file, a ".txt" extension, and contents that
    // pass isstocklisttext.
    if (status.type() != std::filesystem::file_type::regular || path.extension() != ".txt" || !isstocklisttext(path)) {
        say(prompter, "銘柄リストのファイルではないため削除しません。\r\n" + file);
        return ListFileDelete::Refused;
    }
    if (!std::filesystem::remove(path, error) || error) {
        say(prompter, "ファイルを削除できませんでした。\r\n" + file + "\r\n" + platform::reasontext(error));
        return ListFileDelete::Failed;
    }
    file.clear();
    return ListFileDelete::Deleted;
}

bool confirmlistfile(platform::Prompter& prompter, int edit_mode, std::string_view title_line,
    std::string_view date_line, std::string_view path)
{
    const std::string text = "タイトル：" + afterprefix(title_line) + "\r\n日付　　：" + afterprefix(date_line)
        + "\r\nファイル：" + std::string(path) + "\r\n"
        + (edit_mode == kEditRevise ? "で修正しますか？" : "で作成しますか？");
    return ask(prompter, text, platform::Icon::Information) == platform::Answer::Yes;
}

TitleDialogStart titledialogstart(
    int list_kind, int edit_mode, std::string_view title, std::string_view date, std::string_view file)
{
    TitleDialogStart start;
    const bool revise = edit_mode == kEditRevise;
    switch (list_kind) {
    case kWatchSerial:
        start.caption = revise ? "ポルカナ（連続ファイル修正）" : "ポルカナ（連続ファイル作成）";
        start.dialog_title = "連続ファイル";
        break;
    case kWatchCompare:
        start.caption = revise ? "ポルカナ（比較ファイル修正）" : "ポルカナ（比較ファイル作成）";
        start.dialog_title = "比較ファイル";
        break;
    // Other list kinds get the create caption and return early with no filter, dialog title or
    // paths.
    default:
        start.caption = "ポルカナ（連続ファイル作成）";
        return start;
    }
    start.filter = start.dialog_title;
    start.revise = revise;
    // Revising starts from the current file's title, date and path. Making starts with empty boxes
    // in the folder of the given file; for example, "lists/a.txt" gives "lists".
    if (revise) {
        start.title = std::string(title);
        start.date = std::string(date);
        start.start_path = std::string(file);
    } else {
        start.start_path = std::filesystem::path(file).parent_path().string();
    }
    return start;
}

} // namespace lists
