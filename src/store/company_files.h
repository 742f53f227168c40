// The company data files "vemo.fin" (nine indicators per stock) and "vemo.acc" (financial statements).
#pragma once

#include <filesystem>

#include "platform/recordfile.h"
#include "store/database.h"
#include "store/file_support.h"

namespace store {

inline constexpr const char* kFinFileName = "vemo.fin";
inline constexpr const char* kAccFileName = "vemo.acc";

FinHeader decodefinheader(const platform::Record& r);
FinRec decodefinrec(const platform::Record& r);
platform::Record encodefinheader(const FinHeader& h);
platform::Record encodefinrec(const FinRec& entry);
// The same into a record of kFinRecordLength bytes, each of which is written: a writer of many entries reuses one.
void encodefinrec(const FinRec& entry, platform::Record& into);
AccHeader decodeaccheader(const platform::Record& r);
AccRec decodeaccrec(const platform::Record& r);
platform::Record encodeaccheader(const AccHeader& h);
platform::Record encodeaccrec(const AccRec& entry);

// Reads system_dir/"vemo.fin" (created empty when missing; one that is there is opened only for reading) into
// fin_header and fin_table: entries 1..count in the file's order (ascending codes, as the builders write them),
// then one blank entry. A count of 0 leaves fin_table as it was. A count that is negative or names more entries than
// the file holds becomes the number of entries held, which are loaded; the result is then false, for the caller to name
// the file. With MissingFile::ReadAsEmpty a missing file reads as one of no entries and nothing is created.
bool loadfinfile(Database& db, const std::filesystem::path& system_dir, MissingFile missing = MissingFile::Create);

// The same for system_dir/"vemo.acc", acc_header and acc_table.
bool loadaccfile(Database& db, const std::filesystem::path& system_dir, MissingFile missing = MissingFile::Create);

} // namespace store
