// The option-price, morning-paper and 株勝 conversions.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/conversions.h"
#include "maintenance/db_build.h"
#include "maintenance/maintenance_folder.h"
#include "maintenance/saved_text.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/text_helpers.h"
#include "support/temp_dir.h"

namespace conversions_test {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* kB = "　"; // the full-width blank between the option files' pieces

std::string pieces(std::initializer_list<std::string> parts)
{
    std::string line;
    for (const std::string& p : parts)
        line += (line.empty() ? "" : kB) + p;
    return line;
}

struct Folder {
    testing_support::TempDir dir;
    fs::path file(const fs::path& relative, const Lines& lines) const
    {
        fs::create_directories((dir.path() / relative).parent_path());
        platform::write_text_lines(dir.path() / relative, lines);
        return dir.path() / relative;
    }
    Lines read(const fs::path& relative) const
    {
        return platform::read_text_lines(dir.path() / relative).value_or(Lines { "<missing>" });
    }
    // Every file under the folder with its bytes.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file())
                files[e.path().string()] = platform::read_file_bytes(e.path()).value_or("");
        return files;
    }
};

} // namespace

// A March call section: date, year and month, kind and the numbers (rounded halves to even, 40000 whole); a
// blank-only line is the date alone; a non-number piece drops its line; the put file is not touched.
TEST(OptionFile, ConvertsACallSection)
{
    Folder f;
    const fs::path in = f.file("optionc/a.txt",
        { "240315", "コ", pieces({ "", "3月", "" }), pieces({ "100", "200.5", "", "-3" }), pieces({ "", "" }),
            pieces({ "1", "x", "2" }), pieces({ "40000", "0.5" }) });
    const maintenance::OptionFile file = maintenance::readoptionfile(in);
    EXPECT_EQ(file.date, "20240315");
    EXPECT_EQ(file.kind, "0");
    const Lines expected { "20240315,202403,0,100,200,-3", "20240315", "20240315,202403,0,40000,0" };
    EXPECT_EQ(file.lines, expected);
    maintenance::writeoptionfile(file, in, f.dir.path() / "optionall");
    EXPECT_EQ(f.read("optionc/C20240315.txt"), expected);
    EXPECT_FALSE(fs::exists(f.dir.path() / "optionc" / "P20240315.txt"));
    EXPECT_EQ(f.read("optionall/O20240315.txt"), expected);
}

// November to February roll the year once; from the fifth month on no number line is converted.
TEST(OptionFile, TheContractYearRollsOnceAndFourMonthsAreKept)
{
    Folder f;
    const fs::path in = f.file("optionp/b.txt",
        { "231115", "プ", "11月", "1", "12月", "2", "12月", "3", "1月", "4", "2月", "5", "3月", "6", "1月", "7" });
    const maintenance::OptionFile file = maintenance::readoptionfile(in);
    EXPECT_EQ(file.kind, "1");
    EXPECT_EQ(file.lines,
        (Lines { "20231115,202311,1,1", "20231115,202312,1,2", "20231115,202312,1,3", "20231115,202401,1,4",
            "20231115,202402,1,5" }));
}

TEST(OptionFile, RefusesAFileWithoutOneDateLine)
{
    Folder f;
    const Lines cases[] {
        { "コ", "1" },
        { "240315", "1", "240316", "2" },
        { "99xx99", "1" },
        { "3月", "1", "240315" },
    };
    for (const Lines& lines : cases) {
        const fs::path in = f.file("optionc/c.txt", lines);
        EXPECT_THROW(maintenance::readoptionfile(in), maintenance::BuildRefused) << testing::PrintToString(lines);
    }
}

// The chosen file's name in the sibling folders optionc/ and optionp/, results in optionall/: twice appends the
// combined lines twice, the call and put files hold one copy each.
TEST(OptionConvert, ConvertsBothSiblingFilesIntoOptionall)
{
    Folder f;
    f.file("optionc/a.txt", { "240315", "コ", "3月", "10" });
    f.file("optionp/a.txt", { "240315", "プ", "3月", "20" });
    const maintenance::OptionPaths paths = maintenance::optionpaths(f.dir.path() / "option" / "a.txt");
    EXPECT_EQ(paths.call, f.dir.path() / "optionc" / "a.txt");
    EXPECT_EQ(paths.put, f.dir.path() / "optionp" / "a.txt");
    EXPECT_EQ(paths.output_folder, f.dir.path() / "optionall");
    EXPECT_EQ(maintenance::optionpaths("option/a.txt").call, fs::path("optionc/a.txt"));

    maintenance::optionconvert(f.dir.path() / "optionc" / "a.txt");
    maintenance::optionconvert(f.dir.path() / "option" / "a.txt");
    EXPECT_EQ(f.read("optionc/C20240315.txt"), Lines { "20240315,202403,0,10" });
    EXPECT_EQ(f.read("optionp/P20240315.txt"), Lines { "20240315,202403,1,20" });
    EXPECT_EQ(f.read("optionall/O20240315.txt"),
        (Lines { "20240315,202403,0,10", "20240315,202403,1,20", "20240315,202403,0,10", "20240315,202403,1,20" }));
}

// The bare folder an option click leaves, or a put file missing: refused, nothing written.
TEST(OptionConvert, AMissingFileIsRefusedAndNothingIsWritten)
{
    Folder f;
    f.file("optionc/a.txt", { "240315", "コ", "3月", "10" });
    const auto before = f.snapshot();
    EXPECT_THROW(maintenance::optionconvert(f.dir.path() / "option" / ""), maintenance::BuildRefused);
    EXPECT_THROW(maintenance::optionconvert(f.dir.path() / "option" / "a.txt"), maintenance::BuildRefused);
    EXPECT_EQ(f.snapshot(), before);
}

namespace {

// A morning-paper line: two marks, the date, the market digit, two marks, the code, the name, then the values.
std::string paper(const std::string& date, char digit, const std::string& code, const std::string& rest)
{
    return "AB" + date + std::string(1, digit) + "ZZ" + code + rest;
}

} // namespace

TEST(MorningPaper, ConvertsMarkets0And6AndNamesTheLinesItCannotRead)
{
    Folder f;
    const fs::path in = f.file("cyoukan/paper.txt",
        { paper("240105", '0', "6758", "ソニー 100 101 99 100 5 6 7"),
            paper("240105", '6', "7974", "任天堂  1  2 3 4 5 6 7 8"), paper("240105", '3', "1111", "三 1 2 3 4 5 6 7"),
            paper("240105", 'x', "2222", "四 1 2 3 4 5 6 7"), "AB24010506", paper("240105", '0', "3333", "五 1 2 3") });
    const maintenance::PassedOver skipped = maintenance::cyoukantrans(in);
    EXPECT_EQ(f.read("cyoukan/w240105.txt"),
        (Lines { "240105", "6758,1,ソニー,100,101,99,100,6", "7974,2,任天堂,1,2,3,4,6" }));
    EXPECT_EQ(skipped.size(), 3u) << testing::PrintToString(skipped);
    EXPECT_EQ(skipped.at(0).rfind("4行目：", 0), 0u);

    const auto before = f.snapshot();
    EXPECT_THROW(maintenance::cyoukantrans(f.dir.path() / "cyoukan" / ""), maintenance::BuildRefused);
    EXPECT_THROW(maintenance::cyoukantrans(f.file("cyoukan/empty.txt", {})), maintenance::BuildRefused);
    std::map<std::string, std::string> with_empty = before;
    with_empty[(f.dir.path() / "cyoukan" / "empty.txt").string()] = "";
    EXPECT_EQ(f.snapshot(), with_empty);
}

namespace {

// An export line: field 10 holds the code, fields 2–5 the prices, field 7 the volume.
std::string exported(const std::string& code, const std::string& prices, const std::string& volume = "900")
{
    return "d," + prices + ",x," + volume + ",a,b," + code;
}

struct KabukatuFolder {
    maintenance_testing::LoadedFolder folder { [](testing_support::DbBuilder& b) {
        b.stock("IBM", "IBM").closes(1, std::vector<double>(10, 10000));
        b.stock("AAPL", "Apple").closes(1, std::vector<double>(10, 10000.01));
        b.stock("MSFT", "Microsoft").closes(1, std::vector<double>(10, 2000000));
        // Above 10,000 only after the list's date.
        b.stock("GE", "GE").closes(1, { 5000, 5000, 5000, 5000, 5000, 20000, 20000, 20000, 20000, 20000 });
        b.stock("SONY", "Sony");
    } };
    fs::path list(const std::string& name) const
    {
        platform::write_text_lines(folder.dir.path() / name,
            { "20200110,x", "IBM,1,\"IBM\"", "AAPL,1,\"Apple\"", "MSFT,2,\"Microsoft\"", "GE,1,\"GE\"",
                "SONY,3,\"Sony\"", "ZZZZ,3,\"Zed\"" });
        return folder.dir.path() / name;
    }
    void exportfile(const std::string& name) const
    {
        platform::write_text_lines(folder.dir.path() / name,
            { exported("IBM", "1.5,2,1,10000.5"), exported("IBM", "9,9,9,9"), exported("AAPL.O", "1.5,2,1,10000.01"),
                exported("MSFT", "1.23456,2,1,3"), exported("GE", "4,5,3,4"), exported("ZZZZ", "1,1,1,1"),
                "short,line" });
    }
};

std::string exported_line(const std::string& code) { return exported(code, "1,1,1,1"); }

} // namespace

// Prices as they stand up to a last close of 10,000, × 100 above it, × 10,000 above 1,000,000; the close up to the
// list's date; a four-character code found in a longer field 10; the first export line wins; a code the master
// lacks is returned; the ＮＡ list reads the W export.
TEST(Kabukatu, ConvertsTheListedStocksWithTheirScale)
{
    KabukatuFolder k;
    k.exportfile("W200110");
    const fs::path list = k.list("ＮＡ市場銘柄.txt");
    const std::vector<std::string> missing = maintenance::kabukatutrans(k.folder.db, k.folder.options, list);
    EXPECT_EQ(missing, std::vector<std::string> { "ZZZZ" });
    const Lines out = platform::read_text_lines(k.folder.dir.path() / "ＮＡ市場20200110,x.txt").value_or(Lines {});
    EXPECT_EQ(out,
        (Lines { "20200110,x", "IBM,1,\"IBM\",1.5,2,1,10000.5,900", "AAPL,1,\"Apple\",150,200,100,1000001,900",
            "MSFT,2,\"Microsoft\",12345.6,20000,10000,30000,900", "GE,1,\"GE\",4,5,3,4,900" }));
}

TEST(Kabukatu, RefusesAnotherListNameAndAMissingExport)
{
    KabukatuFolder k;
    const fs::path other = k.list("銘柄.txt");
    try {
        maintenance::kabukatutrans(k.folder.db, k.folder.options, other);
        ADD_FAILURE() << "no refusal";
    } catch (const maintenance::BuildRefused& e) {
        EXPECT_EQ(std::string(e.what()), maintenance::kKabukatuListText);
    }
    // 他市場 reads N + yymmdd, which is missing here while W is there.
    k.exportfile("W200110");
    EXPECT_THROW(
        maintenance::kabukatutrans(k.folder.db, k.folder.options, k.list("他市場銘柄.txt")), maintenance::BuildRefused);
    EXPECT_FALSE(fs::exists(k.folder.dir.path() / "他市場20200110,x.txt"));
    k.exportfile("N200110");
    maintenance::kabukatutrans(k.folder.db, k.folder.options, k.list("他市場銘柄.txt"));
    EXPECT_TRUE(fs::exists(k.folder.dir.path() / "他市場20200110,x.txt"));

    // Line 1 becomes part of the output's name: one that would leave the list's folder is refused.
    const fs::path list = k.folder.dir.path() / "ＮＹ市場銘柄.txt";
    platform::write_text_lines(list, { "20200110/../../x", "IBM,1,\"IBM\"" });
    EXPECT_THROW(maintenance::kabukatutrans(k.folder.db, k.folder.options, list), maintenance::BuildRefused);
    EXPECT_FALSE(fs::exists(k.folder.dir.path() / "ＮＹ市場20200110"));
}

// A line of fewer than 10 fields never matches; a code is compared with blanks kept.
TEST(Kabukatu, MatchesTheFirstExportLineByItsFirstSixOrFourCharacters)
{
    const std::vector<std::string> lines { exported_line("IBMX"), "a,b,c", exported_line("AAPL.O"),
        exported_line("AAPLXY"), exported_line("AB") };
    const std::vector<std::size_t> matches
        = maintenance::kabukatumatches({ "AAPL", "AAPLXY", "IBM", "IBMX", "AB", "AB ", "" }, lines);
    EXPECT_EQ(matches, (std::vector<std::size_t> { 2, 3, 5, 0, 4, 5, 5 }));
}

// Field 10 of an export line taken to 6 and to 4 characters; nothing for a line of fewer than 10 fields.
struct CutField {
    bool has_ten = false;
    std::string six, four;
};

// Each export line's field 10 cut once, so that the scan below need not split every line again for each of
// thousands of codes.
std::vector<CutField> cutfields(const Lines& exported)
{
    std::vector<CutField> cut(exported.size());
    for (std::size_t i = 0; i < exported.size(); ++i) {
        const std::vector<std::string> fields = store::splitfields(exported[i], ",");
        if (fields.size() >= 10)
            cut[i] = { true, platform::left_chars(fields[9], 6), platform::left_chars(fields[9], 4) };
    }
    return cut;
}

// The export read from its start for one code, as the conversion reads it line by line: the first line of 10 or
// more fields whose field 10 taken to 6 or to 4 characters equals the code.
std::size_t scannedmatch(const std::string& code, const std::vector<CutField>& cut)
{
    for (std::size_t i = 0; i < cut.size(); ++i)
        if (cut[i].has_ten && (cut[i].six == code || cut[i].four == code))
            return i;
    return cut.size();
}

// The index gives the line that reading the export from its start gives, for every code: many export lines share
// their first characters (a small alphabet, full-width letters, fields shorter than 4, empty and eleventh fields),
// and the codes are every prefix of every field 10 and a few that match nothing.
TEST(Kabukatu, TheIndexAnswersAsTheScanFromTheStart)
{
    std::mt19937 random(11);
    const std::vector<std::string> letters { "A", "B", "Ａ", " ", "." };
    Lines exported { "short,line", "" };
    std::vector<std::string> codes { "", "ZZZZ", "AAAAAAA", "Ａ" };
    for (int i = 0; i < 1500; ++i) {
        std::string field;
        const int n = static_cast<int>(random() % 9);
        for (int c = 0; c < n; ++c)
            field += letters[random() % letters.size()];
        exported.push_back(exported_line(field) + (i % 7 == 0 ? ",eleventh" : ""));
        for (std::size_t chars = 0; chars <= platform::char_count(field); ++chars)
            codes.push_back(platform::left_chars(field, chars));
    }
    const std::vector<std::string_view> views(codes.begin(), codes.end());
    const std::vector<std::size_t> matches = maintenance::kabukatumatches(views, exported);
    ASSERT_EQ(matches.size(), codes.size());
    const std::vector<CutField> cut = cutfields(exported);
    std::size_t found = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(matches[i], scannedmatch(codes[i], cut)) << "code \"" << codes[i] << "\"";
        found += matches[i] != exported.size() ? 1 : 0;
    }
    // Both kinds of answer are there to compare.
    EXPECT_GT(found, codes.size() / 2);
    EXPECT_LT(found, codes.size());
}

// A morning-paper file or a 株勝 list saved as UTF-8, with or without its mark, converts as the CP932 file does, its
// first line included; UTF-16 is refused by its line and writes nothing.
TEST(Conversions, AFileOfEitherEncodingIsReadOrRefusedByItsLine)
{
    for (const maintenance_testing::Saving& saving : maintenance_testing::kSavings) {
        SCOPED_TRACE(saving.name);
        Folder f;
        const fs::path paper_file = f.dir.path() / "cyoukan" / "paper.txt";
        maintenance_testing::writesaved(paper_file,
            { paper("240105", '0', "6758", "ソニー 100 101 99 100 5 6 7"),
                paper("240105", '6', "7974", "任天堂  1  2 3 4 5 6 7 8") },
            saving.as);
        const auto before = f.snapshot();
        try {
            EXPECT_TRUE(maintenance::cyoukantrans(paper_file).empty());
            EXPECT_TRUE(saving.read);
            EXPECT_EQ(f.read("cyoukan/w240105.txt"),
                (Lines { "240105", "6758,1,ソニー,100,101,99,100,6", "7974,2,任天堂,1,2,3,4,6" }));
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_FALSE(saving.read) << e.what();
            EXPECT_EQ(e.what(), maintenance_testing::refusal(saving, paper_file));
            EXPECT_EQ(f.snapshot(), before);
        }

        KabukatuFolder k;
        k.exportfile("W200110");
        const fs::path list = k.folder.dir.path() / "ＮＡ市場銘柄.txt";
        maintenance_testing::writesaved(list, { "20200110,x", "IBM,1,\"アイビーエム\"" }, saving.as);
        const auto listed = maintenance_testing::folderbytes(k.folder.dir.path());
        try {
            EXPECT_TRUE(maintenance::kabukatutrans(k.folder.db, k.folder.options, list).empty());
            EXPECT_TRUE(saving.read);
            EXPECT_EQ(platform::read_text_lines(k.folder.dir.path() / "ＮＡ市場20200110,x.txt").value_or(Lines {}),
                (Lines { "20200110,x", "IBM,1,\"アイビーエム\",1.5,2,1,10000.5,900" }));
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_FALSE(saving.read) << e.what();
            EXPECT_EQ(e.what(), maintenance_testing::refusal(saving, list));
            EXPECT_TRUE(maintenance_testing::folderbytes(k.folder.dir.path()) == listed);
        }
    }
}

} // namespace conversions_test
