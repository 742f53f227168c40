// pricefilerepair: one stock's stored days rewritten from its daily CSV file, each row at the stored day of its date.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/db_build.h"

namespace maintenance {

inline constexpr std::string_view kPriceRepairTask = "Ｖｅｍｏファイル修正";

// What a repair did. `record` is 0 when the file's name names no stock of the master (nothing was read or written).
struct PriceRepairReport {
    std::string code; // the 8-character code the file's name gives
    int record = 0; // the stock's data record
    int rows = 0; // dated rows read
    int placed = 0; // rows written to their stored day
    std::vector<std::string> passed_over; // dates (yyyy/mm/dd) of the rows whose day is not stored
    std::vector<std::string> ended; // the lines that dropped rows before them (endedrowstext)
    // The end message: that nothing was placed and why, the rows passed over and the lines that dropped rows; "" when
    // every row found its day.
    std::string message() const;
};

// The stock code a CSV file's name gives: the name before its first ".", blank-padded to 8 characters.
std::string repaircode(const std::filesystem::path& csv);

// Rewrites, in every price file 1 … last_price_file that is on disk, the days of the file's stock that the CSV's
// dated rows hold: each row goes to the stored day of its date (a date given twice: the later row); a row whose date
// is not stored is passed over and named; every other stored day keeps its values. The CSV is decoded as
// eachtextline decodes it, and its rows follow DatedRun (empty lines at the end passed over, every other line that
// drops rows named). Only the files that take a row
// are written, all in one transaction; no day header, no vemo.sys and no missing file changes. A code the master
// lacks gives record 0 and reads nothing. BuildRefused before any write: the CSV cannot be read, a dated row is no
// date or has fewer than six fields or a field that is no number, or a price file with days lacks the stock's record.
PriceRepairReport pricefilerepair(BuildContext& c, const std::filesystem::path& csv);

} // namespace maintenance
