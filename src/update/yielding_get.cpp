// The run's page fetch: a transfer that yields to the window and ends at a stop.
#include "update/yielding_get.h"

#include "update/update_run.h"

namespace update {

platform::HttpResult yieldingget(
    platform::Http& http, std::string_view url, platform::HttpOptions options, const std::function<void()>& yield)
{
    if (!yield)
        return http.get(url, options);
    // The transfer runs inside libcurl, which no exception may cross: the stop goes through as the answer.
    options.yield = [&yield] {
        try {
            yield();
            return false;
        } catch (const RunStopped&) {
            return true;
        }
    };
    platform::HttpResult result = http.get(url, options);
    if (result.failure == platform::HttpFailure::Stopped)
        throw RunStopped {};
    return result;
}

} // namespace update
