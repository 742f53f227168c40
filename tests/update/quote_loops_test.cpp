// The download window's fetch loops against a local server: the groups of the Hong Kong and US loops, the US
// loop's attempts, the new-listing list, one Japanese quote page, and the small readers beside them.
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <optional>

#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "update/market.h"
#include "update/quote_loops.h"

namespace quote_loops_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;
using testing_support::LocalHttpServer;
using testing_support::Route;

namespace {

// UTF-8 text as EUC-JP bytes, as the Japanese sites send them.
std::string eucjp(const std::string& utf8)
{
    // Converts in one iconv call into a buffer of twice the input plus 16 bytes; room counts the
    // bytes left unwritten, so the resize keeps just the converted text.
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    std::string in = utf8;
    std::string out(utf8.size() * 2 + 16, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t left = in.size(), room = out.size();
    iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

class QuoteLoopsTest : public ::testing::Test {
protected:
    // Builds a database of three stored days and the three US index stocks, sets the fixed clock's
    // local time, and points every site at a path on one local server.
    QuoteLoopsTest()
    {
        // Stored days up to Monday 2005/01/31; US Eastern today is Wednesday 2005/02/02.
        builder.dates({ makedate(2005, 1, 27), makedate(2005, 1, 28), makedate(2005, 1, 31) });
        builder.stock("^DJI", "DOW JONES");
        builder.stock("^IXIC", "NASDAQ");
        builder.stock("^GSPC", "S&P 500");
        market.emplace(builder);
        market->db.index_count = 1;
        clock.set_local(2005, 2, 3, 10);
        sites.us_quote = server.url("");
        sites.hong_kong = server.url("/hk");
        sites.japanese_quote = server.url("/jp");
        sites.new_listing = server.url("/biz");
        sites.options = platform::HttpOptions { 2, 1024 * 1024 };
        // The newest index day and three stored index volumes; the US index lines end in a
        // thousandth of these, 7 for ^DJI and 8 for ^IXIC.
        state.indexnewestdate = makedate(2005, 2, 2);
        state.indexvolume = { Currency(7000), Currency(8000), Currency(9000) };
    }
    // Each call builds a new job over the fixture's state; the display callbacks record each
    // status, caption and progress value, and the yield callback counts calls and runs on_yield,
    // read at call time so a test may set it after the job is made.
    QuoteJob job()
    {
        QuoteDisplay display { [this](std::string_view t) { statuses.emplace_back(t); },
            [this](std::string_view t) { captions.emplace_back(t); }, [this](double p) { progress.push_back(p); } };
        return QuoteJob { http, sites, market->options.program_dir, market->db, market->options, clock,
            [this] {
                ++yields;
                if (on_yield)
                    on_yield();
            },
            display };
    }
    fs::path yahoo(const std::string& name) const { return market->options.program_dir / "yahoo" / name; }
    std::vector<std::string> quotelines() const
    {
        // A quotes file that was never written reads as an empty list.
        return platform::read_text_lines(yahoo("YahooHtm.txt")).value_or(std::vector<std::string> {});
    }
    // Adds one stock to the five parallel lists; the first call puts an empty slot 0 in each, so
    // stocks are counted from 1. Market is "1", the name is the code plus " CO" in quotes, and the
    // symbol falls back to the code.
    void add(const std::string& code, const std::string& industry, const std::string& symbol = "")
    {
        for (auto* a : { &state.kabugetcode, &state.kabugetmarket, &state.kabugetname, &state.kabugetindustry,
                 &state.kabugetsymbol })
            if (a->empty())
                a->push_back("");
        state.kabugetcode.push_back(code);
        state.kabugetmarket.push_back("1");
        state.kabugetname.push_back("\"" + code + " CO\"");
        state.kabugetindustry.push_back(industry);
        state.kabugetsymbol.push_back(symbol.empty() ? code : symbol);
        ++state.kabugetcount;
    }
    // The quotes CSV line of a code: good prices, or zeros from another day.
    static std::string csvline(const std::string& code, bool good)
    {
        // Fields are the code, four prices, a volume of 1500 and a date; a good line carries the
        // fixture's US today, a zero line the day before, which the loops write as zeros.
        return "\"" + code + "\",10,11,9,10.5,1500," + (good ? "\"2/2/2005\"" : "\"2/1/2005\"") + "\r\n";
    }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    testing_support::FixedClock clock;
    LocalHttpServer server;
    platform::CurlHttp http;
    QuoteSites sites;
    DownloadState state;
    int yields = 0;
    std::function<void()> on_yield;
    std::vector<std::string> statuses, captions;
    std::vector<double> progress;
};

} // namespace

// 3 indexes then 450 stocks: the index pass fetches one group of 3 at the last position, the stock pass groups of
// 200, 200 and 50, each flushed at its 200th entry or at the last position.
TEST_F(QuoteLoopsTest, TheHongKongLoopFetchesInGroups)
{
    // Indexes take industry 250 and ^ symbols; stocks take industry 10 and their own code as
    // symbol.
    for (int i = 1; i <= 3; ++i)
        add("I" + std::to_string(i), "250", "^I" + std::to_string(i));
    for (int i = 4; i <= 453; ++i)
        add("S" + std::to_string(i), "10");
    const auto symbols = [](int first, int last) {
        std::string text;
        for (int i = first; i <= last; ++i)
            text += (i > first ? "," : "") + ("S" + std::to_string(i));
        return text;
    };
    // Each group is one request with its symbols joined by commas, and the ^ sent as %5E.
    const std::vector<std::string> targets { "/hk/q?s=%5EI1,%5EI2,%5EI3&d=s", "/hk/q?s=" + symbols(4, 203) + "&d=s",
        "/hk/q?s=" + symbols(204, 403) + "&d=s", "/hk/q?s=" + symbols(404, 453) + "&d=s" };
    for (const std::string& t : targets)
        server.serve(t, Route { 200, "<html>\n" });
    QuoteJob j = job();
    // A leftover cell position, to show the loop ends with it at 1.
    state.hkcellpos = 77;
    kabugethkloop(j, state);
    EXPECT_EQ(server.requests(), targets);
    // Captions join the first and last code of a group with a full-width dash.
    EXPECT_EQ(captions, (std::vector<std::string> { "I1－I3", "S4－S203", "S204－S403", "S404－S453" }));
    // The index pass reports 100 at position 3 of its 3 indexes; stock groups report their last
    // position over all 453, as 203 / 453 * 100, about 44.8, then 403 / 453 * 100 and 100.
    EXPECT_EQ(progress, (std::vector<double> { 100, 203.0 / 453 * 100, 403.0 / 453 * 100, 100 }));
    EXPECT_EQ(statuses, (std::vector<std::string> { std::string(kIndexQuotesText), std::string(kStockQuotesText) }));
    EXPECT_EQ(state.hkcellpos, 1);
    EXPECT_EQ(state.quotelinecount, 0);
}

// The US index pass: a group whose indexes are all zeros is fetched again up to five times; one good index is
// enough. Only the accepted attempt's lines are kept.
TEST_F(QuoteLoopsTest, TheUsIndexPassRetriesAllZeroGroups)
{
    // These codes match the fixture's index stocks, so the lines carry the database names such as
    // DOW JONES, not the quoted names add gives.
    add("^DJI", "100");
    add("^IXIC", "100");
    add("^GSPC", "100");
    // The symbols appear twice, in the path and in the p parameter.
    const std::string target = "/quote/%5EDJI,%5EIXIC,%5EGSPC?p=%5EDJI,%5EIXIC,%5EGSPC";
    // Expected lines read code, 1, name, four prices and a volume; a zero line has zeros in all
    // five, and a good index ends in its stored volume over 1000 rather than the page's 1500.
    struct Case {
        const char* what;
        std::string csv;
        std::size_t requests;
        std::vector<std::string> lines;
    } const cases[] = {
        { "three zero indexes", csvline("^DJI", false) + csvline("^IXIC", false) + csvline("^GSPC", false), 5,
            { "^DJI,1,\"DOW JONES\",0,0,0,0,0", "^IXIC,1,\"NASDAQ\",0,0,0,0,0", "^GSPC,1,\"S&P 500\",0,0,0,0,0" } },
        { "one good index", csvline("^DJI", true) + csvline("^IXIC", false) + csvline("^GSPC", false), 1,
            { "^DJI,1,\"DOW JONES\",10,11,9,10.5,7", "^IXIC,1,\"NASDAQ\",0,0,0,0,0",
                "^GSPC,1,\"S&P 500\",0,0,0,0,0" } },
        { "a page without ^DJI gets the guard's zero line", csvline("^IXIC", true) + csvline("^GSPC", false), 1,
            { "^IXIC,1,\"NASDAQ\",10,11,9,10.5,8", "^GSPC,1,\"S&P 500\",0,0,0,0,0",
                "^DJI,1,\"DOW JONES\",0,0,0,0,0" } },
    };
    // Each case has its own server, so requests are counted from zero, and starts with no quotes
    // file and a line count of 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer page;
        sites.us_quote = page.url("");
        page.serve(target, Route { 200, c.csv });
        fs::remove(yahoo("YahooHtm.txt"));
        state.quotelinecount = 0;
        QuoteJob j = job();
        // The returned list is expected empty in every case.
        EXPECT_TRUE(kabugetusloop(j, state).empty());
        EXPECT_EQ(page.requests().size(), c.requests);
        EXPECT_EQ(quotelines(), c.lines);
        EXPECT_EQ(state.quotelinecount, static_cast<int>(c.lines.size()));
    }
}

// The US stock pass: 100 zero lines of 100 stocks are below 160 and kept; 170 of 200 are fetched again, and only
// the accepted attempt's lines reach the file and the count.
TEST_F(QuoteLoopsTest, TheUsStockPassRetriesFrom160ZeroLines)
{
    // Stocks 1 to 170 get zero lines on the first page and 171 to 200 good ones: 170 zero lines,
    // at least 160, so the group is fetched again.
    for (int i = 1; i <= 200; ++i)
        add("S" + std::to_string(i), "10");
    std::string symbols;
    std::string bad, good;
    for (int i = 1; i <= 200; ++i) {
        symbols += (i > 1 ? "," : "") + ("S" + std::to_string(i));
        bad += csvline("S" + std::to_string(i), i > 170);
        good += csvline("S" + std::to_string(i), true);
    }
    const std::string target = "/quote/" + symbols + "?p=" + symbols;
    server.serve(target, Route { 200, bad });
    // Before the second attempt the page has its quotes.
    on_yield = [&] {
        if (server.requests().size() == 1)
            server.serve(target, Route { 200, good });
    };
    // A one-line header before the run; the 200 stock lines follow it, giving 201.
    fs::create_directories(yahoo(""));
    platform::write_text_lines(yahoo("YahooHtm.txt"), { "20050202" });
    QuoteJob j = job();
    kabugetusloop(j, state);
    EXPECT_EQ(server.requests().size(), 2u);
    const std::vector<std::string> lines = quotelines();
    ASSERT_EQ(lines.size(), 201u);
    // A stock line shows its page volume over 1000: 1500 becomes 1.5.
    EXPECT_EQ(lines[1], "S1,1,\"S1 CO\",10,11,9,10.5,1.5");
    // None of the first attempt's zero lines is left in the file.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with(",0,0,0,0,0"); }), 0);
    EXPECT_EQ(state.quotelinecount, 200);
    EXPECT_EQ(state.zerolinecount, 0);

    // 100 stocks, all zeros: one attempt.
    DownloadState small;
    small.indexnewestdate = state.indexnewestdate;
    std::swap(state, small);
    // 100 zero lines are below 160, so one attempt is kept and all 100 count as zero lines.
    for (int i = 1; i <= 100; ++i)
        add("T" + std::to_string(i), "20");
    std::string tsymbols, tzeros;
    for (int i = 1; i <= 100; ++i) {
        tsymbols += (i > 1 ? "," : "") + ("T" + std::to_string(i));
        tzeros += csvline("T" + std::to_string(i), false);
    }
    LocalHttpServer page;
    sites.us_quote = page.url("");
    page.serve("/quote/" + tsymbols + "?p=" + tsymbols, Route { 200, tzeros });
    // No yield hook now, so the route stays all zeros.
    on_yield = nullptr;
    // With no header line in the file, only the 100 stock lines are there.
    fs::remove(yahoo("YahooHtm.txt"));
    QuoteJob k = job();
    kabugetusloop(k, state);
    EXPECT_EQ(page.requests().size(), 1u);
    EXPECT_EQ(quotelines().size(), 100u);
    EXPECT_EQ(state.quotelinecount, 100);
    EXPECT_EQ(state.zerolinecount, 100);
}

// The new-listing list: the page's listings in page order, then the earlier ones it no longer shows; a code the
// page shows replaces its earlier entry; a code among the last two lines ends the scan; a failed page keeps the
// header and the earlier listings.
TEST_F(QuoteLoopsTest, TheNewListingList)
{
    const std::vector<std::string> earlier { "銘柄コード,銘柄名", "OLDB,旧名", "KEEP,残る会社", "12 34,数字" };
    // In this page each code line is followed two lines later by its name line; LASTC, two lines
    // from the end, gets no entry.
    const std::string page = eucjp("<html>\n"
                                   "<tr><td><a>NEWA</a></td>\n"
                                   "<x>\n"
                                   "<tr><td><b>ニュー株式会社</b>\n"
                                   "<tr><td><a>OLDB</a></td>\n"
                                   "<x>\n"
                                   "<tr><td><b>オールド</b>\n"
                                   "<tr><td><a>LASTC</a></td>\n"
                                   "<x>");
    // Neither expected list keeps the earlier 12 34 entry; with the page, OLDB takes the name オールド
    // over 旧名 and moves into page order.
    struct Case {
        const char* what;
        std::optional<std::string> page;
        std::vector<std::string> list;
    } const cases[] = {
        { "the page's listings first", page,
            { "銘柄コード,銘柄名", "NEWA,ニュー株式会社", "OLDB,オールド", "KEEP,残る会社" } },
        { "a failed page", std::nullopt, { "銘柄コード,銘柄名", "OLDB,旧名", "KEEP,残る会社" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer site;
        sites.new_listing = site.url("/biz");
        if (c.page)
            site.serve("/biz/ipo/index.html", Route { 200, *c.page });
        fs::create_directories(yahoo(""));
        // Each case starts from the same earlier list and an old converted page.
        platform::write_text_lines(yahoo("新規上場銘柄.txt"), earlier);
        platform::write_file_atomically(yahoo("yahoonewmeigara.txt"), "old page");
        QuoteJob j = job();
        kabugetnewlist(j);
        EXPECT_EQ(platform::read_text_lines(yahoo("新規上場銘柄.txt")).value_or(std::vector<std::string> {}), c.list);
        EXPECT_EQ(statuses.back(), kNewListingText);
        // yahoonewmeigarax.txt holds the page bytes as received, empty after a failure;
        // yahoonewmeigara.txt holds them converted to CP932, and after a failure its old text is
        // gone.
        EXPECT_EQ(testing_support::read_bytes(yahoo("yahoonewmeigarax.txt")), c.page.value_or(""));
        EXPECT_EQ(platform::cp932_to_utf8(testing_support::read_bytes(yahoo("yahoonewmeigara.txt"))).substr(0, 6),
            c.page ? "<html>" : "");
    }
}

// A list that is there but cannot be read is not rebuilt.
TEST_F(QuoteLoopsTest, AnUnreadableListIsKept)
{
    // A directory stands at the list's path, so the list exists but cannot be read; the call
    // throws FileError before any request.
    fs::create_directories(yahoo("新規上場銘柄.txt"));
    QuoteJob j = job();
    EXPECT_THROW(kabugetnewlist(j), platform::FileError);
    EXPECT_TRUE(fs::is_directory(yahoo("新規上場銘柄.txt")));
    EXPECT_TRUE(server.requests().empty());
}

// One stock's Japanese quote page: caption and progress of the group, the code percent-encoded, both files.
TEST_F(QuoteLoopsTest, TheJapaneseQuotePage)
{
    // Ten stocks give progress its total: the group from position 3 to 5 shows caption C3-C5 with
    // a plain dash and progress 5 / 10 * 100 = 50.
    for (int i = 1; i <= 10; ++i)
        add("C" + std::to_string(i), "10");
    server.serve("/jp/q?s=7203.T&d=t", Route { 200, eucjp("<b>トヨタ</b>") });
    fs::create_directories(yahoo(""));
    // An old page file, to be replaced by the converted page.
    platform::write_file_atomically(yahoo("yahoodata.txt"), "old");
    QuoteJob j = job();
    kabugetquotepage(j, state, "7203.T", 3, 5);
    EXPECT_EQ(captions, std::vector<std::string> { "C3-C5" });
    EXPECT_EQ(progress, std::vector<double> { 50 });
    // yahoodata.txt holds the page converted to CP932, yahoodatax.txt the EUC-JP bytes as
    // received.
    EXPECT_EQ(platform::cp932_to_utf8(testing_support::read_bytes(yahoo("yahoodata.txt"))), "<b>トヨタ</b>");
    EXPECT_EQ(testing_support::read_bytes(yahoo("yahoodatax.txt")), eucjp("<b>トヨタ</b>"));

    // A page that cannot be had leaves both files empty.
    kabugetquotepage(j, state, "A B", 1, 10);
    // The blank in the code is sent as %20; no route answers it.
    EXPECT_EQ(server.requests().back(), "/jp/q?s=A%20B&d=t");
    EXPECT_EQ(testing_support::read_bytes(yahoo("yahoodata.txt")), "");
    EXPECT_EQ(testing_support::read_bytes(yahoo("yahoodatax.txt")), "");
}

TEST_F(QuoteLoopsTest, ThePageDate)
{
    // The first line with a year/month/day or year-month-day date wins even when more follow; a
    // month/day/year date is passed over. With no date, or no file, today from the fixed clock is
    // written as eight digits.
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::string date;
    } const cases[] = {
        { "year, month, day with a time", "<html>\r\nno date here\r\nx\n2004/07/15 10:00 更新\r\n2005/01/01\r\n",
            "20040715" },
        { "a date of another form is passed over", "07/15/2004 xx\n2004-07-16\n", "20040716" },
        { "no date: today", "nothing\r\n", "20050203" },
        { "no file: today", std::nullopt, "20050203" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed first so the no-file case truly has none.
        const fs::path file = market->root.path() / "page.txt";
        fs::remove(file);
        if (c.file)
            platform::write_file_atomically(file, *c.file);
        // Set to "x" so each case shows the date is written.
        state.pagedate = "x";
        kabugetpagedate(state, file, clock);
        EXPECT_EQ(state.pagedate, c.date);
    }
}

TEST_F(QuoteLoopsTest, TheIndexQuoteDates)
{
    // A slot with no accepted quote gets kNoDownloadDate.
    const double none = kNoDownloadDate;
    struct Case {
        const char* what;
        std::string csv;
        // Dates go in the order ^DJI, ^IXIC, ^GSPC, whatever the order of the file's lines.
        std::array<double, 3> dates;
    } const cases[] = {
        { "later with a volume", "\"^DJI\",1,2,3,4,500,\"2/2/2005\"\n\"^GSPC\",1,2,3,4,1,\"2/1/2005\"\n",
            { makedate(2005, 2, 2), none, makedate(2005, 2, 1) } },
        { "not later than the newest stored day", "\"^DJI\",1,2,3,4,500,\"1/31/2005\"\n", { none, none, none } },
        { "a volume of 0 or no number", "\"^IXIC\",1,2,3,4,0,\"2/2/2005\"\n\"^DJI\",1,2,3,4,N/A,\"2/2/2005\"\n",
            { none, none, none } },
        { "a date field shorter than two characters", "\"^DJI\",1,2,3,4,500,7\n\"^IXIC\",1,2,3,4,500\n",
            { none, none, none } },
        { "a later line overrides", "\"^DJI\",1,2,3,4,5,\"2/1/2005\"\n\"^DJI\",1,2,3,4,5,\"2/2/2005\"\n",
            { makedate(2005, 2, 2), none, none } },
    };
    // A line sets its index's date only when its volume is a number above 0 and its date field,
    // two characters or more, falls after the last day stored in the database; a later line for
    // the same index overrides an earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(yahoo(""));
        platform::write_file_atomically(yahoo("usanow.htm"), c.csv);
        // Preset values show every slot is overwritten.
        state.indexlastdates = { 1, 2, 3 };
        QuoteJob j = job();
        kabugetquotedates(j, state);
        EXPECT_EQ(state.indexlastdates, c.dates);
    }
}

TEST(QuoteFirstNumber, TheFirstNumberOfATextOrTheDefault)
{
    // Commas and blanks inside a number are dropped, so 1,234 gives 1234 and 1 000 gives 1000; a
    // minus right before the digits is kept, as in x-7; text with no digit, or a lone minus, gives
    // the default.
    struct Case {
        const char* text;
        const char* number;
    } const cases[] = {
        { "PER -12.5倍", "-12.5" },
        { "1,234円", "1234" },
        { "N/A", "def" },
        { "△", "def" },
        { "12.5円", "12.5" },
        { "利回り 3.2%", "3.2" },
        { "1 000", "1000" },
        { "-", "def" },
        { "x-7", "-7" },
        { "42", "42" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kabugetfirstnumber(c.text, "def"), c.number) << c.text;
}

TEST(QuotePriCode, TheSuffixLetterOfACode)
{
    // The table is counted from 1 with slot 0 empty; its codes are padded with blanks to eight
    // characters.
    DownloadState state;
    state.yahoopri_table = { SuffixLetter {}, SuffixLetter { "XYZ     ", "O" }, SuffixLetter { "ABC     ", "T" },
        SuffixLetter { "LATE    ", "Q" } };
    state.yahoopri_count = 2; // the entry past the count is not read
    std::string code = " ABC ";
    // The caller's code loses its blanks in place; a code found gets a dot and its letter.
    EXPECT_EQ(kabugetpricode(state, code), "ABC.T");
    EXPECT_EQ(code, "ABC");
    std::string other = "DEF";
    // A code not in the table, or only past the count, comes back bare.
    EXPECT_EQ(kabugetpricode(state, other), "DEF");
    std::string late = "LATE";
    EXPECT_EQ(kabugetpricode(state, late), "LATE");
}

} // namespace quote_loops_test
