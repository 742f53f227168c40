// The margin report conversion: a margin-balance report of fixed-width columns turned, through the code map
// kabucode.csv, into the day's margin file credit/data/S<yyyymmdd>.txt that the margin update reads.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace update {

// The message of a missing or empty input, and the one said after a conversion.
inline constexpr std::string_view kCreditMissingText = "信用データファイルが見つかりません。";
inline constexpr std::string_view kCreditDoneText = "変換が終了しました。";
inline constexpr std::string_view kCreditNoTableText = "信用データファイルに銘柄の表がありません。変換しませんでした。";
// The code map holds at most this many lines; a kept report line at most this many fields.
inline constexpr int kCreditMapLines = 5000;
inline constexpr int kCreditLineFields = 10;
// The code written for a name the map lacks (creditconvert only).
inline constexpr std::string_view kCreditUnknownCode = "0000";

// How the two variants differ: creditconvert writes "0000" lines for names without a code and skips "Ｙ" cells;
// creditconvert2 drops names without a code and looks "Ｙ" up like any name.
enum class CreditVariant { WithUnknown, KnownOnly };

enum class CreditEnd {
    Converted, // the S file was written and the report removed
    NoTable, // the report holds no "銘柄" line: nothing was written and the report kept
    Failed, // nothing was written, the report kept; `failure` says why
};

struct CreditOutcome {
    CreditEnd end = CreditEnd::Failed;
    int lines = 0; // stock lines written
    std::vector<std::string> unmapped; // report names the code map lacks, in the report's order
    std::string failure; // the message of a failed conversion
    std::filesystem::path output; // the S file written
};

// Where the files lie: the code map system_dir/credit/kabucode.csv (program_dir/credit/kabucode.csv when that
// is missing) and the output under system_dir/credit/data/.
struct CreditFolders {
    std::filesystem::path system_dir;
    std::filesystem::path program_dir;
};

// Converts the report (CP932 text) into S<local date yyyymmdd>.txt, replacing that day's file whole; on success
// the report is removed. A failure writes nothing and removes nothing: a missing map or report or an empty report
// fail with kCreditMissingText, a map of more than kCreditMapLines lines, a report line of more than
// kCreditLineFields fields and a value cell that does not convert to a 32-bit whole number with a message naming it.
CreditOutcome creditconvertwith(CreditVariant variant, const CreditFolders& folders,
    const std::filesystem::path& report, const platform::Clock& clock);
CreditOutcome creditconvert(
    const CreditFolders& folders, const std::filesystem::path& report, const platform::Clock& clock);
CreditOutcome creditconvert2(
    const CreditFolders& folders, const std::filesystem::path& report, const platform::Clock& clock);

} // namespace update
