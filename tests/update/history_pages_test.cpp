// The history pages: the address, the rows picked out of a page, the history file and the day lines.
#include <gtest/gtest.h>

#include "platform/date.h"
#include "update/history_page.h"
#include "update/history_pages.h"

namespace history_pages_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;

namespace {

// Renders a row as the expected texts write it: the date as formatdate gives it (2024/01/08), the
// four prices through historyvalue and the volume through historyvolume. Volumes come out in
// thousands, so 1200 shows as 1.2 and 1 as 0.001.
std::string rowtext(const HistoryRow& r)
{
    return platform::formatdate(r.date) + "," + historyvalue(r.open) + "," + historyvalue(r.high) + ","
        + historyvalue(r.low) + "," + historyvalue(r.close) + "," + historyvolume(r.volume);
}

std::vector<std::string> rowtexts(const std::vector<HistoryRow>& rows)
{
    std::vector<std::string> texts;
    for (const HistoryRow& r : rows)
        texts.push_back(rowtext(r));
    return texts;
}

} // namespace

TEST(HistoryPagesTest, TheCodeIsPercentEncodedInTheAddress)
{
    // The code is percent-encoded in both the path and the p parameter: ^, & and = are encoded and
    // a dot is kept, so a code cannot add a parameter.
    EXPECT_EQ(historyurl("http://127.0.0.1:80", "^DJI"), "http://127.0.0.1:80/quote/%5EDJI/history?p=%5EDJI");
    EXPECT_EQ(historyurl("https://h", "BRK.B"), "https://h/quote/BRK.B/history?p=BRK.B");
    EXPECT_EQ(historyurl("https://h", "A&p=B"), "https://h/quote/A%26p%3DB/history?p=A%26p%3DB");
}

// Each case reads a page of one row with 2024/01/02 as the first date. A high below the open is
// raised and a low above it lowered to the row's extremes: open 10, high 9.5, low 9.8 and close
// 9.6 give high 10 and low 9.5.
TEST(HistoryPagesTest, EachRowBecomesAsTheFilesWriteIt)
{
    const double first = makedate(2024, 1, 2);
    struct Case {
        const char* what;
        PageRow row;
        // Whether the code is an index: a zero volume zeroes a stock's prices but keeps an
        // index's, while a zero price zeroes an index's whole row.
        bool index;
        std::string expected; // "" for no row
    } cases[] = {
        { "plain", { "Jan 08, 2024", "10", "11", "9", "10.5", "1200" }, false, "2024/01/08,10,11,9,10.5,1.2" },
        { "thousands separator", { "Jan 08, 2024", "1,234.5", "1,240", "1,200", "1,230", "2,500" }, false,
            "2024/01/08,1234.5,1240,1200,1230,2.5" },
        { "high below the open widens", { "2024/01/08", "10", "9.5", "9.8", "9.6", "100" }, false,
            "2024/01/08,10,10,9.5,9.6,0.1" },
        { "prices round to four decimals", { "Jan 8, 2024", "1.234567", "2", "1", "1.5", "1" }, false,
            "2024/01/08,1.2346,2,1,1.5,0.001" },
        { "zero volume of a stock", { "Jan 08, 2024", "10", "11", "9", "10.5", "0" }, false, "2024/01/08,0,0,0,0,0" },
        { "zero volume of an index", { "Jan 08, 2024", "33000", "33200", "32900", "33100", "0" }, true,
            "2024/01/08,33000,33200,32900,33100,0" },
        { "zero price of an index", { "Jan 08, 2024", "0", "33200", "32900", "33100", "5" }, true,
            "2024/01/08,0,0,0,0,0" },
        { "the first date itself", { "Jan 02, 2024", "1", "1", "1", "1", "1000" }, false, "2024/01/02,1,1,1,1,1" },
        { "before the first date", { "Dec 29, 2023", "1", "1", "1", "1", "1" }, false, "" },
        { "negative price", { "Jan 08, 2024", "-10", "11", "9", "10.5", "1200" }, false, "" },
        { "negative volume", { "Jan 08, 2024", "10", "11", "9", "10.5", "-5" }, false, "" },
        { "beyond a Currency", { "Jan 08, 2024", "10", "99999999999999999999", "9", "10.5", "1" }, false, "" },
        { "dividend text", { "Jan 08, 2024", "0.24 Dividend", "", "", "", "" }, false, "" },
        { "missing volume", { "Jan 08, 2024", "10", "11", "9", "10.5", "-" }, false, "" },
        { "no date", { "Feb 30, 2024", "10", "11", "9", "10.5", "1" }, false, "" },
    };
    for (const Case& c : cases) {
        // The page is built with the default "\n" line ends.
        const std::vector<HistoryRow> rows = historyrows(historypage({ c.row }), first, c.index);
        if (c.expected.empty())
            EXPECT_TRUE(rows.empty()) << c.what;
        else
            EXPECT_EQ(rowtexts(rows), std::vector<std::string> { c.expected }) << c.what;
    }
}

// The dated rows passed over for a value that is not a number are listed by date, in page order; rows before the
// first date and rows without a date are not.
TEST(HistoryPagesTest, RowsWithoutANumberAreListedByTheirDate)
{
    const std::string page
        = historypage({ { "Jan 09, 2024", "2", "2", "2", "2", "2000" }, { "Jan 08, 2024", "-", "-", "-", "-", "-" },
            { "Jan 05, 2024", "1", "1", "1", "1", "N/A" }, { "Feb 30, 2024", "-", "-", "-", "-", "-" },
            { "Jan 04, 2024", "0", "0", "0", "0", "0" }, { "Dec 29, 2023", "-", "1", "1", "1", "1" } });
    // Read as an index, so the all-zero Jan 04 row is kept as zeros and is not listed as
    // unreadable.
    const HistoryRead read = historyread(page, makedate(2024, 1, 2), true);
    // Rows come out oldest first, though the page lists the newest first.
    EXPECT_EQ(rowtexts(read.rows), (std::vector<std::string> { "2024/01/04,0,0,0,0,0", "2024/01/09,2,2,2,2,2" }));
    // Jan 08 has no numbers and Jan 05 has volume "N/A". Feb 30 has no valid date and Dec 29 is
    // before the first date, so neither is listed.
    EXPECT_EQ(read.unreadable, (std::vector<double> { makedate(2024, 1, 8), makedate(2024, 1, 5) }));
    // historyrows gives the same rows as historyread, without the unreadable list.
    EXPECT_EQ(rowtexts(historyrows(page, makedate(2024, 1, 2), true)), rowtexts(read.rows));
}

TEST(HistoryPagesTest, PagesAreSplitAtTheMarkerWhateverTheirLineEnds)
{
    const std::vector<PageRow> rows { { "Jan 09, 2024", "2", "2", "2", "2", "2000" },
        { "Jan 08, 2024", "1", "1", "1", "1", "1000" } };
    const std::vector<std::string> expected { "2024/01/08,1,1,1,1,1", "2024/01/09,2,2,2,2,2" };
    // The empty line end puts the whole page on one line.
    for (const std::string& end : { std::string("\n"), std::string("\r\n"), std::string("\r"), std::string("") }) {
        std::string page = historypage(rows, end);
        EXPECT_EQ(rowtexts(historyrows(page, 0, false)), expected) << "line end of " << end.size() << " bytes";
    }
    // A cell broken over lines still gives its value.
    std::string broken = historypage(rows);
    // Puts a CR LF inside the date cell of the Jan 09 row.
    broken.replace(broken.find("Jan 09"), 6, "\r\nJan 09");
    EXPECT_EQ(rowtexts(historyrows(broken, 0, false)), expected);
}

TEST(HistoryPagesTest, ALaterRowOfTheSameDateReplacesTheEarlierOne)
{
    const std::string page = historypage({ { "Jan 09, 2024", "2", "2", "2", "2", "2000" },
        { "Jan 08, 2024", "1", "1", "1", "1", "1000" }, { "Jan 08, 2024", "3", "3", "3", "3", "3000" } });
    // The two Jan 08 rows give one row, the later with 3s.
    EXPECT_EQ(rowtexts(historyrows(page, 0, false)),
        (std::vector<std::string> { "2024/01/08,3,3,3,3,3", "2024/01/09,2,2,2,2,2" }));
}

TEST(HistoryPagesTest, AManyRowPageIsReadWhole)
{
    // Far more rows than the old fixed arrays held per line and per page.
    std::vector<PageRow> rows;
    for (int i = 0; i < 2500; ++i)
        rows.push_back({ platform::formatdate(makedate(2024, 1, 1) - i), "1", "1", "1", "1", "1000" });
    const std::string page = historypage(rows, "");
    // One piece per row marker plus the text before the first marker.
    EXPECT_EQ(rowpieces(page).size(), rows.size() + 1);
    const std::vector<HistoryRow> read = historyrows(page, 0, false);
    ASSERT_EQ(read.size(), rows.size());
    EXPECT_EQ(read.front().date, makedate(2024, 1, 1) - 2499);
    EXPECT_EQ(read.back().date, makedate(2024, 1, 1));
}

TEST(HistoryPagesTest, HistoryFileAndDayLines)
{
    const std::vector<HistoryRow> rows {
        { makedate(2024, 1, 8), Currency(10), Currency(11), Currency(9), Currency::from_double(10.5), 2.5 },
        { makedate(2024, 1, 10), Currency(0), Currency(11), Currency(9), Currency(10), 1 },
    };
    // The history file keeps a zero open as 0 and writes the volume as given (2.5 stays 2.5): a
    // code and name line, a column heading line, then a line per row.
    EXPECT_EQ(historyfilelines("AAA", "\"ALPHA\"", rows),
        (std::vector<std::string> { "AAA,\"ALPHA\"", "年月日 , 始値, 高値, 安値, 終値, 出来高",
            "2024/01/08,10,11,9,10.5,2.5", "2024/01/10,0,11,9,10,1" }));

    // One day file per date, in the order given; lines(i) is the file of the i-th date.
    DayFiles files({ makedate(2024, 1, 8), makedate(2024, 1, 9), makedate(2024, 1, 10) });
    files.dayfilemake("AAA", "2", "\"ALPHA\"", rows);
    // A day line holds the code, the given "2" and the name before the values.
    EXPECT_EQ(files.lines(0), (std::vector<std::string> { "20240108", "AAA,2,\"ALPHA\",10,11,9,10.5,2.5" }));
    EXPECT_EQ(files.lines(1), (std::vector<std::string> { "20240109", "AAA,2,\"ALPHA\",0,0,0,0,0" }))
        << "no row for the day: a no-trade line";
    EXPECT_EQ(files.lines(2), (std::vector<std::string> { "20240110", "AAA,2,\"ALPHA\",0,0,0,0,0" }))
        << "a price of 0 makes the whole line 0";
    // The day file's name is K followed by the date as yyyymmdd, under the yahoo folder.
    EXPECT_EQ(DayFiles::path("/p", makedate(2024, 1, 8)), std::filesystem::path("/p/yahoo/K20240108.txt"));
}

} // namespace history_pages_test
