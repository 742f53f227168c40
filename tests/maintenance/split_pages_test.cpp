// The split history download: the page query, the split rows of a page as a table of cases, and the run against a
// local server with its failures, its host taken as down and its stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build_testing.h"
#include "maintenance/split_pages.h"
#include "maintenance_folder.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/text.h"
#include "support/local_http_server.h"
#include "support/recording_display.h"

namespace split_pages_test {

namespace fs = std::filesystem;
using maintenance_testing::LoadedFolder;
using platform::makedate;
using testing_support::RecordingDisplay;

namespace {

// A table row after the closing form tag: the date piece, then the split text four pieces after it.
std::string splitrow(const std::string& date, const std::string& split, const std::string& head = "</form")
{
    return head + "><tr><td>" + date + "</td><td>x</td><td>" + split + "</td></tr>";
}

// The weekdays from 1987/01/02 to 1987/01/09 and of March and April 2020, without Good Friday 2020/04/10.
std::vector<double> calendar()
{
    std::vector<double> days;
    for (double d : { makedate(1987, 1, 2), makedate(1987, 1, 5), makedate(1987, 1, 6) })
        days.push_back(d);
    for (double d = makedate(2020, 2, 24); d <= makedate(2020, 4, 30); d += 1)
        if (platform::weekday(d) != 1 && platform::weekday(d) != 7 && d != makedate(2020, 4, 10))
            days.push_back(d);
    return days;
}

} // namespace

// "d" is the month − 1 without a leading zero ("0" in January, "11" in December), "e" the day in two digits, the
// code percent-encoded.
TEST(SplitHistoryPages, TheQueryRunsFrom1987ToToday)
{
    EXPECT_EQ(maintenance::splitpagequery("IBM", makedate(2024, 1, 16)), "a=01&b=01&c=1987&d=0&e=16&f=2024&g=v&s=IBM");
    EXPECT_EQ(
        maintenance::splitpagequery("^DJI", makedate(2023, 12, 5)), "a=01&b=01&c=1987&d=11&e=05&f=2023&g=v&s=%5EDJI");
}

TEST(SplitHistoryPages, TheRowsOfAPageGiveTheSplitLines)
{
    struct Case {
        const char* what;
        std::string page;
        std::vector<std::string> lines;
    } cases[] = {
        { "a Monday split: the Friday before", splitrow("2-Mar-20", "2:1 Stock Split"),
            { "IBM,INTLBUSINESS,2,2020/02/28" } },
        { "after a holiday Friday: the Thursday", splitrow("13-Apr-20", "2:1 Stock Split"),
            { "IBM,INTLBUSINESS,2,2020/04/09" } },
        { "1:3", splitrow("2020-03-04", "1:3 Stock Split"), { "IBM,INTLBUSINESS,0.33,2020/03/03" } },
        { "2:3", splitrow("4-Mar-20", "2 : 3 Stock Split", "</FORM"), { "IBM,INTLBUSINESS,0.67,2020/03/03" } },
        { "3:2", splitrow("4-Mar-20", "3:2 Stock Split"), { "IBM,INTLBUSINESS,1.5,2020/03/03" } },
        { "a dividend row", splitrow("4-Mar-20", "0.25 Dividend"), {} },
        { "a ratio part that is no number", splitrow("4-Mar-20", "a:2 Stock Split"), {} },
        { "a row not on the closing form line", "<table>" + splitrow("4-Mar-20", "3:2 Stock Split"), {} },
        { "a row on a line of its own", "</form>\n" + splitrow("4-Mar-20", "3:2 Stock Split", "<table"), {} },
        { "a date among the last four pieces", "</form><td>4-Mar-20</td><td>3:2 Stock Split", {} },
        { "rights on 1987/01/01", splitrow("2-Jan-87", "2:1 Stock Split"), {} },
        { "rights the day after", splitrow("1987-01-05", "2:1 Stock Split"), { "IBM,INTLBUSINESS,2,1987/01/02" } },
        { "a CR LF page of two rows",
            splitrow("2-Mar-20", "2:1 Stock Split") + "\r\n" + splitrow("4-Mar-20", "3:2 Stock Split") + "\r\n",
            { "IBM,INTLBUSINESS,2,2020/02/28", "IBM,INTLBUSINESS,1.5,2020/03/03" } },
        { "a CR page", "<html>\r" + splitrow("4-Mar-20", "3:2 Stock Split"), { "IBM,INTLBUSINESS,1.5,2020/03/03" } },
    };
    const std::vector<double> days = calendar();
    for (const Case& c : cases)
        EXPECT_EQ(maintenance::splitpagelines(c.page, "IBM", "INTLBUSINESS", days), c.lines) << c.what;
}

namespace {

// IBM with a blank in its name, KO and the Dow index, 60 weekdays from 2020/01/06 stored.
struct SplitFolder : LoadedFolder {
    SplitFolder()
        : LoadedFolder(
            [](testing_support::DbBuilder& b) {
                b.stock("IBM", "INTL BUSINESS");
                b.stock("KO", "COCA COLA");
                b.stock("^DJI", "DOW").market(3);
            },
            60)
    {
        options.program_dir = dir.path() / "prog";
    }
    fs::path list() const { return options.program_dir / "yahoo" / "株式分割.txt"; }
    std::string path(const std::string& code) const { return "/d?" + maintenance::splitpagequery(code, today); }
    double today = makedate(2024, 1, 16);
};

} // namespace

// Every stock's page asked for; the list anew with its header and the splits found; a page that failed after three
// attempts named; the system folder's split list untouched; the last page kept in usaDividends.htm.
TEST(SplitHistoryPages, TheRunListsEveryStocksSplits)
{
    SplitFolder f;
    fs::create_directories(f.list().parent_path());
    platform::write_text_lines(f.list(), { "an earlier list" });
    const std::string dji_page = "<html>\r\n</form><td>no rows</td>\r\n";
    testing_support::LocalHttpServer server;
    server.serve(f.path("IBM"), { 200, splitrow("2-Mar-20", "2:1 Stock Split") });
    server.serve(f.path("^DJI"), { 200, dji_page });
    platform::CurlHttp http;
    RecordingDisplay display;
    maintenance::SplitPagesJob job { f.db, f.options, http, server.url("/d?"), {}, f.today, display };
    const maintenance::WebFetchReport report = maintenance::splitpagesdownload(job);
    EXPECT_EQ(testing_support::read_bytes(f.list()),
        platform::utf8_to_cp932(
            "T: 株式分割銘柄 , 株式減資銘柄\r\nD:2100/01/01\r\n銘柄コード,銘柄名,分割倍率,権利付最終日\r\n"
            "IBM,INTLBUSINESS,2,2020/02/28\r\n"));
    EXPECT_EQ(report.failed, (std::vector<std::string> { "KO" }));
    EXPECT_EQ(server.requests().size(), 5u) << "IBM once, KO three times, ^DJI once";
    EXPECT_EQ(testing_support::read_bytes(f.options.program_dir / "yahoo" / "usaDividends.htm"), dji_page);
    EXPECT_FALSE(fs::exists(f.options.system_dir / "株式分割.txt"));
    const std::string said = maintenance::webfetchmessage(report, "米国分割取得", "株式分割.txt", server.url(""));
    EXPECT_NE(said.find("（1銘柄）：KO"), std::string::npos) << said;
}

// Ten stocks in a row without a page: the host is down, the run ends and the earlier list stays whole; a stop
// leaves it whole too.
TEST(SplitHistoryPages, AHostDownOrAStopKeepsTheEarlierList)
{
    LoadedFolder f([](testing_support::DbBuilder& b) {
        for (int i = 1; i <= 11; ++i)
            b.stock(maintenance_testing::numbered('S', i), "STOCK");
    });
    f.options.program_dir = f.dir.path() / "prog";
    const fs::path list = f.options.program_dir / "yahoo" / "株式分割.txt";
    fs::create_directories(list.parent_path());
    platform::write_text_lines(list, { "an earlier list" });
    testing_support::LocalHttpServer server;
    platform::CurlHttp http;
    RecordingDisplay display;
    const double today = makedate(2024, 1, 16);
    maintenance::SplitPagesJob job { f.db, f.options, http, server.url("/d?"), {}, today, display };
    maintenance::WebFetchReport report = maintenance::splitpagesdownload(job);
    EXPECT_TRUE(report.host_down);
    EXPECT_EQ(report.failed.size(), 10u);
    EXPECT_EQ(testing_support::read_bytes(list), "an earlier list\r\n");

    for (int i = 1; i <= 11; ++i)
        server.serve("/d?" + maintenance::splitpagequery(maintenance_testing::numbered('S', i), job.today),
            { 200, splitrow("2020-01-09", "2:1 Stock Split") });
    RecordingDisplay stopping;
    stopping.stop_line = 3;
    maintenance::SplitPagesJob stopped { f.db, f.options, http, server.url("/d?"), {}, job.today, stopping };
    report = maintenance::splitpagesdownload(stopped);
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(testing_support::read_bytes(list), "an earlier list\r\n");
}

} // namespace split_pages_test
