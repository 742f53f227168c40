// The margin-balance download without the window: the row scan of a margin page, the stocks asked for, the day's
// margin update file and the messages, against pages served on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/maintenance_folder.h"
#include "maintenance/margin_pages.h"
#include "platform/files.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "support/recording_display.h"
#include "update/page_fetch.h"

namespace margin_pages_test {

using maintenance_testing::LoadedFolder;
using testing_support::LocalHttpServer;
using testing_support::RecordingDisplay;

namespace {

// A table row of the margin page: 30 cells after the row's opening tag, cell k holding `cells[k]` (default "x").
std::string row(const std::vector<std::pair<int, std::string>>& cells, std::string_view open = "<tr bgcolor=#ffffff")
{
    std::vector<std::string> parts(31, "x</td");
    for (const auto& [k, text] : cells)
        parts[static_cast<std::size_t>(k)] = text + "</td";
    std::string line(open);
    for (int k = 2; k <= 30; ++k)
        line += ">" + parts[static_cast<std::size_t>(k)];
    return line + ">";
}

std::string page(const std::vector<std::string>& rows, std::string_view eol = "\n")
{
    std::string text = "<html><body><table>";
    for (const std::string& r : rows)
        text += std::string(eol) + r;
    return text + std::string(eol) + "</table></body></html>" + std::string(eol);
}

std::string quotepath(const std::string& code) { return "/cgi-bin/member/quote.cgi?search=" + code; }

// A master: AAA kind 4, BBB kind 1, 1001 kind 5, CCC kind 5, DDD kind 3, EEE kind 4 (master order is by code).
struct PageFolder {
    LoadedFolder f { [](testing_support::DbBuilder& b) {
        b.stock("1001", "NIKKEI").kind(5);
        b.stock("AAA", "Alpha Corp").kind(4);
        b.stock("BBB", "Beta").kind(1);
        b.stock("CCC", "Gamma Inc").kind(5);
        b.stock("DDD", "Delta").kind(3);
        b.stock("EEE", "Epsilon").kind(4);
    } };
    testing_support::FixedClock clock; // local 2024/01/16
    platform::CurlHttp http;
    LocalHttpServer server;
    RecordingDisplay display;
    std::filesystem::path file() const { return f.options.system_dir / "credit" / "data" / "S20240116.txt"; }
    maintenance::MarginPageReport run()
    {
        const maintenance::MarginPageJob job { f.db, f.options.system_dir, http, server.url(""), clock };
        return maintenance::marginpagerun(job, display);
    }
};

} // namespace

// The row scan: the two tries, "<font", "--", digit grouping and the first row with numbers.
TEST(MarginPageRow, TheScanTakesTheFirstRowWithTwoNumbers)
{
    struct Case {
        const char* what;
        std::string page;
        std::optional<std::pair<std::string, std::string>> expected;
    };
    const std::vector<Case> cases {
        { "parts 26 and 27", page({ row({ { 26, "1,200" }, { 27, "3 400" } }) }), { { "1200", "3400" } } },
        { "a <font> in part 21 shifts to 28 and 29",
            page({ row({ { 21, " <font color=red" }, { 26, "9" }, { 27, "9" }, { 28, "12,345" }, { 29, "77" } }) }),
            { { "12345", "77" } } },
        { "-- becomes 0", page({ row({ { 26, "--" }, { 27, "--" } }) }), { { "0", "0" } } },
        { "second try from parts 25 and 26", page({ row({ { 25, "5" }, { 26, "6" }, { 27, "" } }) }),
            { { "5", "6" } } },
        { "a row without numbers is passed over for the next",
            page({ row({}), row({ { 26, "10" }, { 27, "20" } }), row({ { 26, "30" }, { 27, "40" } }) }),
            { { "10", "20" } } },
        { "other row colours are not rows", page({ row({ { 26, "1" }, { 27, "2" } }, "<tr bgcolor=#eeeeee") }),
            std::nullopt },
        { "case counts", page({ row({ { 26, "1" }, { 27, "2" } }, "<TR bgcolor=#ffffff") }), std::nullopt },
        { "blanks before the tag collapse", page({ row({ { 26, "1" }, { 27, "2" } }, "   <tr   bgcolor=#ffffff") }),
            { { "1", "2" } } },
        { "CR LF lines", page({ row({ { 26, "8" }, { 27, "9" } }) }, "\r\n"), { { "8", "9" } } },
        { "no table", "<html>nothing</html>", std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<maintenance::MarginPageRow> got = maintenance::marginpagerow(c.page);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(got->sell, c.expected->first) << c.what;
            EXPECT_EQ(got->buy, c.expected->second) << c.what;
        }
    }
}

// Kind 4 and kind 5 are asked for, 1001 and the other kinds not; lines in master order with the short name; a
// page without a row and a refused page join the missing list; the bar reaches 100 at the last record; the work
// file holds the last page.
TEST(MarginPageRun, WritesTheDayFileAndNamesTheMissing)
{
    PageFolder p;
    p.server.serve(quotepath("AAA"), { 200, page({ row({ { 26, "12,345" }, { 27, "--" } }) }) });
    p.server.serve(quotepath("CCC"), { 200, page({ row({}) }) });
    // EEE is not served: a 404.
    const maintenance::MarginPageReport r = p.run();
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.requested, 3);
    EXPECT_EQ(r.missing, (std::vector<std::string> { "CCC", "EEE" }));
    EXPECT_FALSE(r.stopped || r.host_down || r.site_missing);
    EXPECT_EQ(testing_support::read_bytes(p.file()), "20240116\r\nAAA,Alpha,12345,0\r\n");
    const std::vector<std::string> requests = p.server.requests();
    for (const std::string& target : requests)
        EXPECT_TRUE(target == quotepath("AAA") || target == quotepath("CCC") || target == quotepath("EEE")) << target;
    EXPECT_EQ(p.display.percents.back(), 100);
    EXPECT_EQ(p.display.codes.front(), "1001");
    EXPECT_FALSE(std::filesystem::exists(p.f.options.system_dir / "credit" / "data" / "sinyou.txt"))
        << "the last page asked for did not arrive";
    const auto messages = maintenance::marginpagemessages(r);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "信用残データを1／3銘柄取得しました。");
    EXPECT_EQ(messages[1].text,
        "銘柄コード：CCC,EEEは、信用残データ未取得です。\r\n取得元：" + update::sitehost(p.server.url(""))
            + "\r\n最後の失敗：EEE：正しい応答がありませんでした（HTTP 404）");
}

// Whole answers that hold no balance row (an error page with 200, another layout, no table, every page refused):
// no line, so an earlier day file stays byte for byte, none is made when there was none, and the messages say so.
TEST(MarginPageRun, WholeWrongAnswersKeepTheEarlierDayFile)
{
    // The page made at run time is made before the table, which then holds no value whose making can throw.
    const std::string another_layout = page({ row({ { 26, "1" }, { 27, "2" } }, "<tr class=\"row\"") });
    const struct Wrong {
        const char* name;
        int status;
        std::string_view body;
        const char* failure; // the last failure named, "" when every page arrived
    } answers[] = {
        { "an HTML error page with 200", 200, "<html><body><h1>Service Unavailable</h1></body></html>\n", "" },
        { "another layout", 200, another_layout, "" },
        { "a page without the table", 200, "<html><body>該当する銘柄はありません</body></html>\n", "" },
        { "every page failing", 503, "busy", "正しい応答がありませんでした（HTTP 503）" },
    };
    for (const bool earlier : { true, false }) {
        for (const Wrong& w : answers) {
            SCOPED_TRACE(std::string(w.name) + (earlier ? " over an earlier file" : " without one"));
            PageFolder p;
            for (const char* code : { "AAA", "CCC", "EEE" })
                p.server.serve(quotepath(code), { w.status, std::string(w.body) });
            const std::string old = "20240116\r\nAAA,Alpha,1,2\r\n";
            if (earlier) {
                std::filesystem::create_directories(p.file().parent_path());
                platform::write_file_atomically(p.file(), old);
            }
            const maintenance::MarginPageReport r = p.run();
            EXPECT_EQ(r.written, 0);
            EXPECT_TRUE(r.nothing_written);
            if (earlier) {
                EXPECT_EQ(testing_support::read_bytes(p.file()), old);
            } else {
                EXPECT_FALSE(std::filesystem::exists(p.file()));
            }
            const auto messages = maintenance::marginpagemessages(r);
            ASSERT_EQ(messages.size(), 2u);
            EXPECT_EQ(messages[0].text,
                std::string("信用残データを0／3銘柄取得しました。\r\n1銘柄も取得できなかったため、S20240116.txtは")
                    + (earlier ? "以前のまま変更していません。" : "作成していません。"));
            EXPECT_TRUE(messages[0].critical);
            EXPECT_EQ(messages[1].text,
                "銘柄コード：AAA,CCC,EEEは、信用残データ未取得です。"
                    + (*w.failure == '\0' ? std::string()
                                          : "\r\n取得元：" + update::sitehost(p.server.url(""))
                                + "\r\n最後の失敗：EEE：" + w.failure));
        }
    }
}

// A second run of the day in which stocks fail (a page without a row, a refused page) keeps their lines of the
// day's earlier file, in master order, and says so; a file of another date, or one without the stock, gives none.
TEST(MarginPageRun, ASecondRunOfTheDayKeepsTheEarlierLinesOfTheStocksThatFail)
{
    const std::string sound = "20240116\r\nAAA,Alpha,1,2\r\nCCC,Gamma,3,4\r\nEEE,Epsilon,5,6\r\n";
    struct Case {
        const char* name;
        std::string earlier; // "": the day file of a sound run
        std::string file; // after the second run
        std::string carried; // the codes the message names as kept
    };
    const Case cases[] = {
        { "after a sound run", "", "20240116\r\nAAA,Alpha,1,2\r\nCCC,Gamma,7,8\r\nEEE,Epsilon,5,6\r\n", "AAA,EEE" },
        { "an earlier file without AAA", "20240116\r\nEEE,Epsilon,5,6\r\n",
            "20240116\r\nCCC,Gamma,7,8\r\nEEE,Epsilon,5,6\r\n", "EEE" },
        { "a file of another date", "20240115\r\nAAA,Alpha,1,2\r\nEEE,Epsilon,5,6\r\n", "20240116\r\nCCC,Gamma,7,8\r\n",
            "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFolder p;
        if (c.earlier.empty()) {
            p.server.serve(quotepath("AAA"), { 200, page({ row({ { 26, "1" }, { 27, "2" } }) }) });
            p.server.serve(quotepath("CCC"), { 200, page({ row({ { 26, "3" }, { 27, "4" } }) }) });
            p.server.serve(quotepath("EEE"), { 200, page({ row({ { 26, "5" }, { 27, "6" } }) }) });
            ASSERT_EQ(p.run().written, 3);
            ASSERT_EQ(testing_support::read_bytes(p.file()), sound);
        } else {
            std::filesystem::create_directories(p.file().parent_path());
            platform::write_file_atomically(p.file(), c.earlier);
        }
        p.server.serve(quotepath("AAA"), { 200, "<html><body><h1>Service Unavailable</h1></body></html>\n" });
        p.server.serve(quotepath("CCC"), { 200, page({ row({ { 26, "7" }, { 27, "8" } }) }) });
        p.server.serve(quotepath("EEE"), { 503, "busy" });
        const maintenance::MarginPageReport r = p.run();
        EXPECT_EQ(r.written, 1);
        EXPECT_EQ(testing_support::read_bytes(p.file()), c.file);
        const auto messages = maintenance::marginpagemessages(r);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].text, "信用残データを1／3銘柄取得しました。");
        EXPECT_EQ(messages[1].text,
            "銘柄コード：AAA,EEEは、信用残データ未取得です。"
                + (c.carried.empty() ? std::string()
                                     : "\r\nこのうち" + c.carried + "は、S20240116.txtにあった以前の行を残しました。")
                + "\r\n取得元：" + update::sitehost(p.server.url(""))
                + "\r\n最後の失敗：EEE：正しい応答がありませんでした（HTTP 503）");
    }
}

// A "," in a code or a name would split the day file's line: it is dropped from both.
TEST(MarginPageRun, CommasLeaveTheCodeAndTheName)
{
    LoadedFolder f { [](testing_support::DbBuilder& b) { b.stock("X,Y", "A,B Corp").kind(4); } };
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    LocalHttpServer server;
    server.serve(quotepath("X%2CY"), { 200, page({ row({ { 26, "1" }, { 27, "2" } }) }) });
    RecordingDisplay display;
    const maintenance::MarginPageReport r
        = maintenance::marginpagerun({ f.db, f.options.system_dir, http, server.url(""), clock }, display);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(testing_support::read_bytes(r.file), "20240116\r\nXY,AB,1,2\r\n");
}

// A master without kind 4 or 5: nothing asked, the date line alone, 0／0 and no second message.
TEST(MarginPageRun, NoMarginStocksGiveTheDateLineAlone)
{
    LoadedFolder f { [](testing_support::DbBuilder& b) {
        b.stock("IBM", "IBM").kind(1);
        b.stock("KO", "Coca").kind(2);
    } };
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    LocalHttpServer server;
    RecordingDisplay display;
    const maintenance::MarginPageReport r
        = maintenance::marginpagerun({ f.db, f.options.system_dir, http, server.url(""), clock }, display);
    EXPECT_EQ(r.requested, 0);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(testing_support::read_bytes(r.file), "20240116\r\n");
    const auto messages = maintenance::marginpagemessages(r);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "信用残データを0／0銘柄取得しました。");
    EXPECT_EQ(display.percents.back(), 100);
}

// The last page that arrived stays in sinyou.txt; codes are percent-encoded in the address.
TEST(MarginPageRun, KeepsTheLastPageAndEncodesTheCode)
{
    LoadedFolder f { [](testing_support::DbBuilder& b) { b.stock("^X.Y", "Odd").kind(4); } };
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    LocalHttpServer server;
    const std::string body = page({ row({ { 26, "1" }, { 27, "2" } }) });
    server.serve(quotepath("%5EX.Y"), { 200, body });
    RecordingDisplay display;
    const maintenance::MarginPageReport r
        = maintenance::marginpagerun({ f.db, f.options.system_dir, http, server.url(""), clock }, display);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(testing_support::read_bytes(f.options.system_dir / "credit" / "data" / "sinyou.txt"), body);
    EXPECT_EQ(testing_support::read_bytes(r.file), "20240116\r\n^X.Y,Odd,1,2\r\n");
}

// Ten refused stocks in a row end the run as host down, and a stop ends it: the earlier day file stays byte for
// byte; no site set asks nothing.
TEST(MarginPageRun, HostDownStopAndNoSiteKeepTheEarlierFile)
{
    LoadedFolder f { [](testing_support::DbBuilder& b) {
        for (int i = 1; i <= 12; ++i)
            b.stock(maintenance_testing::numbered('M', i), "Stock").kind(4);
    } };
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    LocalHttpServer server; // answers 404 to everything
    const std::filesystem::path day = f.options.system_dir / "credit" / "data" / "S20240116.txt";
    std::filesystem::create_directories(day.parent_path());
    platform::write_file_atomically(day, "earlier\r\n");
    {
        RecordingDisplay display;
        const maintenance::MarginPageReport r
            = maintenance::marginpagerun({ f.db, f.options.system_dir, http, server.url(""), clock }, display);
        EXPECT_TRUE(r.host_down);
        EXPECT_EQ(r.requested, maintenance::kMarginPageHostDownAfter);
        const auto messages = maintenance::marginpagemessages(r);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].critical);
        EXPECT_EQ(messages[0].text,
            "信用残データのサイト（" + update::sitehost(server.url(""))
                + "）から10銘柄続けてページを取得できなかったため、取得を中止しました。S20240116."
                  "txtは変更していません。"
                  "\r\n最後の失敗：M010：正しい応答がありませんでした（HTTP 404）");
    }
    {
        server.serve(quotepath("M001"), { 200, page({ row({ { 26, "1" }, { 27, "2" } }) }) });
        RecordingDisplay display;
        display.stop_line = 3;
        const maintenance::MarginPageReport r
            = maintenance::marginpagerun({ f.db, f.options.system_dir, http, server.url(""), clock }, display);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(maintenance::marginpagemessages(r).size(), 1u);
    }
    {
        const std::size_t asked = server.requests().size();
        RecordingDisplay display;
        const maintenance::MarginPageReport r
            = maintenance::marginpagerun({ f.db, f.options.system_dir, http, "", clock }, display);
        EXPECT_TRUE(r.site_missing);
        EXPECT_EQ(server.requests().size(), asked);
        EXPECT_TRUE(maintenance::marginpagemessages(r).at(0).critical);
    }
    EXPECT_EQ(testing_support::read_bytes(day), "earlier\r\n");
}

} // namespace margin_pages_test
