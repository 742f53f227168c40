// The name-order index built from a master source text and corrected from one: the lines that count, the names and
// readings, the positions from the master, the codes left out, and vemo.add.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "maintenance/build_testing.h"
#include "maintenance/index_build.h"
#include "maintenance/maintenance_folder.h"
#include "maintenance/saved_text.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "support/db_builder.h"
#include "support/recording_display.h"

namespace index_build_test {

using maintenance_testing::LoadedFolder;
using maintenance_testing::sourceline;
using testing_support::RecordingDisplay;
namespace fs = std::filesystem;

namespace {

struct Folder {
    LoadedFolder f { [](testing_support::DbBuilder& b) {
        b.stock("IBM", "IBM CORP").reading("アイビーエム");
        b.stock("KO", "COCA COLA").reading("コカコーラ").added();
        b.stock("XOM", "EXXON").reading("エクソン");
        b.stock("NEW", "NEWCO").reading("ニュー").added();
    } };
    fs::path source = f.dir.path() / "sysdata" / "addind.txt";
    RecordingDisplay display;
    maintenance::BuildContext context { f.db, f.options, f.dir.path() / "brand", display };

    Folder() { fs::create_directories(source.parent_path()); }
    void text(const std::vector<std::string>& lines) { platform::write_text_lines(source, lines); }
    // The index file's entries: code (blank-free), name, reading, position.
    std::vector<std::tuple<std::string, std::string, std::string, int>> entries() const
    {
        platform::RecordFile ind(
            f.options.system_dir / "vemo.ind", store::kIndexRecordLength, platform::RecordFile::Mode::Read);
        std::vector<std::tuple<std::string, std::string, std::string, int>> out;
        for (std::uint64_t r = 1; r <= ind.record_count(); ++r) {
            const platform::Record rec = ind.read(r);
            out.emplace_back(rec.text(100, 8), rec.text(0, 50), rec.text(50, 50), rec.i16(108));
        }
        return out;
    }
    int position(const std::string& code) const
    {
        for (int i = 2; i <= f.db.stock_count; ++i)
            if (f.db.stock_table[static_cast<std::size_t>(i)].code == store::padcode(code))
                return i;
        return -1;
    }
};

} // namespace

// Only the lines after the last date line count; the company name loses its blanks, the reading keeps them; entries
// are sorted by reading with the master's positions; a code the master lacks is left out and returned.
TEST(IndexBuild, CreationFromTheLinesAfterTheDateLine)
{
    Folder w;
    w.text({ sourceline("KO", "\"COKE\"", "\"DROPPED\"", "\"ア\""), "20200106",
        sourceline("XOM", "\"EXXON\"", "\"エクソン　モービル CO\"", "\"エクソン モービル\""),
        sourceline("IBM", "\"IBM\"", "\"I B M\"", "\"アイ\""), sourceline("ZZZ", "\"ZED\"", "\"ZED\"", "\"ゼ\"") });
    const std::vector<std::string> missing = maintenance::indexfilemake(w.context, w.source);
    EXPECT_EQ(missing, std::vector<std::string> { "ZZZ" });
    using Entry = std::tuple<std::string, std::string, std::string, int>;
    EXPECT_EQ(w.entries(),
        (std::vector<Entry> { Entry { "IBM", "IBM", "アイ", w.position("IBM") },
            Entry { "XOM", "エクソンモービルCO", "エクソン モービル", w.position("XOM") } }));
    EXPECT_EQ(w.f.db.index_count, 2) << "the index is loaded again";
    EXPECT_EQ(w.display.codes, (std::vector<std::string> { "XOM", "IBM", "ZZZ", "並び替え中" }));
}

// A short line, a name of one character or an entry holding a character CP932 cannot hold is refused and the index
// stays; a stop changes nothing either.
TEST(IndexBuild, CreationRefusalsAndAStopLeaveTheIndex)
{
    const struct {
        const char* name;
        std::vector<std::string> lines;
        int stop_at;
        const char* message_part;
        int unwritable_line = 0; // saved as UTF-8 (with its mark), refused at this line for `character`
        const char* character = "";
    } cases[] = {
        { "four fields", { "20200106", "IBM,1,\"IBM\",\"IBM\"" }, 0, "2行目の項目が5つに足りません" },
        { "short name", { "20200106", sourceline("IBM", "\"IBM\"", "I") }, 0, "2行目の社名が2文字に足りません" },
        { "short reading", { sourceline("IBM", "\"IBM\"", "\"IBM\"", "\"") }, 0, "1行目の社名読みが2文字に足りません" },
        { "stopped", { sourceline("IBM", "\"IBM\""), sourceline("KO", "\"KO\"") }, 2, "" },
        { "a company name CP932 cannot hold", { "20200106", sourceline("IBM", "\"IBM\"", "\"Nestl\xC3\xA9\"") }, 0, "",
            2, "\xC3\xA9" },
        { "a reading CP932 cannot hold",
            { sourceline("KO", "\"KO\""), sourceline("XOM", "\"XOM\"", "\"XOM\"", "\"\xF0\x9F\x93\x88\"") }, 0, "", 2,
            "\xF0\x9F\x93\x88" },
    };
    for (const auto& c : cases) {
        Folder w;
        if (c.unwritable_line != 0)
            maintenance_testing::writesaved(w.source, c.lines, maintenance_testing::SavedAs::Utf8Mark);
        else
            w.text(c.lines);
        w.display.stop_line = c.stop_at;
        const auto before = maintenance_testing::folderbytes(w.f.dir.path());
        try {
            maintenance::indexfilemake(w.context, w.source);
            ADD_FAILURE() << c.name;
        } catch (const maintenance::BuildRefused& e) {
            if (c.unwritable_line != 0)
                EXPECT_EQ(e.what(), maintenance_testing::unwritablerefusal(w.source, c.unwritable_line, c.character))
                    << c.name;
            else
                EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << c.name << ": " << e.what();
        } catch (const update::RunStopped&) {
            EXPECT_EQ(c.stop_at, 2) << c.name;
        }
        EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.f.dir.path())),
            std::vector<std::string> {})
            << c.name;
    }
}

// The correction rewrites an entry in place, adds a new stock once with its last line, removes the handled stocks
// from vemo.add, and skips a code written in lower case.
TEST(IndexBuild, CorrectionInPlaceNewStockOnceAddedListAndLowerCase)
{
    Folder w;
    w.text({ "20200106", sourceline("IBM", "\"IBM\"", "\"I B M\"", "\"アイ ビー\""),
        sourceline("NEW", "\"NEW\"", "\"FIRST\"", "\"ニ1\""), sourceline("ko", "\"KO\"", "\"KO\"", "\"コ\""),
        sourceline("NEW", "\"NEW\"", "\"SECOND CO\"", "\"ニ2\"") });
    const std::vector<std::string> skipped = maintenance::vemoindchange(w.context, w.source);
    EXPECT_EQ(skipped, std::vector<std::string> { "ko" });
    const auto entries = w.entries();
    ASSERT_EQ(entries.size(), 4u) << "three entries kept, one added";
    int news = 0;
    for (const auto& [code, name, reading, position] : entries) {
        if (code == "IBM") {
            EXPECT_EQ(name, "IBM");
            EXPECT_EQ(reading, "アイ ビー");
        }
        if (code == "NEW") {
            ++news;
            EXPECT_EQ(name, "SECONDCO");
            EXPECT_EQ(reading, "ニ2");
            EXPECT_EQ(position, w.position("NEW"));
        }
        if (code == "KO") {
            EXPECT_EQ(reading, "コカコーラ");
        }
    }
    EXPECT_EQ(news, 1);
    ASSERT_TRUE(store::loadaddfile(w.f.db, w.f.options.system_dir));
    EXPECT_EQ(w.f.db.added_header.count, 1) << "NEW left vemo.add, KO (written ko) stays";
    EXPECT_EQ(w.f.db.added_table[1].code, "KO      ");
}

// A correction file of a date line alone leaves the index's entries as they were.
TEST(IndexBuild, ADateOnlyCorrectionKeepsTheEntries)
{
    Folder w;
    const auto before = w.entries();
    w.text({ "20200106" });
    EXPECT_TRUE(maintenance::vemoindchange(w.context, w.source).empty());
    EXPECT_EQ(w.entries(), before);
}

// A correction whose entry would take a name or reading CP932 cannot hold is refused by that line, and vemo.ind and
// vemo.add stay; such a line of a code the correction passes over is not written, so it is not refused.
TEST(IndexBuild, ACorrectionRefusesAnEntryCP932CannotHold)
{
    const struct {
        const char* name;
        std::vector<std::string> lines;
        int unwritable_line; // 0: read and applied
        const char* character;
    } cases[] = {
        { "a company name of a stock in the index",
            { "20200106", sourceline("IBM", "\"IBM\""), sourceline("XOM", "\"XOM\"", "\"Nestl\xC3\xA9\"") }, 3,
            "\xC3\xA9" },
        { "a reading of a stock the index gains", { sourceline("NEW", "\"NEW\"", "\"NEWCO\"", "\"\xF0\x9F\x93\x88\"") },
            1, "\xF0\x9F\x93\x88" },
        { "a name of a code passed over",
            { sourceline("ZZZ", "\"ZZZ\"",
                  "\"Stra\xC3\x9F"
                  "e\""),
                sourceline("IBM", "\"IBM\"") },
            0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder w;
        maintenance_testing::writesaved(w.source, c.lines, maintenance_testing::SavedAs::Utf8Mark);
        const auto before = maintenance_testing::folderbytes(w.f.dir.path());
        try {
            const std::vector<std::string> skipped = maintenance::vemoindchange(w.context, w.source);
            EXPECT_EQ(c.unwritable_line, 0);
            EXPECT_EQ(skipped, std::vector<std::string> { "ZZZ" });
            EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.f.dir.path())),
                std::vector<std::string> { "data/vemo.ind" });
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_EQ(e.what(), maintenance_testing::unwritablerefusal(w.source, c.unwritable_line, c.character));
            EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.f.dir.path())),
                std::vector<std::string> {});
        }
    }
}

// A source saved as UTF-8, with or without its mark, builds and corrects the index as the CP932 source does, the first
// line's stock included; UTF-16 is refused by its line and leaves every file as it was.
TEST(IndexBuild, ASourceOfEitherEncodingIsReadOrRefusedByItsLine)
{
    using Entry = std::tuple<std::string, std::string, std::string, int>;
    const std::vector<std::string> lines { sourceline("XOM", "\"EXXON\"", "\"エクソン　モービル\"", "\"エクソン\""),
        sourceline("IBM", "\"IBM\"", "\"アイ・ビー・エム\"", "\"アイビーエム\"") };
    for (const bool correction : { false, true }) {
        for (const maintenance_testing::Saving& saving : maintenance_testing::kSavings) {
            SCOPED_TRACE(std::string(saving.name) + (correction ? ", correction" : ", creation"));
            Folder w;
            maintenance_testing::writesaved(w.source, lines, saving.as);
            const auto before = maintenance_testing::folderbytes(w.f.dir.path());
            try {
                const std::vector<std::string> missing = correction ? maintenance::vemoindchange(w.context, w.source)
                                                                    : maintenance::indexfilemake(w.context, w.source);
                EXPECT_TRUE(saving.read);
                EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
            } catch (const maintenance::BuildRefused& e) {
                EXPECT_FALSE(saving.read) << e.what();
                EXPECT_EQ(e.what(), maintenance_testing::refusal(saving, w.source));
            }
            if (!saving.read) {
                EXPECT_TRUE(maintenance_testing::folderbytes(w.f.dir.path()) == before);
                continue;
            }
            const auto entries = w.entries();
            for (const Entry& e : { Entry { "XOM", "エクソンモービル", "エクソン", w.position("XOM") },
                     Entry { "IBM", "アイ・ビー・エム", "アイビーエム", w.position("IBM") } })
                EXPECT_NE(std::find(entries.begin(), entries.end(), e), entries.end()) << std::get<0>(e);
        }
    }
}

} // namespace index_build_test
