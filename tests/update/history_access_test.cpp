// The history-source check and its query against a local server: the query's fields, the answer file, and which
// address the check settles on.
#include <gtest/gtest.h>

#include <optional>

#include "config/settings.h"
#include "platform/date.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "update/history_access.h"
#include "update/market.h"

namespace history_access_test {

using namespace update;
using namespace update_testing;
using platform::makedate;
using testing_support::LocalHttpServer;

namespace {

// The query historyquery builds for ^DJI from the last stored day to the local date: a, b and c
// are the start's month less one, two-digit day and year (Jan 31 gives 0, 31, 2005), d, e and f
// the end's (Feb 3 gives 1, 03, 2005), and s is the code percent-encoded. Every route the tests
// serve is a source prefix followed by this query.
const std::string kQuery = "a=0&b=31&c=2005&d=1&e=03&f=2005&g=d&s=%5EDJI&y=0";

// Builds count CSV lines dated 2005-01-1 up to 2005-01-count, each ending in end; for example
// lines(2, "\n") gives two lines, the first "2005-01-1,1,2,0.5,1.5,100\n". The cases rely on 11
// lines passing as a price list and 10 not.
std::string lines(int count, const std::string& end)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "2005-01-" + std::to_string(i) + ",1,2,0.5,1.5,100" + end;
    return text;
}

class HistoryAccessTest : public ::testing::Test {
protected:
    // The last stored day and the local date set here are the two dates that make kQuery.
    HistoryAccessTest()
    {
        // Stored days up to Monday 2005/01/31; the local date is Thursday 2005/02/03.
        builder.dates({ makedate(2005, 1, 27), makedate(2005, 1, 28), makedate(2005, 1, 31) });
        builder.stock("^DJI", "DOW");
        builder.stock("AAA", "AAA CORP");
        market.emplace(builder);
        clock.set_local(2005, 2, 3, 10);
        // The check asks each prefix followed by the query, so these prefixes plus kQuery are the
        // paths that get an answer.
        sources.first = server.url("/q/hp?");
        sources.second = server.url("/d?");
        sources.options = platform::HttpOptions { 2, 64 * 1024 };
    }
    HistoryCheck check()
    {
        // Counts each call of the yield callback in yields.
        return historyaccesscheck(market->db, market->options, clock, http, sources, [this] { ++yields; });
    }
    // The check and historyget write the answer here; the tests compare its bytes with the body
    // served.
    std::filesystem::path answer() const { return market->options.program_dir / "yahoo" / "usaday1.htm"; }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    testing_support::FixedClock clock;
    LocalHttpServer server;
    platform::CurlHttp http;
    HistorySources sources;
    int yields = 0;
};

} // namespace

TEST(HistoryQuery, TheFieldsOfTheTwoDates)
{
    EXPECT_EQ(historyquery("^DJI", makedate(2005, 1, 31), makedate(2005, 2, 3)), kQuery);
    EXPECT_EQ(historyquery("AAA", makedate(2024, 12, 5), makedate(2025, 10, 9)),
        "a=11&b=05&c=2024&d=9&e=09&f=2025&g=d&s=AAA&y=0");
    // Nothing typed or stored can add a field to the query.
    EXPECT_EQ(historyquery("A&y=1 B", makedate(2005, 1, 31), makedate(2005, 2, 3)),
        "a=0&b=31&c=2005&d=1&e=03&f=2005&g=d&s=A%26y%3D1%20B&y=0");
}

// The request counts show how retries work: a failing status is asked three times, and a 200 is
// asked once, even when it is no price list. So the first answering takes 1 request, first failing
// then second answering takes 3 + 1, two 10-line answers take 2, and two failing statuses take 6.
TEST_F(HistoryAccessTest, TheCheckSettlesOnTheAddressThatAnswers)
{
    struct Case {
        const char* what;
        testing_support::Route first;
        testing_support::Route second;
        HistoryAccess access;
        std::size_t requests;
    };
    const Case cases[] = {
        { "the first with 11 LF lines", { 200, lines(11, "\n") }, { 200, lines(20, "\n") }, HistoryAccess::First, 1 },
        { "the first with 11 CR LF lines", { 200, lines(11, "\r\n") }, { 200, "" }, HistoryAccess::First, 1 },
        { "the first fails, the second answers", { 500, "down" }, { 200, lines(11, "\n") }, HistoryAccess::Second,
            1 + 3 },
        { "10 lines are no price list", { 200, lines(10, "\n") }, { 200, lines(10, "\r\n") }, HistoryAccess::BothFailed,
            2 },
        { "both fail", { 500, "down" }, { 404, "gone" }, HistoryAccess::BothFailed, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server per case, so requests() counts only that case's requests.
        LocalHttpServer fresh;
        sources.first = fresh.url("/q/hp?");
        sources.second = fresh.url("/d?");
        fresh.serve("/q/hp?" + kQuery, c.first);
        fresh.serve("/d?" + kQuery, c.second);
        // The yield callback is empty here.
        const HistoryCheck r = historyaccesscheck(market->db, market->options, clock, http, sources, {});
        EXPECT_EQ(r.access, c.access);
        EXPECT_EQ(fresh.requests().size(), c.requests);
        const bool second_asked = c.requests > 1 || c.access != HistoryAccess::First;
        if (c.access == HistoryAccess::First) {
            EXPECT_EQ(testing_support::read_bytes(answer()), c.first.body);
        } else if (c.access == HistoryAccess::Second) {
            EXPECT_EQ(testing_support::read_bytes(answer()), c.second.body);
        }
        // When both fail, the failure text must name both addresses.
        if (c.access == HistoryAccess::BothFailed) {
            EXPECT_TRUE(second_asked);
            EXPECT_NE(r.failure.find(sources.first), std::string::npos) << r.failure;
            EXPECT_NE(r.failure.find(sources.second), std::string::npos) << r.failure;
        } else {
            EXPECT_TRUE(r.failure.empty()) << r.failure;
        }
    }
}

// A failing status removes the answer file an earlier check left behind. A 200 answer that is too
// short still fails, but its body stays written.
TEST_F(HistoryAccessTest, AFailedQueryLeavesNoEarlierAnswer)
{
    // 12 lines is over the 11 the check needs, so the first address is chosen.
    server.serve("/q/hp?" + kQuery, { 200, lines(12, "\n") });
    ASSERT_EQ(check().access, HistoryAccess::First);
    ASSERT_TRUE(std::filesystem::exists(answer()));
    EXPECT_GE(yields, 1);

    server.serve("/q/hp?" + kQuery, { 503, "busy" });
    std::string failure;
    // Built with the same two dates as the check, so historyget asks the same kQuery route.
    HistoryQuery query { http, sources.options, market->options.program_dir, makedate(2005, 1, 31),
        makedate(2005, 2, 3), {} };
    EXPECT_FALSE(historyget(query, sources.first, "^DJI", failure));
    // The message carries the HTTP status.
    EXPECT_EQ(failure, "正しい応答がありませんでした（HTTP 503）");
    EXPECT_FALSE(std::filesystem::exists(answer()));

    server.serve("/q/hp?" + kQuery, { 200, lines(3, "\r\n") });
    EXPECT_FALSE(historyget(query, sources.first, "^DJI", failure));
    // The message carries the line count of the answer.
    EXPECT_EQ(failure, "株価の一覧ではありませんでした（3行）");
    EXPECT_EQ(testing_support::read_bytes(answer()), lines(3, "\r\n"));
}

// Without a settings file the defaults are used. A set http address gets the path with no doubled
// slash ("…:8080/" gives "…:8080/q/hp?"). A file: address falls back to the default.
TEST(HistorySources, TheSitesOfTheSettingsFileWithTheirPaths)
{
    testing_support::TempDir dir;
    const std::filesystem::path ini = dir.path() / "vemo.ini";
    HistorySources s = historysources(ini);
    EXPECT_EQ(s.first, std::string(config::kDefaultHistoryPageSite) + "/q/hp?");
    EXPECT_EQ(s.second, std::string(config::kDefaultHistoryTableSite) + "/d?");
    // The test needs putinistring to return 1 before it reads the sources again.
    ASSERT_EQ(config::putinistring("Download", "history_page_site", "http://127.0.0.1:8080/", ini), 1);
    ASSERT_EQ(config::putinistring("Download", "history_table_site", "file:///etc", ini), 1);
    s = historysources(ini);
    EXPECT_EQ(s.first, "http://127.0.0.1:8080/q/hp?");
    EXPECT_EQ(s.second, std::string(config::kDefaultHistoryTableSite) + "/d?")
        << "an address that is not http or https";
}

} // namespace history_access_test
