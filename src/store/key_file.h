// The key-binding file "vemo.key": the key table in memory, its loader and its saver.
#pragma once

#include <filesystem>

#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "store/database.h"

namespace store {

inline constexpr const char* kKeyFileName = "vemo.key";

KeyHeader decodekeyheader(const platform::Record& r);
KeyRec decodekeyrec(const platform::Record& r);
platform::Record encodekeyheader(const KeyHeader& h);
platform::Record encodekeyrec(const KeyRec& entry);

// Reads Vemoinidir/"vemo.key" into key_header and entries 1..count of key_table (a missing file is created
// empty and gives count 0). Entries past the count keep what they held. A count below 0, above 200 or past
// the file's end is reported as a damaged file and taken as 0, so the key-assignment window lays down the
// default bindings and rewrites the file; the table is then left as it was.
void loadkeyfile(Database& db, const std::filesystem::path& inidir, platform::Prompter& prompter);

// Writes key_header and entries 1..count (no entries for a count of 0 or less); records past them stay.
// Throws std::out_of_range, writing nothing, for a count above 200.
void savekeyfile(const Database& db, const std::filesystem::path& inidir);

} // namespace store
