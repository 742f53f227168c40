// The analysis file's own fields in the condition editor.
#include "analysis/editor_fields.h"

#include "analysis/definition_file.h"
#include "platform/date.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/bar.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace analysis {

namespace {

// The questions of the editor default to No and list their answers on two lines.
constexpr platform::MessageStyle kQuestion { platform::Buttons::YesNo, platform::Icon::Information, 2 };
// Stored locations separate folder from file name with "\" whatever the platform's separator;
// folderlocation and filelocation write it, locationfolder turns it back into "/".
constexpr char kLocationSeparator = '\\';

} // namespace

std::string dateonleave(std::string_view text)
{
    if (text.empty() || !platform::parsedate(text))
        return {};
    return std::string(text);
}

bool askextraoutput(platform::Prompter& prompter)
{
    return prompter.message("Kyyyymmdd.txtに加えて指定のファイルへ分析結果を出力しますか？\r\n"
                            "はい　：Kyyyymmdd.txt＋指定のファイルへ出力\r\n"
                            "いいえ：Kyyyymmdd.txtへ出力",
               platform::kProductTitle, kQuestion)
        == platform::Answer::Yes;
}

std::string_view askpersonalkind(platform::Prompter& prompter)
{
    const platform::Answer answer = prompter.message("個別分析銘柄ファイルを入力しますか？\r\n"
                                                     "はい　：個別分析銘柄ファイルを入力\r\n"
                                                     "いいえ：個別分析銘柄コードを入力",
        platform::kProductTitle, kQuestion);
    return answer == platform::Answer::Yes ? kSingleStockFileCaption : kSingleStockCodeCaption;
}

// Trailing "/" are dropped down to one character, and a lone "/" becomes empty, so the root gives
// "\". Example: "/data/out/" gives "/data/out\", and inner "/" are kept.
std::string folderlocation(std::string_view folder)
{
    std::string location(folder);
    while (location.size() > 1 && location.back() == '/')
        location.pop_back();
    if (location == "/")
        location.clear();
    return location + kLocationSeparator;
}

std::string filelocation(const std::filesystem::path& file)
{
    // Example: "/data/out/r.txt" gives "/data/out\r.txt".
    return folderlocation(file.parent_path().string()) + file.filename().string();
}

// Cuts at the last "\" and turns any earlier "\" into "/". "/data/out\r.txt" and "/data/out\" both
// give "/data/out"; text without "\" is returned whole.
std::filesystem::path locationfolder(std::string_view location)
{
    const std::size_t last = location.rfind(kLocationSeparator);
    std::string folder(last == std::string_view::npos ? location : location.substr(0, last));
    for (char& c : folder)
        if (c == kLocationSeparator)
            c = '/';
    return folder;
}

std::string personalonleave(std::string_view text, std::string_view caption, const store::Database& db)
{
    // The file caption skips both code checks.
    if (caption == kSingleStockFileCaption)
        return std::string(text);
    std::string code = platform::ascii_upper(text);
    // Both the ticker-code form and a stock master record are needed; either failing empties the
    // box.
    if (!store::istickercode(code) || store::findstockrecord(db, code) == store::kNoValue)
        return {};
    return code;
}

} // namespace analysis
