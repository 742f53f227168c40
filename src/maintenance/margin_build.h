// marginfilemake: the margin files vemosNNN.dat built from a week-date file and the per-stock margin CSV files in
// system_dir/credit/, and marginlastlinecut: the last line taken off the margin CSV files of a stock list.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/db_build.h"
#include "maintenance/price_build.h"

namespace maintenance {

inline constexpr std::string_view kMarginBuildTask = "信用データファイル作成";
inline constexpr std::string_view kMarginLastLineTask = "ＣＳＶデータの最後を削除";
// The cut's own caption while it runs; the window is captioned with the product's name when it has run.
inline constexpr std::string_view kMarginLastLineCaption = "ポルカナ（ＣＳＶデータの最後を削除）";
inline constexpr BuildWords kMarginBuildWords { kMarginBuildTask, "信用データファイル", "信用残", "週数", "週" };

// The margin CSV of a stock: system_dir/credit/<the code without blanks>.csv; nothing when the code holds another
// character than a letter, a digit, "^" or "." (it would name a file elsewhere).
std::optional<std::filesystem::path> margincsvpath(const std::filesystem::path& system_dir, std::string_view code);

// What a build did: the files written, the stocks passed over or left with empty weeks.
struct MarginBuildReport {
    int files = 0;
    std::vector<std::string> bad_codes; // codes no file can be named by
    std::vector<std::string> without_csv; // codes whose margin CSV is not there
    std::vector<std::string> bad_rows; // codes whose CSV has a dated row that is no date, lacks a number or is below 0
    std::vector<std::string> passed_over; // codes with rows whose week is no slot of the margin files
    std::vector<std::string> ended; // the lines that dropped a stock's rows before them (endedrowstext)
    // The end message; "" when every stock had its file, every row its week and no line dropped rows.
    std::string message() const;
};

// The whole build for the loaded master. The date file's rows after its last other line whose first field is 10
// (yyyy/mm/dd) or 8 (yyyymmdd) characters long are the weeks of the slots, 100 a file from file 1; each slot's header
// holds its week and its number, the slots after the last week 0. Each stock's record takes, from its CSV's dated
// rows (first field of 10 characters) after its last other line, the row of each slot's week (a week given twice:
// the later row); every other slot holds 0 and 0. Empty lines at a file's end are passed over (DatedRun), and every
// line that dropped a stock's rows is named in the report. The files and vemo.sys's first_margin_file (1) and
// last_margin_file (the files written) change in one transaction, each file written whole; the loaded header takes
// them afterwards. BuildRefused before any write: the date file cannot be read or decoded (eachtextline), holds no
// date row, a date row holds no date, or a week does not come after the one above it; a stock CSV cannot be decoded.
MarginBuildReport marginfilemake(BuildContext& c, const std::filesystem::path& date_file);

// The losses of marginfilemake(c, date_file) for the question before it (BuildLosses): the margin files 1 … the
// files the date file gives that are on disk, the stocks without a margin CSV, and the stocks whose CSV gives fewer
// weeks with a balance than the margin files of the master's header hold. Refused as the build refuses; shows each
// stock and yields once (a stop throws RunStopped). Writes nothing.
BuildLosses marginbuildlosses(BuildContext& c, const std::filesystem::path& date_file);

// What a last-line cut did.
struct LastLineReport {
    int files = 0; // files cut
    std::vector<std::string> missing; // codes whose margin CSV is not there
    std::vector<std::string> bad_codes; // codes no file can be named by
    std::string message() const; // "" when every listed file was cut
};

// For each line of the stock list that is not 8 characters long (a date line), field 1 is a code: its margin CSV is
// written again without its last line (an empty file stays empty). Every file changes in one transaction; a missing
// file is named, none is made. BuildRefused when the list cannot be read.
LastLineReport marginlastlinecut(
    const std::filesystem::path& system_dir, const std::filesystem::path& list, update::RunDisplay& display);

} // namespace maintenance
