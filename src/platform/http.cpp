// The HTTP client on libcurl.
#include "platform/http.h"

#include <chrono>
#include <curl/curl.h>
#include <dlfcn.h>

#include "platform/text.h"

namespace platform {

namespace {

// libcurl is loaded at the first request, not with the program: it brings some twenty libraries of its own (TLS,
// compression, name lookup) whose loading and relocation cost every start-up a noticeable share of its time, and
// most sessions download nothing. The header still gives every type and constant; only the calls go through here.
struct Curl {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    bool ready = false;
    std::string failure; // why it could not be loaded
};

template <typename F> bool bind(void* library, const char* name, F& to)
{
    to = reinterpret_cast<F>(::dlsym(library, name));
    return to != nullptr;
}

Curl loadcurl()
{
    Curl c;
    void* library = nullptr;
    for (const char* name : { "libcurl.so.4", "libcurl.so" })
        if ((library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr)
            break;
    if (!library) {
        const char* why = ::dlerror();
        c.failure = std::string("通信ライブラリ（libcurl）を読み込めません（") + (why ? why : "見つかりません") + "）";
        return c;
    }
    // The library stays loaded for the program's life: nothing is unloaded while a request may still run.
    const bool bound = bind(library, "curl_global_init", c.global_init) && bind(library, "curl_easy_init", c.easy_init)
        && bind(library, "curl_easy_setopt", c.easy_setopt) && bind(library, "curl_easy_getinfo", c.easy_getinfo)
        && bind(library, "curl_easy_cleanup", c.easy_cleanup) && bind(library, "curl_easy_strerror", c.easy_strerror)
        && bind(library, "curl_multi_init", c.multi_init) && bind(library, "curl_multi_add_handle", c.multi_add_handle)
        && bind(library, "curl_multi_remove_handle", c.multi_remove_handle)
        && bind(library, "curl_multi_perform", c.multi_perform) && bind(library, "curl_multi_poll", c.multi_poll)
        && bind(library, "curl_multi_info_read", c.multi_info_read)
        && bind(library, "curl_multi_cleanup", c.multi_cleanup);
    if (!bound) {
        c.failure = "通信ライブラリ（libcurl）が古く、使う機能がありません";
        return c;
    }
    // Its global state is taken once and kept for the program's life: given back with each client, the next
    // client's first request would pay for setting it up again (the TLS library's among it).
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        c.failure = "通信ライブラリ（libcurl）を初期化できません";
        return c;
    }
    c.ready = true;
    return c;
}

// libcurl, loaded and initialised once, whichever thread asks first.
const Curl& curl()
{
    static const Curl loaded = loadcurl();
    return loaded;
}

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

// The caller's yield, called no more often than every kYieldMilliseconds; once it asked to stop, it is not called
// again and every later check answers true.
class Yielder {
public:
    explicit Yielder(const std::function<bool()>& yield)
        : yield_(yield)
        , last_(std::chrono::steady_clock::now())
    {
    }
    bool stopped()
    {
        if (stopped_ || !yield_)
            return stopped_;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(kYieldMilliseconds))
            return false;
        stopped_ = yield_();
        // Counted from the yield's end: a window that took long over its events still gets its full interval.
        last_ = std::chrono::steady_clock::now();
        return stopped_;
    }
    bool asked() const { return stopped_; }

private:
    const std::function<bool()>& yield_;
    std::chrono::steady_clock::time_point last_;
    bool stopped_ = false;
};

// libcurl's progress callback: a non-zero answer ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Yielder*>(user)->stopped() ? 1 : 0;
}

// The longest wait for the connection's next event while a yield is given. libcurl calls its progress callback
// only when something happens, and no more than once a second while a host is silent (connecting, or before
// the first byte of the answer), so the transfer is driven here in short waits and the yield is also asked
// between them.
constexpr int kWaitSliceMilliseconds = 20;
// Without a yield nothing needs the loop to wake: libcurl's own timers (time-out, low-speed check) cut each wait
// shorter where they must.
constexpr int kWaitMilliseconds = 1000;

// Runs the transfer of `curl` to its end, or until the yielder asks to stop. Returns the transfer's result
// (CURLE_ABORTED_BY_CALLBACK after a stop).
CURLcode perform(const Curl& lib, CURL* curl, Yielder& yielder, bool yielding)
{
    CURLM* multi = lib.multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    CURLcode code = CURLE_OK;
    if (lib.multi_add_handle(multi, curl) != CURLM_OK) {
        lib.multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    int running = 1;
    while (true) {
        if (lib.multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_RECV_ERROR;
            break;
        }
        if (running == 0) {
            int queued = 0;
            while (CURLMsg* msg = lib.multi_info_read(multi, &queued))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl)
                    code = msg->data.result;
            break;
        }
        if (yielder.stopped()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (lib.multi_poll(multi, nullptr, 0, yielding ? kWaitSliceMilliseconds : kWaitMilliseconds, nullptr)
            != CURLM_OK) {
            code = CURLE_RECV_ERROR;
            break;
        }
    }
    lib.multi_remove_handle(multi, curl);
    lib.multi_cleanup(multi);
    return code;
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
    case CURLE_ABORTED_BY_CALLBACK: // only the yield's stop ends a transfer from a callback
        return HttpFailure::Stopped;
    default:
        return HttpFailure::BadAnswer;
    }
}

CurlHttp::CurlHttp() = default;

CurlHttp::~CurlHttp() = default;

bool ishttpurl(std::string_view url)
{
    auto starts = [&](std::string_view prefix) {
        return url.size() >= prefix.size() && iequals_ascii(url.substr(0, prefix.size()), prefix);
    };
    return starts("http://") || starts("https://");
}

bool iswebaddress(std::string_view address)
{
    if (!ishttpurl(address))
        return false;
    const std::size_t rest = address[4] == ':' ? 7 : 8; // after "http://" or "https://"
    if (rest >= address.size())
        return false;
    const char first = address[rest];
    const bool bad = first == '/' || first == '?' || first == '#' || first == ':' || first == '@';
    return !bad && address.find_first_of(" \t\r\n\"'<>\\") == std::string_view::npos;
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
    case HttpFailure::Stopped:
        return "取得を中止しました";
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
    const Curl& lib = curl();
    if (!lib.ready) {
        result.error = lib.failure;
        result.failure = HttpFailure::Refused;
        return result;
    }
    CURL* curl = lib.easy_init();
    if (!curl) {
        result.error = "curl_easy_init failed";
        result.failure = HttpFailure::Refused;
        return result;
    }
    std::string address(url);
    Sink sink { &result.body, options.max_bytes };
    Yielder yielder(options.yield);
    const bool yielding = static_cast<bool>(options.yield);
    // Every option is checked: one that an older libcurl does not know (the protocol limits among them)
    // would otherwise vanish and leave the request without it.
    const CURLcode settings[] = {
        lib.easy_setopt(curl, CURLOPT_URL, address.c_str()),
        lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L),
        lib.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L),
        lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https"),
        lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirectprotocols(url)),
        lib.easy_setopt(curl, CURLOPT_TIMEOUT, options.timeout_seconds),
        lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.timeout_seconds),
        lib.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.low_speed_bytes_per_second),
        lib.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.low_speed_seconds),
        lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L),
        lib.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""),
        lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data),
        lib.easy_setopt(curl, CURLOPT_WRITEDATA, &sink),
        lib.easy_setopt(curl, CURLOPT_USERAGENT, "porukana/1.0"),
        lib.easy_setopt(curl, CURLOPT_NOPROGRESS, yielding ? 0L : 1L),
        lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress),
        lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &yielder),
    };
    for (CURLcode set : settings)
        if (set != CURLE_OK) {
            lib.easy_cleanup(curl);
            result.error = std::string("a request option was refused: ") + lib.easy_strerror(set);
            result.failure = HttpFailure::Refused;
            return result;
        }
    const CURLcode code = perform(lib, curl, yielder, yielding);
    if (lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status) != CURLE_OK)
        result.status = 0;
    lib.easy_cleanup(curl);
    if (yielder.asked()) {
        result.error = "stopped by the user";
        result.failure = HttpFailure::Stopped;
    } else if (sink.overflow) {
        result.error = "response larger than " + std::to_string(options.max_bytes) + " bytes";
        result.failure = HttpFailure::TooLarge;
    } else if (code != CURLE_OK) {
        result.error = lib.easy_strerror(code);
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
