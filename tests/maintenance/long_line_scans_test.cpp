// The page scans of the maintenance downloads over a line of sixteen million ">" (an answer within the size cap):
// each keeps the pieces its page may have, not one a ">", and still reads the row that follows the line. Over sixteen
// million line feeds each walks the lines without keeping one, and reads nothing from them but the row among them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/address_lists.h"
#include "maintenance/margin_history.h"
#include "maintenance/margin_pages.h"
#include "maintenance/quote_page.h"
#include "maintenance/split_pages.h"
#include "platform/date.h"
#include "support/process_usage.h"

namespace long_line_scans_test {

namespace {

// Cells 2 to 30 of a margin row, "1" and "2" in cells 26 and 27.
std::string marginrow()
{
    std::string line = "<tr bgcolor=#ffffff";
    for (int k = 2; k <= 30; ++k)
        line += k == 26 ? ">1</td" : k == 27 ? ">2</td" : ">x</td";
    return line + ">";
}

// A history row: the date in part 4, the balances in parts 8 and 12.
std::string historyrow()
{
    std::string line;
    for (int k = 1; k <= 13; ++k)
        line += (k == 1           ? std::string("<tr")
                        : k == 4  ? std::string("2020/01/17</td")
                        : k == 8  ? std::string("1,000</td")
                        : k == 12 ? std::string("2,000</td")
                                  : std::string("<td"))
            + ">";
    return line;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "|") + line;
    return text;
}

} // namespace

TEST(LongLineScans, EachScanKeepsItsPagesPiecesAndReadsOn)
{
    const std::string gts(16000000, '>');
    const std::string page = gts + "\n";
    struct Case {
        const char* name;
        std::function<std::string()> scan; // what the scan read, as text
        std::string read;
    };
    const std::vector<double> days { platform::makedate(2020, 3, 3), platform::makedate(2020, 3, 4) };
    const Case cases[] = {
        { "margin page row",
            [&] {
                const auto row = maintenance::marginpagerow(page + marginrow() + "\n");
                return row ? row->sell + "," + row->buy : std::string("none");
            },
            "1,2" },
        { "margin history rows",
            [&] {
                const auto rows = maintenance::marginhistoryrows(page + historyrow() + "\n");
                return rows.empty() ? std::string("none") : rows[0].sell + "," + rows[0].buy;
            },
            "1000,2000" },
        { "company page address",
            [&] { return maintenance::companypageaddress(page + "<td>http://ir.example/</td>\n"); },
            "http://ir.example/" },
        { "foreign page address",
            [&] { return maintenance::foreignaddress(page + "a>b>&nbsp;WEB</td>d>e>http://x.example/</a>\n"); },
            "http://x.example/" },
        { "split page lines",
            [&] {
                return joined(maintenance::splitpagelines(
                    "</form" + page + "</form><tr><td>4-Mar-20</td><td>x</td><td>3:2 Stock Split</td></tr>\n", "IBM",
                    "IBM", days));
            },
            "IBM,IBM,1.5,2020/03/03" },
        { "index quote page",
            [&] {
                return joined(maintenance::quotepageoutput(
                    { gts, "<tr  align=center valign=center>", "<td>", "<td>", "4:47<br>12,345.67</td>", "x", "x", "x",
                        "x", "x", "x", "12,000,000</td>", "<tr  align=center valign=center>", "<td>", "<td>",
                        "12,300.00</td>", "x", "x", "12,400.50</td>", "x", "x", "12,200.25</td>" }));
            },
            "#04:45:00#|^DJI,1,\"ニューヨークダウ指数\",12300.00,12400.50,12200.25,12345.67,12000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::PeakMemory memory;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.scan(), c.read);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // The page and a copy or two of it; a piece a ">" would be sixteen million of them.
        EXPECT_LT(memory.risen_mb(), 160u);
    }
}

TEST(LongLineScans, EachScanWalksAPageOfLineFeedsAndReadsOn)
{
    // Sixteen million in all, a row among them.
    const std::string feeds(8000000, '\n');
    struct Case {
        const char* name;
        std::function<std::string(const std::string& page)> scan; // what the scan read of the page, as text
        std::string row; // the line among the feeds
        std::string read;
    };
    const std::vector<double> days { platform::makedate(2020, 3, 3), platform::makedate(2020, 3, 4) };
    const Case cases[] = {
        { "margin page row",
            [](const std::string& page) {
                const auto row = maintenance::marginpagerow(page);
                return row ? row->sell + "," + row->buy : std::string("none");
            },
            marginrow(), "1,2" },
        { "margin page without a row",
            [](const std::string& page) { return maintenance::marginpagerow(page) ? "row" : "none"; }, "", "none" },
        { "margin history rows",
            [](const std::string& page) {
                const auto rows = maintenance::marginhistoryrows(page);
                return std::to_string(rows.size()) + (rows.empty() ? "" : ":" + rows[0].sell + "," + rows[0].buy);
            },
            historyrow(), "1:1000,2000" },
        { "company page address", [](const std::string& page) { return maintenance::companypageaddress(page); },
            "<td>http://ir.example/</td>", "http://ir.example/" },
        { "foreign page address", [](const std::string& page) { return maintenance::foreignaddress(page); },
            "a>b>&nbsp;WEB</td>d>e>http://x.example/</a>", "http://x.example/" },
        { "split page lines",
            [&days](const std::string& page) { return joined(maintenance::splitpagelines(page, "IBM", "IBM", days)); },
            "</form><tr><td>4-Mar-20</td><td>x</td><td>3:2 Stock Split</td></tr>", "IBM,IBM,1.5,2020/03/03" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = feeds + c.row + "\r\n" + feeds;
        const testing_support::PeakMemory memory;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.scan(page), c.read);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // A copy of the page at most; a view a line would be a quarter of a gigabyte, a string a line half of one.
        EXPECT_LT(memory.risen_mb(), 60u);
    }
}

} // namespace long_line_scans_test
