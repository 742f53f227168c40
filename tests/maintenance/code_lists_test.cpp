// The code list repair and the stock list conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/code_lists.h"
#include "maintenance/db_build.h"
#include "maintenance/saved_text.h"
#include "platform/files.h"
#include "support/recording_display.h"
#include "support/temp_dir.h"

namespace code_lists_test {

namespace fs = std::filesystem;
using testing_support::RecordingDisplay;
using Lines = std::vector<std::string>;

namespace {

// Holds a temporary folder and a recording display; each test builds a new one so no file from an
// earlier case is left in its folder.
struct Folder {
    testing_support::TempDir dir;
    RecordingDisplay display;
    // Creates the parent folders first so nested paths such as sysdata/kabucode.dat can be
    // written, and returns the full path so it can be handed straight to the tool.
    fs::path file(const fs::path& relative, const Lines& lines) const
    {
        fs::create_directories((dir.path() / relative).parent_path());
        platform::write_text_lines(dir.path() / relative, lines);
        return dir.path() / relative;
    }
    Lines read(const fs::path& relative) const
    {
        // Gives the single line "<missing>" when the file cannot be read, so a comparison with
        // expected lines fails visibly instead of throwing.
        return platform::read_text_lines(dir.path() / relative).value_or(Lines { "<missing>" });
    }
    // Reads its source from sysdata and writes its result to kabucode.dat at the folder root,
    // which is the file returned here.
    Lines repair(const Lines& source, const Lines& errors)
    {
        file("sysdata/kabucode.dat", source);
        maintenance::kabucoderepair(dir.path(), file("KB0001.ERR", errors), display);
        return read("kabucode.dat");
    }
};

// Each row is chosen for one matching rule: the trailing * and X are the last characters the match
// ignores, 70000 is past 16 bits, abc is no number, and 103 has an empty text.
const Lines kSource {
    "101,1,x,トヨタ自動車*",
    "0102,2,x,日産X",
    "70000,1,x,BigY",
    "abc,1,x,NoNumZ",
    "103,1,x,",
};

} // namespace

TEST(CodeListRepair, DropsTheLinesTheErrorFileNames)
{
    struct Case {
        const char* what;
        Lines errors;
        Lines kept;
    };
    // An error line reads e, kind, code, text, and both kind and code are compared as numbers. The
    // 16-bit case includes 4464 because 70000 − 65536 = 4464, so a wrapped code would wrongly
    // match it.
    const Case cases[] {
        { "an empty error file copies the source", {}, kSource },
        { "leading zeros do not matter; two matches drop the line once",
            { "e,1,0101,トヨタ自動車", "e,01,101,トヨタ自動車", "e,2,102,日産" },
            { kSource[2], kSource[3], kSource[4] } },
        { "the text must agree but for the source's last character",
            { "e,1,101,トヨタ自動車*", "e,2,102,日産X", "e,2,102,日" }, kSource },
        { "an error line that matches nothing changes nothing", { "e,9,101,トヨタ自動車" }, kSource },
        { "no 16-bit limit", { "e,1,70000,Big", "e,1,4464,Big" }, { kSource[0], kSource[1], kSource[3], kSource[4] } },
        { "a field that is no number matches nothing", { "e,1,abc,NoNum", "e,x,101,トヨタ自動車" }, kSource },
        { "an empty text field agrees with an empty error text", { "e,1,103,", "e,1,103" },
            { kSource[0], kSource[1], kSource[2], kSource[3] } },
    };
    for (const Case& c : cases) {
        Folder f;
        EXPECT_EQ(f.repair(kSource, c.errors), c.kept) << c.what;
        // Whatever is dropped, the source under sysdata must stay byte for byte as it was.
        EXPECT_EQ(f.read("sysdata/kabucode.dat"), kSource) << c.what;
    }
}

// Refused first with no sysdata source at all, then with the source present but no error file; the
// old output must survive both.
TEST(CodeListRepair, AMissingFileIsNamedAndNothingIsWritten)
{
    Folder f;
    f.file("kabucode.dat", { "old" });
    EXPECT_THROW(maintenance::kabucoderepair(f.dir.path(), f.file("e.err", {}), f.display), maintenance::BuildRefused);
    f.file("sysdata/kabucode.dat", kSource);
    EXPECT_THROW(
        maintenance::kabucoderepair(f.dir.path(), f.dir.path() / "none.err", f.display), maintenance::BuildRefused);
    EXPECT_EQ(f.read("kabucode.dat"), Lines { "old" });
}

namespace {

// Builds a column line of n fields, c1 to cn; the converter accepts only 19, as the width test
// shows.
std::string columns(int n)
{
    std::string line = "c1";
    for (int i = 2; i <= n; ++i)
        line += ",c" + std::to_string(i);
    return line;
}

} // namespace

// Market texts 09 and 99 are converted, 01, 02 and others passed over; row mark 99 with code 1001 is not; a short
// name is whole in both fields; the industry number times 10 as the shortest text.
TEST(StockListConvert, ConvertsTheStocksOfMarket3)
{
    // Rows read: row mark, market text, a number, name, code. The number times 10 gives the
    // industry field, so 5 becomes 50 and 3.5 becomes 35. The code keeps its first four
    // characters, so 6758X becomes 6758.
    Folder f;
    f.file("html/stockhtm.txt",
        { "銘柄一覧,2024", columns(19), "1,01,5,一番,1111", "1,02,5,二番,2222", "1,05,5,五番,5555",
            "1,09,5,ソニー グループ,6758X", "1,99,3.5,任天堂,7974", "99,99,5,除外,1001A", "99,09,5,残る,1002",
            "1,09,x,数字なし,3333", "1,09" });
    const maintenance::StockListOutcome outcome = maintenance::stocklistconvert(f.dir.path(), f.display);
    EXPECT_TRUE(outcome.format_ok);
    EXPECT_EQ(outcome.skipped, (Lines { "10行目：1,09,x,数字なし,3333", "11行目：1,09" }));
    const Lines expected { "銘柄一覧", "6758,3,\"ソニーグ\",\"ソニーグループ\",\"ﾒｲｶﾞﾗﾖﾐ\",50,3,10",
        "7974,3,\"任天堂\",\"任天堂\",\"ﾒｲｶﾞﾗﾖﾐ\",35,3,10", "1002,3,\"残る\",\"残る\",\"ﾒｲｶﾞﾗﾖﾐ\",50,3,10" };
    EXPECT_EQ(f.read("html/vemosysind.txt"), expected);

    // A second run appends the title and the lines again.
    maintenance::stocklistconvert(f.dir.path(), f.display);
    // The output is appended to, not replaced, so a second run doubles every line.
    Lines twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(f.read("html/vemosysind.txt"), twice);
}

TEST(StockListConvert, AColumnLineOfAnotherWidthStopsAfterTheTitle)
{
    // 18 and 20 sit one on each side of the accepted 19 columns; the title's first field is still
    // written before the run stops.
    for (const int n : { 18, 20 }) {
        Folder f;
        f.file("html/stockhtm.txt", { "題,x", columns(n), "1,09,5,ソニー,6758" });
        const maintenance::StockListOutcome outcome = maintenance::stocklistconvert(f.dir.path(), f.display);
        EXPECT_FALSE(outcome.format_ok) << n;
        EXPECT_EQ(f.read("html/vemosysind.txt"), Lines { "題" }) << n;
    }
    Folder f;
    // With no stock list at all the run is refused before the output file is created.
    EXPECT_THROW(maintenance::stocklistconvert(f.dir.path(), f.display), maintenance::BuildRefused);
    EXPECT_FALSE(fs::exists(f.dir.path() / "html" / "vemosysind.txt"));
}

// Each file these tools read, saved as UTF-8 with or without its mark, gives what the CP932 file gives, its first line
// included; UTF-16 is refused by its line and leaves the folder as it was.
TEST(CodeLists, AFileOfEitherEncodingIsReadOrRefusedByItsLine)
{
    const struct {
        const char* name;
        // The same path is written once for each saving in kSavings.
        std::string input; // the file saved each way
        Lines lines;
        std::function<void(Folder&, const fs::path&)> run;
        std::string output;
        Lines written;
    } readers[] = {
        { "the code list", "sysdata/kabucode.dat", { "101,1,x,トヨタ自動車*", "102,2,x,日産X" },
            [](Folder& f, const fs::path&) {
                // Here the code list is the file saved each way, while the error file is written
                // in the plain way by Folder::file.
                maintenance::kabucoderepair(f.dir.path(), f.file("KB0001.ERR", { "e,2,102,日産" }), f.display);
            },
            "kabucode.dat", { "101,1,x,トヨタ自動車*" } },
        { "the error file", "KB0001.ERR", { "e,1,101,トヨタ自動車", "e,9,102,日産" },
            [](Folder& f, const fs::path& in) {
                f.file("sysdata/kabucode.dat", { "101,1,x,トヨタ自動車*", "102,2,x,日産X" });
                // Here the error file is the file saved each way, so its path is passed in, while
                // the code list is written plainly.
                maintenance::kabucoderepair(f.dir.path(), in, f.display);
            },
            "kabucode.dat", { "102,2,x,日産X" } },
        { "the stock list", "html/stockhtm.txt", { "銘柄一覧,2024", columns(19), "1,09,5,ソニー,6758" },
            [](Folder& f, const fs::path&) { maintenance::stocklistconvert(f.dir.path(), f.display); },
            "html/vemosysind.txt", { "銘柄一覧", "6758,3,\"ソニー\",\"ソニー\",\"ﾒｲｶﾞﾗﾖﾐ\",50,3,10" } },
    };
    for (const auto& reader : readers) {
        for (const maintenance_testing::Saving& saving : maintenance_testing::kSavings) {
            SCOPED_TRACE(std::string(reader.name) + ", " + saving.name);
            Folder f;
            const fs::path in = f.dir.path() / reader.input;
            maintenance_testing::writesaved(in, reader.lines, saving.as);
            try {
                reader.run(f, in);
                // saving.read tells whether this encoding must be accepted; reaching this line
                // with a refusing saving fails the test.
                EXPECT_TRUE(saving.read);
                EXPECT_EQ(f.read(reader.output), reader.written);
            } catch (const maintenance::BuildRefused& e) {
                EXPECT_FALSE(saving.read) << e.what();
                // The refusal names the file and encoding through maintenance_testing::refusal,
                // and no output may exist afterwards.
                EXPECT_EQ(e.what(), maintenance_testing::refusal(saving, in));
                EXPECT_FALSE(fs::exists(f.dir.path() / reader.output));
            }
        }
    }
}

// A UTF-8 file's line that the tools would write holds a character CP932 cannot hold: the run is refused by the line
// and the character before anything is written, rather than writing "?" in its place; a line the repair drops may
// hold one.
TEST(CodeLists, ALineWrittenWithACharacterCP932CannotHoldIsRefused)
{
    const auto repair
        = [](Folder& f) { maintenance::kabucoderepair(f.dir.path(), f.dir.path() / "KB0001.ERR", f.display); };
    const auto convert = [](Folder& f) { maintenance::stocklistconvert(f.dir.path(), f.display); };
    // Two CRLF lines saved as UTF-8; the second holds the character that the first two cases name.
    const std::string codes = "102,2,x,\xE6\x97\xA5\xE7\x94\xA3X\r\n101,1,x,Caf\xC3\xA9*\r\n";
    const struct {
        const char* name;
        std::string input;
        std::string bytes; // the input, saved as UTF-8
        std::string errors; // the error file, saved as UTF-8
        std::function<void(Folder&)> run;
        std::string output;
        // Line numbers count from 1 within the input file.
        int line; // the line refused; 0: none
        std::string character;
    } cases[] = {
        { "a code list line kept", "sysdata/kabucode.dat", codes, "e,2,102,日産\r\n", repair, "kabucode.dat", 2,
            "\xC3\xA9" },
        { "a code list line dropped", "sysdata/kabucode.dat", codes,
            "\xEF\xBB\xBF"
            "e,1,101,Caf\xC3\xA9\r\n",
            repair, "kabucode.dat", 0, "" },
        { "a stock list title", "html/stockhtm.txt", "\xF0\x9F\x93\x88一覧,2024\r\n" + columns(19) + "\r\n", "",
            convert, "html/vemosysind.txt", 1, "\xF0\x9F\x93\x88" },
        { "a stock list name", "html/stockhtm.txt",
            "一覧,2024\r\n" + columns(19) + "\r\n1,09,5,ソニー,6758\r\n1,09,5,Nestl\xC3\xA9,1234\r\n", "", convert,
            "html/vemosysind.txt", 4, "\xC3\xA9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        const fs::path in = f.dir.path() / c.input;
        fs::create_directories(in.parent_path());
        testing_support::write_bytes(in, c.bytes);
        // The error file is written in every case, even as an empty file for the stock list runs,
        // so the before snapshot includes it.
        testing_support::write_bytes(f.dir.path() / "KB0001.ERR", c.errors);
        // A snapshot of every file's bytes, compared after a refusal to show the folder was left
        // exactly as it was.
        const auto before = maintenance_testing::folderbytes(f.dir.path());
        try {
            c.run(f);
            EXPECT_EQ(c.line, 0);
            // Only the line for code 102 survives: the error line removes 101, whose line holds
            // the character.
            EXPECT_EQ(f.read(c.output), (Lines { "102,2,x,日産X" }));
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_NE(c.line, 0) << e.what();
            EXPECT_EQ(e.what(), maintenance_testing::unwritablerefusal(in, c.line, c.character));
            EXPECT_TRUE(maintenance_testing::folderbytes(f.dir.path()) == before);
        }
    }
}

} // namespace code_lists_test
