// The lending-stock mark of the master (kind code 4) kept up to date from an exchange list of foreign stocks, and
// the Tokyo and Osaka lists merged into one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/db_build.h"

namespace maintenance {

inline constexpr std::string_view kLendingTask = "貸借銘柄情報の修正";
inline constexpr std::string_view kLendingMergeTask = "東証大証貸借銘柄";
// The market section of the lines that count.
inline constexpr std::string_view kLendingSection = "ニューヨーク銘柄";
inline constexpr std::string_view kTokyoLendingFile = "東証ニューヨーク銘柄.csv";
inline constexpr std::string_view kOsakaLendingFile = "大証ニューヨーク銘柄.csv";
inline constexpr std::string_view kMergedLendingFile = "東証大証ニューヨーク銘柄.csv";
// The kind code of a lending stock, and the one of the stocks whose mark these tools never touch.
inline constexpr int kLendingKind = 4;
inline constexpr int kLendingKeptKind = 5;

// Marks every stock the list names (a line of 5 fields or more whose field 5 is the section and whose code the
// master holds) that is neither of kind 4 nor 5 with kind 4, then takes kind 4 off every stock of the master the list
// no longer names (its listing code becomes its kind). Each pass is a master source text of stock lines with the
// names as stored: the marking lines are appended, after the date line, to program_dir/a<D>.txt and applied from a
// work file; the unmarking lines make program_dir/d<D>.txt anew. Both passes change the index, the added list and
// the master in one transaction, which a stop or a failure leaves as they were, the store in memory too. Returns
// the blank-free codes passed over because a name holds a ",". The list may be CP932 or UTF-8 (usertextlines);
// throws BuildRefused naming a list that cannot be read or decoded, before any change.
std::vector<std::string> lendingflags(
    BuildContext& c, const std::filesystem::path& program_dir, const std::filesystem::path& list, double today);

// Names the stocks passed over for a "," in a name.
std::string lendingpassedovertext(const std::vector<std::string>& codes);

// The folder of the path in sysfiletext: the path without its last piece (a path ending in "/" is its own folder).
std::filesystem::path lendingfolder(const std::filesystem::path& sysfile);

// Writes `folder`/東証大証ニューヨーク銘柄.csv anew: every counting line of the Tokyo list, then every counting line
// of the Osaka list whose code the Tokyo list lacks, each line's text as the file holds it, written as CP932. The
// lists may be CP932 or UTF-8 (usertextlines). Throws BuildRefused naming a list that cannot be read or decoded, or
// the list and the line of a counting line that holds a character CP932 cannot hold (requirewritable); the merged
// list is then left as it was.
void lendingmerge(const store::Database& db, const std::filesystem::path& folder);

} // namespace maintenance
