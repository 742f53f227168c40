// The CSV text sort of Stockdat and 50-sound texts, its row key, and the full-data index of the two sample-first
// texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/csv_sort.h"
#include "maintenance/maintenance_folder.h"
#include "platform/files.h"

namespace csv_sort_test {

namespace fs = std::filesystem;
using maintenance_testing::BuildDisplay;
using maintenance_testing::LoadedFolder;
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
    } };
    fs::path program = f.dir.path() / "program";
    fs::path input = f.dir.path() / "input.csv";
    BuildDisplay display;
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
