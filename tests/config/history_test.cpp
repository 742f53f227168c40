// The history of recently shown stocks: adding, its file, and the captions and indexes of its menus.
#include <gtest/gtest.h>

#include <map>

#include "config/history.h"
#include "support/temp_dir.h"

namespace history_test {

using namespace config;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace {

// Codes fill slots 1 to n, oldest first; slot 0 stays unused because `memory_count` is incremented
// before indexing.
History historyof(const std::vector<std::string>& codes)
{
    History h;
    for (const std::string& c : codes)
        h.memory_codes[static_cast<std::size_t>(++h.memory_count)] = c;
    return h;
}

// Copies slots 1 through `memory_count`, oldest first, which is the order the cases list.
std::vector<std::string> codesof(const History& h)
{
    return { h.memory_codes.begin() + 1, h.memory_codes.begin() + 1 + h.memory_count };
}

// The range is inclusive: ('A', 'C') gives "A", "B", "C".
std::vector<std::string> letters(char from, char to)
{
    std::vector<std::string> v;
    for (char c = from; c <= to; ++c)
        v.emplace_back(1, c);
    return v;
}

// The 2050-byte record of a history file with these codes.
std::string historyfile(int count, const std::vector<std::string>& codes)
{
    // The count goes in the first two bytes, low byte first. For example, 300 gives 0x2C then
    // 0x01, and -1 gives 0xFF 0xFF. Code k sits at offset 2 + 8k, padded with spaces to eight
    // bytes, so slot 1 starts at offset 10 and bytes 2 to 9 stay zero.
    std::string bytes(kHistoryRecordLength, '\0');
    bytes[0] = static_cast<char>(count & 0xFF);
    bytes[1] = static_cast<char>((count >> 8) & 0xFF);
    for (std::size_t k = 1; k <= codes.size(); ++k) {
        std::string slot = codes[k - 1];
        slot.resize(8, ' ');
        bytes.replace(2 + 8 * k, 8, slot);
    }
    return bytes;
}

} // namespace

// A new code is appended, and only then is the list cut to the newest `size` entries. Twenty
// entries at size 5 plus "Z" leave Q, R, S, T, Z. A code already present is moved to the end
// without trimming, so twenty entries stay twenty. Blanks around the code, including a full-width
// one, are ignored when matching and removed from the stored text.
TEST(History, AddingMovesToTheNewestPlaceAndDropsTheOldestBeyondTheSize)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int size;
        std::string code;
        std::vector<std::string> after;
        std::string stored_code; // the caller's text afterwards
    };
    // `moved` is A through T with "C" taken out and put last. That is the expected result of
    // adding "C" at size 5.
    std::vector<std::string> twenty = letters('A', 'T');
    std::vector<std::string> moved = twenty;
    moved.erase(moved.begin() + 2);
    moved.push_back("C");
    const Case cases[] = {
        { "first entry", {}, 10, "AAPL", { "AAPL" }, "AAPL" },
        { "appended below the size", { "A", "B" }, 10, "C", { "A", "B", "C" }, "C" },
        { "full list drops the oldest", letters('A', 'J'), 10, "K", letters('B', 'K'), "K" },
        { "known code moves to the newest place", { "A", "B", "C" }, 10, "A", { "B", "C", "A" }, "A" },
        { "blanks around the code", { "AAPL", "IBM", "MSFT" }, 10, " IBM ", { "AAPL", "MSFT", "IBM" }, "IBM" },
        { "full-width blank", { "AAPL" }, 10, "\xE3\x80\x80GE", { "AAPL", "GE" }, "GE" },
        { "stored with blanks still matches", { "IBM     ", "GE" }, 10, "IBM", { "GE", "IBM" }, "IBM" },
        { "list longer than a lowered size", twenty, 5, "Z", { "Q", "R", "S", "T", "Z" }, "Z" },
        { "known code in a list longer than the size", twenty, 5, "C", moved, "C" },
        { "size 1", { "A" }, 1, "B", { "B" }, "B" },
        { "size 0 keeps one", { "A" }, 0, "B", { "B" }, "B" },
        { "size above 255 keeps 255", letters('A', 'C'), 1000, "D", letters('A', 'D'), "D" },
    };
    for (const Case& c : cases) {
        History h = historyof(c.before);
        // `code` is a copy because `addmemory` trims the caller's string, as `stored_code` checks.
        std::string code = c.code;
        addmemory(h, code, c.size);
        EXPECT_EQ(codesof(h), c.after) << c.name;
        EXPECT_EQ(code, c.stored_code) << c.name;
    }
}

TEST(History, FileIsWrittenAsOneRecordAndReadBackNewestKept)
{
    TempDir dir;
    History h = historyof({ "AAPL", "IBM", "BRK.B" });
    writememoryfile(h, dir.path());
    // The file is vemo.mem in the given folder: three codes plus the count in one fixed-length
    // record.
    EXPECT_EQ(read_bytes(dir / "vemo.mem"), historyfile(3, { "AAPL", "IBM", "BRK.B" }));

    History back;
    readmemoryfile(back, dir.path(), 10);
    EXPECT_EQ(codesof(back), (std::vector<std::string> { "AAPL", "IBM", "BRK.B" }));
    // Reading with a size smaller than the stored count keeps the newest entries: 2 of 3 leaves
    // IBM and BRK.B.
    readmemoryfile(back, dir.path(), 2);
    EXPECT_EQ(codesof(back), (std::vector<std::string> { "IBM", "BRK.B" }));

    write_bytes(dir / "vemo.mem", historyfile(20, letters('A', 'T')));
    readmemoryfile(back, dir.path(), 5);
    EXPECT_EQ(codesof(back), letters('P', 'T'));
}

TEST(History, MissingOrDamagedFileGivesAnEmptyList)
{
    struct Case {
        const char* name;
        std::optional<std::string> bytes; // nothing: no file
    };
    // Fifty bytes cannot hold a count of 10. The tenth slot would end at 2 + 8 × 10 + 8 = 90.
    std::string shortfile = historyfile(10, letters('A', 'J')).substr(0, 50);
    const Case cases[] = {
        { "no file", std::nullopt },
        { "empty file", std::string() },
        { "count above 255", historyfile(300, letters('A', 'C')) },
        { "negative count", historyfile(-1, letters('A', 'C')) },
        { "count past the file's end", shortfile },
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.bytes)
            write_bytes(dir / "vemo.mem", *c.bytes);
        // The history starts with "OLD", so a count of 0 afterwards shows the read cleared it
        // rather than leaving it alone.
        History h = historyof({ "OLD" });
        EXPECT_NO_THROW(readmemoryfile(h, dir.path(), 10)) << c.name;
        EXPECT_EQ(h.memory_count, 0) << c.name;
    }
}

TEST(History, NoSystemFolderReadsAndWritesNothing)
{
    TempDir dir;
    std::filesystem::path here = std::filesystem::current_path();
    // The working directory is the temporary folder, so an empty folder name resolving to "."
    // would touch this vemo.mem. The file is checked afterwards for that.
    std::filesystem::current_path(dir.path());
    History h = historyof({ "AAPL" });
    writememoryfile(h, "");
    write_bytes(dir / "vemo.mem", historyfile(1, { "IBM" }));
    readmemoryfile(h, "", 10);
    // The directory is restored before the checks, which do not stop the test on failure.
    std::filesystem::current_path(here);
    EXPECT_EQ(h.memory_count, 0);
    EXPECT_EQ(read_bytes(dir / "vemo.mem"), historyfile(1, { "IBM" }));
}

TEST(History, MenusListTheNewestFirstAndMapIndexesBackToEntries)
{
    const std::map<std::string, std::string> master = { { "AAPL", "Apple Inc" }, { "IBM", "IBM" } };
    // The lookup answers from the map only, so "GONE" has no name.
    StockNameLookup lookup = [&](const std::string& code) -> std::optional<std::string> {
        auto it = master.find(code);
        return it == master.end() ? std::nullopt : std::optional<std::string>(it->second);
    };

    // An empty history still gives one disabled item, "なし", at index 10.
    std::vector<MemoryItem> none = memorymenuitems(History {}, lookup);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].index, 10);
    EXPECT_EQ(none[0].caption, "なし");
    EXPECT_FALSE(none[0].enabled);

    History h = historyof({ "AAPL", "GONE", "IBM" });
    // Items run newest first at indexes 10, 20, 30. The caption is the looked-up name shortened
    // ("Apple Inc" shows as "Apple") followed by the code in full-width parentheses. A code with
    // no name shows 未登録.
    std::vector<MemoryItem> items = memorymenuitems(h, lookup);
    ASSERT_EQ(items.size(), 3u);
    struct Expected {
        int index;
        const char* caption;
    };
    const Expected expected[] = { { 10, "IBM（IBM）" }, { 20, "未登録（GONE）" }, { 30, "Apple（AAPL）" } };
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].index, expected[i].index) << i;
        EXPECT_EQ(items[i].caption, expected[i].caption) << i;
        EXPECT_TRUE(items[i].enabled) << i;
        // Index 10 × (i + 1) maps back to slot `count − i`: 10 gives IBM and 30 gives AAPL.
        EXPECT_EQ(memorycode(h, items[i].index), codesof(h)[2 - i]) << i;
    }
    // An index is accepted only if it is a positive multiple of 10 within the list. Here 40 is
    // past three entries.
    for (int index : { 0, 1, 15, 40, -10 })
        EXPECT_EQ(memorycode(h, index), std::nullopt) << index;
}

} // namespace history_test
