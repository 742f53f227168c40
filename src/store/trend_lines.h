// The trend-line file vemo.lin: one 320-byte record of ten lines per data record number.
#pragma once

#include <filesystem>

#include "store/database.h"

namespace store {

// Reads record r of vemo.lin in system_dir into trend_lines[1..10] and sets trend_line_count to the last
// used entry (an entry is used when its start date is not 0; an unused one reads as all zero). A record
// past the end of the file, a missing file, or r below 1 read as ten empty entries.
void loadtrendlines(Database& db, const std::filesystem::path& system_dir, int r);
// The same into second_trend_lines and second_trend_line_count.
void loadtrendlinessecond(Database& db, const std::filesystem::path& system_dir, int r);

} // namespace store
