// The market, kind and industry list files of patrol/: which stocks go to which file, the lines, and the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/list_files.h"
#include "maintenance/maintenance_folder.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/text_helpers.h"
#include "support/recording_display.h"

namespace list_files_test {

namespace fs = std::filesystem;
using maintenance_testing::LoadedFolder;

namespace {

// Given to writelistfiles as the run's day; the second line of every written file is expected to
// carry it as D: followed by the slash date.
constexpr double kListToday = 46006; // 2025/12/15

// The master mixes every market and kind code, a stock with neither set, a deleted stock, a
// repeated index code and an index code the master lacks; the expected files below hold no line
// for GONE or NOPE and no second NYB line.
struct ListFolder {
    LoadedFolder f { [](testing_support::DbBuilder& b) {
        b.stock("NYB", "ABC HOLDINGS").reading("エービーシー ホールディングス").market(1).kind(1).industry(10).rank(3);
        b.stock("NAS", "NAS CO").reading("ナス").market(2).kind(2).industry(0); // 500 in memory
        b.stock("OTH", "OTHER").reading("アザー").market(4).kind(4).industry(0); // 0 in memory
        b.stock("UNR", "UNREG").reading("アンレグ").market(3).kind(3).industry(110);
        b.stock("GONE", "GONE CO").reading("ゴーン").deleted();
        b.stock("ZERO", "ZERO").reading("ゼロ").market(0).kind(0).industry(50);
        b.stock("SVC", "SERVICE").reading("サービス").industry(70);
        // The code is padded with blanks, yet the expected 全銘柄.txt holds NYB only once, so the
        // repeat must add no line.
        b.index_entry({ "ABC HOLDINGS TWICE", "エービーシー２", "NYB     ", 2 });
        // NOPE has no master record, and no expected file holds a line for it.
        b.index_entry({ "NOT IN MASTER", "ノット", "NOPE    ", 2 });
    } };
    // writelistfiles is given this folder and must create patrol/ beneath it.
    fs::path program = f.dir.path() / "program";

    // Reads back exactly the paths writelistfiles returns, keyed by file name; a file that cannot
    // be read maps to {"?"}, so it fails its comparison rather than dropping out.
    std::map<std::string, std::vector<std::string>> run(update::RunDisplay* display = nullptr) const
    {
        std::map<std::string, std::vector<std::string>> files;
        for (const fs::path& p : maintenance::writelistfiles(f.db, program, kListToday, display))
            files[p.filename().string()] = platform::read_text_lines(p).value_or(std::vector<std::string> { "?" });
        return files;
    }
};

// The stock lines of a file, without its title and date lines.
std::vector<std::string> stocks(const std::vector<std::string>& lines)
{
    // Files of two lines or fewer give an empty list, so a file holding only its title and date
    // matches an expected {}.
    return lines.size() > 2 ? std::vector<std::string>(lines.begin() + 2, lines.end()) : std::vector<std::string> {};
}

} // namespace

// Every file as a case: the stock lines it holds, in code order.
TEST(ListFiles, EachStockGoesToItsMarketKindAndIndustryFiles)
{
    ListFolder w;
    // The folder must be absent beforehand, so the next check proves the run creates it.
    EXPECT_FALSE(fs::exists(w.program / "patrol"));
    const auto files = w.run();
    EXPECT_TRUE(fs::is_directory(w.program / "patrol")) << "patrol/ is made";
    // The name and reading columns keep only the text before the first blank (ABC HOLDINGS gives
    // ABC); market comes second, then industry, kind and rank last.
    const std::string nyb = "NYB,1,\"ABC\",\"ABC\",\"エービーシー\",10,1,3";
    const std::string nas = "NAS,2,\"NAS\",\"NAS\",\"ナス\",500,2,0";
    const std::string oth = "OTH,4,\"OTHER\",\"OTHER\",\"アザー\",0,4,0";
    const std::string unr = "UNR,3,\"UNREG\",\"UNREG\",\"アンレグ\",110,3,0";
    const std::string zero = "ZERO,0,\"ZERO\",\"ZERO\",\"ゼロ\",50,0,0";
    // SVC sets neither market nor kind in the builder, yet its line carries 1 for both, which
    // places it in the NY market and ニューヨーク files.
    const std::string svc = "SVC,1,\"SERVICE\",\"SERVICE\",\"サービス\",70,1,0";
    // Market files go by the second field (market 4 reaches none of them), kind files by the
    // seventh and industry files by the sixth; ZERO, with market and kind 0, reaches only 全銘柄 and
    // ヘルスケア, and 未登録 collects the three stocks whose industry (500, 0, 110) matches no industry
    // file.
    const std::map<std::string, std::vector<std::string>> expected {
        { "ＮＹ市場銘柄.txt", { nyb, svc } },
        { "ＮＡ市場銘柄.txt", { nas } },
        { "他市場銘柄.txt", { unr } },
        { "全銘柄.txt", { nas, nyb, oth, svc, unr, zero } },
        { "ニューヨーク銘柄.txt", { nyb, svc } },
        { "ナスダックナショナルマーケット銘柄.txt", { nas } },
        { "ナスダックスモールマーケット銘柄.txt", { unr } },
        { "その他証券取引所銘柄.txt", { oth } },
        { "原材料.txt", { nyb } },
        { "複合企業.txt", {} },
        { "消費財.txt", {} },
        { "金融.txt", {} },
        { "ヘルスケア.txt", { zero } },
        { "産業資材.txt", {} },
        { "サービス.txt", { svc } },
        { "テクノロジー.txt", {} },
        { "公共.txt", {} },
        { "指数.txt", {} },
        { "未登録.txt", { nas, oth, unr } },
    };
    // The count fixes how many files are written; the loop then checks each kListFiles entry by
    // its own name.
    ASSERT_EQ(files.size(), 19u);
    for (const maintenance::ListFile& l : maintenance::kListFiles) {
        const std::string name(l.file);
        ASSERT_TRUE(files.contains(name)) << name;
        const std::vector<std::string>& lines = files.at(name);
        ASSERT_GE(lines.size(), 2u) << name;
        // ASSERT_GE above guards both indexes; the first line is T: and the table's title, the
        // second the date.
        EXPECT_EQ(lines[0], "T:" + std::string(l.title)) << name;
        EXPECT_EQ(lines[1], "D:2025/12/15") << name;
        EXPECT_EQ(stocks(lines), expected.at(name)) << name;
    }
    // The title of 未登録.txt differs from its file name, so it is pinned here beside the
    // table-driven check.
    EXPECT_EQ(files.at("未登録.txt")[0], "T:未登録銘柄");
}

// The index in memory keeps its order; a second run writes the same files over the first; an empty index gives the
// title and date lines alone.
TEST(ListFiles, TheIndexStaysAndRunsAreAlike)
{
    ListFolder w;
    // Index positions run from 1 to index_count; the codes are recorded to show that the run
    // leaves the in-memory order untouched.
    std::vector<std::string> order;
    for (int i = 1; i <= w.f.db.index_count; ++i)
        order.push_back(w.f.db.index_table[static_cast<std::size_t>(i)].code);
    testing_support::RecordingDisplay display;
    const auto first = w.run(&display);
    // The display receives one code per index entry, the repeated and unknown ones included.
    EXPECT_EQ(static_cast<int>(display.codes.size()), w.f.db.index_count);
    // Byte snapshot after the first run; the second run must return the same lines and leave every
    // file byte for byte as it was.
    const auto bytes = maintenance_testing::folderbytes(w.program);
    EXPECT_EQ(w.run(), first);
    EXPECT_EQ(maintenance_testing::folderbytes(w.program), bytes);
    std::vector<std::string> after;
    for (int i = 1; i <= w.f.db.index_count; ++i)
        after.push_back(w.f.db.index_table[static_cast<std::size_t>(i)].code);
    EXPECT_EQ(after, order);

    // With index_count 0 the run walks no entries, so every file holds only its title and date.
    w.f.db.index_count = 0;
    for (const auto& [name, lines] : w.run())
        EXPECT_EQ(lines.size(), 2u) << name;
    EXPECT_EQ(maintenance_testing::folderbytes(w.program).size(), 19u) << "nothing else is left in patrol/";
}

} // namespace list_files_test
