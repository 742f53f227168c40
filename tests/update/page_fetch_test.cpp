// The page fetch of every download against a local server: attempts, the work file and a stop.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/files.h"
#include "support/local_http_server.h"
#include "support/temp_dir.h"
#include "update/page_fetch.h"
#include "update/update_run.h"

namespace page_fetch_test {

using testing_support::LocalHttpServer;
using update::PageFetch;
using update::pagefetch;

namespace {

// The address of a port that nothing listens on: a server started and stopped again.
std::string refusedurl()
{
    // The address is copied out while the server is alive, and the server is only reached through
    // that copy once the block below has ended.
    std::string url;
    {
        // Scoping the server to this block is what stops it before the address is returned, so a
        // request to it is expected to be refused.
        LocalHttpServer gone;
        url = gone.url("/page");
    }
    return url;
}

} // namespace

TEST(PageFetch, AttemptsByHowTheAnswerFailed)
{
    // One row per answer the server gives: the route it serves, then the outcome, failure kind,
    // attempt count and reason text the fetch is expected to report.
    struct Case {
        const char* what;
        testing_support::Route route;
        bool ok;
        platform::HttpFailure failure;
        int attempts;
        const char* reason;
        int allowed = update::kPageFetchAttempts; // what the caller allows; below 1 counts as 1
    };
    const Case cases[] = {
        { "a page", { 200, "<p>page</p>" }, true, platform::HttpFailure::None, 1, "" },
        { "status 500", { 500, "broken" }, false, platform::HttpFailure::BadAnswer, 3,
            "正しい応答がありませんでした（HTTP 500）" },
        { "a connection cut part-way", { 200, std::string(4000, 'x'), 0, 100 }, false, platform::HttpFailure::BadAnswer,
            3, "正しい応答がありませんでした（HTTP 200）" },
        { "after the time-out", { 200, "late", 2500 }, false, platform::HttpFailure::TimedOut, 1,
            "時間内に応答がありませんでした" },
        { "past the cap", { 200, std::string(70 * 1024, 'x') }, false, platform::HttpFailure::TooLarge, 1,
            "応答が上限の大きさを超えました" },
        { "status 500, one attempt allowed", { 500, "broken" }, false, platform::HttpFailure::BadAnswer, 1,
            "正しい応答がありませんでした（HTTP 500）", 1 },
        { "status 500, two attempts allowed", { 500, "broken" }, false, platform::HttpFailure::BadAnswer, 2,
            "正しい応答がありませんでした（HTTP 500）", 2 },
        { "status 500, none allowed", { 500, "broken" }, false, platform::HttpFailure::BadAnswer, 1,
            "正しい応答がありませんでした（HTTP 500）", 0 },
    };
    // Each case gets its own server and temporary directory, so the request count and the work
    // file start fresh every time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server;
        server.serve("/page", c.route);
        testing_support::TempDir dir;
        const std::filesystem::path work = dir.path() / "page.htm";
        // The work file is seeded before the fetch so that each case shows whether the fetch
        // replaced it (success) or left no file behind (failure).
        platform::write_file_atomically(work, "an earlier page");
        int yields = 0;
        platform::CurlHttp http;
        const PageFetch page = pagefetch(
            http, server.url("/page"), platform::HttpOptions { 1, 64 * 1024 }, [&yields] { ++yields; }, work,
            c.allowed);
        EXPECT_EQ(page.ok, c.ok);
        EXPECT_EQ(page.failure, c.failure);
        EXPECT_EQ(page.attempts, c.attempts);
        EXPECT_EQ(page.reason, c.reason);
        EXPECT_GE(yields, c.attempts) << "a yield before each attempt";
        // Waits up to five seconds for the server to record that many requests before the exact
        // count is compared on the next line.
        EXPECT_TRUE(server.waitforrequests(static_cast<std::size_t>(c.attempts), std::chrono::seconds(5)));
        EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(c.attempts));
        if (c.ok) {
            EXPECT_EQ(page.body, c.route.body);
            EXPECT_EQ(testing_support::read_bytes(work), c.route.body);
        } else {
            EXPECT_TRUE(page.body.empty());
            EXPECT_FALSE(std::filesystem::exists(work)) << "the earlier page stays in the work file";
        }
    }
}

// With no file at the work path beforehand, a fetch that fails on every attempt must still leave
// none there.
TEST(PageFetch, ARefusedConnectionIsTriedThreeTimesAndWritesNoFile)
{
    testing_support::TempDir dir;
    const std::filesystem::path work = dir.path() / "page.htm";
    int yields = 0;
    platform::CurlHttp http;
    const PageFetch page = pagefetch(
        http, refusedurl(), platform::HttpOptions { 2, 1024 }, [&] { ++yields; }, work);
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.failure, platform::HttpFailure::Refused);
    EXPECT_EQ(page.attempts, update::kPageFetchAttempts);
    EXPECT_EQ(page.reason, "接続できませんでした");
    EXPECT_GE(yields, update::kPageFetchAttempts);
    EXPECT_FALSE(std::filesystem::exists(work));
}

// A refused connection, which the default asks for three times, is asked for once when one attempt is allowed.
TEST(PageFetch, ARefusedConnectionIsAskedForOnceWhenOneAttemptIsAllowed)
{
    platform::CurlHttp http;
    // No yield callback and no work path are passed, and the allowed count of one overrides the
    // default number of attempts.
    const PageFetch once = pagefetch(http, refusedurl(), platform::HttpOptions { 2, 1024 }, {}, {}, 1);
    EXPECT_EQ(once.failure, platform::HttpFailure::Refused);
    EXPECT_EQ(once.attempts, 1);
}

TEST(PageFetch, WithoutAWorkFileThePageStaysInMemory)
{
    LocalHttpServer server;
    server.serve("/page", { 200, "body" });
    testing_support::TempDir dir;
    platform::CurlHttp http;
    // Default options and no yield callback; with no work path the body comes back only in the
    // result.
    const PageFetch page = pagefetch(http, server.url("/page"), {}, {});
    EXPECT_TRUE(page.ok);
    EXPECT_EQ(page.body, "body");
    // The directory is never passed to the fetch, so it must still be empty afterwards.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A stop asked for during a page that trickles in ends it at once, as a stop and never as a failed page.
TEST(PageFetch, AStopDuringASlowPageIsThrownOnAtOnce)
{
    LocalHttpServer server;
    server.serve("/page", { 200, std::string(3000, 'd'), 0, std::string::npos, 1, 100 });
    platform::CurlHttp http;
    const auto start = std::chrono::steady_clock::now();
    int yields = 0;
    // The yield callback throws on its eleventh call. The stop must leave the fetch as RunStopped
    // rather than as a failed page. It must also arrive well inside the 60 given in the options.
    EXPECT_THROW(pagefetch(http, server.url("/page"), platform::HttpOptions { 60, 64 * 1024 },
                     [&] {
                         if (++yields > 10)
                             throw update::RunStopped {};
                     }),
        update::RunStopped);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
    // A single request shows that the stop ended the fetch without a retry.
    EXPECT_EQ(server.requests().size(), 1u);
}

// The host is the part between the scheme and the path, keeping any port; text with no scheme
// comes back unchanged.
TEST(PageFetch, TheHostOfASite)
{
    EXPECT_EQ(update::sitehost("https://finance.example.com"), "finance.example.com");
    EXPECT_EQ(update::sitehost("http://127.0.0.1:8080/path"), "127.0.0.1:8080");
    EXPECT_EQ(update::sitehost("plain"), "plain");
}

} // namespace page_fetch_test
