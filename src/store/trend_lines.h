// The trend-line file vemo.lin: one 320-byte record of ten lines per data record number.
#pragma once

#include <filesystem>
#include <vector>

#include "store/database.h"

namespace store {

// Reads record r of vemo.lin in system_dir into trend_lines[1..10] and sets trend_line_count to the last
// used entry (an entry is used when its start date is not 0; an unused one reads as all zero). A record
// past the end of the file, a missing file, or r below 1 read as ten empty entries.
void loadtrendlines(Database& db, const std::filesystem::path& system_dir, int r);
// The same into second_trend_lines and second_trend_line_count.
void loadtrendlinessecond(Database& db, const std::filesystem::path& system_dir, int r);

// A list in memory (entries 1 … count of a 1-based vector) as a plain list, oldest first; a count beyond the
// vector reads only what the vector holds.
std::vector<TrendLine> trendlist(const std::vector<TrendLine>& lines, int count);

// Writes `lines` (oldest first; only the newest kTrendLinesPerStock are kept, the rest dropped) as record r of
// vemo.lin in system_dir, created when missing, in one write of the whole 320-byte record with empty entries as
// zeros; then, and only then, makes them the chart stock's trend_lines[1 …] and trend_line_count. Throws
// std::runtime_error (naming the file) when the file cannot be opened or written, or for r below 1; the
// database is then as it was.
void savetrendline(Database& db, const std::filesystem::path& system_dir, int r, const std::vector<TrendLine>& lines);
// The same for the second stock's second_trend_lines and second_trend_line_count.
void savesecondtrendline(
    Database& db, const std::filesystem::path& system_dir, int r, const std::vector<TrendLine>& lines);

} // namespace store
