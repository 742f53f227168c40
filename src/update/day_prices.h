// daypricestore: one stock line's prices for the day, written into the stock's record of the day's price file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_transaction.h"
#include "platform/recordfile.h"
#include "store/database.h"
#include "store/store_options.h"

namespace update {

// The fields of a stock line that the price store reads, as the line writes them.
struct DayLine {
    std::string code; // field 1, compared exactly with the index codes
    std::string open, high, low, close; // fields 4 to 7
    std::string volume; // field 8: "-" or "0" for a day without trading
};

// The DayLine of a stock line split at "," (parts[1..count], as splittext gives them). Throws
// std::invalid_argument for a line of fewer than 8 fields.
DayLine dayline(const std::vector<std::string>& parts, int count);

// Converts the line's numbers as daypricestore does (the four prices, and the volume of a traded line), so that
// a step that writes before it can refuse the same lines first. Throws std::invalid_argument naming the field.
void checkdaynumbers(const DayLine& line);

// Writes the line's day into slot `slot` (1–100) of record `record` of price file `file` (random_dir):
// - a traded line stores its four prices and its volume; an index line (config::isindexcode) whose volume is "-" or "0"
//   but whose prices are not all 0 stores its prices with volume 0;
// - any other line without trading repeats the previous day's four prices with volume 0: slot − 1 of the same
//   record, or for slot 1 slot 100 of the record in price file file − 1. On the database's first day
//   (first_price_file, slot 1), when file − 1 is not there, or when it does not hold the record, the prices are
//   0; no other file is opened then, and none is made.
// The four prices are converted on every line and the volume on a traded one: a field that is not a number, or
// is below 0, throws std::invalid_argument naming it. A price file that is not there throws std::runtime_error
// (none is made); a record below 2 (record 1 holds the day headers) or beyond both the file's end and the
// master's records (stock_count), or a slot outside 1–100, throws std::out_of_range. A stock of the master whose
// record lies beyond the file's end (registered after the file was made) reads as 100 days without data, and
// the file is lengthened with empty records up to it. The record is written only when nothing failed.
void daypricestore(
    const store::Database& db, const store::StoreOptions& options, int record, int file, int slot, const DayLine& line);

// Price file `file` opened once for a day's stock lines: each store() writes as daypricestore does, writing the
// day's slot of the stock's record alone (and reading the day before it when the day repeats it). The file before it is
// opened once, when a line first needs its last day.
class DayPriceFile {
public:
    // Throws std::runtime_error when the file is not there (none is made). With a transaction, the slot written
    // is journalled for every record before its first write (one entry a slot), and the file's length.
    DayPriceFile(const store::Database& db, const store::StoreOptions& options, int file,
        platform::FileTransaction* transaction = nullptr);
    // One line's day into slot `slot` of record `record`, under daypricestore's rules and exceptions.
    void store(int record, int slot, const DayLine& line);
    int file() const { return file_; }

private:
    store::Bar lastdaybefore(int record);

    const store::Database& db_;
    const store::StoreOptions& options_;
    int file_;
    std::filesystem::path path_;
    // The day before slot `slot` (2–100) of a record the file holds, into out[0 .. 40).
    void readdaybefore(std::uint64_t record, int slot, char* out);
    // Slot `slot` of a record the file holds.
    void writeday(std::uint64_t record, int slot, std::string_view bytes);
    void writerecord(std::uint64_t record, const platform::Record& r);
    std::uint64_t recordsheld() const;
    void keepslot(int slot);

    platform::RecordFile prices_;
    platform::FileTransaction* transaction_ = nullptr;
    std::vector<int> kept_slots_; // the slots journalled
    std::uint64_t held_ = 0; // whole records the file holds
    bool before_opened_ = false;
    std::optional<platform::RecordFile> before_; // file − 1, when it is there and in the database
    std::uint64_t before_held_ = 0;
};

} // namespace update
