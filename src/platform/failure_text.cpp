// Japanese texts for failures that reach a message box or the start-up error file.
#include "platform/failure_text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

// The operations that the standard library's file errors name, in Japanese.
struct Operation {
    // Matched as a substring of the library's what() text.
    std::string_view library;
    const char* japanese;
};
// The first match wins, so a phrase comes before any shorter one it contains. If "cannot copy"
// came first, it would also catch "cannot copy file" and give the general copy text.
constexpr Operation kOperations[] = {
    { "cannot copy file", "ファイルをコピーできません" },
    { "cannot copy", "コピーできません" },
    { "cannot create directory", "フォルダを作成できません" },
    { "cannot create directories", "フォルダを作成できません" },
    { "cannot remove all", "削除できません" },
    { "cannot remove", "削除できません" },
    { "cannot rename", "名前を変更できません" },
    { "cannot set write time", "ファイルの時刻を設定できません" },
    { "cannot get file time", "ファイルの時刻を読み込めません" },
    { "cannot get file size", "ファイルの大きさを読み込めません" },
    { "cannot set permissions", "アクセス権を設定できません" },
    { "directory iterator cannot open directory", "フォルダを読み込めません" },
    { "cannot increment directory iterator", "フォルダを読み込めません" },
    { "cannot make canonical path", "フォルダを確認できません" },
};

struct Reason {
    int error;
    const char* japanese;
};
// reasontext searches this in order. An errno value with no entry falls back to strerror's text.
constexpr Reason kReasons[] = {
    { EACCES, "アクセスが拒否されました" },
    { EPERM, "この操作は許可されていません" },
    { ENOENT, "ファイルまたはフォルダがありません" },
    { EISDIR, "フォルダです" },
    { ENOTDIR, "フォルダではありません" },
    { ENOSPC, "ディスクの空きが足りません" },
    { EDQUOT, "ディスクの使用量の上限に達しました" },
    { EROFS, "読み取り専用の場所です" },
    { EEXIST, "既にあります" },
    { ENOTEMPTY, "フォルダが空ではありません" },
    { EIO, "読み書きの途中でエラーが起きました" },
    { EBUSY, "使用中です" },
    { ETXTBSY, "使用中です" },
    { ENAMETOOLONG, "名前が長すぎます" },
    { EMFILE, "開いているファイルが多すぎます" },
    { ENFILE, "開いているファイルが多すぎます" },
    { EFBIG, "ファイルが大きすぎます" },
    { EXDEV, "別のファイルシステムには移せません" },
    { ELOOP, "リンクが循環しています" },
};

bool ascii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string filetext(const std::filesystem::filesystem_error& e)
{
    std::string_view what = e.what();
    // This general text is used when no phrase matches. The first path follows a full-width colon,
    // the second an arrow, and the reason comes last in full-width brackets: a refused rename of a
    // to b gives 名前を変更できません：a → b（アクセスが拒否されました）.
    const char* operation = "ファイル操作に失敗しました";
    for (const Operation& o : kOperations)
        if (what.find(o.library) != std::string_view::npos) {
            operation = o.japanese;
            break;
        }
    std::string text = operation;
    if (!e.path1().empty())
        text += "：" + e.path1().string();
    if (!e.path2().empty())
        text += " → " + e.path2().string();
    return text + "（" + reasontext(e.code()) + "）";
}

} // namespace

std::string failuretext(const std::exception& e)
{
    // Tested first because a filesystem_error is also a system_error, and its text is rebuilt
    // whatever its what() holds.
    if (auto* f = dynamic_cast<const std::filesystem::filesystem_error*>(&e))
        return filetext(*f);
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return "メモリが足りません。";
    std::string_view what = e.what();
    // A non-ASCII what() is taken to be already in Japanese, as a FileError's is, and passes
    // unchanged. An empty one falls through to the bracketed forms with empty brackets.
    if (!what.empty() && !ascii(what))
        return std::string(what);
    if (dynamic_cast<const std::system_error*>(&e))
        return "システムの処理に失敗しました（" + std::string(what) + "）";
    if (dynamic_cast<const std::logic_error*>(&e))
        return "プログラムの内部エラーです（" + std::string(what) + "）";
    return "処理に失敗しました（" + std::string(what) + "）";
}

std::string reasontext(int error)
{
    for (const Reason& r : kReasons)
        if (r.error == error)
            return r.japanese;
    return std::strerror(error);
}

std::string reasontext(const std::error_code& error)
{
    // Only these two categories are read as errno values. Any other category keeps its own
    // message.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return reasontext(error.value());
    return error.message();
}

int failurenumber(const std::exception& e)
{
    // A filesystem_error is a system_error, so it gives its errno value here rather than a fixed
    // number.
    if (auto* s = dynamic_cast<const std::system_error*>(&e))
        return s->code().value();
    if (dynamic_cast<const std::out_of_range*>(&e) || dynamic_cast<const std::length_error*>(&e))
        return 9;
    if (dynamic_cast<const std::invalid_argument*>(&e))
        return 13;
    if (dynamic_cast<const std::overflow_error*>(&e))
        return 6;
    return 5;
}

} // namespace platform
