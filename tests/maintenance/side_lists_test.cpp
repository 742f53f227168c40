// The update-file list, the added-stocks text, the double-listing check and the code-list comparison.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/db_build.h"
#include "maintenance/maintenance_folder.h"
#include "maintenance/saved_text.h"
#include "maintenance/side_lists.h"
#include "platform/files.h"
#include "support/recording_display.h"
#include "support/temp_dir.h"
#include "update/update_window.h"

namespace side_lists_test {

namespace fs = std::filesystem;
using testing_support::RecordingDisplay;
using Lines = std::vector<std::string>;

namespace {

struct Folder {
    testing_support::TempDir dir;
    RecordingDisplay display;
    fs::path file(const std::string& name, const Lines& lines) const
    {
        platform::write_text_lines(dir.path() / name, lines);
        return dir.path() / name;
    }
    Lines read(const std::string& name) const
    {
        return platform::read_text_lines(dir.path() / name).value_or(Lines { "<missing>" });
    }
};

} // namespace

// Each date line becomes the K file's path in system_dir/data/, which the price update's list-file mode applies
// in list order; a line whose first field is no yyyy/mm/dd date (an empty line, a heading, another form, a day that
// does not exist) is passed over and named.
TEST(UpdateFileList, BuildsTheKFilePathsThatTheListModeApplies)
{
    Folder f;
    const fs::path dates = f.file("dates.txt",
        { "2024/01/05", "2024/01/08,x", "", "abc", "2024-02-03", "20240206", "2024/02/30", "2024/2/7", "2024/02/09" });
    const maintenance::PassedOver skipped = maintenance::updatefilelist(f.dir.path(), dates, f.display);
    EXPECT_EQ(skipped,
        (Lines {
            "3行目：", "4行目：abc", "5行目：2024-02-03", "6行目：20240206", "7行目：2024/02/30", "8行目：2024/2/7" }));
    const fs::path data = f.dir.path() / "data";
    const Lines expected { (data / "K20240105.txt").string(), (data / "K20240108.txt").string(),
        (data / "K20240209.txt").string() };
    EXPECT_EQ(platform::read_text_lines(data / "updatefile.txt").value(), expected);
    const std::vector<fs::path> applied = update::listfilepaths(data / "updatefile.txt");
    EXPECT_EQ(
        applied, (std::vector<fs::path> { data / "K20240105.txt", data / "K20240108.txt", data / "K20240209.txt" }));

    // A second run writes the list anew.
    maintenance::updatefilelist(f.dir.path(), f.file("dates.txt", { "2024/03/01" }), f.display);
    EXPECT_EQ(platform::read_text_lines(data / "updatefile.txt").value(), Lines { (data / "K20240301.txt").string() });
}

TEST(UpdateFileList, AMissingInputIsNamedAndNothingIsWritten)
{
    Folder f;
    fs::create_directories(f.dir.path() / "data");
    const fs::path list = f.file("data/updatefile.txt", { "old" });
    try {
        maintenance::updatefilelist(f.dir.path(), f.dir.path() / "none.txt", f.display);
        ADD_FAILURE() << "no refusal";
    } catch (const maintenance::BuildRefused& e) {
        EXPECT_NE(std::string(e.what()).find("none.txt"), std::string::npos) << e.what();
    }
    EXPECT_EQ(platform::read_text_lines(list).value(), Lines { "old" });
}

// The entries of vemo.add: the code without blanks and the name up to its first blank; twice gives them twice.
TEST(AddedStocksText, AppendsTheAddedEntries)
{
    maintenance_testing::LoadedFolder folder([](testing_support::DbBuilder& b) {
        b.stock("IBM", "IBM Corp").added();
        b.stock("AAPL", "Apple").added();
        b.stock("MSFT", "Microsoft");
    });
    const fs::path program = folder.dir.path();
    maintenance::addedstockstext(folder.db, program);
    maintenance::addedstockstext(folder.db, program);
    EXPECT_EQ(platform::read_text_lines(program / "追加銘柄.txt").value(),
        (Lines { "IBM,IBM", "AAPL,Apple", "IBM,IBM", "AAPL,Apple" }));
}

// The listing sequences of one code's lines: which lines are written.
TEST(DoubleListed, WritesTheSecondAndLaterOtherMarketLines)
{
    struct Case {
        Lines input;
        Lines written;
    };
    const Case cases[] {
        { { "A,3,a1", "A,3,a2", "A,3,a3" }, { "A,3,a2", "A,3,a3" } },
        { { "B,1,b1", "B,3,b2", "B,3,b3" }, {} },
        { { "C,3,c1", "C,3,c2", "C,1,c3", "C,3,c4" }, { "C,3,c2" } },
        // A new code starts afresh; a line short of field 3 is passed over.
        { { "D,3,d1", "E,3,e1", "E,3,e2,extra", "E" }, { "E,3,e2" } },
    };
    for (const Case& c : cases) {
        Folder f;
        f.file("vemodata2.csv", c.input);
        const maintenance::PassedOver skipped = maintenance::doublelisted(f.dir.path(), f.display);
        const Lines written = platform::read_text_lines(f.dir.path() / "その他市場二重銘柄.txt").value_or(Lines {});
        EXPECT_EQ(written, c.written) << testing::PrintToString(c.input);
        EXPECT_EQ(skipped.size(), c.input.back() == "E" ? 1u : 0u);
    }
}

TEST(DoubleListed, AppendsToTheEarlierList)
{
    Folder f;
    f.file("vemodata2.csv", { "A,3,a1", "A,3,a2" });
    maintenance::doublelisted(f.dir.path(), f.display);
    maintenance::doublelisted(f.dir.path(), f.display);
    EXPECT_EQ(f.read("その他市場二重銘柄.txt"), (Lines { "A,3,a2", "A,3,a2" }));
}

// Exact membership, whatever the list's order: a date first line is written unless listed; "ibm" is not IBM.
TEST(NonListed, WritesTheLinesWhoseCodeIsNotListed)
{
    Folder f;
    f.file("Stockdat.txt", { "AAPL,1", "IBM,2", "MSFT,3", "GE,4" });
    const fs::path input = f.file("in.txt", { "20240105", "IBM,10,11", "ibm,5", "XYZ,1", "GE", "", "MSFT,2" });
    maintenance::nonlisted(f.dir.path(), input, f.display);
    EXPECT_EQ(f.read("NonStockdat.txt"), (Lines { "20240105", "ibm,5", "XYZ,1", "" }));
    EXPECT_EQ(f.display.lines(), 7);

    // The run replaces the earlier list; an empty code list lists every line.
    f.file("Stockdat.txt", {});
    maintenance::nonlisted(f.dir.path(), f.file("in.txt", { "IBM,1" }), f.display);
    EXPECT_EQ(f.read("NonStockdat.txt"), Lines { "IBM,1" });
}

TEST(NonListed, AMissingFileIsNamedAndNothingIsWritten)
{
    for (const bool list_missing : { true, false }) {
        Folder f;
        if (!list_missing)
            f.file("Stockdat.txt", { "IBM" });
        const fs::path input = list_missing ? f.file("in.txt", { "X" }) : f.dir.path() / "in.txt";
        EXPECT_THROW(maintenance::nonlisted(f.dir.path(), input, f.display), maintenance::BuildRefused);
        EXPECT_FALSE(fs::exists(f.dir.path() / "NonStockdat.txt"));
    }
}

// Each file these lists read, saved as UTF-8 with or without its mark, gives what the CP932 file gives, its first line
// included; UTF-16 is refused by its line and leaves the folder as it was.
TEST(SideLists, AFileOfEitherEncodingIsReadOrRefusedByItsLine)
{
    const struct {
        const char* name;
        std::string input; // the file saved each way
        Lines lines;
        std::function<void(Folder&, const fs::path&)> run;
        std::string output;
        std::function<Lines(const Folder&)> written;
    } readers[] = {
        { "update-file dates", "dates.txt", { "2024/01/05,金曜日", "2024/01/08" },
            [](Folder& f, const fs::path& in) { maintenance::updatefilelist(f.dir.path(), in, f.display); },
            "data/updatefile.txt",
            [](const Folder& f) {
                return Lines { (f.dir.path() / "data" / "K20240105.txt").string(),
                    (f.dir.path() / "data" / "K20240108.txt").string() };
            } },
        { "double listings", "vemodata2.csv", { "A,3,甲", "A,3,乙" },
            [](Folder& f, const fs::path&) { maintenance::doublelisted(f.dir.path(), f.display); },
            "その他市場二重銘柄.txt", [](const Folder&) { return Lines { "A,3,乙" }; } },
        { "the code list of the non-listed", "Stockdat.txt", { "IBM,アイ", "GE,ジー" },
            [](Folder& f, const fs::path&) {
                maintenance::nonlisted(f.dir.path(), f.dir.path() / "in.txt", f.display);
            },
            "NonStockdat.txt", [](const Folder&) { return Lines { "XYZ,2" }; } },
        { "the lines of the non-listed", "in.txt", { "IBM,日本", "XYZ,米国" },
            [](Folder& f, const fs::path& in) { maintenance::nonlisted(f.dir.path(), in, f.display); },
            "NonStockdat.txt", [](const Folder&) { return Lines { "XYZ,米国" }; } },
    };
    for (const auto& reader : readers) {
        for (const maintenance_testing::Saving& saving : maintenance_testing::kSavings) {
            SCOPED_TRACE(std::string(reader.name) + ", " + saving.name);
            Folder f;
            const fs::path in = f.dir.path() / reader.input;
            maintenance_testing::writesaved(in, reader.lines, saving.as);
            // The other file of the non-listed, as CP932.
            if (reader.input == "Stockdat.txt")
                f.file("in.txt", { "IBM,1", "XYZ,2" });
            else if (reader.input == "in.txt")
                f.file("Stockdat.txt", { "IBM" });
            const auto before = maintenance_testing::folderbytes(f.dir.path());
            try {
                reader.run(f, in);
                EXPECT_TRUE(saving.read);
                EXPECT_EQ(f.read(reader.output), reader.written(f));
            } catch (const maintenance::BuildRefused& e) {
                EXPECT_FALSE(saving.read) << e.what();
                EXPECT_EQ(e.what(), maintenance_testing::refusal(saving, in));
                EXPECT_TRUE(maintenance_testing::folderbytes(f.dir.path()) == before);
                EXPECT_FALSE(fs::exists(f.dir.path() / reader.output));
            }
        }
    }
}

// A UTF-8 file's line that a list would write holds a character CP932 cannot hold (a well-formed code point that has
// no CP932 form, an accent): the run is refused by the line and the character, and an existing list is left as it
// was, rather than written with "?" in its place; a line the list does not write may hold one.
TEST(SideLists, ALineWrittenWithACharacterCP932CannotHoldIsRefused)
{
    const auto nonlisted = [](Folder& f) { maintenance::nonlisted(f.dir.path(), f.dir.path() / "in.txt", f.display); };
    const auto doublelisted = [](Folder& f) { maintenance::doublelisted(f.dir.path(), f.display); };
    const struct {
        const char* name;
        std::string input;
        std::string bytes; // the input, saved as UTF-8
        std::function<void(Folder&)> run;
        std::string output;
        int line; // the line refused; 0: none
        std::string character;
        Lines written; // the output when nothing is refused
    } cases[] = {
        { "a line not listed", "in.txt",
            "IBM,1\r\n%%F\xCE\x82"
            "E%%\x01\r\n",
            nonlisted, "NonStockdat.txt", 2, "\xCE\x82", {} },
        { "a line listed", "in.txt", "IBM,\xF0\x9F\x93\x88\r\nXYZ,\xE7\xB1\xB3\r\n", nonlisted, "NonStockdat.txt", 0,
            "", { "XYZ,米" } },
        { "a second listing", "vemodata2.csv", "A,3,甲\r\nA,3,Caf\xC3\xA9\r\n", doublelisted, "その他市場二重銘柄.txt",
            2, "\xC3\xA9", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        f.file("Stockdat.txt", { "IBM" });
        f.file("その他市場二重銘柄.txt", { "B,3,丙" });
        const fs::path in = f.dir.path() / c.input;
        testing_support::write_bytes(in, c.bytes);
        const auto before = maintenance_testing::folderbytes(f.dir.path());
        try {
            c.run(f);
            EXPECT_EQ(c.line, 0);
            EXPECT_EQ(f.read(c.output), c.written);
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_NE(c.line, 0) << e.what();
            EXPECT_EQ(e.what(), maintenance_testing::unwritablerefusal(in, c.line, c.character));
            EXPECT_TRUE(maintenance_testing::folderbytes(f.dir.path()) == before);
        }
    }
}

} // namespace side_lists_test
