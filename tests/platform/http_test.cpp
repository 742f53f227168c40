// The HTTP client against a loopback server: success, status errors, size cap, timeouts, slow hosts, redirects,
// schemes and the kinds of failure.
#include <chrono>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <string_view>

#include "platform/http.h"
#include "support/local_http_server.h"

namespace http_test {

using namespace platform;
using testing_support::LocalHttpServer;
using testing_support::Route;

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
    };
    for (const Case& c : cases)
        EXPECT_EQ(httpfailurekind(c.code), c.failure) << curl_easy_strerror(c.code);
    EXPECT_EQ(httpfailuretext(HttpFailure::Certificate), "証明書を確認できませんでした");
    EXPECT_EQ(httpfailuretext(HttpFailure::BadAnswer), "正しい応答がありませんでした");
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

} // namespace http_test
