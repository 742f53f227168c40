// The price files vemoNNN.dat: day numbers to files and slots, and adding today as the next trading day.
#pragma once

#include <filesystem>

#include "platform/clock.h"
#include "store/database.h"
#include "store/store_options.h"

namespace store {

// Day d of the files' own numbering (1 to the days the master's header names) lies in `file` at `slot`
// (1–100): n = (first_price_file − 1) × 100 + d, file = ⌊(n − 1) / 100⌋ + 1, slot = n − (file − 1) × 100.
// Throws std::overflow_error when n leaves the files' 16-bit day numbering (above 32767). A loaded series
// leaves out the days of missing files and damaged slots, so its bar numbers are not these day numbers:
// a loaded bar is found in the files by its date.
void daytofileslot(const Database& db, int day, int& file, int& slot);

// Adds today's US Eastern date as the next trading day of the price files in random_dir: the next slot of
// the newest file, or slot 1 of a new file (stock_count empty records) when the newest is full. Sets
// today_exists (−1 when the newest stored day is already today, and nothing is added) and day_added (−1
// once a day has been added in this run; later calls then do nothing). A slot left dated by an earlier
// run that no price update confirmed has its prices emptied for every stock before it takes today's date.
// Changes last_price_file and last_file_days in memory only; vemo.sys is not written. Throws on a file
// that cannot be written, a newest price file that is missing (std::runtime_error naming it; nothing is
// created), or a day number past 32767, with the flags and the header as they were.
void addtradingday(Database& db, const StoreOptions& options, const platform::Clock& clock);

// The date in day header `slot` (1–100) of a price file; 0 when the file, or the slot, is not there.
double dayheaderdate(const std::filesystem::path& price_file, int slot);

// The newest trading day that a master header counts: the date in day header last_file_days of file
// last_price_file, or in slot 100 of the file before when the newest file holds no day yet. 0 when no day is
// stored, or when that price file is not there.
double neweststoreddate(const std::filesystem::path& random_dir, const SysHeader& header);
// The same for the header of vemo.sys on disk: a day that addtradingday dated in memory only is not counted.
// 0 also when the master is not there.
double neweststoreddate(const StoreOptions& options);

} // namespace store
