// The split history download against a local server: the split rows of hand-made pages, the month rules of the
// modes, the lines appended to the split list, and every way a host can fail the run.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/local_http_server.h"
#include "update/market.h"
#include "update/page_fetch.h"
#include "update/page_text.h"
#include "update/split_download.h"

namespace split_download_test {

using namespace update;
using namespace update_testing;
using platform::makedate;
using testing_support::LocalHttpServer;

namespace {

// One split row of a hand-made page; the kind defaults to the split marker, so a case names only
// the date and the ratio unless it wants a row of another kind.
struct Row {
    std::string date; // as the page writes it: "Jun 10, 2022"
    std::string ratio; // "20:1"; a row of another kind names its own
    std::string kind = "Stock Split";
};

// A history page filtered to splits, as the quote service lays one out: a table of rows, the date in the first
// cell, the ratio and the kind in two spans of the second, newest first; a dividend row and the page's frame
// around them.
std::string splitpage(const std::vector<Row>& rows)
{
    // The frame ends its lines with CRLF while each row below ends with a bare LF, so every page
    // carries both kinds of line end.
    std::string page = "<!DOCTYPE html>\r\n<html><head><title>History</title></head>\r\n<body><div id=\"quote\">\r\n"
                       "<table class=\"history\"><thead><tr><th>Date</th><th>Open</th><th>Close</th></tr></thead>"
                       "<tbody>\n";
    // One row per line, newest first as the caller lists them: the date in a span of the first
    // cell, then the ratio and the kind in two spans of the second cell, a space between them.
    for (const Row& r : rows)
        page += "<tr class=\"row\"><td class=\"cell\"><span>" + r.date + "</span></td><td class=\"cell\" colspan=\"6\">"
            + "<span>" + r.ratio + "</span> <span>" + r.kind + "</span></td></tr>\n";
    // Every page, even one built from no rows, ends its table with this dividend row, whose amount
    // sits in a strong instead of a span; the cases below expect it never to give a line.
    page += "<tr><td><span>Mar 1, 2022</span></td><td colspan=\"6\"><strong>0.23</strong> <span>Dividend</span>"
            "</td></tr>\n</tbody></table>\r\n<p>*Close price adjusted for splits.&nbsp;</p></div></body></html>\r\n";
    return page;
}

// htmltotext appends to the one vector for each line, so the elements of the whole page come out
// in page order, which is the form splitlines reads.
std::vector<std::string> elementsof(const std::string& page)
{
    std::vector<std::string> elements;
    for (const std::string& line : platform::split_lines(page))
        htmltotext(line, elements);
    return elements;
}

// With an empty site, splitpageurl gives only the path and query (see the addresses test: the site
// is put in front of "/quote/"), which is what the local server matches and records.
std::string pagepath(const std::string& code, SplitMode mode = SplitMode::Update, SplitRange range = {})
{
    const std::string url = splitpageurl("", code, mode, range);
    return url;
}

// Weekdays from Monday 2022/05/02 to Friday 2022/07/08, with the holidays 2022/05/30 and 2022/07/04 left out.
std::vector<double> tradingdays()
{
    // Fifty weekdays from Monday 2022/05/02 fill ten weeks to Friday 2022/07/08; dropping the two
    // holidays leaves 48 stored days.
    std::vector<double> days;
    for (double d : testing_support::weekdays(makedate(2022, 5, 2), 50))
        if (d != makedate(2022, 5, 30) && d != makedate(2022, 7, 4))
            days.push_back(d);
    return days;
}

// make builds the market, run drives one download against the local server or the site set, and
// the helpers read back the list, the page file and the requests.
class SplitDownloadTest : public ::testing::Test {
protected:
    void make(const std::vector<std::string>& codes = { "AAA", "BBB", "CCC" })
    {
        builder.dates(tradingdays());
        builder.stock("^DJI", "DOW JONES");
        for (const std::string& code : codes)
            builder.stock(code, code + " CORP");
        // emplace replaces any market of an earlier make, as the hostile cases need when they
        // rebuild it for each case.
        market.emplace(builder);
    }
    // The progress callback records each code with its percent and returns true only at stop_at;
    // the stop test shows CCC's page is never requested, so the callback sees a code before its
    // page is asked for.
    SplitReport run(SplitMode mode, double target, SplitRange range = {})
    {
        SplitJob job { market->db, market->options, http, site.empty() ? server.url("") : site,
            platform::HttpOptions { 1, 64 * 1024 }, makedate(2022, 12, 31),
            [this](std::string_view code, int percent) {
                shown.emplace_back(code, percent);
                return stop_at && code == *stop_at;
            },
            range };
        // Only splitdownload is timed, for the limits of the hostile cases.
        const auto start = std::chrono::steady_clock::now();
        SplitReport r = splitdownload(job, mode, target);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return r;
    }
    std::filesystem::path list() const { return market->data() / "株式分割.txt"; }
    // value_or gives no lines when the list was never written, so a run that appends nothing
    // compares equal to an empty vector.
    std::vector<std::string> listlines() const
    {
        return platform::read_text_lines(list()).value_or(std::vector<std::string> {});
    }
    // Counts exact matches among all requests, so a stock's retries show as a count above one, as
    // with the HTTP 500 case.
    long requested(const std::string& path) const
    {
        const std::vector<std::string> all = server.requests();
        return std::count(all.begin(), all.end(), path);
    }
    // The first test checks that this file holds the last page fetched, the ^DJI page.
    std::filesystem::path pagefile() const { return market->options.program_dir / "yahoo" / "usaDividends.htm"; }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    LocalHttpServer server;
    platform::CurlHttp http;
    std::string site; // when set, the run's site instead of the server's
    std::vector<std::pair<std::string, int>> shown;
    std::optional<std::string> stop_at;
    double seconds = 0;
};

// A target day inside June 2022: the Update and Month cases take the rows whose rights day falls
// in its month.
const double kJune2022 = makedate(2022, 6, 20);

} // namespace

// A ratio a:b gives a/b with at most two decimals: 1:3 gives 0.33, 2:3 gives 0.67, 1:1000 gives
// 0.001 shown as 0; a zero on either side, a missing side, a non-number or the exponent case gives
// empty text.
TEST(SplitRows, RatiosAndTheirTexts)
{
    struct Case {
        const char* ratio;
        const char* text;
    };
    const Case cases[] = {
        { "20:1", "20" },
        { "1:10", "0.1" },
        { "3:2", "1.5" },
        { "1:3", "0.33" },
        { "2:3", "0.67" },
        { "1:1000", "0" },
        { "0:1", "" },
        { "1:0", "" },
        { "x:1", "" },
        { "1:x", "" },
        { "20", "" },
        { ":1", "" },
        { "1:", "" },
        { "1e300:1e-3", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitratiotext(c.ratio), c.text) << c.ratio;
}

// The rights day is the stored trading day before the split: 2022/07/05 follows the holiday 07/04,
// so 07/01; a split before the stored days but after 1987 ends the search at 1987/01/01, and one
// before 1987 takes the calendar day before.
TEST(SplitRows, TheLastDayWithRights)
{
    const std::vector<double> days = tradingdays();
    struct Case {
        const char* what;
        double split;
        double rights;
    };
    const Case cases[] = {
        { "a Friday split: the Thursday", makedate(2022, 6, 10), makedate(2022, 6, 9) },
        { "a Monday split: the Friday", makedate(2022, 6, 13), makedate(2022, 6, 10) },
        { "after a holiday Monday: the Friday before it", makedate(2022, 7, 5), makedate(2022, 7, 1) },
        { "the first trading day of June: May", makedate(2022, 6, 1), makedate(2022, 5, 31) },
        { "before the stored days: the search gives up at 1987/01/01", makedate(2000, 3, 1), makedate(1987, 1, 1) },
        { "before 1987: the day before, whatever is stored", makedate(1986, 6, 10), makedate(1986, 6, 9) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::formatdate(lastdaywithrights(c.split, days)), platform::formatdate(c.rights)) << c.what;
}

// In the month-rules case the rows are read newest first: Jul 12 is later and passed over, Jun 15
// gives rights 06/14 and Jun 10 gives 06/09, the unreadable ratio is skipped, and Jun 1's rights
// day 05/31 falls before June, which ends the page, so the Jun 8 row below it is never read.
TEST(SplitRows, TheRowsOfAPage)
{
    const std::vector<double> days = tradingdays();
    struct Case {
        const char* what;
        std::vector<Row> rows;
        SplitMode mode;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "the June 2022 row", { { "Jun 10, 2022", "20:1" } }, SplitMode::Update, { "AAA,AAACORP,20,2022/06/09" } },
        { "a one-digit day", { { "Jun 7, 2022", "2:1" } }, SplitMode::Month, { "AAA,AAACORP,2,2022/06/06" } },
        { "a month name of four letters", { { "June 10, 2022", "2:1" } }, SplitMode::Range, {} },
        { "a month in lower case", { { "jun 10, 2022", "2:1" } }, SplitMode::Range, {} },
        { "a day that does not exist", { { "Feb 30, 2021", "2:1" } }, SplitMode::Range, {} },
        { "a date without a year", { { "Jun 10", "2:1" } }, SplitMode::Range, {} },
        { "a ratio of nothing", { { "Jun 10, 2022", "0:1" } }, SplitMode::Range, {} },
        { "a row of another kind", { { "Jun 10, 2022", "0.5", "Dividend" } }, SplitMode::Range, {} },
        { "1986: the day before", { { "Jun 10, 1986", "2:1" } }, SplitMode::Range, { "AAA,AAACORP,2,1986/06/09" } },
        { "the month rules of the price update",
            {
                { "Jul 12, 2022", "2:1" }, // later: passed over
                { "Jun 15, 2022", "3:2" }, // the target's month
                { "Jun 13, 2022", "x:1" }, // the month's, without a ratio: passed over
                { "Jun 10, 2022", "1:3" }, // the month's
                { "Jun 1, 2022", "4:1" }, // its rights on 05/31: earlier, the page ends
                { "Jun 8, 2022", "5:1" }, // never reached
            },
            SplitMode::Update, { "AAA,AAACORP,1.5,2022/06/14", "AAA,AAACORP,0.33,2022/06/09" } },
        { "the same rules for the maintenance window's month",
            { { "Jul 12, 2022", "2:1" }, { "Jun 15, 2022", "3:2" }, { "May 2, 2022", "4:1" },
                { "Jun 8, 2022", "5:1" } },
            SplitMode::Month, { "AAA,AAACORP,1.5,2022/06/14" } },
        { "a range records every row",
            { { "Jul 12, 2022", "2:1" }, { "Jun 15, 2022", "1:10" }, { "May 2, 2022", "2:3" },
                { "Jun 10, 1986", "3:2" } },
            SplitMode::Range,
            { "AAA,AAACORP,2,2022/07/08", "AAA,AAACORP,0.1,2022/06/14", "AAA,AAACORP,0.67,1987/01/01",
                "AAA,AAACORP,1.5,1986/06/09" } },
    };
    // Every case goes from rows to page to elements, with the code and name handed in as AAA and
    // AAACORP.
    for (const Case& c : cases)
        EXPECT_EQ(splitlines(elementsof(splitpage(c.rows)), "AAA", "AAACORP", c.mode, kJune2022, days), c.lines)
            << c.what;
}

TEST(SplitRows, AMarkerWithoutTwoTextsBeforeItIsPassedOver)
{
    // The first marker has no texts before it and the second only one text and the marker, so
    // neither row gives a line.
    EXPECT_TRUE(splitlines({ "StockSplit", "20:1", "StockSplit" }, "A", "N", SplitMode::Range, kJune2022, {}).empty());
}

// The caret of ^DJI is percent-encoded as %5E while the dot of BRK.B stays; only the Range mode
// puts period1 and period2 in front of the fixed query.
TEST(SplitRows, ThePageAddresses)
{
    EXPECT_EQ(splitpageurl("https://q.test", "^DJI", SplitMode::Update, {}),
        "https://q.test/quote/%5EDJI/history?" + std::string(kSplitPageQuery));
    EXPECT_EQ(splitpageurl("https://q.test", "BRK.B", SplitMode::Month, {}),
        "https://q.test/quote/BRK.B/history?" + std::string(kSplitPageQuery));
    EXPECT_EQ(splitpageurl("https://q.test", "AAA", SplitMode::Range, { 1646092800, 1651622400 }),
        "https://q.test/quote/AAA/history?period1=1646092800&period2=1651622400&" + std::string(kSplitPageQuery));
}

// The old line stays first and the new ones follow it; CCC's May 3 row is before June and gives
// nothing, and the empty pages of BBB and ^DJI still count as fetched, four in all.
TEST_F(SplitDownloadTest, TheJunePageInTheUpdateModeAppendsItsLineToTheList)
{
    make();
    platform::write_text_lines(list(), { "OLD,OLDCORP,2,2020/01/02" });
    server.serve(pagepath("AAA"), { 200, splitpage({ { "Jun 10, 2022", "20:1" } }) });
    server.serve(pagepath("BBB"), { 200, splitpage({}) });
    server.serve(pagepath("^DJI"), { 200, splitpage({}) });
    server.serve(pagepath("CCC"), { 200, splitpage({ { "Jun 13, 2022", "3:2" }, { "May 3, 2022", "2:1" } }) });
    const SplitReport r = run(SplitMode::Update, kJune2022);
    EXPECT_EQ(r.fetched, 4);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(r.lines, 2);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(listlines(),
        (std::vector<std::string> {
            "OLD,OLDCORP,2,2020/01/02", "AAA,AAACORP,20,2022/06/09", "CCC,CCCCORP,1.5,2022/06/10" }));
    // The old line is 24 characters plus CRLF, 26 bytes, so the AAA line starts at byte 26 and
    // takes its 25 characters plus CRLF, 27 bytes.
    EXPECT_EQ(testing_support::read_bytes(list()).substr(26, 27), "AAA,AAACORP,20,2022/06/09\r\n");
    // Every record of the master from 2 on, in master order, the index among them.
    EXPECT_EQ(server.requests(),
        (std::vector<std::string> { pagepath("AAA"), pagepath("BBB"), pagepath("CCC"), pagepath("^DJI") }));
    EXPECT_EQ(testing_support::read_bytes(pagefile()), splitpage({})) << "the last page stays in the page file";
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().first, "^DJI");
    EXPECT_EQ(shown.back().second, 100);
    EXPECT_EQ(splitfailuretext(r, server.url("")), "");
}

// The target 2030/01/01 is far past every row; Mar 2, 2022 falls before the first stored day, so
// its rights day is 1987/01/01 by the rule tested above.
TEST_F(SplitDownloadTest, TheRangeModeAsksForTheRangeAndRecordsEveryRow)
{
    make({ "AAA" });
    const SplitRange range { 1646092800, 1651622400 };
    server.serve(pagepath("AAA", SplitMode::Range, range),
        { 200, splitpage({ { "Jun 10, 2022", "20:1" }, { "Mar 2, 2022", "1:10" } }) });
    const SplitReport r = run(SplitMode::Range, makedate(2030, 1, 1), range);
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(listlines(), (std::vector<std::string> { "AAA,AAACORP,20,2022/06/09", "AAA,AAACORP,0.1,1987/01/01" }));
    const std::vector<std::string> requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0],
        "/quote/AAA/history?period1=1646092800&period2=1651622400&interval=capitalGain%7Cdiv%7Csplit&filter=split"
        "&frequency=1d&includeAdjustedClose=true");
}

// The HTTP 500 is asked for kPageFetchAttempts times yet counted as one failure, and the run goes
// on to BBB.
TEST_F(SplitDownloadTest, AFailingStockIsCountedAndTheNextFetched)
{
    make();
    server.serve(pagepath("AAA"), { 500, "broken" });
    server.serve(pagepath("BBB"), { 200, splitpage({ { "Jun 10, 2022", "2:1" } }) });
    server.serve(pagepath("CCC"), { 200, splitpage({}) });
    server.serve(pagepath("^DJI"), { 200, splitpage({}) });
    const SplitReport r = run(SplitMode::Update, kJune2022);
    EXPECT_EQ(r.fetched, 3);
    EXPECT_EQ(r.failed, 1);
    EXPECT_FALSE(r.host_down);
    EXPECT_EQ(r.last_failure, "AAA：正しい応答がありませんでした（HTTP 500）");
    EXPECT_EQ(listlines(), (std::vector<std::string> { "BBB,BBBCORP,2,2022/06/09" }));
    EXPECT_EQ(requested(pagepath("AAA")), kPageFetchAttempts);
    const std::string text = splitfailuretext(r, server.url(""));
    EXPECT_NE(text.find("（1銘柄）"), std::string::npos) << text;
    EXPECT_NE(text.find("AAA：正しい応答がありませんでした（HTTP 500）"), std::string::npos) << text;
}

// The codes run AAQ, ABQ, ... ANQ; AAQ is served, and ABQ through AKQ are the ten failures in a
// row that end the run, so ALQ is never asked for.
TEST_F(SplitDownloadTest, TenFailingInARowEndTheRunWithOneReport)
{
    std::vector<std::string> codes;
    for (int n = 0; n < 14; ++n)
        codes.push_back(std::string { 'A', static_cast<char>('A' + n), 'Q' });
    make(codes);
    server.serve(pagepath("AAQ"), { 200, splitpage({ { "Jun 10, 2022", "2:1" } }) });
    for (std::size_t n = 1; n < codes.size(); ++n)
        server.serve(pagepath(codes[n]), { 503, "down" });
    const SplitReport r = run(SplitMode::Update, kJune2022);
    EXPECT_TRUE(r.host_down);
    EXPECT_EQ(r.fetched, 1);
    EXPECT_EQ(r.failed, kSplitHostDownAfter);
    EXPECT_EQ(r.last_failure, "AKQ：正しい応答がありませんでした（HTTP 503）");
    EXPECT_EQ(requested(pagepath("ALQ")), 0) << "the run went on after the tenth failure";
    EXPECT_EQ(listlines(), (std::vector<std::string> { "AAQ,AAQCORP,2,2022/06/09" })) << "the lines appended stay";
    EXPECT_EQ(splitfailuretext(r, server.url("")),
        "株式分割倍率情報の取得元（" + server.url("").substr(7)
            + "）から10銘柄続けてページを取得できなかったため、株式分割倍率情報の取得を中止しました。\r\n最後の失敗："
              "AKQ：正しい応答がありませんでした（HTTP "
              "503）\r\n取得済みの分割情報（1件）は株式分割.txtに追加しました。");
}

// However the host answers, the run over the master ends within seconds and nothing it sent becomes a line.
TEST_F(SplitDownloadTest, HostileAnswersEachEndWithinSeconds)
{
    // 60000 bytes from a fixed formula, then a tail holding one date, ratio and marker, so each
    // page gives one line; 60000 plus the tail stays under the 64 KiB cap in the run's options.
    std::string junk;
    for (int i = 0; i < 60000; ++i)
        junk += static_cast<char>((i * 7919) % 256);
    junk += ">Jun10,2022<>2:1<>StockSplit<>\xFF\xFE";
    struct Case {
        const char* what;
        testing_support::Route route;
        int fetched;
        double limit;
    };
    // The over-the-cap body of 70 KiB exceeds the 64 KiB in the run's options; only the junk case
    // lets both stocks count as fetched.
    const Case cases[] = {
        { "over the cap", { 200, std::string(70 * 1024, 'x') }, 0, 5 },
        { "slow", { 200, "late", 3000 }, 0, 8 },
        { "trickling", { 200, std::string(3000, 'd'), 0, std::string::npos, 1, 200 }, 0, 8 },
        { "binary junk", { 200, junk }, 2, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh builder, so make adds the stocks to an empty master instead of a second time.
        builder = testing_support::DbBuilder {};
        make({ "AAA" });
        LocalHttpServer hostile;
        hostile.serve(pagepath("AAA"), c.route);
        hostile.serve(pagepath("^DJI"), c.route);
        site = hostile.url("");
        const SplitReport r = run(SplitMode::Update, kJune2022);
        EXPECT_LT(seconds, c.limit);
        EXPECT_EQ(r.fetched, c.fetched) << r.last_failure;
        EXPECT_EQ(r.failed, 2 - c.fetched);
        // The server answers one connection at a time: a request the client gave up on may still be queued.
        EXPECT_TRUE(hostile.waitforrequests(2, std::chrono::seconds(5)));
        hostile.waitforrequests(3, std::chrono::milliseconds(300));
        EXPECT_EQ(hostile.requests().size(), 2u) << "none of these is asked for twice";
        if (c.fetched == 2)
            EXPECT_EQ(listlines().size(), 2u) << "the junk's one well-formed row per page";
        else
            EXPECT_TRUE(listlines().empty());
    }
}

TEST_F(SplitDownloadTest, ARefusingHostIsTriedAndPassed)
{
    // The server is destroyed at the end of this block, so its address has no listener: both
    // stocks fail fast, ^DJI comes last and names the failure, and no list file is made.
    make({ "AAA" });
    {
        LocalHttpServer gone;
        site = gone.url("");
    }
    const SplitReport r = run(SplitMode::Update, kJune2022);
    EXPECT_LT(seconds, 5);
    EXPECT_EQ(r.fetched, 0);
    EXPECT_EQ(r.failed, 2);
    EXPECT_EQ(r.last_failure, "^DJI：接続できませんでした");
    EXPECT_FALSE(std::filesystem::exists(list()));
}

// The stop comes at CCC: AAA's two lines and BBB's are kept whole, the file ends with CRLF so no
// half line is left, and a stopped run gives no failure text.
TEST_F(SplitDownloadTest, AStopKeepsTheWholeLinesOfTheStocksBefore)
{
    make();
    server.serve(pagepath("AAA"), { 200, splitpage({ { "Jun 10, 2022", "2:1" }, { "Jun 3, 2022", "3:1" } }) });
    server.serve(pagepath("BBB"), { 200, splitpage({ { "Jun 10, 2022", "4:1" } }) });
    server.serve(pagepath("CCC"), { 200, splitpage({ { "Jun 10, 2022", "5:1" } }) });
    stop_at = "CCC";
    const SplitReport r = run(SplitMode::Update, kJune2022);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.fetched, 2);
    EXPECT_EQ(splitfailuretext(r, server.url("")), "");
    EXPECT_EQ(listlines(),
        (std::vector<std::string> {
            "AAA,AAACORP,2,2022/06/09", "AAA,AAACORP,3,2022/06/02", "BBB,BBBCORP,4,2022/06/09" }));
    const std::string bytes = testing_support::read_bytes(list());
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(requested(pagepath("CCC")), 0);
}

} // namespace split_download_test
