// The master list texts: the nine lists of every stock in reading and in code order, and the one list of a code
// file's stocks, on a master of letter and numeric codes, every listing code, kinds 4 and 5, a deleted stock and a
// repeated index entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/list_texts.h"
#include "maintenance/maintenance_folder.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "support/recording_display.h"

namespace list_texts_test {

namespace fs = std::filesystem;
using maintenance_testing::LoadedFolder;
using testing_support::RecordingDisplay;
using Lines = std::vector<std::string>;

namespace {

constexpr double kListTextsToday = 46006; // 2025/12/15
const std::string kListTextsDay = platform::formatdate8(kListTextsToday);

const std::string kIbm = "IBM,1,\"INTL\",\"INTL\",\"アイビーエム\",80,4,3";
const std::string kAapl = "AAPL,4,\"APPLE\",\"APPLE\",\"アップル\",10,1,0";
const std::string kAa = "AA,1,\"ALCOA\",\"ALCOA\",\"アルコア\",10,1,0";
const std::string kThousand = "1001,2,\"ONE\",\"ONE\",\"イチ\",10,5,0";
const std::string kDow = "^DJI,3,\"DOW\",\"DOW\",\"ダウ\",10,1,0";
const std::string kBee = "B,1,\"BEE　CO\",\"BEE　CO\",\"ビー\",10,1,0";

struct ListTextsFolder {
    // Master positions in code order: 1001 2, AA 3, AAPL 4, B 5, DEL 6, IBM 7, ^DJI 8.
    LoadedFolder f { [](testing_support::DbBuilder& b) {
        b.stock("IBM", "INTL BUSINESS").reading("アイビーエム").kind(4).industry(80).rank(3);
        b.stock("1001", "ONE THOUSAND").reading("イチ").market(2).kind(5);
        b.stock("^DJI", "DOW").reading("ダウ").market(3);
        b.stock("AAPL", "APPLE").reading("アップル").market(4);
        b.stock("AA", "ALCOA").reading("アルコア");
        b.stock("B", "BEE　CO").reading("ビー");
        b.stock("DEL", "DELETED").reading("デル").deleted();
        b.index_entry({ "ALCOA2", "アルコア", "AA", 3 });
    } };
    RecordingDisplay display;
    fs::path data() const { return f.options.system_dir; }
    Lines text(std::string_view name) const
    {
        return platform::read_text_lines(data() / name).value_or(Lines { "(missing)" });
    }
    std::string id(const std::string& line, const std::string& code) const
    {
        return line + ","
            + std::to_string(
                f.db.stock_table[static_cast<std::size_t>(store::findstockrecord(f.db, code))].data_record);
    }
    Lines codes() const
    {
        Lines out;
        for (int i = 1; i <= f.db.index_count; ++i)
            out.push_back(f.db.index_table[static_cast<std::size_t>(i)].code);
        return out;
    }
};

Lines dated(Lines lines)
{
    lines.insert(lines.begin(), kListTextsDay);
    return lines;
}

} // namespace

// The nine files in reading order, each as it should read.
TEST(ListTexts, TheNineFilesInReadingOrder)
{
    ListTextsFolder w;
    const Lines index_before = w.codes();
    maintenance::writelisttexts(w.f.db, w.data(), kListTextsToday, false, w.display);
    const std::map<std::string_view, Lines> expected {
        { "全銘柄.txt", { kIbm, kAapl, kAa, kThousand, kDow, kBee } },
        { "全銘柄ＩＤ.txt",
            { w.id(kIbm, "IBM"), w.id(kAapl, "AAPL"), w.id(kAa, "AA"), w.id(kThousand, "1001"), w.id(kDow, "^DJI"),
                w.id(kBee, "B") } },
        { "ＮＹ市場銘柄.txt", { kIbm, kAa, kBee } },
        { "ＮＡ市場銘柄.txt", { kThousand } },
        { "他市場銘柄.txt", { kDow } },
        { "ニューヨーク銘柄.txt", { kIbm } },
        { "ナスダックナショナルマーケット銘柄.txt", { kThousand } },
        { "サンプル銘柄.txt", { kThousand, kDow } },
        { "サンプル銘柄以外.txt", { kIbm, kAapl, kAa, kBee } },
    };
    ASSERT_EQ(expected.size(), maintenance::kListTextFiles.size());
    for (std::string_view name : maintenance::kListTextFiles)
        EXPECT_EQ(w.text(name), dated(expected.at(name))) << name;
    EXPECT_EQ(w.codes(), index_before);
}

// In code order the stocks follow their codes character by character, AA before AAPL before B; the index stays in
// reading order.
TEST(ListTexts, CodeOrderWalksASortedCopy)
{
    ListTextsFolder w;
    const Lines index_before = w.codes();
    maintenance::writelisttexts(w.f.db, w.data(), kListTextsToday, true, w.display);
    EXPECT_EQ(w.text("全銘柄.txt"), dated({ kThousand, kAa, kAapl, kBee, kIbm, kDow }));
    EXPECT_EQ(w.text("サンプル銘柄.txt"), dated({ kThousand, kDow }));
    EXPECT_EQ(w.codes(), index_before);
}

// An empty index leaves every file with its date line; a file that cannot be written leaves the old ones.
TEST(ListTexts, AnEmptyIndexAndAFailedWrite)
{
    ListTextsFolder w;
    platform::write_text_lines(w.data() / "全銘柄.txt", { "old" });
    fs::create_directories(w.data() / "サンプル銘柄以外.txt" / "blocked");
    EXPECT_ANY_THROW(maintenance::writelisttexts(w.f.db, w.data(), kListTextsToday, false, w.display));
    EXPECT_EQ(w.text("全銘柄.txt"), Lines { "old" });
    EXPECT_FALSE(fs::exists(w.data() / "ＮＹ市場銘柄.txt"));

    fs::remove_all(w.data() / "サンプル銘柄以外.txt");
    w.f.db.index_count = 0;
    maintenance::writelisttexts(w.f.db, w.data(), kListTextsToday, false, w.display);
    for (std::string_view name : maintenance::kListTextFiles)
        EXPECT_EQ(w.text(name), Lines { kListTextsDay }) << name;
}

// Code-file mode: codes compare blank-free on both sides with their case kept; a code listed twice is written twice.
TEST(ListTexts, TheCodeFileListsItsStocksWithTheKindChosen)
{
    const struct {
        bool nasdaq;
        std::string_view file;
        std::string kind;
    } cases[] = { { true, "ナスダックナショナルマーケット銘柄.txt", "5" }, { false, "ニューヨーク銘柄.txt", "4" } };
    for (const auto& c : cases) {
        ListTextsFolder w;
        const fs::path codes = w.f.dir.path() / "codes.txt";
        platform::write_text_lines(codes, { "IBM", "IBM     ", "ibm", "ZZZ", "", "^DJI" });
        maintenance::writecodelisttext(w.f.db, w.data(), kListTextsToday, codes, c.nasdaq, w.display);
        const std::string ibm = "IBM,1,\"INTL\",\"INTL\",\"アイビーエム\",80," + c.kind + ",3";
        const std::string dow = "^DJI,3,\"DOW\",\"DOW\",\"ダウ\",10," + c.kind + ",0";
        EXPECT_EQ(w.text(c.file), dated({ ibm, ibm, dow })) << c.file;
        EXPECT_FALSE(fs::exists(w.data() / "全銘柄.txt"));
    }
    ListTextsFolder w;
    EXPECT_THROW(
        maintenance::writecodelisttext(w.f.db, w.data(), kListTextsToday, w.f.dir.path() / "none.txt", true, w.display),
        maintenance::BuildRefused);
    EXPECT_FALSE(fs::exists(w.data() / "ナスダックナショナルマーケット銘柄.txt"));
    EXPECT_TRUE(maintenance::issamplestock("^DJI"));
    EXPECT_FALSE(maintenance::issamplestock("^DJI "));
}

} // namespace list_texts_test
