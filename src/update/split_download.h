// splitdownload: every master stock's split history page fetched from the quote service, its split rows picked out
// and appended to the split list 株式分割.txt, for one month or for a time range.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"
#include "store/database.h"
#include "store/store_options.h"

namespace update {

// Who asked and which splits are recorded: the price update and the maintenance window's month record the splits
// whose last day with rights lies in the target's month; the maintenance window's range records every split row.
enum class SplitMode { Update = 2, Month = 3, Range = 4 };

inline constexpr std::string_view kSplitListFile = "株式分割.txt";
// The page of the last stock fetched, under the program folder's yahoo/.
inline constexpr std::string_view kSplitPageFile = "usaDividends.htm";
// The element that marks a split row; the ratio stands before it, the date before that.
inline constexpr std::string_view kSplitMarker = "StockSplit";
inline constexpr std::string_view kSplitPageQuery
    = "interval=capitalGain%7Cdiv%7Csplit&filter=split&frequency=1d&includeAdjustedClose=true";
// The search for the last day with rights stops on or before this day: 1987/01/01.
inline constexpr int kEarliestRightsYear = 1987;
// After this many stocks in a row whose page failed the host is taken as down and the run ends.
inline constexpr int kSplitHostDownAfter = 10;

// The range of mode Range: two Unix times in seconds, from and to.
struct SplitRange {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

// The page address of a stock: site + "/quote/" + the code percent-encoded + "/history?" + the query (with
// "period1=" and "&period2=" before it in mode Range).
std::string splitpageurl(std::string_view site, std::string_view code, SplitMode mode, const SplitRange& range);

// The last day with rights of a split dated `split_date`: the day before it, stepped back one calendar day at a
// time while it is not one of `trading_days` (ascending) and lies after 1987/01/01.
double lastdaywithrights(double split_date, const std::vector<double>& trading_days);

// A split ratio's text: numerator ÷ denominator rounded half away from zero to two decimals, in its shortest form
// ("20", "1.5", "0.33"); "" when a part is missing, not a number or 0 as a four-decimal value.
std::string splitratiotext(std::string_view ratio);

// The split-list lines of one page's elements (htmltotext's, in page order) for a stock: code, name, ratio text and
// last day with rights, comma-separated. In modes Update and Month a row of a later month than the target's is passed
// over and the first row of an earlier month ends the page; rows whose date is not a date, or whose ratio gives no
// text, are passed over.
std::vector<std::string> splitlines(const std::vector<std::string>& elements, std::string_view code,
    std::string_view name, SplitMode mode, double target, const std::vector<double>& trading_days);

// What a run works with.
struct SplitJob {
    const store::Database& db; // the master (stock_table, stock_count) and the day headers of its price files
    store::StoreOptions options; // random_dir (day headers), system_dir (the split list), program_dir (the page)
    platform::Http& http;
    std::string site; // the quote service (scheme, host and port)
    platform::HttpOptions http_options;
    double today = 0; // the newest day the calendar may hold (US today)
    // Shows the stock in hand and the share done (0–100) and lets the window's events run: before each stock, before
    // each attempt and during a transfer. True when the user asked to stop. Empty: nothing shown, never stopped.
    std::function<bool(std::string_view code, int percent)> progress;
    SplitRange range {}; // read in mode Range only
    // Trading days beyond the stored ones that the calendar holds as well: the days the price update is about to
    // add, which the index histories list, so that a split among them is not moved back to the last stored day.
    std::vector<double> later_days {};
    // The first master record walked (below 2 counts as 2): the maintenance window may resume a run part-way.
    int first = 2;
};

struct SplitReport {
    int fetched = 0; // stocks whose page arrived
    int failed = 0; // stocks whose page did not
    int lines = 0; // lines appended to the split list
    bool stopped = false; // the user stopped the run: the lines of the stocks before stay
    bool host_down = false; // kSplitHostDownAfter stocks in a row failed: the run ended there
    bool certificate = false; // the host's certificate could not be verified: the run ended there
    std::string last_failure; // "code：reason" of the last stock that failed
};

// The run over the master records from the job's first (2 or more) to stock_count, in master order. The trading
// calendar is the stored days of the price files' day headers with the job's later days: no series is loaded and the
// program's stocks and bars are left alone. Each stock's lines are appended whole (CP932, CR LF) to
// system_dir/株式分割.txt, without reading it: the callers reload and rewrite the list (store::loadsplitlist,
// savesplitlist), which drops repeats. A stock whose page fails is counted and the next one fetched;
// kSplitHostDownAfter failing in a row or a certificate refused end the run. The last page that arrived is left in
// yahoo/usaDividends.htm. Throws platform::FileError when the list or the page file cannot be written (the lines
// appended before stay).
SplitReport splitdownload(SplitJob& job, SplitMode mode, double target);

// What the caller says once after a run (host: the site's host): "" when every page arrived or the run was stopped;
// a refused certificate, a host taken as down or the pages that failed, each naming the last failure.
std::string splitfailuretext(const SplitReport& report, std::string_view site);

} // namespace update
