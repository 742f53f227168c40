// The commission table "vemo.fee": its plans in memory, the loader and the saver.
#pragma once

#include <filesystem>

#include "platform/recordfile.h"
#include "store/database.h"
#include "store/file_support.h"

namespace store {

inline constexpr const char* kFeeFileName = "vemo.fee";

// The template plan "ＸＸ証券" that a new file starts with and that the saver keeps at the end of the list.
FeeRec defaultfeeplan();

FeeHeader decodefeeheader(const platform::Record& r);
FeeRec decodefeerec(const platform::Record& r);
platform::Record encodefeeheader(const FeeHeader& h);
platform::Record encodefeerec(const FeeRec& plan);

// Reads system_dir/"vemo.fee" into fee_header and fee_table (plans 1..count). A file without plans (a new
// one included) gets the template as plan 1, the default plan, and is written so. A default plan outside
// 1..count is taken as plan 1. A header that names more plans than the file holds (or a negative number)
// becomes the number of plans held, which are loaded; the result is then false, for the caller to name the
// file. A new file is written whole through a temporary file, so a failure leaves the old one or none; with
// MissingFile::ReadAsEmpty the template plan is only taken in memory and nothing is written.
bool loadfeefile(Database& db, const std::filesystem::path& system_dir, MissingFile missing = MissingFile::Create);

// Writes fee_header and plans 1..count back (records past them stay as they are). When the default plan
// is the last plan, a fresh template is appended first, so the list always ends with one; the default
// plan stays on the plan the user registered. The file is replaced whole, so a failure leaves the old one.
void savefeefile(Database& db, const std::filesystem::path& system_dir);

} // namespace store
