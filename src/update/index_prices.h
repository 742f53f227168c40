// indexcsvupdate and datafileextend: the index prices refreshed from their history files, and the price files
// padded with empty records when the master has grown.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/file_transaction.h"
#include "update/update_run.h"

namespace update {

// Pads the price files first_file .. last_file in random_dir so each holds records up to `stock_count`, once the
// first of them is found short: every file gets the records it lacks as empty records (100 days of volume −1),
// each file written once. No file is created; a missing or complete first file adds nothing. With a transaction, each
// file's length is kept before it grows, so that a rollback cuts the records off again.
void datafileextend(const std::filesystem::path& random_dir, int first_file, int last_file, int stock_count,
    platform::FileTransaction* transaction = nullptr);

// The index step of the update driver, for one index code (blanks removed). Nothing is done when the code is
// empty or system_dir holds no "<code>.csv". Otherwise the price files are padded, then each data row whose
// date is a stored day (of the master's price files, as vemo.sys holds them) replaces the index's prices of that
// day; a row on a day not stored is passed over, and a row whose four prices are 0 changes nothing. Each price
// file is read and written at most once. An index the master does not hold is named in a message box and left
// alone. Throws std::invalid_argument for a malformed history file, before any price is written. The padding and
// the records are written through the run's transaction (UpdateRun::transaction) when it has one, else through one
// of its own that is committed at the end: a failure or a kill leaves every price file as it was.
void indexcsvupdate(UpdateRun& run, std::string_view code);

} // namespace update
