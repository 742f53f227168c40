// The trade file of the trade ledger (setting `meisai_file`, "vemo.trn" by default): loader and saver.
#pragma once

#include <filesystem>
#include <span>

#include "platform/file_transaction.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "store/database.h"
#include "store/store_options.h"

namespace store {

TradeHeader decodetradeheader(const platform::Record& r);
TradeRec decodetraderec(const platform::Record& r);
platform::Record encodetradeheader(const TradeHeader& h);
platform::Record encodetraderec(const TradeRec& entry);

// Reads the trade file (created empty when missing) into trade_header and entries 1..count of trade_table,
// and gives each entry its stock's registered name up to its first half-width blank and its latest close (the
// close and date of its last daily bar with data up to `today`, read from random_dir with the automatic split
// adjustment when the options say so). Each stock's bars are read once, beside the chart stock: the chart
// stock, its bars and counts stay as they were. Entries whose code is not in the master keep the name and close
// the file holds; their codes are named in one message. A count of 0 leaves trade_table as it was. Throws
// DamagedFile, changing nothing, when the count is negative or names more entries than the file holds, and
// platform::FileError when the file cannot be opened or read, or a missing one cannot be made. An existing file is
// only read. A missing file is made through `transaction` when one is given, so its rollback removes it again.
void loadtradefile(Database& db, const StoreOptions& options, const std::filesystem::path& meisai_file, double today,
    platform::Prompter& prompter, platform::FileTransaction* transaction = nullptr);

// Gives `entries` the name and latest close that reading the file would give them, so that new entries are
// written whole; an entry whose code is not in the master keeps what it holds. The chart stock is not moved.
void refreshtradeentries(const Database& db, const StoreOptions& options, std::span<TradeRec> entries, double today);

// Writes trade_header and entries 1..count of trade_table as the whole file, so it shrinks when trades were
// deleted. The file is replaced whole, so a failure leaves the old one. Throws std::out_of_range, writing
// nothing, when the count is negative or above the entries held. Written through `transaction` when one is given.
void savetradefile(
    const Database& db, const std::filesystem::path& meisai_file, platform::FileTransaction* transaction = nullptr);

} // namespace store
