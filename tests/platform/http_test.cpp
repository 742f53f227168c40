// The HTTP client against a loopback server: success, status errors, size cap, timeouts, slow hosts, redirects,
// schemes and the kinds of failure.
#include <chrono>
#include <curl/curl.h>
#include <functional>
#include <gtest/gtest.h>
#include <link.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http.h"
#include "support/local_http_server.h"
#include "support/untrusted_tls_server.h"

namespace http_test {

using namespace platform;
using testing_support::LocalHttpServer;
using testing_support::Route;
using testing_support::UntrustedTlsServer;

TEST(Http, GetsBodiesAndReportsFailures)
{
    LocalHttpServer server;
    server.serve("/ok", Route { 200, "Date,Open\n2024-01-02,1.5\n", 0 });
    server.serve("/gone", Route { 404, "nope", 0 });
    server.serve("/big", Route { 200, std::string(5000, 'x'), 0 });
    server.serve("/slow", Route { 200, "late", 2500 });
    CurlHttp http;

    HttpResult ok = http.get(server.url("/ok"));
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "Date,Open\n2024-01-02,1.5\n");

    HttpResult gone = http.get(server.url("/gone"));
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.status, 404);
    EXPECT_FALSE(gone.error.empty());

    HttpResult big = http.get(server.url("/big"), HttpOptions { 10, 1000 });
    EXPECT_FALSE(big.ok);
    EXPECT_TRUE(big.body.empty());

    HttpResult slow = http.get(server.url("/slow"), HttpOptions { 1, 1000 });
    EXPECT_FALSE(slow.ok);

    HttpResult file = http.get("file:///etc/passwd");
    EXPECT_FALSE(file.ok);
    EXPECT_TRUE(file.body.empty());
    EXPECT_EQ(server.requests().size(), 4u); // the file address never became a request
}

TEST(Http, AFailedRequestKeepsNothingOfItsBody)
{
    LocalHttpServer server;
    server.serve("/cut", Route { 200, std::string(4000, 'p'), 0, 1500 });
    server.serve("/gone", Route { 404, "the error page", 0 });
    server.serve("/ok", Route { 200, "whole", 0 });
    CurlHttp http;

    HttpResult cut = http.get(server.url("/cut"));
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.status, 200);
    EXPECT_FALSE(cut.error.empty());
    EXPECT_TRUE(cut.body.empty()) << cut.body.size() << " bytes kept of a dropped answer";

    HttpResult gone = http.get(server.url("/gone"));
    EXPECT_FALSE(gone.ok);
    EXPECT_TRUE(gone.body.empty());

    // An option that libcurl refuses (here a negative timeout) fails the request before it is sent.
    HttpResult refused = http.get(server.url("/ok"), HttpOptions { -1, 1000 });
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.body.empty());
    EXPECT_NE(refused.error.find("option"), std::string::npos) << refused.error;
    EXPECT_EQ(server.requests(), (std::vector<std::string> { "/cut", "/gone" }));
}

TEST(Http, AddressHelpers)
{
    EXPECT_TRUE(ishttpurl("HTTPS://example.com/"));
    EXPECT_TRUE(ishttpurl("http://x"));
    EXPECT_FALSE(ishttpurl("javascript:alert(1)"));
    EXPECT_FALSE(ishttpurl("ftp://x"));
    EXPECT_EQ(urlencode("BRK.A"), "BRK.A");
    EXPECT_EQ(urlencode("^DJI"), "%5EDJI");
    EXPECT_EQ(urlencode("a b&c=/"), "a%20b%26c%3D%2F");
}

TEST(Http, NamesTheKindOfEachFailure)
{
    LocalHttpServer server;
    server.serve("/ok", Route { 200, "fine", 0 });
    server.serve("/gone", Route { 500, "broken", 0 });
    server.serve("/big", Route { 200, std::string(5000, 'x'), 0 });
    server.serve("/slow", Route { 200, "late", 1500 });
    server.serve("/cut", Route { 200, std::string(4000, 'p'), 0, 100 });
    CurlHttp http;
    struct Case {
        std::string url;
        HttpFailure failure;
    };
    const Case cases[] = {
        { server.url("/ok"), HttpFailure::None },
        { server.url("/gone"), HttpFailure::BadAnswer },
        { server.url("/cut"), HttpFailure::BadAnswer },
        { server.url("/big"), HttpFailure::TooLarge },
        { server.url("/slow"), HttpFailure::TimedOut },
        { "http://127.0.0.1:1/", HttpFailure::Refused },
        { "javascript:alert(1)", HttpFailure::Refused },
    };
    for (const Case& c : cases) {
        HttpResult r = http.get(c.url, HttpOptions { 1, 1000 });
        EXPECT_EQ(r.failure, c.failure) << c.url << ": " << r.error;
        EXPECT_EQ(r.ok, c.failure == HttpFailure::None) << c.url;
        EXPECT_EQ(httpfailuretext(r.failure).empty(), r.ok) << c.url;
    }
    EXPECT_NE(httpfailuretext(HttpFailure::TimedOut), httpfailuretext(HttpFailure::TooLarge));
}

TEST(Http, ADripFedAnswerFailsAtTheLowSpeedLimitNotTheTimeout)
{
    LocalHttpServer server;
    // One byte every 400 ms: far below 100 bytes a second, yet never silent for long.
    server.serve("/drip", Route { 200, std::string(200, 'd'), 0, std::string::npos, 1, 400 });
    // 2000 bytes a second in chunks: a slow host that is still well above the limit.
    server.serve("/steady", Route { 200, std::string(2000, 's'), 0, std::string::npos, 400, 200 });
    CurlHttp http;
    HttpOptions options;
    options.timeout_seconds = 30;
    options.low_speed_bytes_per_second = 100;
    options.low_speed_seconds = 1;

    // The steady answer first: the server answers one connection at a time, and the wait behind a drip that the
    // client gave up on would itself count as a slow stretch.
    HttpResult steady = http.get(server.url("/steady"), options);
    EXPECT_TRUE(steady.ok) << steady.error;
    EXPECT_EQ(steady.body, std::string(2000, 's'));

    const auto start = std::chrono::steady_clock::now();
    HttpResult drip = http.get(server.url("/drip"), options);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(drip.ok);
    EXPECT_EQ(drip.failure, HttpFailure::TimedOut) << drip.error;
    EXPECT_TRUE(drip.body.empty());
    EXPECT_LT(waited, std::chrono::seconds(10)) << "the drip held the request towards the whole timeout";
}

namespace {

using Clock = std::chrono::steady_clock;

// A yield that records when it was called and asks to stop once `stop_after` has passed since the request began.
struct YieldLog {
    Clock::time_point start = Clock::now();
    std::optional<std::chrono::milliseconds> stop_after;
    std::vector<Clock::time_point> calls;
    std::optional<Clock::time_point> stop_asked;
    std::function<bool()> yield()
    {
        return [this] {
            calls.push_back(Clock::now());
            if (stop_after && !stop_asked && calls.back() - start >= *stop_after)
                stop_asked = calls.back();
            return stop_asked.has_value();
        };
    }
    // The longest and the shortest stretch between two calls, the request's start counting as a call.
    std::pair<Clock::duration, Clock::duration> gaps(Clock::time_point end) const
    {
        std::vector<Clock::time_point> times { start };
        times.insert(times.end(), calls.begin(), calls.end());
        times.push_back(end);
        Clock::duration longest {}, shortest = Clock::duration::max();
        for (std::size_t i = 1; i < times.size(); ++i) {
            longest = std::max(longest, times[i] - times[i - 1]);
            if (i + 1 < times.size()) // the last stretch ends with the request, not with a call
                shortest = std::min(shortest, times[i] - times[i - 1]);
        }
        return { longest, shortest };
    }
};

std::int64_t ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

} // namespace

TEST(Http, ASlowHostIsWaitedForInShortYieldsToTheCaller)
{
    struct Case {
        const char* what;
        Route route;
        std::string body;
    } cases[] = {
        { "silent for 1.2 s before its answer", Route { 200, "late", 1200 }, "late" },
        { "one byte every 700 ms", Route { 200, "drip", 0, std::string::npos, 1, 700 }, "drip" },
        { "a large body at once", Route { 200, std::string(3'000'000, 'b') }, std::string(3'000'000, 'b') },
    };
    for (const Case& c : cases) {
        LocalHttpServer server;
        server.serve("/page", c.route);
        CurlHttp http;
        HttpOptions options;
        options.timeout_seconds = 20;
        YieldLog log;
        options.yield = log.yield();
        const HttpResult r = http.get(server.url("/page"), options);
        const auto [longest, shortest] = log.gaps(Clock::now());
        EXPECT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_EQ(r.body, c.body) << c.what;
        // Between the calls at most a few waits of the loop, with room for a loaded machine; libcurl alone would
        // leave a silent host a second between its calls, and a drip the time between two bytes.
        EXPECT_LT(ms(longest), 450) << c.what << ": the window went unserved that long";
        if (!log.calls.empty()) {
            EXPECT_GE(ms(shortest), kYieldMilliseconds - 1) << c.what << ": the yield was called too often";
        }
        if (std::string_view(c.what).starts_with("a large"))
            continue;
        EXPECT_GE(log.calls.size(), 10u) << c.what;
    }
}

TEST(Http, AStopAskedByTheYieldEndsTheRequestAtOnce)
{
    struct Case {
        const char* what;
        Route route;
    } cases[] = {
        { "waiting for a host silent for 20 s", Route { 200, "never", 20000 } },
        { "between the bytes of a drip", Route { 200, std::string(400, 'd'), 0, std::string::npos, 1, 100 } },
    };
    for (const Case& c : cases) {
        LocalHttpServer server;
        server.serve("/page", c.route);
        CurlHttp http;
        HttpOptions options;
        options.timeout_seconds = 30;
        YieldLog log;
        log.stop_after = std::chrono::milliseconds(600);
        options.yield = log.yield();
        const HttpResult r = http.get(server.url("/page"), options);
        const auto ended = Clock::now();
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.failure, HttpFailure::Stopped) << c.what << ": " << r.error;
        EXPECT_TRUE(r.body.empty()) << c.what << ": part of a stopped answer was kept";
        ASSERT_TRUE(log.stop_asked) << c.what;
        EXPECT_LT(ms(ended - *log.stop_asked), 400) << c.what << ": the request went on after the stop";
        EXPECT_EQ(log.calls.back(), *log.stop_asked) << c.what << ": the yield was called again after its stop";
        EXPECT_LT(ms(ended - log.start), 3000) << c.what;
    }
    EXPECT_EQ(httpfailuretext(HttpFailure::Stopped), "取得を中止しました");
}

TEST(Http, TheDefaultLowSpeedLimitIsOnAndActsBeforeTheTimeout)
{
    // libcurl switches the check off when either value is 0.
    const HttpOptions options;
    EXPECT_GT(options.low_speed_bytes_per_second, 0);
    EXPECT_GT(options.low_speed_seconds, 0);
    EXPECT_LT(options.low_speed_seconds, options.timeout_seconds) << "a limit as long as the timeout would never act";
}

TEST(Http, MapsEachLibcurlCodeToItsKindOfFailure)
{
    struct Case {
        CURLcode code;
        HttpFailure failure;
    };
    const Case cases[] = {
        { CURLE_OK, HttpFailure::None },
        { CURLE_OPERATION_TIMEDOUT, HttpFailure::TimedOut },
        { CURLE_FILESIZE_EXCEEDED, HttpFailure::TooLarge },
        { CURLE_COULDNT_CONNECT, HttpFailure::Refused },
        { CURLE_UNSUPPORTED_PROTOCOL, HttpFailure::Refused },
        { CURLE_PEER_FAILED_VERIFICATION, HttpFailure::Certificate },
        { CURLE_SSL_CACERT, HttpFailure::Certificate },
        { CURLE_SSL_CACERT_BADFILE, HttpFailure::Certificate },
        { CURLE_SSL_ISSUER_ERROR, HttpFailure::Certificate },
        { CURLE_SSL_INVALIDCERTSTATUS, HttpFailure::Certificate },
        { CURLE_SSL_PINNEDPUBKEYNOTMATCH, HttpFailure::Certificate },
        { CURLE_SSL_CONNECT_ERROR, HttpFailure::BadAnswer },
        { CURLE_PARTIAL_FILE, HttpFailure::BadAnswer },
        { CURLE_TOO_MANY_REDIRECTS, HttpFailure::BadAnswer },
        { CURLE_ABORTED_BY_CALLBACK, HttpFailure::Stopped },
    };
    for (const Case& c : cases)
        EXPECT_EQ(httpfailurekind(c.code), c.failure) << "CURLcode " << c.code;
    EXPECT_EQ(httpfailuretext(HttpFailure::Certificate), "証明書を確認できませんでした");
    EXPECT_EQ(httpfailuretext(HttpFailure::BadAnswer), "正しい応答がありませんでした");
}

TEST(Http, AnUntrustedCertificateIsNamedAsSuch)
{
    UntrustedTlsServer server;
    CurlHttp http;

    HttpResult r = http.get(server.url("/quote"), HttpOptions { 5, 1000 });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, HttpFailure::Certificate) << r.error;
    EXPECT_EQ(httpfailuretext(r.failure), "証明書を確認できませんでした");
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.body.empty()) << "the answer of an unverified server was read";
    EXPECT_EQ(server.handshakes(), 1) << "no TLS handshake took place, so the refusal was not the certificate's";
}

TEST(Http, ARedirectFromHttpsStaysOnHttps)
{
    struct Case {
        std::string_view url;
        std::string_view protocols;
    };
    const Case cases[] = {
        { "https://example.com/quote", "https" },
        { "HTTPS://example.com/", "https" },
        { "http://example.com/", "http,https" },
        { "Http://127.0.0.1:8080/x", "http,https" },
        { "httpsx://example.com/", "http,https" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string_view(redirectprotocols(c.url)), c.protocols) << c.url;
}

TEST(Http, ARedirectFromHttpIsFollowedOnlyToHttpOrHttps)
{
    LocalHttpServer server;
    server.serve("/ok", Route { 200, "arrived", 0 });
    server.redirect("/moved", server.url("/ok"));
    server.redirect("/to-file", "file:///etc/passwd");
    CurlHttp http;

    HttpResult followed = http.get(server.url("/moved"), HttpOptions { 5, 1000 });
    EXPECT_TRUE(followed.ok) << followed.error;
    EXPECT_EQ(followed.body, "arrived");

    HttpResult refused = http.get(server.url("/to-file"), HttpOptions { 5, 1000 });
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.body.empty());
    EXPECT_EQ(server.requests(), (std::vector<std::string> { "/moved", "/ok", "/to-file" }));
}

// libcurl and the libraries it brings are loaded by the first request, not with the program or the client: a
// start-up pays nothing for them. Checked in a process of its own, where nothing asked before.
TEST(Http, LibcurlIsLoadedByTheFirstRequestAlone)
{
    const auto loaded = [] {
        bool found = false;
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* data) {
                if (info->dlpi_name && std::string_view(info->dlpi_name).find("libcurl") != std::string_view::npos)
                    *static_cast<bool*>(data) = true;
                return 0;
            },
            &found);
        return found;
    };
    // The threadsafe style runs the check in a freshly started copy of this program, not a fork of one whose
    // earlier tests made requests.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool at_start = loaded();
            int failed = 0;
            {
                CurlHttp http;
                const bool with_client = loaded();
                HttpOptions options;
                options.timeout_seconds = 5;
                // A port nobody listens on: the request fails, but only after libcurl was loaded to make it.
                const HttpResult r = http.get("http://127.0.0.1:1/", options);
                failed = (at_start ? 1 : 0) | (with_client ? 2 : 0) | (loaded() ? 0 : 4) | (r.ok ? 8 : 0)
                    | (r.failure == HttpFailure::Refused ? 0 : 16);
            }
            // A second client after the first is gone still gets answers from the library loaded once.
            CurlHttp again;
            const HttpResult r = again.get("http://127.0.0.1:1/");
            failed |= r.failure == HttpFailure::Refused ? 0 : 32;
            std::_Exit(failed);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace http_test
