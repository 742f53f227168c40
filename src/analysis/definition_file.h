// The analysis definition file: eight "key：value" lines that describe one screening, written from the condition
// editor's fields and read back into them with every check the screening run relies on.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/editor_exchange.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"

namespace analysis {

// The names of jyoujyoucombo; the list index is the market number the screening run goes by.
inline constexpr std::array<std::string_view, 8> kMarketNames = { "全銘柄", "ＮＹ市場銘柄", "ＮＡ市場銘柄",
    "他市場銘柄", "ＮＹＳＥ銘柄", "ＮａｓｄａｑＮＭ銘柄", "ＮａｓｄａｑＳＣ銘柄", "他取引所銘柄" };

inline constexpr std::string_view kKeySeparator = "：";
inline constexpr std::string_view kSingleStockCodeCaption = "個別分析銘柄コード：";
inline constexpr std::string_view kSingleStockFileCaption = "個別分析銘柄ファイル：";
// The caption of each file line's field (line 7 by the code key), for the messages that name a field.
inline constexpr std::array<std::string_view, 8> kLineKeys = { "タイトル", "分析結果格納場所", "分析日付",
    "分析上場市場", "分析項目", "第二銘柄コード", "個別分析銘柄コード", "分析結果最新日情報" };
inline constexpr std::string_view kSingleStockFileKey = "個別分析銘柄ファイル";
// The laid-out condition holds at most this many pieces of one split, as the editor's arrays do.
inline constexpr std::size_t kMaxConditionPieces = 1000;
inline constexpr std::string_view kLineBreak = "\r\n";
inline constexpr std::string_view kGenericFormatMessage = "フォーマットが違います";

// The editor's fields that the file holds. They start from the window's design and change only as a load or the
// user changes them.
struct AnalysisFileFields {
    std::string titletext = "分析用ファイルのタイトルをここに書く";
    std::string directorytext = "分析結果を格納するディレクトリをここに書く";
    std::string datetext = "分析日付をここに書く(ex.1999/12/31)";
    int market = -1; // jyoujyoucombo's index; -1 while no market is chosen
    std::string condition; // CheckRichTextBox, laid out over lines
    std::string secondcode; // analysismeigara_Text
    std::string personalcaption = std::string(kSingleStockCodeCaption); // personalmeigara_Label
    std::string personalmeigara; // personalmeigara_Text
    int analysisnew = 0; // analysisnewCheck: 0 off, 1 on, 2 greyed
};

// Splits at the keyword's spellings only where it stands as a word of its own (no Latin letter touches it) and
// outside quoted comments, so that "color" or a comment's English keeps its letters. Always at least one piece.
std::vector<std::string> splitkeyword(std::string_view text, const std::array<std::string_view, 3>& spellings);
std::vector<std::string> splitorword(std::string_view text);
std::vector<std::string> splitandword(std::string_view text);
std::vector<std::string> splitnotword(std::string_view text);

// Every quoted comment ends its line; an unbalanced quote is closed at the end.
std::string commentlayout(std::string_view text);
// A stored one-line condition laid out one term per line (terms with collapsed blanks, each line but the last
// ending in "And " or "Or "), comments ending their lines, and one blank at the end. Nothing when one split
// gives more pieces than the editor holds.
std::optional<std::string> conditionlayout(std::string_view condition);
// The simulation's condition laid out the same way, with "Not " between its not-parts.
std::string simulationlayout(std::string_view condition);

// The editor's text as one line: every CR and then every LF removed, the words at a break joined.
std::string joinlines(std::string_view text);

// The eight lines of the file as the fields give them (UTF-8, without line ends).
std::vector<std::string> analysisfilelines(const AnalysisFileFields& fields);

// The first field holding the key separator, which the file could never be read back with, as the message to
// show; nothing when every field can be written.
std::optional<std::string> separatorinfield(const AnalysisFileFields& fields);

// True for a name of the dated result file that every run writes beside the extra result file ("k" + yyyymmdd +
// ".txt"): a location naming one would have its list overwritten by a run's hits of another date.
bool isdatedresultname(std::string_view name);

// The first field whose value the file's reader refuses (a location whose folder is missing or that names a dated
// result file, a date that does not read, no market chosen), as the message to show; nothing when the reader
// takes them all. The analysis date is not checked against the index's trading days here.
std::optional<std::string> unreadablefield(const AnalysisFileFields& fields);

// Writes the file at `path` through a temporary file renamed over it, so that a failure leaves an old file
// whole, and then records the title and path in the exchange. Throws std::runtime_error (or
// std::filesystem::filesystem_error) on failure, leaving the exchange as it was.
void analysisfilewrite(const std::filesystem::path& path, const AnalysisFileFields& fields, AnalysisFileExchange& x);

// The direct write of the OK button: writes to edit_analysis_file when it names a writable place (an existing
// folder, and a file that is missing or may be written). False when the path is empty or the write failed, so
// that the caller asks for a file.
bool analysisfilesave(const AnalysisFileFields& fields, AnalysisFileExchange& x);

enum class ReadResult {
    no_file, // an empty path: nothing read, no message
    accepted,
    refused, // a message was shown; only what lines 7 and 8 set has changed
};

// Reads edit_analysis_file into the fields with every check of the file, showing the message of the failing
// line through the prompter. The analysis date is checked against ^DJI's trading days read on the side: no stock
// slot or bar array of `db` changes. An empty file is neither accepted nor refused (no message).
ReadResult analysisfileread(AnalysisFileExchange& x, AnalysisFileFields& fields, const store::Database& db,
    const store::StoreOptions& options, platform::Prompter& prompter);

// The message of a file line (1-based) whose key or value is wrong.
std::string formatmessage(int line);

} // namespace analysis
