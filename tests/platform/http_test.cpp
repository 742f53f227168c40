// The HTTP client against a loopback server: success, status errors, size cap, timeout and schemes.
#include <gtest/gtest.h>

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

} // namespace http_test
