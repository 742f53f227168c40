// The lending-stock flags from an exchange list and the merge of the Tokyo and Osaka lists, on a data folder of
// stocks of every kind, one without an index entry and one whose names hold blanks.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/lending_flags.h"
#include "maintenance/maintenance_folder.h"
#include "maintenance/saved_text.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "support/recording_display.h"
#include "support/scripted_prompter.h"

namespace lending_flags_test {

namespace fs = std::filesystem;
using maintenance_testing::LoadedFolder;
using testing_support::RecordingDisplay;

namespace {

constexpr double kLendingToday = 46006; // 2025/12/15
const std::string kLendingDay = platform::formatdate8(kLendingToday);
const std::string kIbmCompany = "INTERNATIONAL BUSINESS MACHINES";

// ONE, TWO, THR: kinds 1, 2, 3 of listing codes 1, 2, 3; FOUR and OLD of kind 4 (OLD listed on 2); FIVE and KEEP
// of kind 5; IBM with blanks in its names; NOIX without an index entry.
struct LendingFolder {
    LoadedFolder f { [](testing_support::DbBuilder& b) {
        b.stock("ONE", "ONE CO").reading("ワン");
        b.stock("TWO", "TWO CO").reading("ツー").market(2).kind(2);
        b.stock("THR", "THREE CO").reading("スリー").market(3).kind(3);
        b.stock("FOUR", "FOUR CO").reading("フォー").kind(4);
        b.stock("OLD", "OLD CO").reading("オールド").market(2).kind(4);
        b.stock("FIVE", "FIVE CO").reading("ファイブ").kind(5);
        b.stock("KEEP", "KEEP CO").reading("キープ").market(3).kind(5);
        b.stock("IBM", kIbmCompany).reading("アイビーエム").rank(7).industry(80);
        b.stock("NOIX", "NOIX CO").reading("ノイックス");
    } };
    fs::path program = f.dir.path() / "program";
    fs::path list = f.dir.path() / "list.csv";
    RecordingDisplay display;
    maintenance::BuildContext context { f.db, f.options, f.dir.path() / "brand", display };

    LendingFolder()
    {
        fs::create_directories(program);
        dropindexentry("NOIX");
    }
    void dropindexentry(const std::string& code)
    {
        const fs::path ind_file = f.options.system_dir / "vemo.ind";
        std::string kept;
        {
            platform::RecordFile ind(ind_file, store::kIndexRecordLength, platform::RecordFile::Mode::Read);
            for (std::uint64_t r = 1; r <= ind.record_count(); ++r) {
                const platform::Record rec = ind.read(r);
                if (store::removeblanks(rec.text(100, 8)) != code)
                    kept += rec.bytes();
            }
        }
        platform::write_file_atomically(ind_file, kept);
        testing_support::ScriptedPrompter quiet;
        platform::NoWindows windows;
        store::loadindfile(
            f.db, 0, [this] { return f.options; }, quiet, windows);
    }
    // A list line of the section, or of another one.
    static std::string listed(const std::string& code, const std::string& section = "ニューヨーク銘柄")
    {
        return code + ",名前,東証,貸借," + section + ",x";
    }
    void write(const std::vector<std::string>& lines) const { platform::write_text_lines(list, lines); }
    std::vector<std::string> run() { return maintenance::lendingflags(context, program, list, kLendingToday); }
    int kind(const std::string& code) const
    {
        return f.db.stock_table[static_cast<std::size_t>(store::findstockrecord(f.db, code))].kind;
    }
    // The kind codes on disk, the master read again.
    std::map<std::string, int> diskkinds() const
    {
        std::map<std::string, int> out;
        platform::RecordFile sys(
            f.options.system_dir / "vemo.sys", store::kSysRecordLength, platform::RecordFile::Mode::Read);
        for (std::uint64_t r = 2; r <= sys.record_count(); ++r) {
            const platform::Record rec = sys.read(r);
            out[store::removeblanks(rec.text(0, 8))] = rec.i16(12);
        }
        return out;
    }
    std::vector<std::string> lines(const std::string& letter) const
    {
        return platform::read_text_lines(program / (letter + kLendingDay + ".txt"))
            .value_or(std::vector<std::string> {});
    }
    // The index entry's company name and reading, trailing blanks dropped; empty when there is none.
    std::vector<std::string> entry(const std::string& code) const
    {
        for (int i = 1; i <= f.db.index_count; ++i) {
            const store::IndexRec& e = f.db.index_table[static_cast<std::size_t>(i)];
            if (store::removeblanks(e.code) == code)
                return { store::trimtrailblanks(e.name), store::trimtrailblanks(e.reading) };
        }
        return {};
    }
};

using Lines = std::vector<std::string>;

} // namespace

// Each list as a case: the kind codes of the master afterwards, on disk and in memory, and the codes each file names.
TEST(LendingFlags, EachListSetsAndTakesOffTheMark)
{
    using L = LendingFolder;
    const std::map<std::string, int> before { { "FIVE", 5 }, { "FOUR", 4 }, { "IBM", 1 }, { "KEEP", 5 }, { "NOIX", 1 },
        { "OLD", 4 }, { "ONE", 1 }, { "THR", 3 }, { "TWO", 2 } };
    const struct {
        const char* name;
        Lines list;
        std::map<std::string, int> changed; // kinds that differ from `before`
        Lines marked; // codes of the a-file's stock lines
        Lines unmarked; // codes of the d-file's stock lines
    } cases[] = {
        { "kinds 1, 2 and 3 marked; 4 and 5 not written; OLD unmarked",
            { L::listed("ONE"), L::listed("TWO"), L::listed("THR"), L::listed("FOUR"), L::listed("FIVE") },
            { { "ONE", 4 }, { "TWO", 4 }, { "THR", 4 }, { "OLD", 2 } }, { "ONE", "TWO", "THR" }, { "OLD" } },
        { "a code the master lacks and another section count for nothing",
            { L::listed("ZZZ"), L::listed("ONE", "東証銘柄"), L::listed("FOUR"), L::listed("OLD") }, {}, {}, {} },
        { "a short line counts for nothing", { "ONE,a,b,c", L::listed("FOUR"), L::listed("OLD") }, {}, {}, {} },
        { "an unsorted list finds every code", { L::listed("OLD"), L::listed("ONE"), L::listed("FOUR") },
            { { "ONE", 4 } }, { "ONE" }, {} },
        { "codes with blanks: marked, and not unmarked", { L::listed(" ONE "), L::listed("FO UR"), L::listed("OLD ") },
            { { "ONE", 4 } }, { "ONE" }, {} },
        { "kind 5 is never unmarked; an empty list unmarks every kind 4", {}, { { "FOUR", 1 }, { "OLD", 2 } }, {},
            { "FOUR", "OLD" } },
        { "a stock without an index entry", { L::listed("NOIX"), L::listed("FOUR"), L::listed("OLD") },
            { { "NOIX", 4 } }, { "NOIX" }, {} },
    };
    for (const auto& c : cases) {
        LendingFolder w;
        w.write(c.list);
        EXPECT_TRUE(w.run().empty()) << c.name;
        std::map<std::string, int> expected = before;
        for (const auto& [code, kind] : c.changed)
            expected[code] = kind;
        EXPECT_EQ(w.diskkinds(), expected) << c.name;
        for (const auto& [code, kind] : expected)
            EXPECT_EQ(w.kind(code), kind) << c.name << ": " << code << " reloaded";
        const auto codes = [](const Lines& lines) {
            Lines out;
            for (std::size_t i = 1; i < lines.size(); ++i)
                out.push_back(store::splitfields(lines[i], ",")[0]);
            return out;
        };
        const Lines a = w.lines("a");
        if (c.marked.empty())
            EXPECT_TRUE(a.empty()) << c.name << ": no marking lines, nothing logged";
        else
            EXPECT_EQ(a.front(), kLendingDay) << c.name;
        EXPECT_EQ(codes(a), c.marked) << c.name;
        const Lines d = w.lines("d");
        ASSERT_FALSE(d.empty()) << c.name;
        EXPECT_EQ(d.front(), kLendingDay) << c.name;
        EXPECT_EQ(codes(d), c.unmarked) << c.name;
        EXPECT_FALSE(fs::exists(w.program / ("a" + kLendingDay + ".lending"))) << c.name << ": the work file is gone";
    }
}

// The lines carry the names as stored, so a marked stock keeps its names whole; a stock without an entry gets one
// under 未登録.
TEST(LendingFlags, NamesAreWrittenBackUnchanged)
{
    LendingFolder w;
    const std::string master_name = store::trimtrailblanks(
        w.f.db.stock_table[static_cast<std::size_t>(store::findstockrecord(w.f.db, "IBM"))].name);
    w.write({ LendingFolder::listed("IBM"), LendingFolder::listed("NOIX"), LendingFolder::listed("FOUR"),
        LendingFolder::listed("OLD") });
    w.run();
    const store::StockRec& ibm = w.f.db.stock_table[static_cast<std::size_t>(store::findstockrecord(w.f.db, "IBM"))];
    EXPECT_EQ(store::trimtrailblanks(ibm.name), master_name);
    EXPECT_EQ(master_name, "INTERNATIONAL BU");
    EXPECT_EQ(ibm.kind, 4);
    EXPECT_EQ(ibm.rank, 7);
    EXPECT_EQ(ibm.industry, 80);
    EXPECT_EQ(w.entry("IBM"), (Lines { kIbmCompany, "アイビーエム" }));
    EXPECT_EQ(w.entry("NOIX"), (Lines { "未登録", "未登録" }));
    EXPECT_EQ(w.lines("a")[1], "IBM,1,\"INTERNATIONAL BU\",\"" + kIbmCompany + "\",\"アイビーエム\",80,4,7");
}

// The day's log keeps its earlier lines; a second run on one day writes only the marks that still change.
TEST(LendingFlags, TheDaysLogIsAppendedToAndASecondRunChangesOnlyWhatIsLeft)
{
    LendingFolder w;
    platform::write_text_lines(
        w.program / ("a" + kLendingDay + ".txt"), { "TWO,2,\"TWO\",\"TWO CO\",\"ツー\",10,2,0" });
    w.write({ LendingFolder::listed("ONE"), LendingFolder::listed("FOUR") });
    w.run();
    EXPECT_EQ(w.lines("a").size(), 3U);
    EXPECT_EQ(w.lines("a")[0], "TWO,2,\"TWO\",\"TWO CO\",\"ツー\",10,2,0");
    EXPECT_EQ(w.lines("a")[1], kLendingDay);
    EXPECT_EQ(w.lines("d").size(), 2U) << "OLD unmarked";

    w.write({ LendingFolder::listed("ONE"), LendingFolder::listed("TWO") });
    w.run();
    const Lines a = w.lines("a");
    ASSERT_EQ(a.size(), 5U);
    EXPECT_EQ(a[3], kLendingDay);
    EXPECT_EQ(store::splitfields(a[4], ",")[0], "TWO");
    const Lines d = w.lines("d");
    ASSERT_EQ(d.size(), 2U) << "the day's d-file replaced";
    EXPECT_EQ(store::splitfields(d[1], ",")[0], "FOUR");
    EXPECT_EQ(w.kind("FOUR"), 1);
    EXPECT_EQ(w.kind("ONE"), 4);
    EXPECT_EQ(w.kind("TWO"), 4);
}

// A missing list is refused and changes nothing; a failure half-way leaves every file and the store as they were.
TEST(LendingFlags, AMissingListOrAFailureChangesNothing)
{
    LendingFolder w;
    const auto before = maintenance_testing::folderbytes(w.f.options.system_dir);
    EXPECT_THROW(w.run(), maintenance::BuildRefused);
    EXPECT_EQ(maintenance_testing::folderbytes(w.f.options.system_dir), before);
    EXPECT_TRUE(fs::is_empty(w.program));

    w.write({ LendingFolder::listed("ONE") });
    fs::create_directories(w.program / ("d" + kLendingDay + ".txt") / "blocked");
    EXPECT_ANY_THROW(w.run());
    EXPECT_EQ(maintenance_testing::folderbytes(w.f.options.system_dir), before);
    EXPECT_EQ(w.kind("ONE"), 1);
    EXPECT_EQ(w.kind("OLD"), 4);
    EXPECT_FALSE(fs::exists(w.program / ("a" + kLendingDay + ".txt")));
}

// A name holding "," would shift the line's fields: the stock is passed over and named.
TEST(LendingFlags, ANameWithACommaIsPassedOver)
{
    LendingFolder w;
    w.f.db.index_table[1].name = "A,B";
    const std::string code = store::removeblanks(w.f.db.index_table[1].code);
    w.write({ LendingFolder::listed(code), LendingFolder::listed("FOUR"), LendingFolder::listed("OLD") });
    const int kind = w.kind(code);
    EXPECT_EQ(w.run(), Lines { code });
    EXPECT_EQ(w.kind(code), kind);
    EXPECT_NE(maintenance::lendingpassedovertext({ code }).find(code), std::string::npos);
}

// The merge: the Tokyo list's counting lines in their order, then the Osaka lines of codes Tokyo lacks.
TEST(LendingMerge, TokyoFirstThenTheOsakaOnlyLines)
{
    LendingFolder w;
    const fs::path folder = w.f.dir.path() / "sysdata";
    fs::create_directories(folder);
    EXPECT_EQ(maintenance::lendingfolder(folder / ""), folder);
    EXPECT_EQ(maintenance::lendingfolder(folder / "list.csv"), folder);
    const std::string other = LendingFolder::listed("TWO", "東証銘柄");
    platform::write_text_lines(folder / "東証ニューヨーク銘柄.csv",
        { "title", LendingFolder::listed("THR"), LendingFolder::listed("ONE"), other, LendingFolder::listed("ZZZ") });
    EXPECT_THROW(maintenance::lendingmerge(w.f.db, folder), maintenance::BuildRefused) << "no Osaka list";
    EXPECT_FALSE(fs::exists(folder / "東証大証ニューヨーク銘柄.csv"));
    platform::write_text_lines(folder / "大証ニューヨーク銘柄.csv",
        { LendingFolder::listed("ONE "), LendingFolder::listed("IBM"), LendingFolder::listed("TWO", "x"),
            LendingFolder::listed("THR") });
    maintenance::lendingmerge(w.f.db, folder);
    EXPECT_EQ(platform::read_text_lines(folder / "東証大証ニューヨーク銘柄.csv"),
        (Lines { LendingFolder::listed("THR"), LendingFolder::listed("ONE"), LendingFolder::listed("IBM") }));
}

// A counting line of either list holding a character CP932 cannot hold refuses the merge, named with its list, its
// line and the character, and the merged list stays as it was; such a character on a line that does not count (a
// title, an Osaka line of a code Tokyo holds) is not written and refuses nothing.
TEST(LendingMerge, ACountingLineCp932CannotHoldIsRefusedByItsLine)
{
    const std::string nestle = "ONE,Nestl\xC3\xA9,東証,貸借,ニューヨーク銘柄,x";
    const struct {
        const char* name;
        Lines tokyo;
        Lines osaka;
        const char* list; // the list refused; empty: merged
        int line;
        const char* character;
    } cases[] = {
        { "a Tokyo line", { "title", LendingFolder::listed("THR"), nestle }, { LendingFolder::listed("IBM") },
            "東証ニューヨーク銘柄.csv", 3, "\xC3\xA9" },
        { "an Osaka line", { LendingFolder::listed("THR") },
            { LendingFolder::listed("IBM"), "ONE,\xF0\x9F\x93\x88,東証,貸借,ニューヨーク銘柄,x" },
            "大証ニューヨーク銘柄.csv", 2, "\xF0\x9F\x93\x88" },
        { "lines that do not count", { "title \xC3\xA9", LendingFolder::listed("ONE") },
            { nestle, LendingFolder::listed("IBM") }, "", 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LendingFolder w;
        const fs::path folder = w.f.dir.path() / "sysdata";
        maintenance_testing::writesaved(
            folder / "東証ニューヨーク銘柄.csv", c.tokyo, maintenance_testing::SavedAs::Utf8Mark);
        maintenance_testing::writesaved(
            folder / "大証ニューヨーク銘柄.csv", c.osaka, maintenance_testing::SavedAs::Utf8Mark);
        platform::write_text_lines(folder / "東証大証ニューヨーク銘柄.csv", { "old" });
        const auto before = maintenance_testing::folderbytes(w.f.dir.path());
        try {
            maintenance::lendingmerge(w.f.db, folder);
            EXPECT_EQ(c.line, 0);
            EXPECT_EQ(platform::read_text_lines(folder / "東証大証ニューヨーク銘柄.csv"),
                (Lines { LendingFolder::listed("ONE"), LendingFolder::listed("IBM") }));
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_NE(c.line, 0) << e.what();
            EXPECT_EQ(e.what(), maintenance_testing::unwritablerefusal(folder / c.list, c.line, c.character));
            EXPECT_TRUE(maintenance_testing::folderbytes(w.f.dir.path()) == before);
        }
    }
}

// A list saved as UTF-8, with or without its mark, marks and unmarks as the CP932 list does, its first line included,
// and the merge writes its lines as CP932; UTF-16 is refused by its line and every file stays as it was.
TEST(LendingFlags, AListOfEitherEncodingIsReadOrRefusedByItsLine)
{
    const Lines list { LendingFolder::listed("ONE"), LendingFolder::listed("FOUR") };
    for (const maintenance_testing::Saving& saving : maintenance_testing::kSavings) {
        SCOPED_TRACE(saving.name);
        LendingFolder w;
        maintenance_testing::writesaved(w.list, list, saving.as);
        const auto before = maintenance_testing::folderbytes(w.f.dir.path());
        try {
            EXPECT_TRUE(w.run().empty());
            EXPECT_TRUE(saving.read);
            EXPECT_EQ(w.diskkinds()["ONE"], 4);
            EXPECT_EQ(w.diskkinds()["FOUR"], 4) << "a listed stock keeps its mark";
            EXPECT_EQ(w.diskkinds()["OLD"], 2);
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_FALSE(saving.read) << e.what();
            EXPECT_EQ(e.what(), maintenance_testing::refusal(saving, w.list));
            EXPECT_TRUE(maintenance_testing::folderbytes(w.f.dir.path()) == before);
        }

        // The merge, each list saved this way.
        LendingFolder m;
        const fs::path folder = m.f.dir.path() / "sysdata";
        maintenance_testing::writesaved(
            folder / "東証ニューヨーク銘柄.csv", { LendingFolder::listed("ONE") }, saving.as);
        maintenance_testing::writesaved(folder / "大証ニューヨーク銘柄.csv",
            { LendingFolder::listed("THR"), LendingFolder::listed("ONE") }, saving.as);
        const auto unmerged = maintenance_testing::folderbytes(m.f.dir.path());
        try {
            maintenance::lendingmerge(m.f.db, folder);
            EXPECT_TRUE(saving.read);
            EXPECT_EQ(testing_support::read_bytes(folder / "東証大証ニューヨーク銘柄.csv"),
                maintenance_testing::savedbytes({ LendingFolder::listed("ONE"), LendingFolder::listed("THR") },
                    maintenance_testing::SavedAs::Cp932));
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_FALSE(saving.read) << e.what();
            EXPECT_EQ(e.what(), maintenance_testing::refusal(saving, folder / "東証ニューヨーク銘柄.csv"));
            EXPECT_TRUE(maintenance_testing::folderbytes(m.f.dir.path()) == unmerged);
        }
    }
}

} // namespace lending_flags_test
