// newestdayexport: the newest stored day of every stock of the name index written as an update file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/store_options.h"

namespace maintenance {

inline constexpr std::string_view kNewestDayTask = "今日の日足";

// The export's lines: the newest day's date (yyyymmdd), then for each index entry in code order whose code the master
// holds and whose stock has data that day: code without blanks, listing code, the registered name's first word in
// double quotes, open, high, low, close and volume as plain decimals (all "0" when the volume is 0), industry code.
// Every field after the code comes from the master record of the entry's code. index_table is not changed. Throws
// std::runtime_error (naming the file) when the newest price file cannot be read.
std::vector<std::string> newestdaylines(const store::Database& db, const store::StoreOptions& options);

// Writes newestdaylines whole to program_dir/yahoo/CheckTodayData.txt (the folder made when missing).
void newestdayexport(
    const store::Database& db, const store::StoreOptions& options, const std::filesystem::path& program_dir);

} // namespace maintenance
