// The stock-split list 株式分割.txt: loading it by stock, writing it back, and the split markers of bars.
#pragma once

#include <filesystem>

#include "store/database.h"

namespace store {

// Rebuilds split_table (one entry per stock of the master, by code, each entry's splits newest first) from
// 株式分割.txt in system_dir; a missing list is an empty one, and reading creates nothing. Lines whose code is not a
// ticker code of the master, with fewer than four fields, a ratio that is not a number from 0.001 to 1000 or a date
// that is not a date are skipped, as is a second line for a stock and date (the first one read wins). A stock may have
// any number of splits.
void loadsplitlist(Database& db, const std::filesystem::path& system_dir);

// Rewrites 株式分割.txt from split_table, newest split first, leaving out stocks no longer in the master;
// leaves the file as it was when there is no split to write.
void savesplitlist(Database& db, const std::filesystem::path& system_dir);

// True when split entry `index` (or −999 for none) has a split dated `date` exactly; sets split_day_flag
// to 1 when its ratio is above 1, else 0. A miss leaves the flag as it was.
bool issplitday(Database& db, double date, int index);
// The same for a weekly bar's date: a split counts when it falls in that bar's week (split_week_flag).
bool issplitweek(Database& db, double date, int index);
// The same for a monthly bar (split_month_flag).
bool issplitmonth(Database& db, double date, int index);

} // namespace store
