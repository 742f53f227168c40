// The small text tools of the system-maintenance window: the list of update files for the price update's list-file
// mode, the added stocks as text, the stocks listed twice in the other market, and the price-file lines whose code
// a code list lacks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/folders.h"
#include "update/update_run.h"

namespace platform {
class Prompter;
}
namespace store {
struct Database;
}

namespace maintenance {

inline constexpr std::string_view kUpdateListTask = "UPDATEFILE..TXT作成";
inline constexpr std::string_view kAddedTextTask = "vemo.add印刷";
inline constexpr std::string_view kDoubleListedTask = "二重銘柄";
inline constexpr std::string_view kNonListedTask = "ｈａｈａｈａ＋";
inline constexpr std::string_view kUpdateListFolder = config::kUpdateListFolder;
inline constexpr std::string_view kAddedTextName = "追加銘柄.txt";
inline constexpr std::string_view kDoubleListedSource = "vemodata2.csv";
inline constexpr std::string_view kDoubleListedName = "その他市場二重銘柄.txt";
inline constexpr std::string_view kCodeListName = "Stockdat.txt";
inline constexpr std::string_view kNonListedName = "NonStockdat.txt";

// The input lines a tool passed over, each as "<n>行目：<line>".
using PassedOver = std::vector<std::string>;

// system_dir/data/updatefile.txt, written whole, from a list of dates written yyyy/mm/dd in field 1: one line per
// input line, system_dir/data/K + characters 1–4, 6–7 and 9–10 of field 1 + ".txt". A line whose field 1 is no
// such date (an empty line, a heading, 2024/13/01) is passed over and returned. BuildRefused naming the input when it
// cannot be read (nothing written).
PassedOver updatefilelist(
    const std::filesystem::path& system_dir, const std::filesystem::path& dates, update::RunDisplay& display);

// Appends the entries of vemo.add in memory to program_dir/追加銘柄.txt: the code without blanks, ",", the name up
// to its first half-width blank.
void addedstockstext(const store::Database& db, const std::filesystem::path& program_dir);

// Appends to program_dir/その他市場二重銘柄.txt the second and every later listing-3 line of a code in
// program_dir/vemodata2.csv, as long as no listing-1 or listing-2 line of that code stands before it (fields 1 to
// 3). A line of fewer than 3 fields is passed over. BuildRefused naming the input when it cannot be read, or a line
// of it whose fields written would hold a character CP932 cannot hold (nothing appended).
PassedOver doublelisted(const std::filesystem::path& program_dir, update::RunDisplay& display);

// program_dir/NonStockdat.txt, written whole: the lines of `input` whose field 1 is not one of the first fields of
// program_dir/Stockdat.txt (exact texts). BuildRefused naming a file that cannot be read, or a line to be written
// that holds a character CP932 cannot hold (nothing written).
void nonlisted(
    const std::filesystem::path& program_dir, const std::filesystem::path& input, update::RunDisplay& display);

// One warning titled `title` listing the lines passed over; nothing when there are none.
void saypassedover(platform::Prompter& prompter, std::string_view title, const PassedOver& lines);

} // namespace maintenance
