// The trade simulator's signal file: the chart stock's simulated buy and sell dates.
#pragma once

#include <filesystem>
#include <string>

#include "store/database.h"

namespace store {

// Fills signal_table from the line of "patrol/シミュレーション結果.txt" in program_dir whose code equals the
// code (made blank-free in place); the last matching line wins. Kinds alternate from the side in field 3
// (1: the first date a buy). A matching line whose dates are not all dates is passed over. signal_next is
// signal_count + 1 when shownow_check is 1, else 1, and 0 when no line matched.
void loadsignals(Database& db, const std::filesystem::path& program_dir, std::string& code, int shownow_check);

// The marker of a date: marker_date = the date and kind = 1 (buy) or 2 (sell) of the last entry dated
// exactly so; 0 and 0 when none is.
void findsignal(const Database& db, double date, double& marker_date, int& kind);

} // namespace store
