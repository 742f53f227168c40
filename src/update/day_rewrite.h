// randomrewrite: an update file whose day is already stored rewrites that day's slot for each of its stock lines,
// registering new listings as the day append does.
#pragma once

#include <filesystem>
#include <map>

#include "update/update_run.h"

namespace update {

// Where a stored day lies: its price file and its slot (1–100).
struct DaySlot {
    int file = 0;
    int slot = 0;
};

// The stored days of the price files first_price_file .. last_price_file of `h`, by date, read from their day
// headers up to the days each holds (store::daysinfile). The header is the master's as vemo.sys holds it. A file
// that is missing holds no day.
std::map<double, DaySlot> storeddays(const std::filesystem::path& random_dir, const store::SysHeader& h);

// The same for the master that vemo.sys in options.system_dir holds; no day when it is not there.
std::map<double, DaySlot> storeddays(const store::StoreOptions& options);

// The rewrite step of the update driver. The file is refused before any write when a stock line comes before
// its first date line or when it has no date line. A date line whose day is not stored shows "日付：" + the date
// + "が見つかりません。" and ends the reading there: the lines before it stand. It writes through the run's
// transaction (UpdateRun::transaction): an error or a stop leaves every file, and the run's store, as they were. Day
// headers, the day count and last_data_date never change; no change log is written.
void randomrewrite(UpdateRun& run);

} // namespace update
