// Which of the quote service's two daily-history addresses answers: the query of the days from the newest stored
// day to today, its answer kept in yahoo/usaday1.htm, and the check that tries the first address, then the second.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "config/download_keys.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "store/database.h"
#include "store/store_options.h"

namespace update {

// The paths of the two history addresses, appended to their sites (config::kHistoryPageSiteKey and
// config::kHistoryTableSiteKey): the historical-prices page and the table server.
inline constexpr std::string_view kHistoryPagePath = "/q/hp?";
inline constexpr std::string_view kHistoryTablePath = "/d?";
// The answer file under the program folder's yahoo/.
inline constexpr std::string_view kHistoryAnswerFile = "usaday1.htm";
// An answer of more lines than this is a price list.
inline constexpr int kPriceListLines = 10;

// The two base addresses, each its site and path ("https://host/q/hp?"), and the limits of one answer.
struct HistorySources {
    std::string first;
    std::string second;
    platform::HttpOptions options;
};
// The bases of the settings file: each key's http or https site without a trailing "/", else its default, with
// its path appended; the quote service's time-out and cap.
HistorySources historysources(const std::filesystem::path& inifile);

// The date keys of a history query: month_key "=" month − 1 (0–11, no leading zero), "&" day_key "=" the day
// (two digits), "&" year_key "=" the year.
std::string datefields(std::string_view month_key, std::string_view day_key, std::string_view year_key, double date);

// The query appended to a base: "a=" month − 1 (0–11, no leading zero), "&b=" day (two digits), "&c=" year of
// `from`, then "&d=", "&e=", "&f=" of `to` alike, "&g=d&s=" the code percent-encoded, "&y=" the offset of the
// table's first row (0 for its first page, 200 for the second, …).
std::string historyquery(std::string_view code, double from, double to, int offset = 0);

// What a query needs beyond its address: the client, the answer file's folder and the dates.
struct HistoryQuery {
    platform::Http& http;
    platform::HttpOptions options;
    std::filesystem::path program_dir;
    double newest = 0; // the newest stored trading day
    double today = 0; // today's local date
    std::function<void()> yield; // before each attempt and during a transfer; throws RunStopped to stop
};

// One query of base + historyquery(code, newest, today) through the page fetch; the answer is written to
// yahoo/usaday1.htm (removed first, so a failed query leaves none). True when the answer has more than
// kPriceListLines lines (ended by LF, CR LF or CR alike). `failure` receives the reason of a failed fetch, in
// Japanese, or what the answer lacked.
bool historyget(HistoryQuery& query, std::string_view base, std::string_view code, std::string& failure);

// The outcome of the check, as history_access_ok holds it: 1 the first address answered, 0 only the second did;
// BothFailed, which the callers report as a failure.
enum class HistoryAccess { Second = 0, First = 1, BothFailed = 2 };
struct HistoryCheck {
    HistoryAccess access = HistoryAccess::BothFailed;
    std::string failure; // the last failure, "" unless both failed
};

// The check: the ^DJI query at the first base, and at the second only when the first gave no price list. The
// newest stored day comes from the price files' day headers (the program's loaded series, the chart stock and
// its bars are left alone), today from the clock's local date. Throws RunStopped when `yield` does.
HistoryCheck historyaccesscheck(const store::Database& db, const store::StoreOptions& options,
    const platform::Clock& clock, platform::Http& http, const HistorySources& sources,
    const std::function<void()>& yield);

} // namespace update
