// The deleted and added lists and the company URL list: loading, damage, removal byte for byte.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <tuple>

#include "platform/files.h"
#include "store/file_support.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/search.h"
#include "support/le_bytes.h"
#include "support/temp_dir.h"

namespace lists_test {

using namespace store;
using namespace testing_support;

namespace {

// A list entry of 28 bytes: an 8-byte code, a 16-byte name, a counter and a mark.
std::string entry(const char* code, const char* name, int counter, int mark)
{
    return LeBytes()
        .text(code, 8)
        .text(name, 16)
        .i16(static_cast<std::int16_t>(counter))
        .i16(static_cast<std::int16_t>(mark));
}

// A header with every reserved field set, so a rewrite shows which ones it resets.
std::string header(int count)
{
    // Also 28 bytes, so entry n starts at 28 × n; a rewrite keeps "RSV1" and 7 but blanks the
    // 16-byte text and zeroes the last two fields, as the removal cases show.
    return LeBytes()
        .i16(static_cast<std::int16_t>(count))
        .text("RSV1", 4)
        .i16(7)
        .text("SIXTEEN BYTES...", 16)
        .i16(11)
        .i16(12);
}

} // namespace

TEST(DeletedList, LoadsTheHeaderCountOfEntries)
{
    TempDir dir;
    Database db;
    // A missing list loads as count 0 and, unlike the stock list files, is not created.
    loaddelfile(db, dir.path());
    EXPECT_EQ(db.deleted_header.count, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "vemo.del")) << "a missing list is empty, and reading makes nothing";
    // A folder that does not exist still gives true.
    EXPECT_TRUE(loaddelfile(db, dir / "no-such-folder"));
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));

    // A count of 2 over three entries: XXX lies past the count and is not taken as deleted.
    write_bytes(dir / "vemo.del",
        header(2) + entry("IBM", "INTL", 3, -1) + entry("MSFT", "MICRO", 1, 0) + entry("XXX", "X", 0, 0));
    loaddelfile(db, dir.path());
    ASSERT_EQ(db.deleted_header.count, 2);
    // Codes are padded with blanks to 8 bytes, and isdeletedexact matches only the padded form.
    EXPECT_EQ(db.deleted_table[1].code, "IBM     ");
    EXPECT_EQ(db.deleted_table[1].counter, 3);
    EXPECT_EQ(db.deleted_table[1].mark, -1);
    EXPECT_EQ(db.deleted_table[2].code, "MSFT    ");
    EXPECT_TRUE(isdeletedexact(db, "MSFT    "));
    EXPECT_FALSE(isdeletedexact(db, "XXX     "));

    // The added list fills its own header and table; the deleted count stays at 2.
    write_bytes(dir / "vemo.add", header(1) + entry("NEW", "NEWCO", 0, 0));
    loadaddfile(db, dir.path());
    ASSERT_EQ(db.added_header.count, 1);
    EXPECT_EQ(db.added_table[1].code, "NEW     ");
    EXPECT_EQ(db.deleted_header.count, 2);
}

TEST(DeletedList, ACountPastTheEntriesKeepsTheEntriesHeld)
{
    struct Case {
        const char* name;
        std::string bytes;
        int held;
    } cases[] = {
        { "count past the entries", header(3) + entry("IBM", "I", 1, 0) + entry("MSFT", "M", 1, 0), 2 },
        { "negative count", header(-2) + entry("IBM", "I", 1, 0), 1 },
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_bytes(dir / "vemo.del", c.bytes);
        Database db;
        // One old entry preloaded shows that the damaged file's entries replace it.
        db.deleted_header.count = 1;
        db.deleted_table = { {}, { "OLD     ", "", 0, 0 } };
        EXPECT_FALSE(loaddelfile(db, dir.path())) << c.name;
        // Count 3 over two entries holds 2; count −2 over one entry holds 1.
        ASSERT_EQ(db.deleted_header.count, c.held) << c.name;
        EXPECT_EQ(db.deleted_table[1].code, "IBM     ") << c.name;
        EXPECT_TRUE(isdeletedexact(db, "IBM     ")) << c.name;
        // A damaged count is not written back: the file keeps its bytes.
        EXPECT_EQ(read_bytes(dir / "vemo.del"), c.bytes) << c.name;
    }
}

TEST(DeletedList, RemoveRewritesTheListWithoutTheFirstMatch)
{
    const std::string five = header(5) + entry("AAA", "A", 1, 0) + entry("IBM", "I1", 2, 0) + entry("BBB", "B", 3, 0)
        + entry("IBM", "I2", 4, -1) + entry("CCC", "C", 5, 0);
    struct Case {
        const char* name;
        std::string before;
        const char* code;
        std::string after; // empty: the file is not touched
    } cases[] = {
        { "first of two matches", five, "IBM",
            LeBytes()
                .i16(4)
                .text("RSV1", 4)
                .i16(7)
                .text("", 16)
                .i16(0)
                .i16(0)
                .raw(entry("AAA", "A", 1, 0))
                .raw(entry("BBB", "B", 3, 0))
                .raw(entry("IBM", "I2", 4, -1))
                .raw(entry("CCC", "C", 5, 0)) },
        { "the only entry", header(1) + entry("IBM", "I", 1, 0), "IBM",
            LeBytes().i16(0).text("RSV1", 4).i16(7).text("", 16).i16(0).i16(0) },
        { "no match", five, "MSFT", "" },
        { "other case", five, "ibm", "" },
        { "leading blank", five, " IBM", "" },
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_bytes(dir / "vemo.del", c.before);
        Database db;
        loaddelfile(db, dir.path());
        // The modification time is taken and 20 ms allowed to pass, so any rewrite would change
        // the stamp.
        auto stamp = std::filesystem::last_write_time(dir / "vemo.del");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        removedeleted(db, dir.path(), c.code);
        // No match, a lower-case code and a leading blank all leave the file untouched, time and
        // bytes both, since the match is exact.
        if (c.after.empty()) {
            EXPECT_EQ(std::filesystem::last_write_time(dir / "vemo.del"), stamp) << c.name;
            EXPECT_EQ(read_bytes(dir / "vemo.del"), c.before) << c.name;
            continue;
        }
        // Only the first IBM goes, the count drops from 5 to 4 and the later IBM with mark −1
        // stays.
        EXPECT_EQ(read_bytes(dir / "vemo.del"), c.after) << c.name;
        // The table in memory after removal matches what a fresh load of the rewritten file gives,
        // name by name.
        Database reloaded;
        loaddelfile(reloaded, dir.path());
        EXPECT_EQ(db.deleted_header.count, reloaded.deleted_header.count) << c.name;
        for (int i = 1; i <= db.deleted_header.count; ++i)
            EXPECT_EQ(db.deleted_table[static_cast<std::size_t>(i)].name,
                reloaded.deleted_table[static_cast<std::size_t>(i)].name)
                << c.name;
    }
}

TEST(UrlList, KeepsTickerLinesAndOnlyWebAddresses)
{
    TempDir dir;
    // A 100-character address; the LONG case below finds only its first 80 characters.
    const std::string long_address = "https://example.com/" + std::string(80, 'x');
    platform::write_text_lines(dir / "企業url.txt",
        { "T:企業URL", "銘柄コード,銘柄名,URL", "IBM,INTL,https://www.ibm.com/", "MSFT,MICRO",
            "ZZ,Z,file:///etc/passwd", "YY,Y,javascript:alert(1)", "LONG,L," + long_address,
            "12AB,X,http://bad.example/", "", " AAPL ,A,HTTP://APPLE.COM", "IBM,DUP,http://second.example/" });
    Database db;
    loadurllist(db, dir.path());
    EXPECT_EQ(db.url_count, 7);
    // Element 0, entries 1 to 7 and one spare row make 9.
    EXPECT_EQ(db.url_table.size(), 9u); // entries 1 to 7 and the spare
    struct Case {
        const char* code;
        std::string address;
    } cases[] = {
        { "MSFT", "" },
        { "ZZ", "" },
        { "YY", "" },
        { "LONG", long_address.substr(0, 80) },
        { "AAPL", "HTTP://APPLE.COM" },
        { "12AB", "" },
    };
    // Each code gives the address kept for it, or an empty string where the line had none or one
    // with a scheme other than http or https; AAPL is found without the blanks around its code and
    // with an upper-case scheme.
    for (const auto& c : cases) {
        std::string code = c.code;
        EXPECT_EQ(findcompanyurl(db, code), c.address) << c.code;
    }
    std::string ibm = "IBM";
    std::string found = findcompanyurl(db, ibm);
    // IBM appears twice, and either line's address may be the one found.
    EXPECT_TRUE(found == "https://www.ibm.com/" || found == "http://second.example/") << found;

    TempDir none;
    // A folder without the file resets the count to 0.
    loadurllist(db, none.path());
    EXPECT_EQ(db.url_count, 0);
    EXPECT_FALSE(platform::isfile(none / "企業url.txt")) << "reading creates nothing";
}

// The list read ahead on another thread, as the start-up reads it while other files load: the tables of a load that
// reads the file itself, whether it was read from the same folder or another.
TEST(UrlList, AListReadAheadLoadsAsReadingTheFileThen)
{
    TempDir dir, other;
    platform::write_text_lines(dir / "企業url.txt",
        { "T:企業URL", "MSFT,MICRO,https://microsoft.example/", "IBM,INTL,https://www.ibm.com/", "AAPL,A,ftp://x",
            "IBM,DUP,http://second.example/" });
    platform::write_text_lines(other / "企業url.txt", { "T:企業URL", "ZZ,Z,https://z.example/" });
    Database expected;
    loadurllist(expected, dir.path());
    // The ftp line and the duplicate IBM are still counted: four lines, four entries.
    ASSERT_EQ(expected.url_count, 4);
    for (const std::filesystem::path& from : { dir.path(), other.path() }) {
        // The list is read on another thread, from the same folder or from another, and then
        // handed to the load for dir; in both cases the tables must equal the ones read from dir
        // directly.
        UrlList ahead = std::async(std::launch::async, readurllist, from).get();
        Database db;
        loadurllistahead(db, dir.path(), std::move(ahead));
        ASSERT_EQ(db.url_count, expected.url_count) << from;
        ASSERT_EQ(db.url_table.size(), expected.url_table.size()) << from;
        for (std::size_t i = 0; i < db.url_table.size(); ++i)
            EXPECT_EQ(std::tie(db.url_table[i].code, db.url_table[i].address),
                std::tie(expected.url_table[i].code, expected.url_table[i].address))
                << from << ", row " << i;
    }
}

TEST(UrlList, ALongListWithEveryLineEndReadsEveryLine)
{
    // More lines than one block of the whole-file read holds, ending in turn with CR LF, LF and CR, the last one
    // without a line end; CP932 names between the codes and the addresses.
    const char* ends[] = { "\r\n", "\n", "\r" };
    std::string bytes = "T:\x8A\xE9\x8B\xC6URL\r\n";
    constexpr int kLines = 6000;
    // Codes of three letters, from "AAA" on.
    auto code = [](int i) {
        // Base-26 digits: i = 27 gives "ABB", and 6000 codes stay within "AAA" to "IRV".
        return std::string { static_cast<char>('A' + i / 676), static_cast<char>('A' + i / 26 % 26),
            static_cast<char>('A' + i % 26) };
    };
    for (int i = 0; i < kLines; ++i) {
        bytes += code(i) + ",\x83\x5F\x83\x45,https://example.com/" + std::to_string(i);
        if (i + 1 < kLines)
            bytes += ends[i % 3];
    }
    // At about 35 bytes a line, the file runs past three 64 KiB blocks, so lines cross block
    // boundaries.
    ASSERT_GT(bytes.size(), 65536u * 3);
    TempDir dir;
    write_bytes(dir / "企業url.txt", bytes);
    Database db;
    loadurllist(db, dir.path());
    ASSERT_EQ(db.url_count, kLines);
    // The first lines, one of each line end, a middle line and the last two, the final one without
    // a line end.
    for (int i : { 0, 1, 2, 3, 2999, kLines - 2, kLines - 1 }) {
        std::string wanted = code(i);
        const std::string address = "https://example.com/" + std::to_string(i);
        EXPECT_EQ(findcompanyurl(db, wanted), address) << wanted;
    }
    // Entries 1 to the count are in order of their codes by comparetext, each no greater than the
    // next.
    for (int k = 1; k + 1 <= db.url_count; ++k)
        EXPECT_LE(comparetext(db.url_table[static_cast<std::size_t>(k)].code,
                      db.url_table[static_cast<std::size_t>(k) + 1].code),
            0)
            << "entry " << k;
}

TEST(DeletedList, RemoveKeepsTheBytesOfANameCutInsideACharacter)
{
    // The name field ends with the first byte of a two-byte CP932 character ("ダ" is 83 5F), as a writer
    // that cut the name by bytes leaves it; the other entry's name holds a whole "ダ".
    const std::string cut = entry("AAA", "ABCDEFGHIJKLMNO\x83", 1, 0);
    const std::string whole = entry("BBB", "NY\x83\x5F", 2, -1);
    TempDir dir;
    // Three entries with IBM in the middle, so the cut name comes before it and the whole
    // character after it.
    write_bytes(dir / "vemo.del", header(3) + cut + entry("IBM", "I", 3, 0) + whole);
    Database db;
    loaddelfile(db, dir.path());
    removedeleted(db, dir.path(), "IBM");
    // The count drops to 2, the reserved fields are reset as in any rewrite, and both names keep
    // their exact bytes.
    EXPECT_EQ(read_bytes(dir / "vemo.del"),
        LeBytes().i16(2).text("RSV1", 4).i16(7).text("", 16).i16(0).i16(0).raw(cut).raw(whole).str());
}

} // namespace lists_test
