// The ranking window's CSV exports: every stock of a stock kind in the whole-market order, and the shown
// market's entries in the window's order. CP932 text with CR LF, written whole through a temporary file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/ranking_grid.h"
#include "platform/prompter.h"
#include "store/database.h"

namespace analysis {

// The stock kinds the kind export offers: 0 every stock, 1 NY, 2 NA, 3 the other markets (listing codes 1 to
// 3), 4 New York Stock Exchange stocks, 5 Nasdaq national-market stocks (kind codes 1 and 2).
inline constexpr int kRankKindAll = 0;
inline constexpr int kRankKindLast = 5;

// The question of the export button and its title.
extern const char* const kRankCsvPrompt;
inline constexpr std::string_view kRankCsvDefault = "0";

// The stock kind an answer names: nothing for an empty answer (Cancel gives one); a number rounded half to
// even to a whole number, where 0 to 5 is that kind; every other answer, a number outside 0 to 5 (also one
// outside the 16-bit range) or a text that is no number, is 0, every stock. Full-width digits count as digits.
std::optional<int> rankcsvkind(std::optional<std::string> answer);

// A text field as the exports write it: one beginning with = + - @ gets a leading ', so that a spreadsheet
// takes it as text; one holding a comma, a quote or a line break is quoted, its quotes doubled.
std::string csvtextfield(std::string_view text);
// The export name: the stored name up to its first blank; a name filling its 16-byte field without a blank
// is cut to its first 8 characters.
std::string rankexportname(const std::string& name);

// The file names: R<yyyymmdd>_<kind>.csv for a kind export, R/F/S/O<yyyymmdd>.csv for the market export of
// all markets, NY, NA and the other markets (nothing for another market).
std::string rankkindfilename(double rank_date, int stockkind);
std::optional<std::string> rankmarketfilename(double rank_date, int market);

// The lines (UTF-8, without line ends) of each export; nothing when there is nothing to write: no ranking
// loaded (a count of 0 or less), a file refused as made for a larger master, or (market export) a market
// without entries or outside 0 to 3. The kind export goes through rank_table in its current order, leaves
// out deleted stocks and codes the master does not hold, and stops counting rows at `maxrows`.
std::optional<std::vector<std::string>> rankkindlines(
    const store::Database& db, const RankItems& items, int stockkind, int maxrows);
std::optional<std::vector<std::string>> rankmarketlines(const store::Database& db, const RankItems& items);

enum class CsvOutcome {
    Written,
    Nothing, // no file was written and an old one is left as it was
    Failed, // the file could not be written; the user was told, and an old file is left whole
};

// The exports into the folder `system_dir`. Success is silent; a failure to write tells the user in a message
// box and leaves an existing file as it was.
CsvOutcome setrankcsvfile(const store::Database& db, const RankItems& items, int maxrows,
    const std::filesystem::path& system_dir, int stockkind, platform::Prompter& prompter);
CsvOutcome setrankselectcsvfile(const store::Database& db, const RankItems& items,
    const std::filesystem::path& system_dir, platform::Prompter& prompter);

} // namespace analysis
