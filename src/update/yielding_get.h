// A page fetched inside a run: the transfer yields through the run's display, and a stop asked for ends it.
#pragma once

#include <functional>
#include <string_view>

#include "platform/http.h"

namespace update {

// GETs `url` while calling `yield` about every platform::kYieldMilliseconds, however slow the host: `yield` shows
// the run's progress and lets the window's events run, and throws RunStopped once the user asked to stop (as
// RunDisplay::line does). Such a stop ends the transfer at once and is thrown on from here, so that a stop during a
// slow page ends the run as a stop, never as a failed page. Other failures come back in the result.
platform::HttpResult yieldingget(
    platform::Http& http, std::string_view url, platform::HttpOptions options, const std::function<void()>& yield);

} // namespace update
