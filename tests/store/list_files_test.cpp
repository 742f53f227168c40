// The stock list and group files: missing files, counts, the older layout's conversion, damaged headers.
#include <gtest/gtest.h>

#include <filesystem>

#include "golden.h"
#include "store/file_support.h"
#include "store/list_files.h"
#include "support/temp_dir.h"

namespace list_files_test {

using namespace store;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace {

// The number of entries a kind's list holds (its size less element 0), and its header count.
std::size_t listsize(const Database& db, int kind)
{
    // Kinds 1 to 4 pick the watch and group lists in turn, and every other kind, 5 included, falls
    // to the company list. The whole vector size is returned, element 0 counted, so a list of two
    // entries gives 3.
    switch (kind) {
    case 1:
        return db.swk_list.size();
    case 2:
        return db.cwk_list.size();
    case 3:
        return db.per_list.size();
    case 4:
        return db.ser_list.size();
    default:
        return db.com_list.size();
    }
}

// A current-layout stock list image: header (count, flag 1) and the given codes with dates.
std::string stockimage(int count, const std::vector<std::string>& codes)
{
    // One 16-byte record for the header and one per code, so the count written need not match the
    // codes given: stockimage(2, three codes) is 64 bytes with count 2.
    golden::Bytes b(16 * (codes.size() + 1));
    // A flag of 1 at bytes 2..3 marks the current layout; the older layout's test below leaves
    // those bytes zero.
    b.i16(0, static_cast<std::int16_t>(count)).i16(2, 1);
    for (std::size_t i = 0; i < codes.size(); ++i)
        b.text(16 * (i + 1), 8, codes[i]).f64(16 * (i + 1) + 8, 45000.0 + static_cast<double>(i));
    return b.str();
}

// A group list image of 204-byte records: record 0 holds only the count, and records 1 to entries
// hold a title length, a 100-byte title, a path length and a 100-byte path.
std::string groupimage(int count, int entries)
{
    golden::Bytes b(204 * (static_cast<std::size_t>(entries) + 1));
    b.i16(0, static_cast<std::int16_t>(count));
    for (int i = 1; i <= entries; ++i) {
        std::size_t o = 204 * static_cast<std::size_t>(i);
        b.i16(o, 3).text(o + 2, 100, "\x88\xea\x97\x97" + std::to_string(i)); // 一覧
        // The path length is written as 14 whatever the path, and the test below reads 14 back
        // next to the whole path, so the loader keeps the field as stored.
        b.i16(o + 102, 14).text(o + 104, 100, "/data/list" + std::to_string(i) + ".txt");
    }
    return b.str();
}

} // namespace

// Each kind starts in its own empty folder, so the empty file found afterwards can only come from
// that kind's load.
TEST(ListFiles, MissingFilesAreCreatedEmptyAndLeaveTheListsAlone)
{
    for (int kind = 1; kind <= 5; ++kind) {
        TempDir dir;
        Database db;
        // All five lists are given three elements first, so a load that cleared or resized a list
        // would show in listsize.
        db.swk_list.resize(3);
        db.cwk_list.resize(3);
        db.per_list.resize(3);
        db.ser_list.resize(3);
        db.com_list.resize(3);
        loadlistfile(db, dir.path(), kind);
        EXPECT_EQ(read_bytes(dir / listfilename(kind)), "") << kind;
        EXPECT_EQ(listsize(db, kind), 3u) << kind;
    }
    TempDir dir;
    Database db;
    // Kinds 0 and 6 are outside 1 to 5 and create no file at all.
    loadlistfile(db, dir.path(), 0);
    loadlistfile(db, dir.path(), 6);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ListFiles, CountsDecideWhatIsRead)
{
    struct Case {
        const char* name;
        int kind;
        std::string image;
        std::size_t entries; // entries loaded; 0 leaves the list as it was (one old entry)
    } cases[] = {
        { "stock list of two over three records", 3, stockimage(2, { "IBM", "AAPL", "MSFT" }), 2 },
        { "stock list of three", 1, stockimage(3, { "IBM", "AAPL", "MSFT" }), 3 },
        { "stock list with count 0 and flag 0", 2, stockimage(0, { "IBM" }).replace(2, 1, "\0", 1), 0 },
        { "group list of one over two records", 4, groupimage(1, 2), 1 },
        { "group list with count 0 over entries", 5, groupimage(0, 2), 0 },
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_bytes(dir / listfilename(c.kind), c.image);
        Database db;
        // Two elements, element 0 and one old entry, so a case that loads nothing is seen as size
        // 2.
        db.swk_list.resize(2);
        db.cwk_list.resize(2);
        db.per_list.resize(2);
        db.ser_list.resize(2);
        db.com_list.resize(2);
        loadlistfile(db, dir.path(), c.kind);
        // For a count of 2 over three records the list holds element 0 and two entries, 3 in all,
        // and MSFT is not read.
        EXPECT_EQ(listsize(db, c.kind), c.entries ? c.entries + 1 : 2u) << c.name;
        // A current-layout file is read and never rewritten, whatever its count.
        EXPECT_EQ(read_bytes(dir / listfilename(c.kind)), c.image) << c.name;
    }

    TempDir dir;
    write_bytes(dir / "vemo.per", stockimage(2, { "IBM", "AAPL", "MSFT" }));
    write_bytes(dir / "vemo.com", groupimage(2, 2));
    Database db;
    loadlistfile(db, dir.path(), 3);
    loadlistfile(db, dir.path(), 5);
    ASSERT_EQ(db.per_list.size(), 3u);
    EXPECT_EQ(db.per_header.count, 2);
    // Element 2 is the second record, AAPL, with the date 45000 + 1 written by stockimage.
    EXPECT_EQ(db.per_list[2].code, "AAPL");
    EXPECT_EQ(db.per_list[2].date, 45001.0);
    ASSERT_EQ(db.com_list.size(), 3u);
    // The title length is kept as written, while the title's CP932 bytes are read back as UTF-8
    // text.
    EXPECT_EQ(db.com_list[2].title_length, 3);
    EXPECT_EQ(db.com_list[2].title, "一覧2");
    EXPECT_EQ(db.com_list[2].path, "/data/list2.txt");
    EXPECT_EQ(db.com_list[2].path_length, 14);
}

TEST(ListFiles, OlderLayoutIsConvertedInPlace)
{
    TempDir dir;
    golden::Bytes old(32);
    // The older layout uses 8-byte records: a header of count, zero flag, "xy" and 7, then one
    // 8-byte code per record with no date.
    old.i16(0, 3).text(4, 2, "xy").i16(6, 7); // bytes 2..3, the later format flag, are zero
    old.text(8, 8, "IBM").text(16, 8, "AAPL").text(24, 8, "^DJI");
    write_bytes(dir / "vemo.per", old.str());
    Database db;
    loadlistfile(db, dir.path(), 3);

    // The converted file uses 16-byte records: the header keeps its count, "xy" and 7, gains flag
    // 1, and its bytes 8..15 keep the old file's first code; each code moves to its own record
    // with a zero date.
    golden::Bytes expected(64);
    expected.i16(0, 3).i16(2, 1).text(4, 2, "xy").i16(6, 7).text(8, 8, "IBM");
    expected.text(16, 8, "IBM").text(32, 8, "AAPL").text(48, 8, "^DJI");
    std::string converted = read_bytes(dir / "vemo.per");
    EXPECT_TRUE(golden::samebytes(converted, expected.str(), "list-converted"));
    ASSERT_EQ(db.per_list.size(), 4u);
    EXPECT_EQ(db.per_header.count, 3);
    EXPECT_EQ(db.per_header.format_flag, 1);
    EXPECT_EQ(db.per_list[1].code, "IBM");
    EXPECT_EQ(db.per_list[3].code, "^DJI");
    EXPECT_EQ(db.per_list[3].date, 0.0);

    // The second load finds flag 1, reads the file as current layout and leaves the converted
    // bytes as they are.
    Database again;
    loadlistfile(again, dir.path(), 3);
    EXPECT_EQ(read_bytes(dir / "vemo.per"), converted);
    ASSERT_EQ(again.per_list.size(), 4u);
    EXPECT_EQ(again.per_list[2].code, "AAPL");
}

// In a settings folder that cannot be written the older layout is read as the conversion reads it, in memory in the
// current layout, and the file stays byte for byte as it was, also when its count names more codes than it holds.
TEST(ListFiles, OlderLayoutReadAsItIsIsLoadedAndLeftAsItWas)
{
    golden::Bytes old(32);
    old.i16(0, 3).text(4, 2, "xy").i16(6, 7);
    old.text(8, 8, "IBM").text(16, 8, "AAPL").text(24, 8, "^DJI");
    // An older-layout image with count 5 over only two codes.
    golden::Bytes oldshort(24);
    oldshort.i16(0, 5).text(8, 8, "IBM").text(16, 8, "AAPL");
    struct Case {
        const char* name;
        int kind;
        std::string image;
        bool whole;
        std::vector<std::string> codes;
    } cases[] = {
        { "selected stocks", 3, old.str(), true, { "IBM", "AAPL", "^DJI" } },
        { "consecutive display's list naming more than it holds", 1, oldshort.str(), false, { "IBM", "AAPL" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_bytes(dir / listfilename(c.kind), c.image);
        Database db;
        // ReadAsItIs returns true only when the count matches the codes held: false for the short
        // image.
        EXPECT_EQ(loadlistfile(db, dir.path(), c.kind, OlderLayout::ReadAsItIs), c.whole);
        EXPECT_EQ(read_bytes(dir / listfilename(c.kind)), c.image);
        const WatchHeader& header = c.kind == 3 ? db.per_header : db.swk_header;
        const std::vector<WatchRec>& list = c.kind == 3 ? db.per_list : db.swk_list;
        // The count in memory is the number of codes read, 2 for the short image, not the 5
        // written.
        EXPECT_EQ(header.count, static_cast<std::int16_t>(c.codes.size()));
        EXPECT_EQ(header.format_flag, 1) << "the list in memory is in the current layout";
        ASSERT_EQ(list.size(), c.codes.size() + 1);
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(list[i + 1].code, c.codes[i]);
            EXPECT_EQ(list[i + 1].date, 0.0);
        }
    }
}

TEST(ListFiles, ACountPastTheEntriesKeepsTheEntriesHeld)
{
    golden::Bytes oldshort(24); // older layout naming 5 codes over 2
    oldshort.i16(0, 5).text(8, 8, "IBM").text(16, 8, "AAPL");
    struct Case {
        const char* name;
        int kind;
        std::string image;
        std::size_t list_size; // entries held, after element 0
        bool rewritten; // only the older layout's conversion rewrites the file
    } cases[] = {
        { "stock list naming more than it holds", 1, stockimage(4, { "IBM", "AAPL" }), 3, false },
        { "stock list with a negative count", 2, stockimage(-2, { "IBM" }), 2, false },
        { "older layout naming more than it holds", 3, oldshort.str(), 3, true },
        { "group list naming more than it holds", 4, groupimage(9, 1), 2, false },
        { "group list with a negative count", 5, groupimage(-1, 1), 2, false },
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_bytes(dir / listfilename(c.kind), c.image);
        Database db;
        // Each damaged count makes the load return false while keeping whatever entries lie in the
        // file.
        EXPECT_FALSE(loadlistfile(db, dir.path(), c.kind)) << c.name;
        // A count of 4 over two codes gives element 0 and both codes, 3; a negative count over one
        // code still holds that code, 2.
        EXPECT_EQ(listsize(db, c.kind), c.list_size) << c.name;
        EXPECT_EQ(read_bytes(dir / listfilename(c.kind)) != c.image, c.rewritten) << c.name;
        if (c.rewritten) {
            // The conversion wrote the count it held, so a second load finds a whole list and
            // returns true.
            Database again;
            EXPECT_TRUE(loadlistfile(again, dir.path(), c.kind)) << c.name << ": converted with the count it holds";
            EXPECT_EQ(listsize(again, c.kind), c.list_size) << c.name;
        }
    }
}

} // namespace list_files_test
