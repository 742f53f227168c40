// The converters of the system window's tab ツール: option-price files, the morning-paper price file (明日の朝刊)
// and the price export of 株勝, each into comma-separated text. None changes the price database.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/side_lists.h"

namespace platform {
class Prompter;
}
namespace store {
struct Database;
struct StoreOptions;
} // namespace store

namespace maintenance {

inline constexpr std::string_view kOptionConvertCaption = "ポルカナ（オプションファイル変換）";
inline constexpr std::string_view kKabukatuListText
    = "入力ファイルが違います。\r\nＮＹ市場銘柄.txt\r\nＮＡ市場銘柄.txt\r\n他市場銘柄.txt\r\nを指定して下さい。";

// One option-price file converted in memory: its date "yyyymmdd", the kind of its last section ("0" call, "1"
// put, "" none) and its lines in the output layout.
struct OptionFile {
    std::string date;
    std::string kind;
    std::vector<std::string> lines;
};

// Converts an option-price file. BuildRefused naming the file when it cannot be read, has no date line or a
// second one, its date line is no date, or a line to write stands before the date line.
OptionFile readoptionfile(const std::filesystem::path& input);

// Writes a converted option file: the call file (kind "0") or else the put file, "C" or "P" + date + ".txt" beside
// the input, whole; and every line appended to output_folder/O<date>.txt.
void writeoptionfile(
    const OptionFile& file, const std::filesystem::path& input, const std::filesystem::path& output_folder);

// The two inputs and the result folder of a chosen option file: the file of that name in the sibling folders
// optionc/ and optionp/ of its folder, results in the sibling optionall/.
struct OptionPaths {
    std::filesystem::path call;
    std::filesystem::path put;
    std::filesystem::path output_folder;
};
OptionPaths optionpaths(const std::filesystem::path& chosen);

// Both option files of `chosen` converted, checked both before either is written.
void optionconvert(const std::filesystem::path& chosen);

// The morning-paper file `input` appended as w<yymmdd>.txt in its folder: the date line, then one line per stock
// line of market digit 0 (listing "1") or 6 ("2"). A line without a digit at 9, with a piece 1 under 15 characters
// or fewer than 7 pieces is passed over. BuildRefused when the file cannot be read or is empty.
PassedOver cyoukantrans(const std::filesystem::path& input);

// For each list code, the export line (from 0) that the conversion takes: the first whose field 10 taken to its
// first 6 or first 4 characters equals the code (blanks kept); exported.size() for none.
std::vector<std::size_t> kabukatumatches(
    const std::vector<std::string_view>& codes, const std::vector<std::string>& exported);

// The market list `list` (ＮＹ市場銘柄.txt, ＮＡ市場銘柄.txt or 他市場銘柄.txt) with the 株勝 export of its date, W or
// N + yymmdd in the list's folder, appended as <market><line 1>.txt there: line 1, then one line per list line
// whose code an export line's field 10 begins with (first 6 or 4 characters; the first such line in export
// order), prices scaled by the stock's last stored close up to the list date. Each stock is loaded into a series
// of its own; no slot or chart array changes. BuildRefused (with kKabukatuListText for another list name)
// when nothing can be converted. Returns the list codes the master lacks (those stocks are passed over).
std::vector<std::string> kabukatutrans(
    const store::Database& db, const store::StoreOptions& options, const std::filesystem::path& list);

} // namespace maintenance
