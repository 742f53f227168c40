// HTTP GET behind an interface: the downloads of prices, splits and company pages go through it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct HttpResult {
    bool ok = false; // a response with status 200–299 arrived whole
    long status = 0; // the HTTP status, 0 when none arrived
    std::string body; // empty unless ok: nothing of a failed request is kept
    std::string error; // what went wrong, for a message; empty when ok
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
// Percent-encodes every byte outside A–Z a–z 0–9 - . _ ~ (for a ticker or a query value).
std::string urlencode(std::string_view text);

} // namespace platform
