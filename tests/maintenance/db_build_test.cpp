// The dated-row rule and the reading of a daily CSV row: every form of date and number the general conversions
// take reads the same through the quick path, and what they refuse is refused.
#include <gtest/gtest.h>

#include "maintenance/build_testing.h"
#include "maintenance/db_build.h"
#include "maintenance/saved_text.h"
#include "platform/date.h"

namespace db_build_test {

using platform::Currency;

TEST(DailyCsvRows, ADatedRowReadsAsTheGeneralConversionsReadIt)
{
    const struct {
        const char* row;
        bool ok;
        double date;
        const char* open; // as Currency::parse reads it
        const char* volume;
    } cases[] = {
        { "2020/01/06,100.5,2,99,100.25,12345", true, platform::makedate(2020, 1, 6), "100.5", "12345" },
        { "20200106,1,2,3,4,5", true, platform::makedate(2020, 1, 6), "1", "5" },
        { "2020/1/6,1,2,3,4,5", true, platform::makedate(2020, 1, 6), "1", "5" },
        { "2024/02/29,-1.5,2,3,4,0", true, platform::makedate(2024, 2, 29), "-1.5", "0" },
        { "2020/01/06,1.23456,2,3,4,5", true, platform::makedate(2020, 1, 6), "1.23456", "5" },
        { "2020/01/06,1.23455,2,3,4,5", true, platform::makedate(2020, 1, 6), "1.23455", "5" },
        { "2020/01/06, 7 ,2,3,4,+5", true, platform::makedate(2020, 1, 6), " 7 ", "+5" },
        { "2020/01/06,123456789012345,2,3,4,1e3", true, platform::makedate(2020, 1, 6), "123456789012345", "1e3" },
        { "2020/01/06,.5,2,3,4,5.", true, platform::makedate(2020, 1, 6), ".5", "5." },
        { "2020/01/06,1,2,3,4,5,extra", true, platform::makedate(2020, 1, 6), "1", "5" },
        { "2023/02/29,1,2,3,4,5", false, 0, "", "" },
        { "2020/13/01,1,2,3,4,5", false, 0, "", "" },
        { "2020/01/00,1,2,3,4,5", false, 0, "", "" },
        { "2020/01/06,1,2,3,4", false, 0, "", "" },
        { "2020/01/06,1,2,x,4,5", false, 0, "", "" },
        { "2020/01/06,1,2,,4,5", false, 0, "", "" },
        { "2020/01/06,-,2,3,4,5", false, 0, "", "" },
        { "2020/01/06,1,2,3,4,5x", false, 0, "", "" },
    };
    for (const auto& c : cases) {
        store::Bar day;
        EXPECT_EQ(maintenance::readday(c.row, day), c.ok) << c.row;
        if (!c.ok)
            continue;
        Currency open, volume;
        ASSERT_TRUE(Currency::parse(c.open, open)) << c.open;
        ASSERT_TRUE(Currency::parse(c.volume, volume)) << c.volume;
        EXPECT_EQ(day.date, c.date) << c.row;
        EXPECT_EQ(day.open, open) << c.row;
        EXPECT_EQ(day.high, Currency(2)) << c.row;
        EXPECT_EQ(day.volume, volume) << c.row;
    }
}

// The dated rows are the ones after the last line that is not one: a column line, an empty line, a note; lines end
// at CR LF, LF or CR, and a first field of 8 or 10 characters (counted as CP932 characters) makes a dated row.
TEST(DailyCsvRows, OnlyTheDatedRowsAfterTheLastOtherLineCount)
{
    const struct {
        std::string bytes;
        std::vector<std::string> rows;
    } cases[] = {
        { "T,1\r\nDate,O\r\n2020/01/06,1\r\n2020/01/07,2\r\n", { "2020/01/06,1", "2020/01/07,2" } },
        { "2020/01/06,1\r\n\r\n", {} },
        { "2020/01/06,1\n\n2020/01/07,2", { "2020/01/07,2" } },
        { "2020/01/06,1\r2020/01/07,2\rnote\r20200108,3", { "20200108,3" } },
        { "\x94N\x8C\x8E\x93\xFA\x82\xA0\x82\xA2,1\r\n2020/01/06,1\r\n", { "2020/01/06,1" } },
        { "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0,1\r\n",
            { "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0,1" } },
        { "", {} },
    };
    for (const auto& c : cases) {
        const std::vector<std::string_view> got = maintenance::datedrows(c.bytes);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.rows) << testing::PrintToString(c.bytes);
    }
}

// Each line that drops rows is recorded with the rows' lines, for its name in a message: an empty line only when
// more lines follow it, the first of several empty lines, a short date, a note; the rows of a file that ends in a
// note are dropped too.
TEST(DailyCsvRows, TheLinesThatDropRowsAreNamedWithTheirLines)
{
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::size_t> kept; // the lines of the rows kept
        std::vector<std::string> said;
    } cases[] = {
        { "empty lines at the end", { "年月日", "2020/01/06,1", "2020/01/07,2", "", "" }, { 2, 3 }, {} },
        { "empty lines mid-file", { "2020/01/06,1", "", "", "2020/01/07,2" }, { 4 },
            { "f.csv：1行目から1行目の1行は、後の2行目（空行）がデータの行でないため使っていません" } },
        { "a short date", { "2020/01/06,1", "2020/01/07,2", "2022/1/13,3", "2022/01/14,4" }, { 4 },
            { "f.csv：1行目から2行目の2行は、後の3行目（「2022/1/13,3」）がデータの行でないため使っていません" } },
        { "a note at the end, after an empty line", { "2020/01/06,1", "", "合計" }, {},
            { "f.csv：1行目から1行目の1行は、後の2行目（空行）がデータの行でないため使っていません" } },
        { "a column line before any row", { "T,1", "年月日", "2020/01/06,1" }, { 3 }, {} },
        { "lines of blanks at the end", { "2020/01/06,1", " ", "\t", "" }, { 1 }, {} },
        { "an empty file", {}, {}, {} },
    };
    for (const auto& c : cases) {
        maintenance::DatedRun run;
        std::vector<std::size_t> kept;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const bool dated = maintenance::isdatedtext(c.lines[i]);
            if (run.next(dated, c.lines[i]))
                kept.clear();
            if (dated)
                kept.push_back(i + 1);
        }
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(run.rows(), c.kept.size()) << c.name;
        std::vector<std::string> said;
        for (const maintenance::EndedRows& e : run.ended())
            said.push_back(maintenance::endedrowstext("f.csv", e));
        EXPECT_EQ(said, c.said) << c.name;
    }
    std::vector<std::string> many(25, "x");
    const std::string list = maintenance::endedrowslist(many);
    EXPECT_TRUE(list.ends_with("x\r\nほか5件\r\n")) << list;
    EXPECT_EQ(maintenance::endedrowslist({}), "");
}

// A source text read as CP932, UTF-8 or UTF-8 with its byte-order mark gives the same rows, a Japanese first field
// of 8 or 10 characters counting as a dated row in either; UTF-16 and a file of both encodings are refused naming
// the file and the line, a file past the size limit naming its size.
TEST(DailyCsvRows, ASourceTextIsDecodedOrRefusedByItsLine)
{
    using maintenance_testing::Saved;
    using maintenance_testing::savedtext;
    testing_support::TempDir dir;
    const std::filesystem::path file = dir.path() / "dates.txt";
    const std::vector<std::string> lines { "日付", "2020/01/06,1", "あいうえおかきく,2", "" };
    for (const Saved as : { Saved::Cp932, Saved::Utf8, Saved::Utf8Mark }) {
        testing_support::write_bytes(file, savedtext(lines, as));
        const maintenance::DatedText text = maintenance::readdatedtext(file, "日付ファイル");
        EXPECT_EQ(text.rows, (std::vector<std::string> { "2020/01/06,1", "あいうえおかきく,2" }))
            << static_cast<int>(as);
        EXPECT_EQ(text.numbers, (std::vector<std::size_t> { 2, 3 })) << static_cast<int>(as);
        EXPECT_TRUE(text.ended.empty()) << static_cast<int>(as);
    }
    const struct {
        const char* name;
        std::string bytes;
        std::string said;
        bool oversized = false; // the bytes followed by zeros to past the size limit
    } refused[] = {
        { "UTF-16", savedtext({ "2020/01/06,1" }, Saved::Utf16), "dates.txtの1行目を読めません。" },
        { "CP932, then UTF-8", savedtext({ "2020/01/06,1", "ｱｲ" }, Saved::Cp932) + "日付\r\n",
            "dates.txtの3行目を読めません。" },
        { "past the size limit", savedtext(lines, Saved::Cp932),
            "日付ファイル" + maintenance_testing::kTooLargeWords + "：" + file.string(), true },
    };
    for (const auto& c : refused) {
        testing_support::write_bytes(file, c.bytes);
        if (c.oversized)
            maintenance_testing::oversize(file);
        try {
            maintenance::readdatedtext(file, "日付ファイル");
            ADD_FAILURE() << c.name << " is not refused";
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

} // namespace db_build_test
