// The HTTP client on libcurl.
#include "platform/http.h"

#include <curl/curl.h>

#include "platform/text.h"

namespace platform {

namespace {

struct Sink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    std::size_t n = size * count;
    if (sink->body->size() + n > sink->limit) {
        sink->overflow = true;
        return 0; // makes curl stop with a write error
    }
    sink->body->append(data, n);
    return n;
}

} // namespace

HttpFailure httpfailurekind(int curl_code)
{
    switch (static_cast<CURLcode>(curl_code)) {
    case CURLE_OK:
        return HttpFailure::None;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::TimedOut;
    case CURLE_OUT_OF_MEMORY: // what libcurl says of a header beyond its limit
    case CURLE_FILESIZE_EXCEEDED:
        return HttpFailure::TooLarge;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpFailure::Refused;
    case CURLE_PEER_FAILED_VERIFICATION: // also CURLE_SSL_CACERT, its older name
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return HttpFailure::Certificate;
    default:
        return HttpFailure::BadAnswer;
    }
}

CurlHttp::CurlHttp() { curl_global_init(CURL_GLOBAL_DEFAULT); }

CurlHttp::~CurlHttp() { curl_global_cleanup(); }

bool ishttpurl(std::string_view url)
{
    auto starts = [&](std::string_view prefix) {
        return url.size() >= prefix.size() && iequals_ascii(url.substr(0, prefix.size()), prefix);
    };
    return starts("http://") || starts("https://");
}

const char* redirectprotocols(std::string_view url)
{
    const std::string_view secure = "https://";
    if (url.size() >= secure.size() && iequals_ascii(url.substr(0, secure.size()), secure))
        return "https";
    return "http,https";
}

std::string httpfailuretext(HttpFailure failure)
{
    switch (failure) {
    case HttpFailure::None:
        return {};
    case HttpFailure::TimedOut:
        return "時間内に応答がありませんでした";
    case HttpFailure::TooLarge:
        return "応答が上限の大きさを超えました";
    case HttpFailure::Refused:
        return "接続できませんでした";
    case HttpFailure::Certificate:
        return "証明書を確認できませんでした";
    case HttpFailure::BadAnswer:
        break;
    }
    return "正しい応答がありませんでした";
}

std::string urlencode(std::string_view text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

HttpResult CurlHttp::get(std::string_view url, const HttpOptions& options)
{
    HttpResult result;
    if (!ishttpurl(url)) {
        result.error = "not an http or https address";
        result.failure = HttpFailure::Refused;
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "curl_easy_init failed";
        result.failure = HttpFailure::Refused;
        return result;
    }
    std::string address(url);
    Sink sink { &result.body, options.max_bytes };
    // Every option is checked: one that an older libcurl does not know (the protocol limits among them)
    // would otherwise vanish and leave the request without it.
    const CURLcode settings[] = {
        curl_easy_setopt(curl, CURLOPT_URL, address.c_str()),
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L),
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L),
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirectprotocols(url)),
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeout_seconds),
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.timeout_seconds),
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.low_speed_bytes_per_second),
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.low_speed_seconds),
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""),
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data),
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink),
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "porukana/1.0"),
    };
    for (CURLcode set : settings)
        if (set != CURLE_OK) {
            curl_easy_cleanup(curl);
            result.error = std::string("a request option was refused: ") + curl_easy_strerror(set);
            result.failure = HttpFailure::Refused;
            return result;
        }
    CURLcode code = curl_easy_perform(curl);
    if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status) != CURLE_OK)
        result.status = 0;
    curl_easy_cleanup(curl);
    if (sink.overflow) {
        result.error = "response larger than " + std::to_string(options.max_bytes) + " bytes";
        result.failure = HttpFailure::TooLarge;
    } else if (code != CURLE_OK) {
        result.error = curl_easy_strerror(code);
        result.failure = httpfailurekind(code);
    } else if (result.status < 200 || result.status >= 300) {
        result.error = "HTTP status " + std::to_string(result.status);
        result.failure = HttpFailure::BadAnswer;
    }
    result.ok = result.error.empty();
    // What arrived of a failed request is no answer: a caller must not read half a page as a whole one.
    if (!result.ok)
        result.body.clear();
    return result;
}

} // namespace platform
