// HTTP GET behind an interface: the downloads of prices, splits and company pages go through it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Why a request failed, for a Japanese message: libcurl's own text can mislead ("Out of memory" for an
// oversized header).
enum class HttpFailure {
    None,
    TimedOut, // no whole answer within the time-out
    TooLarge, // the body or a header was larger than the cap
    Refused, // no connection: refused, host unknown, or an address that is not http or https
    BadAnswer, // an answer came, but not a whole one with status 200–299
    Certificate, // the https server's certificate could not be verified
    Stopped, // the caller's yield asked to stop while the request was under way
};

struct HttpResult {
    bool ok = false; // a response with status 200–299 arrived whole
    long status = 0; // the HTTP status, 0 when none arrived
    std::string body; // empty unless ok: nothing of a failed request is kept
    std::string error; // what went wrong, for a message; empty when ok
    HttpFailure failure = HttpFailure::None; // None exactly when ok
};

// A transfer slower than kLowSpeedBytesPerSecond for kLowSpeedSeconds in a row fails as timed out. Without it a
// host that drip-feeds a few bytes now and then holds a run for the whole time-out of every request; a real
// quote server sends far more than 100 bytes a second, and 30 s leaves room for one that is slow to start,
// since the wait for the first byte of the answer counts as a slow stretch too.
inline constexpr long kLowSpeedBytesPerSecond = 100;
inline constexpr long kLowSpeedSeconds = 30;

// How often a request under way calls HttpOptions::yield, in milliseconds: often enough that the window answers
// and a stop ends the request within a fraction of a second, seldom enough that a fast answer is not slowed by
// the window's events.
inline constexpr int kYieldMilliseconds = 50;

struct HttpOptions {
    long timeout_seconds = 60;
    std::size_t max_bytes = 64u * 1024u * 1024u; // a larger body fails rather than filling memory
    long low_speed_bytes_per_second = kLowSpeedBytesPerSecond;
    long low_speed_seconds = kLowSpeedSeconds;
    // Called about every kYieldMilliseconds (never more often) while the request is under way, however slow the
    // host: while it connects, while the answer is awaited and between its bytes. It lets the window's events run
    // and answers true when the user asked to stop; the request then ends at once as HttpFailure::Stopped. It must
    // not throw. Empty: the request runs to its end unasked.
    std::function<bool()> yield {};
};

class Http {
public:
    virtual ~Http() = default;
    // A synchronous GET of an http or https address; other schemes fail without a request.
    virtual HttpResult get(std::string_view url, const HttpOptions& options = {}) = 0;
};

class CurlHttp final : public Http {
public:
    CurlHttp();
    ~CurlHttp() override;
    HttpResult get(std::string_view url, const HttpOptions& options = {}) override;
};

// Two rules for an address, kept apart: ishttpurl is the scheme alone, for addresses the program itself builds or
// fetches (the client refuses any other); iswebaddress also wants a host and no blank, quote or angle bracket, for
// addresses read from files or pages before they are handed to the browser.
// True for addresses that start with "http://" or "https://" (any case).
bool ishttpurl(std::string_view url);
// True for an http or https address with a host: ishttpurl, then neither "/", "?", "#", ":" nor "@" right after the
// scheme, and no blank, tab, line break, quote, angle bracket or backslash anywhere.
bool iswebaddress(std::string_view address);
// The protocols a redirect may lead to from `url`: "https" alone from an https address, so that a redirect
// cannot drop a secure request to plain http; "http,https" from any other.
const char* redirectprotocols(std::string_view url);
// The kind of failure for a libcurl result code (a CURLcode; int keeps curl.h out of this header).
HttpFailure httpfailurekind(int curl_code);
// The failure in Japanese ("" for None).
std::string httpfailuretext(HttpFailure failure);
// Percent-encodes every byte outside A–Z a–z 0–9 - . _ ~ (for a ticker or a query value).
std::string urlencode(std::string_view text);

} // namespace platform
