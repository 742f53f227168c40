// The margin history re-fetch without the window: the rows of a history page, the page address, the week files
// of the index's dates and of the margin stocks' pages (EUC-JP pages served on 127.0.0.1), the margin update of
// each week from the last collected to the first, and the archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "maintenance/maintenance_folder.h"
#include "maintenance/margin_history.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/margin_files.h"
#include "store/text_helpers.h"
#include "support/eucjp_text.h"
#include "support/fixed_clock.h"
#include "support/folder_files.h"
#include "support/local_http_server.h"
#include "support/recording_display.h"
#include "update/page_fetch.h"

namespace margin_history_test {

using maintenance_testing::LoadedFolder;
using platform::makedate;
using testing_support::LocalHttpServer;
using testing_support::RecordingDisplay;

namespace {

// A table row of our own making: the date in part 4, the sell-side balance in part 8, the buy-side in part 12.
std::string historyrow(const std::string& date, const std::string& sell, const std::string& buy)
{
    std::vector<std::string> parts(14, "<td");
    parts[1] = "<tr";
    parts[4] = date + "</td";
    parts[8] = sell + "</td";
    parts[12] = buy + "</td";
    std::string line;
    for (std::size_t k = 1; k < parts.size(); ++k)
        line += parts[k] + ">";
    return line;
}

std::string historypage(const std::vector<std::string>& rows, const std::string& eol = "\n")
{
    std::string page = "<html><body>" + eol + "<p>信用残の推移</p>" + eol + "<table>" + eol;
    for (const std::string& r : rows)
        page += r + eol;
    return testing_support::eucjp(page + "</table></body></html>" + eol);
}

// Ten weekdays from Monday 2020/01/06; AAA kind 4, BBB kind 1, CCC kind 5, 1001 kind 5; the local date 2020/01/20.
void historystocks(testing_support::DbBuilder& b)
{
    b.stock("1001", "NIKKEI").kind(5);
    b.stock("AAA", "Alpha Corp").kind(4);
    b.stock("BBB", "Beta").kind(1);
    b.stock("CCC", "Gamma").kind(5);
}

struct HistoryFolder {
    explicit HistoryFolder(const std::function<void(testing_support::DbBuilder&)>& stocks = historystocks)
        : f(stocks)
    {
        clock.set_local(2020, 1, 20, 10);
    }
    LoadedFolder f;
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    LocalHttpServer server;
    RecordingDisplay display;
    std::filesystem::path program = f.dir.path() / "program";

    std::string path(const std::string& code, int page) const
    {
        return maintenance::marginhistoryurl("", code, makedate(2020, 1, 20), page);
    }
    void serve(const std::string& code, int page, const std::string& body)
    {
        server.serve(path(code, page), { 200, body });
    }
    maintenance::MarginHistoryReport run(std::string site = "<server>")
    {
        if (site == "<server>")
            site = server.url("");
        return maintenance::marginhistoryrun({ f.db, f.options, program, http, site, clock }, display);
    }
    std::filesystem::path archive(const std::string& date8) const
    {
        return f.options.system_dir / "credit" / "data" / ("X" + date8 + ".txt");
    }
    std::vector<std::string> lines(const std::filesystem::path& p) const
    {
        return platform::read_text_lines(p).value_or(std::vector<std::string> { "<missing>" });
    }
    int asked(const std::string& code) const
    {
        int n = 0;
        for (const std::string& r : server.requests())
            n += r.find("&s=" + code + "&") != std::string::npos ? 1 : 0;
        return n;
    }
    // The weeks' files left in yahoo/.
    int weekfiles() const
    {
        int n = 0;
        if (std::filesystem::is_directory(program / "yahoo"))
            for (const auto& e : std::filesystem::directory_iterator(program / "yahoo"))
                n += e.path().filename().string().front() == 'S' ? 1 : 0;
        return n;
    }
};

} // namespace

TEST(MarginHistoryPage, RowsAddressAndThousands)
{
    const std::string page = store::euctosjislong(
        historypage({ historyrow("2020/1/17", "1,234", "5 000"), historyrow("2020年1月10日", "7", "8"),
            historyrow("2020/13/1", "1", "2"), historyrow("2020/1/3", "x", "2"), historyrow("2019/12/27", "1", "") }));
    const std::vector<maintenance::MarginHistoryRow> rows = maintenance::marginhistoryrows(page);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].date, makedate(2020, 1, 17));
    EXPECT_EQ(rows[0].sell, "1234");
    EXPECT_EQ(rows[0].buy, "5000");
    EXPECT_EQ(rows[1].date, makedate(2020, 1, 10));
    // CR LF and CR line ends read alike.
    for (const std::string eol : { "\r\n", "\r" })
        EXPECT_EQ(maintenance::marginhistoryrows(
                      store::euctosjislong(historypage({ historyrow("2020/1/17", "1", "2") }, eol)))
                      .size(),
            1u)
            << (eol == "\r" ? "CR" : "CR LF");

    EXPECT_EQ(maintenance::marginhistoryurl("http://h", "^DJI", makedate(2020, 1, 5), 2),
        "http://h/bt?c=1999&a=01&b=01&f=2020&d=01&e=05&g=d&s=%5EDJI&y=100&z=");
    const std::vector<std::pair<std::string, std::string>> thousands { { "1234", "1.234" }, { "12345", "12.345" },
        { "3000", "3" }, { "0", "0" }, { "5", "0.005" } };
    for (const auto& [value, text] : thousands)
        EXPECT_EQ(maintenance::marginthousands(value), text) << value;
}

// The date list from two pages (the second repeating a date stops it); AAA's first page and a second with nothing
// new; CCC's first page without a row; 1001 and BBB not asked; both weeks applied, the older first; the week files
// archived, an earlier archive file replaced; old work files removed.
TEST(MarginHistoryRun, CollectsAppliesAndArchives)
{
    HistoryFolder h;
    h.serve("^DJI", 0, historypage({ historyrow("2020/01/17", "1", "1") }));
    h.serve("^DJI", 1, historypage({ historyrow("2020/01/10", "1", "1"), historyrow("2020/01/17", "1", "1") }));
    h.serve(
        "AAA", 0, historypage({ historyrow("2020/01/17", "1,234", "2,000"), historyrow("2020/01/10", "500", "600") }));
    h.serve("AAA", 1, historypage({}));
    h.serve("CCC", 0, historypage({}));
    std::filesystem::create_directories(h.program / "yahoo");
    platform::write_file_atomically(h.program / "yahoo" / "yahoodayx.txt", "old");
    std::filesystem::create_directories(h.archive("20200117").parent_path());
    platform::write_file_atomically(h.archive("20200117"), "stale\r\n");

    const maintenance::MarginHistoryReport r = h.run();
    EXPECT_EQ(r.dates, 2);
    EXPECT_EQ(r.stocks, 2);
    EXPECT_EQ(r.applied, 2);
    EXPECT_TRUE(r.not_applied.empty()) << testing::PrintToString(r.not_applied);
    EXPECT_EQ(h.asked("%5EDJI"), 2);
    EXPECT_EQ(h.asked("AAA"), 2) << "left after a second page with nothing new";
    EXPECT_EQ(h.asked("CCC"), 1) << "left after a first page without a row";
    EXPECT_EQ(h.asked("1001") + h.asked("BBB"), 0);
    EXPECT_EQ(h.lines(h.archive("20200117")), (std::vector<std::string> { "20200117", "AAA,Alpha,1.234,2" }));
    EXPECT_EQ(h.lines(h.archive("20200110")), (std::vector<std::string> { "20200110", "AAA,Alpha,0.5,0.6" }));
    EXPECT_EQ(h.weekfiles(), 0);
    EXPECT_FALSE(std::filesystem::exists(h.program / "yahoo" / "yahoodayx.txt"));
    const store::SlotDates slots = store::marginslotdates(h.f.options, 1);
    EXPECT_EQ(slots[1], makedate(2020, 1, 6)) << "the older week was applied first";
    EXPECT_EQ(slots[2], makedate(2020, 1, 13));
    EXPECT_EQ(maintenance::marginhistorymessage(r).text, "ページに信用残の行がなかった銘柄（1件）：CCC");
    EXPECT_FALSE(maintenance::marginhistorymessage(r).critical);
}

// An empty date list fetches no stock and applies nothing; a failing date page ends the run with one message and
// leaves no week file; a stop while fetching applies nothing; no site asks nothing.
TEST(MarginHistoryRun, NothingIsAppliedAfterAFailureOrAStop)
{
    {
        HistoryFolder h;
        // Every page of the date list, 0 to 2020 − 1999 + 5, arrives without a row.
        for (int k = 0; k <= 26; ++k)
            h.serve("^DJI", k, historypage({}));
        const maintenance::MarginHistoryReport r = h.run();
        EXPECT_FALSE(r.dates_failed);
        EXPECT_EQ(r.dates, 0);
        EXPECT_EQ(h.asked("AAA"), 0);
        EXPECT_EQ(store::marginslotdates(h.f.options, 1)[1], 0);
        const maintenance::MarginHistoryMessage said = maintenance::marginhistorymessage(r);
        EXPECT_EQ(said.text,
            "信用残履歴のサイト（" + update::sitehost(h.server.url(""))
                + "）のページに週の日付が見つからなかったため、信用残データの再取得を中止しました。信用データは変更"
                  "していません。");
        EXPECT_TRUE(said.critical);
    }
    {
        HistoryFolder h;
        h.serve("^DJI", 0, historypage({ historyrow("2020/01/17", "1", "1") }));
        // page 1 is not served: a 404
        const maintenance::MarginHistoryReport r = h.run();
        EXPECT_TRUE(r.dates_failed);
        EXPECT_EQ(h.asked("AAA"), 0);
        EXPECT_EQ(h.weekfiles(), 0);
        EXPECT_TRUE(maintenance::marginhistorymessage(r).critical);
    }
    {
        HistoryFolder h;
        h.serve("^DJI", 0, historypage({ historyrow("2020/01/17", "1", "1") }));
        h.serve("^DJI", 1, historypage({ historyrow("2020/01/17", "1", "1") }));
        h.serve("AAA", 0, historypage({ historyrow("2020/01/17", "1", "2") }));
        h.display.stopat("CCC");
        const maintenance::MarginHistoryReport r = h.run();
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.applied, 0);
        EXPECT_EQ(h.weekfiles(), 0);
        EXPECT_FALSE(std::filesystem::exists(h.archive("20200117")));
        EXPECT_EQ(store::marginslotdates(h.f.options, 1)[1], 0);
    }
    {
        HistoryFolder h;
        const maintenance::MarginHistoryReport r = h.run("");
        EXPECT_TRUE(r.site_missing);
        EXPECT_TRUE(h.server.requests().empty());
    }
}

// A week the margin update cannot place (no stored day after it: the data end before it) is named once in the run's one
// message.
TEST(MarginHistoryRun, AWeekWithoutStoredDaysIsNamedOnce)
{
    HistoryFolder h;
    h.serve("^DJI", 0, historypage({ historyrow("2020/02/14", "1", "1"), historyrow("2020/01/17", "1", "1") }));
    h.serve("^DJI", 1, historypage({ historyrow("2020/01/17", "1", "1") }));
    h.serve("AAA", 0, historypage({ historyrow("2020/01/17", "1,000", "2,000") }));
    const maintenance::MarginHistoryReport r = h.run();
    EXPECT_EQ(r.dates, 2);
    EXPECT_EQ(r.applied, 1);
    ASSERT_EQ(r.not_applied.size(), 1u) << testing::PrintToString(r.not_applied);
    EXPECT_EQ(r.not_applied[0].rfind("2020/02/14：", 0), 0u) << r.not_applied[0];
    // It went to the archive with the applied week, and the message names its file there.
    EXPECT_TRUE(r.not_applied[0].ends_with("（X20200214.txtに保存しました）")) << r.not_applied[0];
    EXPECT_EQ(h.lines(h.archive("20200214")), std::vector<std::string> { "20200214" });
    const maintenance::MarginHistoryMessage said = maintenance::marginhistorymessage(r);
    EXPECT_NE(said.text.find("2020/02/14"), std::string::npos) << said.text;
    EXPECT_NE(said.text.find("X20200214.txt"), std::string::npos) << said.text;
}

// After a sound run, stock pages that hold no row (an error page with 200, another layout, no table) apply nothing:
// the margin files and the archive stay byte for byte, no week file is left, and the message names the stocks.
TEST(MarginHistoryRun, StockPagesWithoutARowApplyNothing)
{
    const std::pair<const char*, std::string> answers[] = {
        { "an HTML error page with 200", "<html><body><h1>Service Unavailable</h1></body></html>\n" },
        { "another layout", historypage({ "<tr><td>2020/01/17</td><td>1</td><td>2</td></tr>" }) },
        { "a page without the table", testing_support::eucjp("<html><body>該当なし</body></html>\n") },
    };
    for (const auto& [name, body] : answers) {
        SCOPED_TRACE(name);
        HistoryFolder h;
        h.serve("^DJI", 0, historypage({ historyrow("2020/01/17", "1", "1") }));
        h.serve("^DJI", 1, historypage({ historyrow("2020/01/17", "1", "1") }));
        h.serve("AAA", 0, historypage({ historyrow("2020/01/17", "1,000", "2,000") }));
        h.serve("CCC", 0, historypage({ historyrow("2020/01/17", "3,000", "4,000") }));
        ASSERT_EQ(h.run().applied, 1);
        ASSERT_EQ(h.lines(h.archive("20200117")),
            (std::vector<std::string> { "20200117", "AAA,Alpha,1,2", "CCC,Gamma,3,4" }));
        const testing_support::FolderFiles sound = testing_support::folderfiles(h.f.options.system_dir);

        h.serve("AAA", 0, body);
        h.serve("CCC", 0, body);
        const maintenance::MarginHistoryReport r = h.run();
        EXPECT_EQ(r.stocks, 2);
        EXPECT_EQ(r.rows, 0);
        EXPECT_EQ(r.applied, 0);
        const std::vector<std::string> changed
            = testing_support::differing(sound, testing_support::folderfiles(h.f.options.system_dir));
        EXPECT_TRUE(changed.empty()) << testing_support::names(changed);
        EXPECT_EQ(h.weekfiles(), 0);
        const maintenance::MarginHistoryMessage said = maintenance::marginhistorymessage(r);
        EXPECT_TRUE(said.critical);
        EXPECT_EQ(said.text,
            "信用残履歴のサイト（" + update::sitehost(h.server.url(""))
                + "）のページに、どの銘柄の信用残の行も見つからなかったため、信用残データの再取得を中止しました。"
                  "信用データは変更していません。\r\nページに信用残の行がなかった銘柄（2件）：AAA,CCC");
    }
}

// A "," in a code or a name would split the week's line: it is dropped from both.
TEST(MarginHistoryRun, CommasLeaveTheCodeAndTheName)
{
    HistoryFolder h([](testing_support::DbBuilder& b) { b.stock("X,Y", "A,B Corp").kind(4); });
    h.serve("^DJI", 0, historypage({ historyrow("2020/01/17", "1", "1") }));
    h.serve("^DJI", 1, historypage({ historyrow("2020/01/17", "1", "1") }));
    h.serve("X,Y", 0, historypage({ historyrow("2020/01/17", "1,000", "2,000") }));
    const maintenance::MarginHistoryReport r = h.run();
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(h.lines(h.archive("20200117")), (std::vector<std::string> { "20200117", "XY,AB,1,2" }));
}

} // namespace margin_history_test
