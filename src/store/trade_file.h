// The trade file of the trade ledger (setting `meisai_file`, "vemo.trn" by default): loader and saver.
#pragma once

#include <filesystem>

#include "platform/recordfile.h"
#include "store/database.h"

namespace store {

TradeHeader decodetradeheader(const platform::Record& r);
TradeRec decodetraderec(const platform::Record& r);
platform::Record encodetradeheader(const TradeHeader& h);
platform::Record encodetraderec(const TradeRec& entry);

// Writes trade_header and entries 1..count of trade_table to the file (records past them stay as they
// are). The file is replaced whole, so a failure leaves the old one. Throws std::out_of_range, writing
// nothing, when the count is negative or above the entries held.
void savetradefile(const Database& db, const std::filesystem::path& meisai_file);

} // namespace store
