// An Http that serves fixed answers from memory, for the download benchmarks: no network, and a count of the
// requests made.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/http.h"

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

} // namespace benchdata
