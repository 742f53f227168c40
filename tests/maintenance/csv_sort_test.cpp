// The CSV text sort of Stockdat and 50-sound texts, its row key, and the full-data index of the two sample-first
// texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/csv_sort.h"
#include "maintenance/maintenance_folder.h"
#include "platform/files.h"
#include "platform/text.h"
#include "reference_csv_sort.h"
#include "support/recording_display.h"

namespace csv_sort_test {

namespace fs = std::filesystem;
using maintenance_testing::LoadedFolder;
using testing_support::RecordingDisplay;
using Lines = std::vector<std::string>;

namespace {

struct SortFolder {
    LoadedFolder f { [](testing_support::DbBuilder& b) {
        b.stock("1001", "ONE");
        b.stock("1332", "NISSUI");
        b.stock("AAPL", "APPLE");
        b.stock("IBM", "IBM CORP");
        b.stock("^DJI", "DOW").market(3);
        b.stock("DEL", "DELETED").deleted();
        // Deleted codes whose order with blanks filled in differs from their plain order ("A\tB" before "A"), a
        // numeric key and the last key of a text.
        for (const char* code : { "A", "A\tB", "1000", "ZZZ" })
            b.stock(code, "GONE").deleted();
    } };
    fs::path program = f.dir.path() / "program";
    fs::path input = f.dir.path() / "input.csv";
    RecordingDisplay display;
    SortFolder() { fs::create_directories(program); }
    Lines text(std::string_view name) const
    {
        return platform::read_text_lines(program / name).value_or(Lines { "(missing)" });
    }
    void sort(const Lines& lines, const maintenance::CsvSortFiles& kind)
    {
        platform::write_text_lines(input, lines);
        maintenance::csvtextsort(f.db, program, input, kind, display);
    }
};

std::string manyfields()
{
    std::string line = "1332,1,NISSUI,1,1,1,1,0,0";
    for (int i = 10; i <= 25; ++i)
        line += ",f" + std::to_string(i);
    return line;
}

} // namespace

TEST(CsvSort, TheRowKey)
{
    const struct {
        const char* code;
        const char* key;
    } cases[] = { { "01001", "1001" }, { "1001", "1001" }, { " 10 01 ", "1001" }, { "2.5", "2" }, { "3.5", "4" },
        { "AAPL", "AAPL" }, { "^DJI", "^DJI" }, { "IB M", "IBM" }, { "", "" }, { "12A", "12A" } };
    for (const auto& c : cases)
        EXPECT_EQ(maintenance::csvrowkey(c.code), c.key) << c.code;
}

// A Stockdat text: the header's first field passed on, rows in key order without blanks, a short row ending in ",",
// fields past 20 and deleted rows out, the sample stocks (^DJI too) first; the parts are not left on disk.
TEST(CsvSort, AStockdatTextGivesTheSortedSampleFirstAndUpdateFiles)
{
    SortFolder w;
    platform::write_text_lines(w.program / maintenance::kStockdatSort.sample, { "old" });
    platform::write_text_lines(w.program / maintenance::kStockdatSort.others, { "old" });
    w.sort({ "20251215,x,y", "IBM,1,INTL BUSINESS,1,2,3,4,100,80", "^DJI,3,DOW,1,1,1,1,0,0", "AAPL,1,APPLE,1,2,3,4,5",
               "DEL,1,DELETED,1,1,1,1,0,0", manyfields() },
        maintenance::kStockdatSort);
    const std::string nissui = "1332,1,NISSUI,1,1,1,1,0,0";
    const std::string aapl = "AAPL,1,APPLE,1,2,3,4,5,";
    const std::string ibm = "IBM,1,INTLBUSINESS,1,2,3,4,100,80";
    const std::string dow = "^DJI,3,DOW,1,1,1,1,0,0";
    EXPECT_EQ(w.text(maintenance::kStockdatSort.sorted), (Lines { "20251215", nissui, aapl, ibm, dow }));
    const Lines sample_first { "20251215", nissui, dow, aapl, ibm };
    EXPECT_EQ(w.text(maintenance::kStockdatSort.sample_first), sample_first);
    EXPECT_EQ(w.text(maintenance::kStockdatSort.update_copy), sample_first);
    EXPECT_FALSE(fs::exists(w.program / maintenance::kStockdatSort.sample));
    EXPECT_FALSE(fs::exists(w.program / maintenance::kStockdatSort.others));
}

// A 50-sound text keeps eight fields and makes no update copy; 01001 and 1001 are one stock, written once.
TEST(CsvSort, AFiftySoundTextAndOneKeyWrittenOnce)
{
    SortFolder w;
    w.sort({ "20251215", "1001,1,\"ONE\",\"ONE CO\",\"ワン\",10,1,0,extra", "IBM,1,\"IBM\",\"IBM CO\",\"アイ\",80,1,0",
               "01001,1,\"ONE\",\"ONE CO\",\"ワン\",10,1,0", "AAPL,1,\"A\",\"A\",\"ア\",10,1,0" },
        maintenance::kFiftySoundSort);
    const Lines sorted = w.text(maintenance::kFiftySoundSort.sorted);
    ASSERT_EQ(sorted.size(), 4U);
    EXPECT_EQ(sorted[0], "20251215");
    EXPECT_TRUE(sorted[1] == "1001,1,\"ONE\",\"ONECO\",\"ワン\",10,1,0"
        || sorted[1] == "01001,1,\"ONE\",\"ONECO\",\"ワン\",10,1,0")
        << sorted[1];
    EXPECT_EQ(sorted[2], "AAPL,1,\"A\",\"A\",\"ア\",10,1,0");
    EXPECT_EQ(sorted[3], "IBM,1,\"IBM\",\"IBMCO\",\"アイ\",80,1,0");
    EXPECT_EQ(
        w.text(maintenance::kFiftySoundSort.sample_first), (Lines { sorted[0], sorted[1], sorted[2], sorted[3] }));
    EXPECT_FALSE(fs::exists(w.program / maintenance::kStockdatSort.update_copy));
}

namespace {

// A text with what the sort's rules turn on: one key five ways (01001, 1001, blanks, 1001.4), a number written with an
// exponent, letter codes that differ only by blanks or a tab, deleted codes with blanks, rows without a code, short
// and over-long rows, a full-width blank, a 60-character name, bytes that are not CP932 (a lead byte before the
// line end, one at the very end), a character CP932 holds twice, and line ends of all three kinds.
std::string trickytext()
{
    const auto cp = [](std::string_view utf8) { return platform::utf8_to_cp932(utf8); };
    std::string longname;
    for (int i = 0; i < 60; ++i)
        longname += i % 2 == 0 ? "ア" : "B";
    std::string bytes = "20251215,x,y\r\n";
    for (const char* line : { "1001,1,ONE A,1,1,1,1,0,0", "01001,1,ONE B,2,2,2,2,0,0", " 1001 ,1,ONE C,3,3,3,3,0,0",
             "1001.4,1,ONE D,4,4,4,4,0,0", "1e3,1,THOUSAND A,1,1,1,1,0,0", "1000,1,THOUSAND B,1,1,1,1,0,0",
             "AAPL,1,APPLE", "AAPL,1,APPLE TWO,9,9,9,9,9,9,9", "A\tB,1,TAB,1", "A,1,PLAIN A,1", "A B,1,BLANK AB,1",
             "AB,1,PLAIN AB,1", "^DJI,3,DOW,1,1,1,1,0,0", "1332,1,NISSUI,1,1,1,1,0,0", "-0,1,MINUS ZERO", "-5.5,1,M",
             "DEL,1,DELETED", " D E L,1,DELETED TOO", "", ",1,NO CODE",
             "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,"
             "19,20,21,22,23,24,25" })
        bytes += cp(line) + "\r\n";
    bytes += cp("7203,1,\"トヨタ　自動車\",\"" + longname + "\",\"トヨタ\",1,4,0") + "\n";
    bytes += cp("9984,1,ソフト　バンク,1,1,1,1,0,0") + "\r";
    bytes += "9999,1,BAD\x81\r\n9998,1,\xED\x40NEC,1\r\n9997,1,back\\slash~tilde,1\r\n";
    bytes += "9996,1,LAST\x88";
    return bytes;
}

// The tricky text's rules in bytes below 0x80 only (a text the sort need not convert): its lines that hold no other
// byte, and names of more than 50 characters with blanks before and past the cut.
std::string asciitrickytext()
{
    std::string bytes;
    const std::string tricky = trickytext(); // the views below point into it
    for (const std::string_view line : platform::split_line_views(tricky))
        if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            bytes += std::string(line) + (bytes.size() % 3 == 0 ? "\n" : "\r\n");
    const std::string name = "A NAME OF FORTY NINE CHARACTERS WITH FIVE BLANKS X Y";
    bytes += "8001,1," + name + std::string(10, 'Z') + " END," + std::string(55, '9') + ",1,1,0,0\r\n";
    bytes += "8002,1,   " + std::string(60, 'N') + "\r";
    bytes += "8003,1," + std::string(49, 'M') + " " + std::string(3, 'O') + ",\r\n";
    // Every other byte below 0x80, in fields short enough to be kept whole: the sort writes them as converting
    // them to UTF-8 and back would.
    std::string all = "8004";
    for (int c = 0; c < 0x80; ++c) {
        if (c % 40 == 0)
            all += ',';
        if (c != '\r' && c != '\n' && c != ',')
            all += static_cast<char>(c);
    }
    bytes += all + "\r\n";
    return bytes;
}

// Many rows over few keys, each row its own text, in no order: which row of equal keys is written shows the sort's
// order of equal keys.
std::string manyties()
{
    const char* codes[] = { "1001", "01001", "AAPL", "IBM", "^DJI", "1332", " IBM", "ibm", "7203", "DEL", "ZZZ" };
    std::string bytes = "20240116\r\n";
    unsigned seed = 12345;
    for (int i = 0; i < 700; ++i) {
        seed = seed * 1103515245U + 12345U;
        bytes += std::string(codes[(seed >> 16) % 11]) + ",1,ROW " + std::to_string(i) + ",1,2,3,4,5,6\r\n";
    }
    return bytes;
}

} // namespace

// The sort against the former one on the same texts: both written texts (and the update copy) byte for byte, and
// the codes and percentages shown, for both kinds of text.
TEST(CsvSort, WritesWhatTheFormerSortWrote)
{
    const struct {
        const char* name;
        std::string bytes;
    } texts[] = { { "tricky", trickytext() }, { "tricky, ASCII only", asciitrickytext() }, { "many ties", manyties() },
        { "empty", "" }, { "header only", "20240116,a" }, { "one row, no header end", "20240116\r\nIBM,1,X" } };
    for (const auto& t : texts)
        for (const maintenance::CsvSortFiles* kind : { &maintenance::kStockdatSort, &maintenance::kFiftySoundSort }) {
            SCOPED_TRACE(std::string(t.name) + " " + std::string(kind->sorted));
            SortFolder w;
            platform::write_file_atomically(w.input, t.bytes);
            maintenance::csvtextsort(w.f.db, w.program, w.input, *kind, w.display);
            const reference::CsvSortOutput want = reference::csvtextsort(w.f.db, t.bytes, *kind);
            const auto bytes = [&w](std::string_view name) {
                return platform::read_file_bytes(w.program / name).value_or("(missing)");
            };
            EXPECT_EQ(bytes(kind->sorted), want.sorted);
            EXPECT_EQ(bytes(kind->sample_first), want.sample_first);
            if (!kind->update_copy.empty()) {
                EXPECT_EQ(bytes(kind->update_copy), want.sample_first);
            }
            EXPECT_EQ(w.display.codes, want.codes);
            EXPECT_EQ(w.display.percents, want.percents);
        }
}

// A missing input is refused, named, and nothing is written.
TEST(CsvSort, AMissingInputIsRefused)
{
    SortFolder w;
    try {
        maintenance::csvtextsort(w.f.db, w.program, w.program / "none.csv", maintenance::kStockdatSort, w.display);
        ADD_FAILURE() << "no refusal";
    } catch (const maintenance::BuildRefused& e) {
        EXPECT_NE(std::string(e.what()).find("none.csv"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_empty(w.program));
}

// The full-data index keeps F's header and F's rows whose code meets G's; a code only in G writes nothing and one
// only in F is passed over.
TEST(CsvSort, TheFullDataIndex)
{
    SortFolder w;
    const fs::path f = w.program / maintenance::kFiftySoundSort.sample_first;
    const fs::path g = w.program / maintenance::kStockdatSort.sample_first;
    platform::write_text_lines(f, { "DF", "1001,f", "^DJI,f", "AAPL,f", "FONLY,f", "IBM,f", "ZZZ,f" });
    EXPECT_THROW(maintenance::fulldataindex(w.program, w.display), maintenance::BuildRefused) << "no G";
    EXPECT_FALSE(fs::exists(w.program / maintenance::kFullIndexFile));
    platform::write_text_lines(g, { "DG", "1001,g", "^DJI,g", "AAPL,g", "GONLY,g", "IBM,g", "ZZZ,g" });
    maintenance::fulldataindex(w.program, w.display);
    EXPECT_EQ(w.text(maintenance::kFullIndexFile), (Lines { "DF", "1001,f", "^DJI,f", "AAPL,f", "IBM,f", "ZZZ,f" }));
}

} // namespace csv_sort_test
