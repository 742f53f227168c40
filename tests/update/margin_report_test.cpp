// The margin report conversion of both variants: the S file byte for byte, the report's title, adverts and blocks,
// the code map's misses and duplicates, and the failures that leave every file as it was.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/text.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"
#include "update/margin_report.h"

namespace margin_report_test {

using namespace update;
namespace fs = std::filesystem;

namespace {

// A report line of five 6-character columns (full-width characters count one), blank-filled.
std::string cols(std::initializer_list<std::string> cells)
{
    std::string line;
    for (const std::string& c : cells)
        line += c + std::string(6 - std::min<std::size_t>(platform::char_count(c), 6), ' ');
    return line;
}

std::string bytesof(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += platform::utf8_to_cp932(l) + "\r\n";
    return text;
}

// A title line, an advert, a block with a "Ｙ" cell and a name the map lacks, a line dropped after the title, a
// second block with a full-width blank in a name.
const std::vector<std::string> kReport {
    "銘柄別信用取引残高　週末",
    cols({ "銘", "柄別信", "用残高", "", "" }),
    cols({ "銘柄", "トヨタ", "ソニー", "日産", "Ｙ" }),
    cols({ "【広告】", "ハード", "", "", "" }),
    cols({ "売残", "1200", "Ａ0350", "+0012", "5" }),
    cols({ "", "", "", "9", "9" }),
    cols({ "買残", "3400", "0012", "0", "7.5" }),
    cols({ "銘", "柄別信", "", "", "" }),
    cols({ "売残", "99", "99", "", "" }),
    cols({ "銘柄", "コ　カ", "", "", "" }),
    cols({ "（株", "広告", "", "", "" }),
    cols({ "売残", "10", "", "", "" }),
    cols({ "買残", "20", "", "", "" }),
    cols({ "銘柄", "トヨタ", "", "", "" }),
};

const std::vector<std::string> kMap { "7203,トヨタ,x", "6758,ソニー", "9999,ソニー", "8888,Ｙ", "K O ,コカ", "" };

class Credit {
public:
    Credit()
    {
        fs::create_directories(dir.path() / "data" / "credit" / "data");
        clock.set_local(2004, 2, 3, 10);
        map(kMap);
    }
    void map(const std::vector<std::string>& lines) { platform::write_text_lines(mappath(), lines); }
    fs::path mappath() const { return dir.path() / "data" / "credit" / "kabucode.csv"; }
    fs::path report(const std::vector<std::string>& lines)
    {
        const fs::path p = dir.path() / "program" / "credit" / "data" / "credit.txt";
        fs::create_directories(p.parent_path());
        platform::write_text_lines(p, lines);
        return p;
    }
    CreditFolders folders() const { return { dir.path() / "data", dir.path() / "program" }; }
    fs::path output() const { return dir.path() / "data" / "credit" / "data" / "S20040203.txt"; }

    testing_support::TempDir dir;
    testing_support::FixedClock clock;
};

} // namespace

// Each variant's S file, byte for byte, from the same report.
TEST(MarginReport, EachVariantWritesItsDayFile)
{
    struct Case {
        const char* name;
        CreditVariant variant;
        std::vector<std::string> lines;
        std::vector<std::string> unmapped;
    };
    const Case cases[] = {
        { "creditconvert", CreditVariant::WithUnknown,
            { "20040203", "7203,トヨタ,1200,3400", "6758,ソニー,350,12", "0000,日産,12,0", "KO,コカ,10,20" },
            { "日産" } },
        { "creditconvert2", CreditVariant::KnownOnly,
            { "20040203", "7203,トヨタ,1200,3400", "6758,ソニー,350,12", "8888,Ｙ,5,8", "KO,コカ,10,20" }, { "日産" } },
    };
    for (const Case& c : cases) {
        Credit f;
        const fs::path report = f.report(kReport);
        const CreditOutcome o = c.variant == CreditVariant::WithUnknown ? creditconvert(f.folders(), report, f.clock)
                                                                        : creditconvert2(f.folders(), report, f.clock);
        ASSERT_EQ(o.end, CreditEnd::Converted) << c.name << ": " << o.failure;
        EXPECT_EQ(o.output, f.output()) << c.name;
        EXPECT_EQ(testing_support::read_bytes(f.output()), bytesof(c.lines)) << c.name;
        EXPECT_EQ(o.lines, static_cast<int>(c.lines.size()) - 1) << c.name;
        EXPECT_EQ(o.unmapped, c.unmapped) << c.name;
        EXPECT_FALSE(fs::exists(report)) << c.name << ": the report is removed";
        EXPECT_EQ(fs::directory_iterator(f.dir.path() / "data" / "credit" / "data")->path(), f.output())
            << c.name << ": nothing else is left";
    }
}

// A report that opens with a "銘柄" line keeps its first block; a title line or an advert first changes nothing; a
// second conversion on the same day replaces the file; the map is found in the program folder when the system
// folder has none; with an empty map no name gets a line.
TEST(MarginReport, TheFirstLineIsExaminedToo)
{
    struct Case {
        const char* name;
        std::vector<std::string> report;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> block { cols({ "銘柄", "トヨタ", "ソニー" }), cols({ "売残", "1", "2" }),
        cols({ "買残", "3", "4" }) };
    std::vector<std::string> titled { "銘柄別信用残" };
    titled.insert(titled.end(), block.begin(), block.end());
    std::vector<std::string> advert { cols({ "【お知らせ】" }) };
    advert.insert(advert.end(), block.begin(), block.end());
    const std::vector<std::string> both { "20040203", "7203,トヨタ,1,3", "6758,ソニー,2,4" };
    const Case cases[] = {
        { "a block first", block, both },
        { "a title first", titled, both },
        { "an advert first", advert, both },
    };
    for (const Case& c : cases) {
        Credit f;
        platform::write_text_lines(f.output(), { "20040203", "an earlier conversion of the day", "x", "y" });
        const CreditOutcome o = creditconvert2(f.folders(), f.report(c.report), f.clock);
        ASSERT_EQ(o.end, CreditEnd::Converted) << c.name << ": " << o.failure;
        EXPECT_EQ(testing_support::read_bytes(f.output()), bytesof(c.lines)) << c.name;
    }
    Credit moved;
    fs::create_directories(moved.dir.path() / "program" / "credit");
    fs::rename(moved.mappath(), moved.dir.path() / "program" / "credit" / "kabucode.csv");
    EXPECT_EQ(creditconvert(moved.folders(), moved.report(block), moved.clock).end, CreditEnd::Converted);
    EXPECT_EQ(testing_support::read_bytes(moved.output()), bytesof(both));
    Credit empty;
    empty.map({});
    const CreditOutcome o = creditconvert(empty.folders(), empty.report(block), empty.clock);
    EXPECT_EQ(o.end, CreditEnd::Converted);
    EXPECT_EQ(testing_support::read_bytes(empty.output()), bytesof({ "20040203" }));
}

// Failures write nothing, remove nothing and leave an earlier S file of the day whole; a report without any "銘柄"
// line converts nothing and is kept.
TEST(MarginReport, FailuresLeaveEveryFileAsItWas)
{
    struct Case {
        const char* name;
        std::vector<std::string> report; // empty: no report file
        bool drop_map;
        int map_lines; // 0: the usual map
        CreditEnd end;
        std::string failure;
    };
    const std::vector<std::string> bad_a { cols({ "銘柄", "トヨタ" }), cols({ "売残", "Ａx" }), cols({ "買残", "1" }) };
    const std::vector<std::string> wide { cols({ "銘柄", "トヨタ" }), cols({ "売残", "1,2,3,", "4,5,6," }),
        cols({ "買残", "1" }) };
    const std::vector<std::string> huge { cols({ "銘柄", "トヨタ" }), cols({ "売残", "9e99" }), cols({ "買残", "1" }) };
    const Case cases[] = {
        { "a bad Ａ cell", bad_a, false, 0, CreditEnd::Failed,
            "信用データファイルの残高「Ａx」を数値に変換できません。" },
        { "a number beyond 32 bits", huge, false, 0, CreditEnd::Failed,
            "信用データファイルの残高「9e99」を数値に変換できません。" },
        { "a line of more than ten fields", wide, false, 0, CreditEnd::Failed,
            "信用データファイルの行の項目が10を超えています：売残,1,2,3,,4,5,6,,," },
        { "no map", bad_a, true, 0, CreditEnd::Failed, std::string(kCreditMissingText) },
        { "a map of 5001 lines", bad_a, false, 5001, CreditEnd::Failed, "" },
        { "an empty report", { "" }, false, 0, CreditEnd::Failed, std::string(kCreditMissingText) },
        { "no report", {}, false, 0, CreditEnd::Failed, std::string(kCreditMissingText) },
        { "no 銘柄 line", { cols({ "売残", "1" }), cols({ "買残", "2" }) }, false, 0, CreditEnd::NoTable, "" },
    };
    for (const Case& c : cases) {
        Credit f;
        const std::vector<std::string> earlier { "20040203", "7203,トヨタ,1,2" };
        platform::write_text_lines(f.output(), earlier);
        fs::path report = f.dir.path() / "program" / "credit" / "data" / "credit.txt";
        if (!c.report.empty()) {
            report = f.report(c.report);
            if (c.report == std::vector<std::string> { "" })
                platform::write_file_atomically(report, "");
        }
        if (c.drop_map)
            fs::remove(f.mappath());
        if (c.map_lines > 0)
            f.map(std::vector<std::string>(static_cast<std::size_t>(c.map_lines), "1,a"));
        const std::string report_bytes = c.report.empty() ? "" : testing_support::read_bytes(report);
        const CreditOutcome o = creditconvert(f.folders(), report, f.clock);
        EXPECT_EQ(o.end, c.end) << c.name;
        if (c.map_lines > 0) {
            EXPECT_TRUE(o.failure.starts_with("銘柄コード表が5000行を超えています（5001行）")) << o.failure;
        } else {
            EXPECT_EQ(o.failure, c.failure) << c.name;
        }
        EXPECT_EQ(testing_support::read_bytes(f.output()), bytesof(earlier)) << c.name;
        if (!c.report.empty()) {
            EXPECT_EQ(testing_support::read_bytes(report), report_bytes) << c.name << ": the report is kept";
        }
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(f.dir.path() / "data" / "credit"))
            ++files;
        EXPECT_EQ(files, c.drop_map ? 2U : 3U) << c.name << ": no other file is made";
    }
    EXPECT_EQ(kCreditDoneText, "変換が終了しました。");
}

} // namespace margin_report_test
