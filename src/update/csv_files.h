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

} // namespace update
