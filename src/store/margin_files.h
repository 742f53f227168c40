// The margin-balance files vemosNNN.dat: finding a date's slot, the newest usable slot, and opening a new one.
#pragma once

#include <array>

#include "store/database.h"
#include "store/layouts.h"
#include "store/series_reader.h"
#include "store/store_options.h"

namespace store {

// The files are read by name on every call and never created by reading: a missing file in the live range
// reads as one without dates. Slot and file numbers are 1-based; `fallback` is what the caller wants for
// "nothing found" (the callers pass −999).

// The slot (1–100) holding exactly this date in the oldest file that has it, with margin_file_found set to
// that file; else the fallback, margin_file_found unchanged. Reads random_dir.
int findmarginslot(Database& db, const StoreOptions& options, double date, int fallback);

// The slot dates (1–100; element 0 unused) in record 1 of margin file n of random_dir; 0 for a slot not in use,
// and every slot of a file that is not there.
using SlotDates = std::array<double, kSlotsPerMarginFile + 1>;
SlotDates marginslotdates(const StoreOptions& options, int n);

// The oldest margin file a walk visits: first_margin_file, but never below 1. No writer numbers a margin file
// below 1, and a damaged header whose first file is −27135 would otherwise send every load through 27,000
// missing files.
int firstmarginfile(const SysHeader& header);

// True when every file from first_margin_file to last_margin_file is there with a length other than 0.
bool marginfilesexist(const Database& db, const StoreOptions& options);

// The slot of the newest file whose date is the latest usable with the chart stock's last weekly bar
// (chart.weekly_bars[chart.weekly_count]): the last used slot, stepped back to the last slot not dated after that bar
// when the file is not full. The fallback when margin_data_present is false or the newest file holds no
// date. Sets margin_file_found to last_margin_file on a hit.
int findlastmarginslot(Database& db, const StoreOptions& options, int fallback);
// The same against the second stock's weekly bars (second.weekly_bars[second.weekly_count]).
int findlastmarginslotsecond(Database& db, const StoreOptions& options, int fallback);
// Either of the two through a reader's files: `second` picks the second stock.
int findlastmarginslot(Database& db, SeriesReader& reader, bool second, int fallback);
// The series loaders' form, through a reader's files with the database only read: the newest file's last slot
// dated on or before `last_day`, the series' last day (its last week's report may be dated after the week's first
// day and still belong to the series), stepped back only when the file is not full; `found` is set to
// last_margin_file where the others set margin_file_found.
int lastmarginslot(
    const Database& db, SeriesReader& reader, const StockSeries& series, double last_day, int fallback, int& found);

// The slot of the newest file for this date: the slot that holds it, or the first empty one; a newest file
// that is not there (start-up removes one without dates) is made again, empty, before its slot 1 is given. When the
// newest file is full and the date is later than its last, creates file last_margin_file + 1
// (stock_count records, all balances 0), raises last_margin_file in memory and in vemo.sys (system_dir),
// and gives slot 1. The fallback when the date would come before a stored later date, so the slots stay
// in date order. The caller writes the date into the slot.
int makemarginslot(Database& db, const StoreOptions& options, double date, int fallback);

} // namespace store
