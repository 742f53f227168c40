// The ranking file reader: "vemo.rnk" and its history copies "vemomNNN.rnk" into the ranking tables.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "store/database.h"

namespace store {

RankHeader decoderankheader(const platform::Record& r);
RankRec decoderankrec(const platform::Record& r);
platform::Record encoderankheader(const RankHeader& h);
platform::Record encoderankrec(const RankRec& entry);

// Reads Vemoinidir/name into rank_header, rank_table and the market tables rank_ny, rank_na, rank_other
// (each sized to stock_count when there is a file, element 0 alone otherwise), counts them in rank_market_counts (NY,
// NA, other, all) and indexes them by code; then sorts with sortranktable(ranksortkey, ranksortarray). A missing file
// is an empty ranking (header count 0) and is not created. The records read are those at the data record numbers of
// master records 2 .. header count + 1. A record past the file's end, an empty one, or one whose code is not in the
// master is left out (each missing code is named once per run, in one message per load); rank_market_counts[3] counts
// the records kept, which the sorts and the viewer take as rank_table's rows, while rank_header.stock_count keeps the
// file's count, the count that a reversed rank counts from. A file written for a larger master (its count not below
// stock_count) is refused with a message and leaves the tables empty.
void loadrankfile(Database& db, const std::filesystem::path& inidir, const std::string& name,
    platform::Prompter& prompter, int ranksortkey, int ranksortarray);

// The dates of the ranking history copies "vemomNNN.rnk" in `inidir`, numbered from 000 while they exist (a copy
// after a gap is not seen) and at most `rankmaxfilecount` of them: copy k's header date goes to date_table[k + 1]
// (date_table holds rankmaxfilecount + 1 elements, 0 where no copy was read) and date_count is the number of the
// newest copy, −1 when there is none (as the dated ranking lookups read it). Throws platform::FileError when a
// copy cannot be read.
void readrankinghistory(Database& db, const std::filesystem::path& inidir, int rankmaxfilecount);
// Starts the history when it has no copy: "vemo.rnk" of `inidir`, when it exists, is copied to "vemom000.rnk"
// and date_count becomes 0; without it date_count stays −1. Throws platform::FileError when the copy cannot
// be made.
void startrankinghistory(Database& db, const std::filesystem::path& inidir);

// The position in the table of `market` (1 rank_ny, 2 rank_na, 3 rank_other, else rank_table) of the
// record whose stock is `code` (compared as an 8-character code), by binary search of a table ordered by
// value `key` (the master index; callers pass 0), ascending for direction 0, else descending. −999 when
// the table holds no such record.
int findrankrecord(const Database& db, int key, std::string_view code, int market, int direction);

// Copies the loaded ranking's item values 1..7 of the stock into values[1..7] and its ranks 1..7 over all
// markets, NY, NA and the other markets into the rank arrays; element 0 is left alone. The code may come
// with or without blanks. A stock the ranking does not hold gives −999 everywhere and false. Looks up the
// index built by the load: the tables' order and rank_market are left as they are.
bool getrankvalues(const Database& db, std::string_view code, std::array<double, 8>& values,
    std::array<int, 8>& ranks_all, std::array<int, 8>& ranks_ny, std::array<int, 8>& ranks_na,
    std::array<int, 8>& ranks_other);

} // namespace store
