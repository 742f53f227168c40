// The update's page readers over a page of sixteen million line feeds (an answer within the size cap) with a real
// row among them: each reads what it reads of the row alone, walking the lines without keeping a string or a view
// of each.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "support/process_usage.h"
#include "update/history_access.h"
#include "update/market.h"
#include "update/new_listings.h"
#include "update/profile_download.h"
#include "update/quote_loops.h"
#include "update/quote_pages.h"

namespace page_line_feeds_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;

namespace {

// A Hong Kong page row of 160 cells: filler, then 0005.HK's name cell and its labels at the page's distances.
std::string hongkongrow()
{
    std::vector<std::string> cells(5, "x");
    const std::vector<std::string> block { "Name (HKG: 0005.HK)", "&#26368;&#26032;&#20729;:", "-", "-", "-", "95.5",
        "&#38283;&#24066;:", "-", "-", "94", "&#20170;&#26085;&#27874;&#24133;:", "-", "-", " 93.5 ", "-", "96",
        "&#25104;&#20132;&#37327;:", "-", "-", "1,250,000" };
    cells.insert(cells.end(), block.begin(), block.end());
    cells.resize(160, "x");
    std::string line;
    for (const std::string& c : cells)
        line += c + "<td>";
    return line;
}

// A daily-table row: the date, 21 other cells, the value.
std::string dailyrow()
{
    std::string line = "</form>2-Feb-05<td>";
    for (int k = 0; k < 21; ++k)
        line += "-<td>";
    return line + "10,550<td>";
}

class PageLineFeedsTest : public ::testing::Test {
protected:
    PageLineFeedsTest()
    {
        builder.dates({ makedate(2005, 1, 27), makedate(2005, 1, 28), makedate(2005, 1, 31) });
        builder.stock("^DJI", "DOW JONES");
        builder.stock("^IXIC", "NASDAQ");
        builder.stock("^GSPC", "S&P 500");
        builder.stock("AAA", "AAA CORP").market(2);
        market.emplace(builder);
        market->db.index_count = 1;
        clock.set_local(2005, 2, 3, 10);
        sites.us_quote = server.url("");
        sites.history_table = server.url("/d?");
        state.indexnewestdate = makedate(2005, 2, 2);
        state.indexvolume = { Currency(7000), Currency(8000), Currency(9000) };
        fs::create_directories(yahoo(""));
    }
    fs::path yahoo(const std::string& name) const { return market->options.program_dir / "yahoo" / name; }
    void writeyahoo(const std::string& name, const std::string& bytes)
    {
        platform::write_file_atomically(yahoo(name), bytes);
    }
    std::string readyahoo(const std::string& name) const
    {
        return platform::read_file_bytes(yahoo(name)).value_or(std::string("none"));
    }
    QuoteJob job()
    {
        return QuoteJob { http, sites, market->options.program_dir, market->db, market->options, clock, {}, {} };
    }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    testing_support::FixedClock clock;
    testing_support::LocalHttpServer server;
    platform::CurlHttp http;
    QuoteSites sites;
    DownloadState state;
};

} // namespace

TEST_F(PageLineFeedsTest, EachReaderWalksAPageOfLineFeedsAndReadsTheRow)
{
    // Sixteen million in all, the row among them.
    const std::string feeds(8000000, '\n');
    struct Case {
        const char* name;
        std::function<std::string(const std::string& page)> scan; // what the reader read of the page, as text
        std::string row; // the line among the feeds
        std::string read;
        // The page and its file, a copy or two of them; a fetched page also as the server sends it and as it is
        // received. A view a line would be a quarter of a gigabyte, a string a line half of one.
        std::size_t most_mb = 60;
    };
    const Case cases[] = {
        { "new-listing page address",
            [](const std::string& page) { return listingpageurl(std::string_view(page), "NEWA"); },
            "<tr><td><a href=\"http://listing.test/co/NEWA.htm\">NEWA</a></td>", "http://listing.test/co/NEWA.htm" },
        { "new-listing profile",
            [](const std::string& page) {
                const CompanyProfile p = readprofile(std::string_view(page));
                return p.name + "|" + p.reading;
            },
            "<tr><th>社名</th>\n<td>(株)アルファ</td>\r\n<tr><th>社名よみ</th>\n<td>あるふぁ</td>", "アルファ|ｱﾙﾌｧ" },
        { "US quote page",
            [this](const std::string& page) {
                server.serve("/quote/A?p=A", testing_support::Route { 200, page });
                QuoteJob j = job();
                kabugetuspage(j, "A");
                return readyahoo("htmltext.txt");
            },
            "<td>Dow Jones</td><td> 10,500 </td>", "DowJones\r\n10,500\r\n", 200 },
        { "daily table page",
            [this](const std::string& page) {
                server.serve("/d?" + historyquery("^DJI", makedate(2005, 1, 31), makedate(2005, 2, 2)),
                    testing_support::Route { 200, page });
                QuoteJob j = job();
                double date = 0;
                Currency value;
                kabugethistorypages(j, "^DJI", date, value);
                return platform::formatdate8(date) + "," + value.to_string();
            },
            dailyrow(), "20050202,10550", 200 },
        { "Hong Kong page",
            [this](const std::string& page) {
                writeyahoo("chinanow.htm", page);
                std::remove(yahoo("YahooHtm.txt").c_str());
                state.hkcellpos = 1;
                std::string code = "5";
                kabugethkparse(state, market->options.program_dir, code, "3", "10", "\"HSBC\"", "0005.HK");
                return readyahoo("YahooHtm.txt");
            },
            hongkongrow(), "5,3,\"HSBC\",94,96,93.5,95.5,1250\r\n" },
        { "US quotes",
            [this](const std::string& page) {
                writeyahoo("usanow.htm", page);
                const UsQuoteLines got = usquotelines(state, market->db, market->options.program_dir);
                return got.lines.empty() ? std::string("none") : got.lines[0];
            },
            "\"AAA\",1,2,0.5,1.5,100000,\"2/2/2005\"", "AAA,2,\"AAA CORP\",1,2,0.5,1.5,100" },
        { "^DJI guard",
            [this](const std::string& page) {
                writeyahoo("usanow.htm", page);
                kabugetdjicheck(market->options.program_dir);
                return std::to_string(readyahoo("usanow.htm").size() - page.size());
            },
            "\"^DJI\",1,2,3,4,5,\"2/2/2005\"", "0" },
        { "page date",
            [this](const std::string& page) {
                writeyahoo("page.txt", page);
                kabugetpagedate(state, yahoo("page.txt"), clock);
                return state.pagedate;
            },
            "2004/07/15 10:00", "20040715" },
        { "index quote dates",
            [this](const std::string& page) {
                writeyahoo("usanow.htm", page);
                QuoteJob j = job();
                kabugetquotedates(j, state);
                return platform::formatdate8(state.indexlastdates[0]);
            },
            "\"^DJI\",1,2,3,4,500,\"2/2/2005\"", "20050202" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row alone reads as it reads among the feeds.
        EXPECT_EQ(c.scan(c.row + "\r\n"), c.read);
        const std::string page = feeds + c.row + "\r\n" + feeds;
        const testing_support::PeakMemory memory;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.scan(page), c.read);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_LT(memory.risen_mb(), c.most_mb);
    }
}

// A profile page of sixteen million line feeds keeps one line past the limit, which is enough to refuse it.
TEST(PageLineFeeds, AProfilePageOfLineFeedsKeepsOneLinePastTheLimit)
{
    const testing_support::PeakMemory memory;
    const std::vector<std::string> lines = profilelines(std::string(16000000, '\n'));
    EXPECT_EQ(lines.size(), kProfilePageLines + 1);
    EXPECT_FALSE(profilereadable(lines));
    EXPECT_LT(memory.risen_mb(), 60u);
}

} // namespace page_line_feeds_test
