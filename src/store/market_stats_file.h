// The market statistics file "vemo.ana": one record of rise and fall counts, volume and turnover sums.
#pragma once

#include <filesystem>

#include "platform/file_transaction.h"
#include "platform/recordfile.h"
#include "store/database.h"

namespace store {

inline constexpr const char* kAnaFileName = "vemo.ana";

AnaRec decodeanarec(const platform::Record& r);
platform::Record encodeanarec(const AnaRec& state);

// Reads record 1 of Vemoinidir/"vemo.ana" (created empty when missing) into ana_state; a missing or short
// file reads its missing bytes as zeros.
void loadanafile(Database& db, const std::filesystem::path& inidir);

// Writes ana_state as record 1 of Vemoinidir/"vemo.ana"; bytes past it stay. The file is replaced whole, so
// a failure leaves the old one. Written through `transaction` when one is given.
void saveanafile(
    const Database& db, const std::filesystem::path& inidir, platform::FileTransaction* transaction = nullptr);

} // namespace store
