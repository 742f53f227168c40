// The dated-row rule and the reading of a daily CSV row: every form of date and number the general conversions
// take reads the same through the quick path, and what they refuse is refused.
#include <gtest/gtest.h>

#include "maintenance/db_build.h"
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

} // namespace db_build_test
