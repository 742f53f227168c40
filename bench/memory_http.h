// An Http that serves fixed answers from memory, for the download benchmarks: no network, and a count of the
// requests made.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/http.h"
#include "store/text_helpers.h"
#include "timing.h"

namespace benchdata {

class MemoryHttp final : public platform::Http {
public:
    // The answer of each address; any other address answers 404.
    std::map<std::string, std::string, std::less<>> pages;
    int requests = 0;

    platform::HttpResult get(std::string_view url, const platform::HttpOptions&) override
    {
        ++requests;
        platform::HttpResult r;
        if (auto it = pages.find(url); it != pages.end()) {
            r.ok = true;
            r.status = 200;
            r.body = it->second;
        } else {
            r.status = 404;
            r.error = "HTTP status 404";
            r.failure = platform::HttpFailure::BadAnswer;
        }
        return r;
    }
};

// The floor of a page download: every page served copied and put through the EUC-JP conversion once, `passes`
// times, each pass timed. Sets the counters pages and page_mb.
inline Runs pagesconversionfloor(benchmark::State& state, const MemoryHttp& http, int passes = kRuns)
{
    std::size_t bytes = 0;
    const Runs runs = timedpasses(passes, [&] {
        bytes = 0;
        for (const auto& [url, page] : http.pages) {
            const std::string copy = page;
            bytes += store::euctosjislong(copy).size();
        }
    });
    benchmark::DoNotOptimize(bytes);
    state.counters["pages"] = static_cast<double>(http.pages.size());
    state.counters["page_mb"] = static_cast<double>(bytes) / 1e6;
    return runs;
}

} // namespace benchdata
