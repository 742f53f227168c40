// The history of recently shown stocks: the list, its file "vemo.mem", and the captions of its menus.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace config {

inline constexpr const char* kHistoryFileName = "vemo.mem";
// The file has room for 255 codes, so no setting keeps more.
inline constexpr int kHistoryMax = 255;
// One record: a 16-bit count, an unused 8-byte slot 0, then slots 1 to 255 of 8 bytes.
inline constexpr std::size_t kHistoryRecordLength = 2050;

struct History {
    // Codes without blanks, oldest first: memory_codes[1 .. memory_count]; element 0 is unused.
    std::vector<std::string> memory_codes = std::vector<std::string>(kHistoryMax + 1);
    int memory_count = 0;
};

// The number of entries kept for the setting `meigaramemory_number`, held within 1 to 255.
int memorysize(int meigaramemory_number);

// Reads system_dir/"vemo.mem". No file, or no system folder, gives an empty list. A count below 0 or above
// 255, or one naming more slots than the file holds, marks a damaged file: the list is left empty and the
// file is rewritten at shut-down. More entries than the size keeps: the newest ones stay, in their order.
void readmemoryfile(History& history, const std::filesystem::path& system_dir, int meigaramemory_number);

// Writes the list to system_dir/"vemo.mem" through a temporary file; with no system folder (the start-up
// stopped before the settings were read) nothing is written. Throws std::runtime_error when it cannot write.
void writememoryfile(const History& history, const std::filesystem::path& system_dir);

// Adds a stock that the chart window shows: the code loses its blanks (the caller's text too); a code
// already in the list moves to the newest place, a new one is appended, dropping the oldest entries beyond
// the size.
void addmemory(History& history, std::string& code, int meigaramemory_number);

// One item of a history menu: the control-array index (10 the newest entry, 20 the one before, …).
struct MemoryItem {
    int index = 0;
    std::string caption;
    bool enabled = true;
};

// The registered name of a stock in the master, or nothing when the master does not hold the code.
using StockNameLookup = std::function<std::optional<std::string>(const std::string& code)>;

// The items of a history menu, newest first: the name up to its first blank, then the code in full-width
// brackets, as in Apple（AAPL）; a code no longer in the master shows as 未登録（CODE）. An empty list gives one
// disabled item "なし".
std::vector<MemoryItem> memorymenuitems(const History& history, const StockNameLookup& lookup);

// The code of a history menu item by its index; nothing for an index that names no entry.
std::optional<std::string> memorycode(const History& history, int index);

} // namespace config
