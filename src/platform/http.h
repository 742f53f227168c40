// HTTP GET behind an interface: the downloads of prices, splits and company pages go through it.
#pragma once

#include <cstddef>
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
};

struct HttpResult {
    bool ok = false; // a response with status 200–299 arrived whole
    long status = 0; // the HTTP status, 0 when none arrived
    std::string body; // empty unless ok: nothing of a failed request is kept
    std::string error; // what went wrong, for a message; empty when ok
    HttpFailure failure = HttpFailure::None; // None exactly when ok
};

struct HttpOptions {
    long timeout_seconds = 60;
    std::size_t max_bytes = 64u * 1024u * 1024u; // a larger body fails rather than filling memory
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

// True for addresses that start with "http://" or "https://" (any case).
bool ishttpurl(std::string_view url);
// The failure in Japanese ("" for None).
std::string httpfailuretext(HttpFailure failure);
// Percent-encodes every byte outside A–Z a–z 0–9 - . _ ~ (for a ticker or a query value).
std::string urlencode(std::string_view text);

} // namespace platform
