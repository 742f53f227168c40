// The one page fetch of every download: an address asked for at most three times (or as often as the caller
// allows), yielding to the window before each attempt, the answer kept in memory and, when the caller keeps a work
// file, written to it whole.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/http.h"

namespace update {

// A page that fails for want of an answer (refused, or an answer that was not a whole page) is asked for this many
// times in all, unless the caller asks for fewer.
inline constexpr int kPageFetchAttempts = 3;

struct PageFetch {
    bool ok = false; // a whole answer with status 200–299 arrived
    std::string body; // the answer's bytes; empty unless ok
    long status = 0; // the last HTTP status, 0 when none came
    platform::HttpFailure failure = platform::HttpFailure::None; // the last attempt's, None exactly when ok
    std::string reason; // why not, in Japanese ("" when ok)
    int attempts = 0; // requests made
};

// GETs `url` with the caller's client and options. `yield` runs before each attempt and, through yieldingget, about
// every platform::kYieldMilliseconds of a transfer under way: it shows progress, lets the window's events run and
// throws RunStopped once the user asked to stop, which is thrown on from here (a stop is never a failed page). A
// time-out, an oversized answer or a certificate that cannot be verified is not asked for again: the next attempt
// would cost as much and end alike. When `work_file` is given it is removed before the first attempt and written
// whole with the answer after a success (platform::write_file_atomically, which throws FileError), so that it
// never holds an earlier page or a part of one. `attempts` (1 or more; below 1 counts as 1) is the most requests
// made. Shows no message.
PageFetch pagefetch(platform::Http& http, std::string_view url, const platform::HttpOptions& options,
    const std::function<void()>& yield, const std::filesystem::path& work_file = {}, int attempts = kPageFetchAttempts);

// The host part of a site address ("https://host:port/path" → "host:port"), for messages.
std::string sitehost(std::string_view site);

} // namespace update
