// The index history files (system_dir/<code>.csv): their data rows, read as the price update and the downloads
// use them.
#pragma once

#include <filesystem>
#include <vector>

#include "store/bar.h"

namespace update {

// A line holds at most this many comma-separated fields.
inline constexpr int kIndexCsvMaxFields = 10;
// A data row's fields: date, open, high, low, close, volume.
inline constexpr int kIndexCsvRowFields = 6;

// The data rows after the file's last heading line, in file order. A line is a data row when its first field is
// 8 or 10 characters long; any other line is a heading and drops the rows before it. A data row with fewer than
// six fields is passed over. Throws std::invalid_argument naming the line for a line of more than ten fields,
// and for a data row whose date or numbers do not convert; std::runtime_error when the file cannot be read.
std::vector<store::Bar> readindexcsv(const std::filesystem::path& path);

} // namespace update
