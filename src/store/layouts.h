// Record layouts of the store's files: lengths, file names, and the conversions between records and tables.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/recordfile.h"
#include "store/bar.h"
#include "store/records.h"

namespace store {

inline constexpr const char* kSysFileName = "vemo.sys"; // the stock master
inline constexpr std::size_t kSysRecordLength = 52; // vemo.sys
inline constexpr std::size_t kIndexRecordLength = 110; // vemo.ind
inline constexpr std::size_t kDelAddRecordLength = 28; // vemo.del, vemo.add
inline constexpr std::size_t kPriceRecordLength = 4000; // vemoNNN.dat
inline constexpr std::size_t kDayHeaderLength = 32; // one day header of record 1 of a price file
inline constexpr std::size_t kPriceDayLength = 40; // one day of a stock's record
inline constexpr std::size_t kMarginRecordLength = 1600; // vemosNNN.dat
inline constexpr std::size_t kMarginEntryLength = 16; // one slot header, or one stock's two balances
inline constexpr std::size_t kTrendRecordLength = 320; // vemo.lin
inline constexpr std::size_t kTrendEntryLength = 32;
inline constexpr int kDaysPerFile = 100;
inline constexpr int kSlotsPerMarginFile = 100;
inline constexpr int kTrendLinesPerStock = 10;
inline constexpr int kCodeWidth = 8;
inline constexpr int kMaxInt16 = 32767;

// A date that a price file's day header or a margin file's slot may hold: a finite value from 1900/01/01
// (date value 2) up to 9999/12/31. Any other value marks a damaged slot, which the loaders leave out.
bool isslotdate(double date);

// The trading days the price files hold: kDaysPerFile in every file before the newest, last_file_days in it.
// In 64 bits, so that a damaged header cannot overflow; the callers check the range they can take.
constexpr long long daysinstore(const SysHeader& h)
{
    return static_cast<long long>(h.last_price_file - h.first_price_file) * kDaysPerFile + h.last_file_days;
}

// The trading days price file n holds (n up to last_price_file): kDaysPerFile in every file before the newest,
// last_file_days in it, held to 0..kDaysPerFile so that a damaged header never sends a read past the file's day
// headers.
constexpr int daysinfile(const SysHeader& h, int n)
{
    return n == h.last_price_file ? std::clamp(h.last_file_days, 0, kDaysPerFile) : kDaysPerFile;
}

// "vemo001.dat", "vemos007.dat": the number with at least three digits.
std::string pricefilename(int n);
std::string marginfilename(int n);

// A fixed-width field as UTF-8 with its trailing blanks kept.
std::string fieldtext(const platform::Record& record, std::size_t offset, std::size_t width);
// The code left-aligned in 8 characters, filled with blanks (longer codes are kept whole).
std::string padcode(std::string_view code);

SysHeader decodesysheader(const platform::Record& record);
// The header's record: the bytes read, with the five file fields set from the members.
platform::Record encodesysheader(const SysHeader& header);
StockRec decodestockrec(const platform::Record& record);
// The same into a record already made: every member is set, and its strings keep their buffers.
void decodestockrec(const platform::Record& record, StockRec& into);
platform::Record encodestockrec(const StockRec& stock);
// A stock's master record as the file stores it: "no industry" is 500 in memory only and 0 on disk.
platform::Record stockrecord(const StockRec& stock);
// The same into a record already made, whatever it held: one record serves a whole file's records.
void stockrecord(const StockRec& stock, platform::Record& into);

// Entries keep the bytes they were read from: encoding one writes those bytes back for every text field
// that still holds the text read, so a rewrite changes only what the program changed.
IndexRec decodeindexrec(const platform::Record& record);
// The same into an entry already made: every member is set, and its strings keep their buffers.
void decodeindexrec(const platform::Record& record, IndexRec& into);
platform::Record encodeindexrec(const IndexRec& entry);
// The same into a record already made, whatever it held: one record serves a whole file's entries.
void encodeindexrec(const IndexRec& entry, platform::Record& into);
// encodeindexrec's fields over a record that already holds the entry's other bytes (those it was read from, or
// zeros): a text field that already holds its text keeps its bytes.
void setindexfields(
    platform::Record& r, std::string_view name, std::string_view reading, std::string_view code, int stock_index);

DelAddHeader decodedeladdheader(const platform::Record& record);
platform::Record encodedeladdheader(const DelAddHeader& header);
DelAddRec decodedeladdrec(const platform::Record& record);
platform::Record encodedeladdrec(const DelAddRec& entry);

// One day of a stock's price record (40 bytes at `p`), and the empty day {0, 0, 0, 0, −1}.
Bar decodepriceday(const char* p);
void encodepriceday(const Bar& bar, char* p);
Bar emptyday();
// A stock record of 100 empty days.
std::string emptypricerecord();

TrendLine decodetrendline(const platform::Record& record, int entry);
// Writes entry 1 … kTrendLinesPerStock of a vemo.lin record: start date, start price, end date, end price.
void encodetrendline(platform::Record& record, int entry, const TrendLine& line);

} // namespace store
