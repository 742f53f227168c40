// csvupdate: the per-stock daily and weekly CSV price files kept beside the price database, and the dated log of
// the new listings they met.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "update/update_run.h"

namespace update {

// Line 2 of every per-stock file.
inline constexpr std::string_view kCsvHeading = "年月日,始値,高値,安値,終値,出来高";

// The last line of a text file (CP932, read back as UTF-8), its line end dropped; nothing for a file that is not
// there or holds no line. Reads only the file's tail unless one line is longer than it.
std::optional<std::string> lastline(const std::filesystem::path& path);

// The name of the new-listing log: "K" + the date line + ".LOG".
std::string newlistinglogname(std::string_view date_line);

// The CSV step of the update driver: the daily pass, then the weekly pass, over the update file's stock lines.
// The file is refused before the first pass when a stock line comes before its first date line, when it has no
// date line, or when the daily or weekly folder is not set. A line whose code is no ticker code, that has fewer
// than eight fields, or whose untraded day has no data row to copy, writes nothing; such lines are listed in one
// message at the end of the step. The new-listing log goes into the daily folder.
// Before the first write every line and date is checked: a stock line that the database step would refuse (a
// field that is no number or below 0, too many fields), a date after today's US date, and, when the database is
// updated too, a date its step would not store, refuse the whole step. A day that a file already reaches is put
// in its place: the daily row of that date replaced (or inserted in date order), and the weekly row of its week
// made again from that week's daily rows.
void csvupdate(UpdateRun& run);

// How a file is read for a day put among its rows: from the rows that day may change to its end, every earlier line
// left as the bytes it has (Tail), or every line read as text again (Whole). Tail falls back on Whole where an earlier
// line would not stay as it is, so that both give the same bytes.
enum class CsvRead { Tail, Whole };

// The daily file's bytes with a day it already reaches put in its place: `row` (UTF-8) replaces the rows of that
// date or goes among them in date order. Without `row` (an untraded day) the day repeats the prices of the last row
// before it, and there is nothing to write when no row comes before it. `week_checked`, when given, is where the
// lines of the file that stay before the day's calendar week, as the Tail read found them, end (0: none are known),
// for csvweekagain() on the bytes returned.
std::optional<std::string> csvdayagain(std::string_view daily, double day, const std::optional<std::string>& row,
    CsvRead read = CsvRead::Tail, std::size_t* week_checked = nullptr);

// The weekly file's bytes with the week of `day` made again from the daily file's rows of that week, in place of the
// weekly rows dated within it; nothing when the daily file has no row up to the day. The daily file's lines before
// `daily_checked` (csvdayagain()'s `week_checked` for the same day) are not looked at again by the Tail read.
std::optional<std::string> csvweekagain(std::string_view daily, std::string_view weekly, double day,
    CsvRead read = CsvRead::Tail, std::size_t daily_checked = 0);

} // namespace update
