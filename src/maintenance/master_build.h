// systemfilemake: the stock master vemo.sys built from a master source text, its price files sized by the index
// calendar ^DJI.csv.
#pragma once

#include <filesystem>
#include <vector>

#include "maintenance/db_build.h"
#include "store/records.h"

namespace maintenance {

inline constexpr std::string_view kSystemFileTask = "システムファイル作成";
// The stocks a master can hold: their data record numbers 2 up to the 16-bit limit.
inline constexpr int kMostMasterStocks = 32766;

// A master source text read and checked: the header sized by the calendar and the stocks sorted by code, each with
// its data record number (its place among the stock lines plus 1).
struct MasterSource {
    store::SysHeader header;
    std::vector<store::StockRec> stocks;
    int calendar_days = 0; // the dated rows of the calendar
};

// The header of a new master for `days` trading days: files 1 to ⌊(days − 1) / 100⌋ + 1, the last holding the rest,
// margin file 1, date record 1 and the integer at offset 28 1, blanks in the texts, the reserved bytes zero.
store::SysHeader newsysheader(int days);

// Reads the master source text and counts the calendar's dated rows, showing each stock line's code and yielding
// once per line. A line of exactly 8 characters is the date line; every other line is a stock line of 8 fields at
// least: code (cut at 8 characters), listing code, registered name in quotes (its first and last characters
// dropped), company name, reading, industry, kind, rank. Throws BuildRefused, naming the file and the line, for a
// source or calendar that cannot be read, a stock line of fewer than 8 fields, a number that is no 16-bit whole
// number, an empty code, a name of fewer than 2 characters, a code or name holding a character CP932 cannot hold
// (requirewritable), a code given twice, more than kMostMasterStocks stocks,
// no date line, or a calendar without a dated row.
MasterSource readmastersource(
    const std::filesystem::path& source, const std::filesystem::path& calendar, update::RunDisplay& display);

// The files a build removes, each kind in number order (the intraday files by name), those that are there: vemo.add,
// the price files 1 to the old last_price_file, and the margin files (vemosNNN.dat of random_dir) and intraday files
// (vemotNNN.dat and .adm of random_dir and `daily_random_dir`), whose records follow the old master's data record
// numbers and would give another stock's margins and five-minute bars under the new one.
struct SystemFileLosses {
    std::vector<std::filesystem::path> added;
    std::vector<std::filesystem::path> prices;
    std::vector<std::filesystem::path> margins;
    std::vector<std::filesystem::path> intraday;
};
SystemFileLosses systemfilelosses(
    const store::Database& db, const store::StoreOptions& options, const std::filesystem::path& daily_random_dir);

// The question asked before a build: what it rewrites and removes, by kind, with the first and last name and the
// count of each kind.
std::string systemfilequestion(const SystemFileLosses& losses);

// The whole build: reads and checks the source (nothing changes when it is refused or stopped), then in one
// transaction writes vemo.sys and removes what systemfilelosses names, and reloads the master and the (now empty)
// added list. The margin files and intraday files come back empty when they are next written or at the next start.
// The calendar is csvday_dir/^DJI.csv.
MasterSource systemfilemake(
    BuildContext& c, const std::filesystem::path& source, const std::filesystem::path& daily_random_dir);

} // namespace maintenance
