// The index page conversion (time, volume, rows and line ends of a saved quote page) and the foreign page fetch
// against a local server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build_testing.h"
#include "maintenance/db_build.h"
#include "maintenance/quote_page.h"
#include "maintenance_folder.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/text.h"
#include "support/local_http_server.h"
#include "support/recording_display.h"

namespace quote_page_test {

namespace fs = std::filesystem;
using maintenance_testing::LoadedFolder;
using testing_support::RecordingDisplay;

namespace {

// A quote page's lines: a heading, row 1 with the time and close in cell 3 and the volume in cell 10, row 2 with
// the open, high and low in cells 3, 6 and 9, then a third row that is passed over.
std::vector<std::string> quotepage(const std::string& time, const std::string& volume = "12,000,000</td>",
    const std::string& row_start = "<tr  align=center valign=center>")
{
    return { "<html><h1>Dow</h1>", row_start, "<td>", "<td>", time + "<br>12,345.67</td>", "x", "x", "x", "x", "x", "x",
        volume, row_start, "<td>", "<td>", "12,300.00</td>", "x", "x", "12,400.50</td>", "x", "x", "12,200.25</td>",
        row_start, "99</td>" };
}

std::string dowline(const std::string& volume)
{
    return "^DJI,1,\"ニューヨークダウ指数\",12300.00,12400.50,12200.25,12345.67," + volume;
}

} // namespace

// The minute floored to five minutes; the volume without its separators ÷ 1,000; no row start, no ":" or a volume
// that is no number give nothing.
TEST(IndexPageConversion, TheQuoteRowsGiveTheTimeAndThePriceLine)
{
    struct Case {
        const char* what;
        std::vector<std::string> page;
        std::vector<std::string> lines;
    } cases[] = {
        { "4:05", quotepage("4:05pm ET"), { "#04:05:00#", dowline("12000") } },
        { "4:30", quotepage("4:30pm ET"), { "#04:30:00#", dowline("12000") } },
        { "4:47", quotepage("4:47pm ET"), { "#04:45:00#", dowline("12000") } },
        { "16:09", quotepage("16:09"), { "#16:05:00#", dowline("12000") } },
        { "an odd volume", quotepage("4:47", "1,234,567"), { "#04:45:00#", dowline("1234.567") } },
        { "no row start", quotepage("4:47", "12,000,000", "<tr>"), {} },
        { "no \":\" in the time", quotepage("447pm"), {} },
        { "an hour that is no number", quotepage("x4:47"), {} },
        { "a volume that is no number", quotepage("4:47", "n/a"), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(maintenance::quotepageoutput(c.page), c.lines) << c.what;
}

// The page file read with LF, CR LF or CR line ends alike; html/yahoo.txt written anew (empty when the page gives
// nothing); a missing page refused with yahoo.txt left as it was.
TEST(IndexPageConversion, ThePageFileBecomesYahooTxt)
{
    testing_support::TempDir dir;
    const fs::path page = dir.path() / "dji.htm";
    const fs::path out = dir.path() / "html" / "yahoo.txt";
    for (const char* end : { "\n", "\r\n", "\r" }) {
        std::string bytes;
        for (const std::string& line : quotepage("4:47pm ET"))
            bytes += line + end;
        platform::write_file_atomically(page, bytes);
        maintenance::quotepageconvert(page, dir.path());
        EXPECT_EQ(
            testing_support::read_bytes(out), platform::utf8_to_cp932("#04:45:00#\r\n" + dowline("12000") + "\r\n"))
            << "line end " << (end[0] == '\r' ? (end[1] ? "CR LF" : "CR") : "LF");
    }
    platform::write_text_lines(page, { "<html>no table</html>" });
    maintenance::quotepageconvert(page, dir.path());
    EXPECT_EQ(testing_support::read_bytes(out), "");

    platform::write_text_lines(out, { "kept" });
    EXPECT_THROW(maintenance::quotepageconvert(dir.path() / "missing.htm", dir.path()), maintenance::BuildRefused);
    EXPECT_EQ(testing_support::read_bytes(out), "kept\r\n");
}

// The address in the sixth piece of the first line whose third piece is "&nbsp;WEB"; "http://" alone, a line
// too short or no such line give none.
TEST(ForeignPageFetch, TheAddressIsTheSixthPieceAfterTheWebLabel)
{
    struct Case {
        const char* page;
        const char* address;
    } cases[] = {
        { "<tr><td>&nbsp;TEL</td><td>1</td>\n<tr><td>&nbsp;WEB</td><td><a href=x>http://www.example.cn</a>\n"
          "<tr><td>&nbsp;WEB</td><td><a>http://second.cn</a>",
            "http://www.example.cn" },
        { "<tr><td>&nbsp;WEB</td><td><a>http://</a>", "" },
        { "<tr><td>&nbsp;WEB</td>", "" },
        { "<html>nothing</html>", "" },
        { "<p>\r\n<tr><td>&nbsp;WEB</td><td><a>http://crlf.cn</a>\r\n", "http://crlf.cn" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(maintenance::foreignaddress(c.page), c.address) << c.page;
}

// The list: the date, then every stock with the address its page names; an unreachable page gives an empty address
// and is named; ten failures in a row end the run and keep the earlier list.
TEST(ForeignPageFetch, EveryStockGetsALine)
{
    LoadedFolder f([](testing_support::DbBuilder& b) {
        b.stock("IBM", "INTL BUSINESS");
        b.stock("KO", "COCA COLA");
    });
    const fs::path program = f.dir.path() / "prog";
    testing_support::LocalHttpServer server;
    server.serve("/info.cgi?code=IBM", { 200, "<tr><td>&nbsp;WEB</td><td><a>http://www.ibm.example</a>" });
    platform::CurlHttp http;
    RecordingDisplay display;
    const double today = platform::makedate(2024, 1, 16);
    maintenance::ForeignPagesJob job { f.db, program, http, server.url(""), {}, today, display };
    const maintenance::WebFetchReport report = maintenance::chinawebget(job);
    EXPECT_EQ(platform::read_text_lines(program / "chinahtml" / "chinaweb.txt").value(),
        (std::vector<std::string> { "20240116", "IBM,INTL,http://www.ibm.example", "KO,COCA," }));
    EXPECT_EQ(report.failed, (std::vector<std::string> { "KO" }));
    EXPECT_FALSE(fs::exists(program / "chinahtml" / "chinaweb1.htm")) << "pages stay in memory";

    LoadedFolder many([](testing_support::DbBuilder& b) {
        for (int i = 1; i <= 10; ++i)
            b.stock(maintenance_testing::numbered('S', i), "STOCK");
    });
    maintenance::ForeignPagesJob down { many.db, program, http, server.url(""), {}, job.today, display };
    const std::string before = testing_support::read_bytes(program / "chinahtml" / "chinaweb.txt");
    EXPECT_TRUE(maintenance::chinawebget(down).host_down);
    EXPECT_EQ(testing_support::read_bytes(program / "chinahtml" / "chinaweb.txt"), before);
}

} // namespace quote_page_test
