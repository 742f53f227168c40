// The history of recently shown stocks, its file and its menu captions.
#include "config/history.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/file_support.h"
#include "store/text_helpers.h"

namespace config {

namespace {

constexpr std::size_t kSlotWidth = 8;
constexpr std::size_t kFirstSlot = 2; // slot k starts at 2 + 8k; slot 0 is never used
constexpr int kMenuStep = 10;

// For k = 255 this gives 2042, and that slot's 8 bytes end at 2050, the record length.
// slotoffset(count + 1) is thus the byte count a file needs to hold count slots.
std::size_t slotoffset(int k) { return kFirstSlot + kSlotWidth * static_cast<std::size_t>(k); }

// Keeps the newest `keep` entries, moved down to positions 1 to keep.
void keepnewest(History& history, int keep)
{
    // Example: count 5 and keep 3 give drop 2, so entries 3 to 5 move to 1 to 3 and the count
    // becomes 3. Elements past the new count keep stale codes, but the functions here read only up
    // to memory_count.
    if (history.memory_count <= keep)
        return;
    auto& codes = history.memory_codes;
    const int drop = history.memory_count - keep;
    std::move(codes.begin() + 1 + drop, codes.begin() + 1 + history.memory_count, codes.begin() + 1);
    history.memory_count = keep;
}

} // namespace

int memorysize(int meigaramemory_number) { return std::clamp(meigaramemory_number, 1, kHistoryMax); }

void readmemoryfile(History& history, const std::filesystem::path& system_dir, int meigaramemory_number)
{
    // Cleared first, so every early return below leaves an empty list.
    history.memory_count = 0;
    if (system_dir.empty())
        return;
    const std::filesystem::path path = system_dir / kHistoryFileName;
    if (!platform::isfile(path))
        return;
    platform::RecordFile file(path, kHistoryRecordLength, platform::RecordFile::Mode::Read);
    // The whole file is a single record, and the count is its leading 16-bit field.
    const platform::Record record = file.read(1);
    const int count = record.i16(0);
    // Example: count 3 needs slotoffset(4) = 34 bytes, the end of slot 3. A shorter file is taken
    // as damaged.
    if (count < 0 || count > kHistoryMax || file.size_bytes() < slotoffset(count + 1))
        return;
    for (int k = 1; k <= count; ++k)
        history.memory_codes[static_cast<std::size_t>(k)] = store::removeblanks(record.text(slotoffset(k), kSlotWidth));
    history.memory_count = count;
    // Trimming after the load means a lowered setting drops the oldest stored codes.
    keepnewest(history, memorysize(meigaramemory_number));
}

void writememoryfile(const History& history, const std::filesystem::path& system_dir)
{
    if (system_dir.empty())
        return;
    platform::Record record(kHistoryRecordLength);
    // The clamp writes at most 255 slots, the room the record has.
    const int count = std::clamp(history.memory_count, 0, kHistoryMax);
    record.set_i16(0, static_cast<std::int16_t>(count));
    for (int k = 1; k <= count; ++k)
        record.set_text(slotoffset(k), kSlotWidth, history.memory_codes[static_cast<std::size_t>(k)]);
    store::rewriterecords(system_dir / kHistoryFileName, kHistoryRecordLength, { record });
}

void addmemory(History& history, std::string& code, int meigaramemory_number)
{
    code = store::removeblanks(code);
    auto& codes = history.memory_codes;
    const auto first = codes.begin() + 1;
    const auto last = first + history.memory_count;
    // Stored codes are compared with their blanks removed as well.
    auto found = std::find_if(first, last, [&](const std::string& c) { return store::removeblanks(c) == code; });
    if (found != last) {
        // The rotate shifts the entries after the match down one place and moves the match to the
        // end, the newest place, where it is overwritten with the cleaned code. Example: A B C
        // with B added becomes A C B.
        std::rotate(found, found + 1, last);
        *(last - 1) = code;
        return;
    }
    const int size = memorysize(meigaramemory_number);
    // Trimming to size − 1 leaves one free place, so after the append the list holds at most size
    // entries. With size 1 the list is emptied first.
    keepnewest(history, size - 1);
    codes[static_cast<std::size_t>(++history.memory_count)] = code;
}

std::vector<MemoryItem> memorymenuitems(const History& history, const StockNameLookup& lookup)
{
    if (history.memory_count <= 0)
        return { MemoryItem { kMenuStep, "なし", false } };
    std::vector<MemoryItem> items;
    for (int j = 1; j <= history.memory_count; ++j) {
        // j = 1 reads slot memory_count, the newest entry, so the menu runs newest first.
        const std::string code
            = store::removeblanks(history.memory_codes[static_cast<std::size_t>(history.memory_count - j + 1)]);
        std::optional<std::string> name = lookup ? lookup(code) : std::nullopt;
        std::string shown = name ? store::firstword(*name) : std::string("未登録");
        items.push_back({ kMenuStep * j, shown + "（" + code + "）", true });
    }
    return items;
}

std::optional<std::string> memorycode(const History& history, int index)
{
    if (index <= 0 || index % kMenuStep != 0)
        return std::nullopt;
    // Inverts the menu numbering. With 5 entries, index 10 gives slot 5 and index 50 gives slot 1,
    // while index 60 gives 0 and is rejected.
    const int k = history.memory_count - index / kMenuStep + 1;
    if (k < 1 || k > history.memory_count)
        return std::nullopt;
    return history.memory_codes[static_cast<std::size_t>(k)];
}

} // namespace config
