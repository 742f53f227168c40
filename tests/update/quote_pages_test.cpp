// The download window's quote pages against a local server, and their parsers on pages written here: the
// daily-table pages, the Hong Kong page, the US quotes CSV, the ^DJI guard and the download-list lookup.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "config/download_keys.h"
#include "platform/date.h"
#include "platform/files.h"
#include "support/download_settings.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "update/history_access.h"
#include "update/market.h"
#include "update/quote_pages.h"

namespace quote_pages_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;
using testing_support::LocalHttpServer;
using testing_support::Route;

namespace {

// The Hong Kong page's labels as the page writes them.
const std::string kLatestPrice = "&#26368;&#26032;&#20729;:";
const std::string kLatestIndex = "&#26368;&#26032;&#25351;&#25976;:";
const std::string kOpen = "&#38283;&#24066;:";
const std::string kVolume = "&#25104;&#20132;&#37327;:";
const std::string kRange = "&#20170;&#26085;&#27874;&#24133;:";

// A page line whose cells are the given texts (each followed by a tag).
std::string pageline(const std::vector<std::string>& cells)
{
    std::string line;
    for (const std::string& c : cells)
        line += c + "<td>";
    return line;
}

// One stock's block of the Hong Kong page: its name cell, then the labels with their values at the page's
// distances (latest +4, open +3, range +3 and +5, volume +3). An empty volume leaves the volume label out.
std::vector<std::string> hkblock(const std::string& symbol, const std::string& latest_label, const std::string& last,
    const std::string& open, const std::string& low, const std::string& high, const std::string& volume)
{
    std::vector<std::string> cells { "Name (HKG: " + symbol + ")", latest_label, "-", "-", "-", last, kOpen, "-", "-",
        open, kRange, "-", "-", " " + low + " ", "-", high };
    if (!volume.empty())
        cells.insert(cells.end(), { kVolume, "-", "-", volume });
    return cells;
}

// A row of the Hong Kong page: filler cells, then the blocks, then filler to 160 cells at least.
std::string hkrow(const std::vector<std::vector<std::string>>& blocks)
{
    std::vector<std::string> cells(5, "x");
    for (const auto& b : blocks)
        cells.insert(cells.end(), b.begin(), b.end());
    while (cells.size() < 160)
        cells.push_back("x");
    return pageline(cells);
}

class QuotePagesTest : public ::testing::Test {
protected:
    QuotePagesTest()
    {
        // Stored days up to Monday 2005/01/31; US Eastern today is Wednesday 2005/02/02.
        builder.dates({ makedate(2005, 1, 27), makedate(2005, 1, 28), makedate(2005, 1, 31) });
        builder.stock("^DJI", "DOW JONES");
        builder.stock("AAA", "AAA CORP").market(2);
        builder.stock("BBB", "BBB INC");
        market.emplace(builder);
        clock.set_local(2005, 2, 3, 10);
        sites.history_table = server.url("/d?");
        sites.us_quote = server.url("");
        sites.hong_kong = server.url("/hk");
        sites.options = platform::HttpOptions { 2, 64 * 1024 };
        state.indexnewestdate = makedate(2005, 2, 2);
        state.indexvolume = { Currency(7000), Currency(8000), Currency(0) };
    }
    QuoteJob job()
    {
        return QuoteJob { http, sites, market->options.program_dir, market->db, market->options, clock,
            [this] { ++yields; }, {} };
    }
    fs::path yahoo(const std::string& name) const { return market->options.program_dir / "yahoo" / name; }
    void writeyahoo(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(yahoo(name).parent_path());
        platform::write_file_atomically(yahoo(name), bytes);
    }
    std::vector<std::string> quotelines() const
    {
        return platform::read_text_lines(yahoo("YahooHtm.txt")).value_or(std::vector<std::string> {});
    }
    // A download list of the given codes, each entry (code, listing code, quoted name, industry, symbol).
    void setlist(const std::vector<std::array<std::string, 5>>& entries)
    {
        for (auto* a : { &state.kabugetcode, &state.kabugetmarket, &state.kabugetname, &state.kabugetindustry,
                 &state.kabugetsymbol })
            a->assign(entries.size() + 1, std::string());
        for (std::size_t k = 0; k < entries.size(); ++k) {
            state.kabugetcode[k + 1] = entries[k][0];
            state.kabugetmarket[k + 1] = entries[k][1];
            state.kabugetname[k + 1] = entries[k][2];
            state.kabugetindustry[k + 1] = entries[k][3];
            state.kabugetsymbol[k + 1] = entries[k][4];
        }
        state.kabugetcount = static_cast<int>(entries.size());
    }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    testing_support::FixedClock clock;
    LocalHttpServer server;
    platform::CurlHttp http;
    QuoteSites sites;
    DownloadState state;
    int yields = 0;
};

} // namespace

TEST_F(QuotePagesTest, TheListLookupSearchesFromTheIndexCount)
{
    std::vector<std::array<std::string, 5>> entries;
    for (int k = 1; k <= 150; ++k)
        entries.push_back({ "C" + std::to_string(k), "1", "\"N\"", "10", "C" + std::to_string(k) });
    setlist(entries);
    struct Case {
        int index_count;
        std::string code;
        int position;
    } const cases[] = {
        { 120, "C100", -999 }, // before the index count
        { 120, "C120", 120 },
        { 120, "C150", 150 },
        { 120, "c130", -999 }, // with case
        { 151, "C150", -999 }, // the index count beyond the list
        { 0, "C1", 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kabugetlistfind(state, c.index_count, c.code), c.position) << c.index_count << " " << c.code;
}

// A page that cannot be had in three attempts leaves empty answer files, and the parsers then write nothing.
TEST_F(QuotePagesTest, AFailedFetchLeavesEmptyFilesAndNoLine)
{
    writeyahoo("chinanow.htm", hkrow({ hkblock("0005.HK", kLatestPrice, "95", "94", "93", "96", "1000") }));
    writeyahoo("usanow.htm", "\"AAA\",1,2,0.5,1.5,100,\"2/2/2005\"\r\n");
    QuoteJob j = job();
    kabugethkpage(j, "0005.HK");
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(testing_support::read_bytes(yahoo("chinanow.htm")), "");
    std::string code = "HSBC";
    kabugethkparse(state, j.program_dir, code, "3", "10", "\"HSBC\"", "0005.HK");
    kabugetuspage(j, "AAA");
    EXPECT_EQ(server.requests().size(), 6u);
    EXPECT_EQ(testing_support::read_bytes(yahoo("usanow.htm")), "");
    EXPECT_EQ(testing_support::read_bytes(yahoo("htmltext.txt")), "");
    EXPECT_TRUE(kabugetusparse(state, market->db, j.program_dir).empty());
    EXPECT_FALSE(platform::isfile(yahoo("YahooHtm.txt")));
    EXPECT_EQ(state.quotelinecount, 0);
    EXPECT_GE(yields, 6);
}

// The quotes CSV line by line: master and list names, non-numbers, dates, index volumes, zero rule, range repair.
TEST_F(QuotePagesTest, TheQuotesCsvBecomesQuoteLines)
{
    setlist({ { "ZZZ", "2", "\"ZED LIST\"", "10", "ZZZ" }, { "^GSPC", "3", "\"S&P\"", "100", "^GSPC" } });
    market->db.index_count = 1;
    struct Case {
        const char* what;
        std::string csv;
        std::vector<std::string> lines;
        int zeros;
        std::vector<std::string> unknown;
    } const cases[] = {
        { "a master stock takes its listing code and name", "\"AAA\",10,11,9,10.5,1500,\"2/2/2005\"",
            { "AAA,2,\"AAA CORP\",10,11,9,10.5,1.5" }, 0, {} },
        { "a list entry, in lower case on the page", "\"zzz\",10,11,9,10.5,1500,\"2/2/2005\"",
            { "ZZZ,2,\"ZED LIST\",10,11,9,10.5,1.5" }, 0, {} },
        { "N/A as open makes the stock all zeros", "\"BBB\",N/A,11,9,10.5,1500,\"2/2/2005\"",
            { "BBB,1,\"BBB INC\",0,0,0,0,0" }, 1, {} },
        { "an index with no volume keeps its prices", "\"^GSPC\",1200,1210,1190,1205,999999,\"2/2/2005\"",
            { "^GSPC,3,\"S&P\",1200,1210,1190,1205,0" }, 0, {} },
        { "open 10, high 9, low 8, last 11 widen to low 8 and high 11; 750 is 0.75",
            "\"AAA\",10,9,8,11,750,\"2/2/2005\"", { "AAA,2,\"AAA CORP\",10,11,8,11,0.75" }, 0, {} },
        { "another day's quote is all zeros", "\"AAA\",10,11,9,10.5,1500,\"2/1/2005\"",
            { "AAA,2,\"AAA CORP\",0,0,0,0,0" }, 1, {} },
        { "a date that is no date", "\"AAA\",10,11,9,10.5,1500,\"N/A\"", { "AAA,2,\"AAA CORP\",0,0,0,0,0" }, 1, {} },
        { "an unknown code is named and gets no line",
            "\"QQQQ\",10,11,9,10.5,1500,\"2/2/2005\"\r\n\"AAA\",10,11,9,10.5,1500,\"2/2/2005\"",
            { "AAA,2,\"AAA CORP\",10,11,9,10.5,1.5" }, 0, { "QQQQ" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(yahoo("YahooHtm.txt"));
        writeyahoo("usanow.htm", c.csv + "\r\n");
        state.quotelinecount = 5;
        state.zerolinecount = 0;
        EXPECT_EQ(kabugetusparse(state, market->db, market->options.program_dir), c.unknown);
        EXPECT_EQ(quotelines(), c.lines);
        EXPECT_EQ(state.quotelinecount, 5 + static_cast<int>(c.lines.size()));
        EXPECT_EQ(state.zerolinecount, c.zeros);
    }
}

// On an empty quotes file the guard adds a ^DJI line without a date, which the parser writes as zeros and counts.
TEST_F(QuotePagesTest, TheDjiGuardOnAnEmptyFile)
{
    writeyahoo("usanow.htm", "");
    kabugetdjicheck(market->options.program_dir);
    EXPECT_EQ(testing_support::read_bytes(yahoo("usanow.htm")), "\"^DJI\",0,0,0,0,0,\r\n");
    EXPECT_TRUE(kabugetusparse(state, market->db, market->options.program_dir).empty());
    EXPECT_EQ(quotelines(), std::vector<std::string> { "^DJI,1,\"DOW JONES\",0,0,0,0,0" });
    EXPECT_EQ(state.zerolinecount, 1);
    EXPECT_EQ(state.quotelinecount, 1);

    // A file with ^DJI is left alone; one without takes the date field of its last line, after a line break.
    writeyahoo("usanow.htm", "\"AAA\",1,2,3,4,5,\"2/1/2005\"\r\n\"^DJI\",1,2,3,4,5,\"2/2/2005\"");
    kabugetdjicheck(market->options.program_dir);
    EXPECT_EQ(testing_support::read_bytes(yahoo("usanow.htm")),
        "\"AAA\",1,2,3,4,5,\"2/1/2005\"\r\n\"^DJI\",1,2,3,4,5,\"2/2/2005\"");
    writeyahoo("usanow.htm", "\"AAA\",1,2,3,4,5,\"2/1/2005\"\r\n\"BBB\",1,2,3,4,5,\"2/2/2005\"");
    kabugetdjicheck(market->options.program_dir);
    EXPECT_EQ(testing_support::read_bytes(yahoo("usanow.htm")),
        "\"AAA\",1,2,3,4,5,\"2/1/2005\"\r\n\"BBB\",1,2,3,4,5,\"2/2/2005\"\r\n\"^DJI\",0,0,0,0,0,\"2/2/2005\"\r\n");
}

// Without ^DJI in the master or the list, the guard's line is an unknown code: named, not written.
TEST(QuotePagesNoDji, TheGuardLineOfAMasterWithoutDjiIsNamed)
{
    testing_support::DbBuilder builder;
    builder.dates({ makedate(2005, 1, 31) });
    builder.stock("AAA", "AAA CORP");
    Market market(builder);
    fs::create_directories(market.options.program_dir / "yahoo");
    platform::write_file_atomically(market.options.program_dir / "yahoo" / "usanow.htm", "");
    kabugetdjicheck(market.options.program_dir);
    DownloadState state;
    EXPECT_EQ(kabugetusparse(state, market.db, market.options.program_dir), std::vector<std::string> { "^DJI" });
    EXPECT_FALSE(platform::isfile(market.options.program_dir / "yahoo" / "YahooHtm.txt"));
    EXPECT_EQ(state.quotelinecount, 0);
}

// Two stocks of one group: the second parse starts where the first stopped, so an earlier block of its code is
// not read.
TEST_F(QuotePagesTest, TheHongKongPageIsParsedStockAfterStock)
{
    writeyahoo("chinanow.htm",
        "<html>\r\n"
            + hkrow({ hkblock("0011.HK", kLatestPrice, "1", "1", "1", "1", "1"),
                hkblock("0005.HK", kLatestPrice, "95.5", "94", "93.5", "96", "1,250,000"),
                hkblock("0011.HK", kLatestPrice, "150", "151", "149", "152", "2000") })
            + "\r\n");
    state.hkcellpos = 1;
    std::string first = " 5 ";
    kabugethkparse(state, market->options.program_dir, first, "3", "10", "\"HSBC\"", "0005.HK");
    EXPECT_EQ(first, "5");
    const int after_first = state.hkcellpos;
    EXPECT_GT(after_first, 30);
    std::string second = "11";
    kabugethkparse(state, market->options.program_dir, second, "3", "10", "\"HANG SENG BANK\"", "0011.HK");
    EXPECT_EQ(quotelines(),
        (std::vector<std::string> {
            "5,3,\"HSBC\",94,96,93.5,95.5,1250", "11,3,\"HANG SENG BANK\",151,152,149,150,2" }));
    EXPECT_EQ(state.quotelinecount, 2);
    EXPECT_GT(state.hkcellpos, after_first);

    // A stock the page does not show gets no line and leaves the start cell.
    const int before = state.hkcellpos;
    std::string missing = "9";
    kabugethkparse(state, market->options.program_dir, missing, "3", "10", "\"NONE\"", "0009.HK");
    EXPECT_EQ(quotelines().size(), 2u);
    EXPECT_EQ(state.hkcellpos, before);
}

// The Hong Kong parse's cases: empty symbols, indexes and their volumes, "N/A" values, short rows.
TEST_F(QuotePagesTest, TheHongKongParseCases)
{
    struct Case {
        const char* what;
        std::string page;
        std::string code, industry, symbol;
        std::vector<std::string> lines;
    } const cases[] = {
        { "an empty quote symbol is found at once",
            hkrow({ hkblock("0005.HK", kLatestPrice, "95", "94", "93", "96", "1000") }), "X", "10", "",
            { "X,3,\"N\",94,96,93,95,1" } },
        { "^DJI takes the first index volume at the day range",
            hkrow({ hkblock("^DJI", kLatestIndex, "10500", "10400", "10300", "10600", "") }), "^DJI", "250", "^DJI",
            { "^DJI,3,\"N\",10400,10600,10300,10500,7" } },
        { "9002 takes the second", hkrow({ hkblock("^HSI", kLatestIndex, "14000", "13900", "13800", "14100", "") }),
            "9002", "250", "^HSI", { "9002,3,\"N\",13900,14100,13800,14000,8" } },
        { "900001 reads no volume and goes on scanning",
            hkrow({ hkblock("^X", kLatestIndex, "14000", "13900", "13800", "14100", "") }), "900001", "250", "^X", {} },
        { "900001 with a volume of its own", hkrow({ hkblock("^X", kLatestIndex, "140", "139", "138", "141", "500") }),
            "900001", "250", "^X", { "900001,3,\"N\",139,141,138,140,0.5" } },
        { "an index's latest label is not a stock's",
            hkrow({ hkblock("0005.HK", kLatestIndex, "95", "94", "93", "96", "1000") }), "X", "10", "0005.HK", {} },
        { "N/A makes a stock all zeros", hkrow({ hkblock("0005.HK", kLatestPrice, "95", "N/A", "93", "96", "1000") }),
            "X", "10", "0005.HK", { "X,3,\"N\",0,0,0,0,0" } },
        { "a row of fewer than 150 cells is no row",
            pageline(hkblock("0005.HK", kLatestPrice, "95", "94", "93", "96", "1000")), "X", "10", "0005.HK", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(yahoo("YahooHtm.txt"));
        writeyahoo("chinanow.htm", c.page);
        state.hkcellpos = 1;
        std::string code = c.code;
        kabugethkparse(state, market->options.program_dir, code, "3", c.industry, "\"N\"", c.symbol);
        EXPECT_EQ(quotelines(), c.lines);
    }
}

// The Hong Kong page is fetched with the group's symbols and kept as Shift_JIS; the quotes CSV and the US page are
// fetched into usanow.htm, the US page's texts into htmltext.txt.
TEST_F(QuotePagesTest, ThePagesAreFetchedFromTheirSites)
{
    server.serve("/hk/q?s=0005.HK,0011.HK&d=s", Route { 200, "<b>\xb3\xf4</b>\n" });
    server.serve("/hk/d/quotes.csv?s=0005.HK&f=sohgl1vd1&e=.txt", Route { 200, "\"0005.HK\",1,2,3,4,5,\"2/2/2005\"" });
    server.serve("/quote/%5EDJI?p=%5EDJI", Route { 200, "<td>Dow Jones</td><td> 10,500 </td>\n<p>x</p>" });
    QuoteJob j = job();
    kabugethkpage(j, "0005.HK,0011.HK");
    EXPECT_EQ(testing_support::read_bytes(yahoo("chinanow.htm")), "<b>\x8a\x94</b>\n");
    kabugethkquotes(j, "0005.HK");
    EXPECT_EQ(testing_support::read_bytes(yahoo("usanow.htm")), "\"0005.HK\",1,2,3,4,5,\"2/2/2005\"");
    kabugetuspage(j, "%5EDJI");
    EXPECT_EQ(testing_support::read_bytes(yahoo("htmltext.txt")), "DowJones\r\n10,500\r\nx\r\n");
    EXPECT_EQ(server.requests().size(), 3u);
}

// The daily-table pages: the first row after the newest stored day with a value; further pages while the page
// offers them, never past page 100.
TEST_F(QuotePagesTest, TheDailyTablePages)
{
    const double last = makedate(2005, 1, 31);
    const double today = makedate(2005, 2, 2);
    const auto target = [&](int page) { return "/d?" + historyquery("^DJI", last, today, (page - 1) * 200); };
    const auto table = [](const std::vector<std::pair<std::string, std::string>>& rows, bool more) {
        // The table's rows follow one another on one line: a date, 21 other cells, the value.
        std::vector<std::string> cells;
        for (const auto& [date, value] : rows) {
            cells.push_back(date);
            cells.resize(cells.size() + 21, "-");
            cells.push_back(value);
        }
        std::string text = "<html>\n</form>" + pageline(cells) + "\n";
        if (more)
            text += "</FORM>" + pageline({ "Next 200 Records" }) + "\n";
        return text;
    };
    struct Case {
        const char* what;
        std::vector<std::string> pages;
        int requests;
        double date;
        int value;
    } const cases[] = {
        { "one page", { table({ { "2-Feb-05", "10,550" }, { "1-Feb-05", "10400" } }, false) }, 1, today, 10550 },
        { "a row dated on the last stored day is none", { table({ { "2005-01-31", "10000" } }, false) }, 1,
            kNoDownloadDate, 0 },
        { "a later page overrides", { table({}, true), table({ { "2005-02-01", "10400" } }, false) }, 2,
            makedate(2005, 2, 1), 10400 },
        { "a value that is no number", { table({ { "2-Feb-05", "N/A" } }, false) }, 1, kNoDownloadDate, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer pages;
        sites.history_table = pages.url("/d?");
        for (std::size_t p = 0; p < c.pages.size(); ++p)
            pages.serve(target(static_cast<int>(p) + 1), Route { 200, c.pages[p] });
        QuoteJob j = job();
        double date = 0;
        Currency value;
        kabugethistorypages(j, "^DJI", date, value);
        EXPECT_EQ(pages.requests().size(), static_cast<std::size_t>(c.requests));
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(value, Currency(c.value));
        EXPECT_TRUE(platform::isfile(yahoo("usaday" + std::to_string(c.requests) + ".htm")));
    }

    // Every page offering more: page 100 is the last, at offset 99 × 200.
    sites.history_table = server.url("/d?");
    for (int p = 1; p <= 101; ++p)
        server.serve(target(p), Route { 200, table({}, true) });
    QuoteJob j = job();
    double date = 0;
    Currency value;
    kabugethistorypages(j, "^DJI", date, value);
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 100u);
    EXPECT_TRUE(requests.back().ends_with("&y=19800")) << requests.back();
    EXPECT_EQ(date, kNoDownloadDate);
}

// An answer over the cap, one slower than the time-out, junk and a refused connection each end within seconds,
// leave whole (empty or junk) work files and write no quote line.
TEST_F(QuotePagesTest, BadAnswersEndSoonAndLeaveFilesWhole)
{
    sites.options = platform::HttpOptions { 1, 4096 };
    struct Case {
        const char* what;
        Route route;
        std::string file;
    } const cases[] = {
        { "over the cap", Route { 200, std::string(10000, 'x') }, "" },
        { "slower than the time-out", Route { 200, "late", 3000 }, "" },
        { "junk", Route { 200, std::string("\x01\xff<<>>\r\n\x00\x80", 11) },
            std::string("\x01\xff<<>>\r\n\x00\x80", 11) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(yahoo("YahooHtm.txt"));
        server.serve("/hk/q?s=A&d=s", c.route);
        server.serve("/quote/A?p=A", c.route);
        QuoteJob j = job();
        const auto start = std::chrono::steady_clock::now();
        kabugethkpage(j, "A");
        kabugetuspage(j, "A");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(testing_support::read_bytes(yahoo("usanow.htm")), c.file);
        std::string code = "A";
        kabugethkparse(state, j.program_dir, code, "3", "10", "\"A\"", "A");
        kabugetusparse(state, market->db, j.program_dir);
        EXPECT_FALSE(platform::isfile(yahoo("YahooHtm.txt")));
    }
    // A refused connection: a port where nothing listens.
    std::optional<LocalHttpServer> gone;
    gone.emplace();
    sites.us_quote = gone->url("");
    gone.reset();
    QuoteJob j = job();
    const auto start = std::chrono::steady_clock::now();
    kabugetuspage(j, "A");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(testing_support::read_bytes(yahoo("usanow.htm")), "");
}

TEST(QuoteSitesTest, TheSitesComeFromTheSettingsOrTheirDefaults)
{
    testing_support::TempDir dir;
    const fs::path ini = dir.path() / "vemo.ini";
    testing_support::adddownloadsettings(ini,
        { { "hk_quote_site", "http://127.0.0.1:9/" }, { "jp_quote_site", "file:///etc" },
            { "quote_site", "https://q.example" } });
    const QuoteSites s = quotesites(ini);
    EXPECT_EQ(s.hong_kong, "http://127.0.0.1:9");
    EXPECT_EQ(s.japanese_quote, config::kDefaultJapaneseQuoteSite);
    EXPECT_EQ(s.new_listing, config::kDefaultNewListingSite);
    EXPECT_EQ(s.us_quote, "https://q.example");
    EXPECT_EQ(s.history_table, "https://ichart.finance.yahoo.com/d?");
}

} // namespace quote_pages_test
