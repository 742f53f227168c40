// WebFetchLoop: how the web list tools fetch one page per stock: the attempts, the failures named once at the end and
// a host taken as down after too many failures in a row.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"
#include "update/split_download.h"
#include "update/update_run.h"

namespace maintenance {

// After this many stocks in a row whose page failed the host is taken as down and the run ends, writing no list:
// the rule of the price update's split download.
inline constexpr int kWebHostDownAfter = update::kSplitHostDownAfter;
// The most codes one message names; the rest are counted.
inline constexpr std::size_t kWebFailuresNamed = 20;

struct WebFetchReport {
    int fetched = 0; // pages that arrived
    std::vector<std::string> failed; // the codes whose page did not arrive, in run order
    std::string last_failure; // "code：reason" of the last failure
    bool host_down = false; // kWebHostDownAfter failures in a row ended the run
    bool stopped = false; // the user stopped the run
    std::vector<std::string> missing; // codes of an input list that the master lacks
    int lines = 0; // lines written
};

class WebFetchLoop {
public:
    // `run` shows the stock in hand and lets the window's events run (it throws update::RunStopped on a stop);
    // `attempts` requests at most per page.
    WebFetchLoop(platform::Http& http, platform::HttpOptions options, int attempts, update::RunDisplay& run,
        WebFetchReport& report);
    // Shows `code` at `percent` and yields once; throws update::RunStopped when the user asked to stop.
    void show(std::string_view code, int percent);
    // The page at `url` for `code`, or nothing when every attempt failed: the failure is counted, and after
    // kWebHostDownAfter in a row the report says host_down and the caller ends its run.
    std::optional<std::string> fetch(std::string_view code, const std::string& url);

private:
    platform::Http& http_;
    platform::HttpOptions options_;
    int attempts_;
    update::RunDisplay& run_;
    WebFetchReport& report_;
    std::string code_;
    int percent_ = 0;
    int failed_in_a_row_ = 0;
};

// What a run says once at its end ("" when nothing need be said): a stop (with the pages asked for so far), a host
// taken as down (the list not written), or the stocks whose page failed; the input codes the master lacks are said
// by the caller. `task` names the
// tool, `file` the list it writes, `site` the host's address.
std::string webfetchmessage(
    const WebFetchReport& report, std::string_view task, std::string_view file, std::string_view site);

// The refusal said when a [Download] key of vemo.ini holds no site (config::downloadsite gives "").
std::string websitemissingtext(std::string_view task, std::string_view key);

} // namespace maintenance
