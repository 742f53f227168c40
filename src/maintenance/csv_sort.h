// Stock CSV texts of the program folder sorted by code (a Stockdat price text or a master source text), with a copy
// in which the sample stocks come first, and the full-data index of the master rows whose code the price text holds.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kCsvSortTask = "ＣＳＶテキストソート";
inline constexpr std::string_view kFullIndexTask = "全データ用インデックス";
inline constexpr std::string_view kCsvSortPrompt
    = "ＣＳＶデータはｓｔｏｃｋｄａｔ形式データ？\r\nはい　：ｓｔｏｃｋｄａｔ形式データ\r\nいいえ：５０音順データ";

// The files of one kind of text: the sorted text, the sample and other-stocks parts (never left on disk), the
// sample-first text and, for Stockdat, the price update's copy of it.
struct CsvSortFiles {
    std::string_view sorted;
    std::string_view sample;
    std::string_view others;
    std::string_view sample_first;
    std::string_view update_copy; // empty: none
    std::size_t columns; // the fields written per row
};
inline constexpr CsvSortFiles kStockdatSort { "ｓｔｏｃｋｄａｔ形式ソートデータ.txt",
    "ｓｔｏｃｋｄａｔ形式サンプル銘柄ソートデータ.txt", "ｓｔｏｃｋｄａｔ形式サンプル銘柄以外ソートデータ.txt",
    "サンプル銘柄が先のｓｔｏｃｋｄａｔ形式ソートデータ.txt", "株価更新用ｓｔｏｃｋｄａｔ形式ソートデータ.txt", 9 };
inline constexpr CsvSortFiles kFiftySoundSort { "５０音順ソートデータ.txt", "５０音順サンプル銘柄ソートデータ.txt",
    "５０音順サンプル銘柄以外ソートデータ.txt", "サンプル銘柄が先の５０音順ソートデータ.txt", "", 8 };
inline constexpr std::string_view kFullIndexFile = "選択５０音順ソートデータ.txt";

// A row's key: a code that reads wholly as a number gives that number rounded (half to even) in decimal, so 01001
// and 1001 are one key; any other code is its own text without blanks.
std::string csvrowkey(std::string_view code);

// Sorts the text by key: the first field of line 1 is the header; each further line a row of at most 20 fields cut
// to 50 characters. A row is written (its first `columns` fields without blanks, joined by ",") unless its key
// repeats the row's before in sorted order or is a deleted code; the sorted text and the sample-first text (header,
// the sample stocks' rows, then the others') are written whole, with the update copy for Stockdat, all or none; the
// sample and other-stocks files are removed. Throws BuildRefused naming an input that cannot be read.
void csvtextsort(const store::Database& db, const std::filesystem::path& program_dir,
    const std::filesystem::path& input, const CsvSortFiles& kind, update::RunDisplay& display);

// csvtextsort in its two steps: the texts it writes, made in memory (CP932 bytes), and their all-or-none write.
struct CsvSortTexts {
    std::string sorted;
    std::string sample_first;
};
CsvSortTexts csvsorttexts(const store::Database& db, const std::filesystem::path& input, const CsvSortFiles& kind,
    update::RunDisplay& display);
void writecsvsorttexts(const std::filesystem::path& program_dir, const CsvSortFiles& kind, const CsvSortTexts& texts);

// The full-data index: walks the two sample-first texts (50-sound F, Stockdat G) side by side by their first
// fields and writes F's header and every F row that meets an equal code in G into 選択５０音順ソートデータ.txt.
// Throws BuildRefused naming a text that cannot be read; nothing is written then.
void fulldataindex(const std::filesystem::path& program_dir, update::RunDisplay& display);

} // namespace maintenance
