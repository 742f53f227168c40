// The margin-balance download: each margin stock's page of the margin quote service read for its sell-side and
// buy-side balances, written as the day's margin update file credit/data/S<yyyymmdd>.txt that 信用更新 applies.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/download_keys.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "update/update_run.h"

namespace maintenance {

// The path on the margin quote service's site (config::kMarginQuoteSiteKey; there is no built-in one).
inline constexpr std::string_view kMarginPagePath = "/cgi-bin/member/quote.cgi?search=";
// The last page fetched, kept in system_dir/credit/data/.
inline constexpr std::string_view kMarginPageWorkFile = "sinyou.txt";
// After this many requested stocks in a row whose page did not arrive the host is taken as down.
inline constexpr int kMarginPageHostDownAfter = 10;
inline constexpr long kMarginPageTimeoutSeconds = 60;
inline constexpr std::size_t kMarginPageCapBytes = 16u * 1024u * 1024u;

// True for a stock whose margin page is asked for: kind 4, or kind 5 unless its code is the number 1001.
bool ismarginpagestock(const store::StockRec& stock);

// The balances of a page's first row that gives two numbers: {sell, buy} as written to the file (no blanks or
// commas, "--" as "0"); nothing when no row does.
struct MarginPageRow {
    std::string sell;
    std::string buy;
};
std::optional<MarginPageRow> marginpagerow(std::string_view page);

struct MarginPageJob {
    const store::Database& db;
    std::filesystem::path system_dir;
    platform::Http& http;
    std::string site; // "" when the settings name none
    const platform::Clock& clock;
};

struct MarginPageReport {
    int written = 0; // n: stocks with a line
    int requested = 0; // m: stocks asked for
    std::vector<std::string> missing; // codes asked for without a line, in master order
    std::vector<std::string> failed; // "code：reason" of the pages that did not arrive (also in missing)
    // Codes of `missing` whose line of the day's earlier file was written again in place of the one not fetched now
    std::vector<std::string> carried;
    bool stopped = false; // the user stopped the run: the day's file was left as it was
    bool host_down = false; // kMarginPageHostDownAfter pages in a row failed: the day's file was left as it was
    bool site_missing = false; // no site is set: nothing was asked
    // No stock gave a line: the day's file was not written, so an earlier one of the same day stays (true when
    // there is one).
    bool nothing_written = false;
    bool kept_earlier = false;
    std::string host; // the site's host, for the messages
    std::filesystem::path file; // the day's file
};

// The site of the margin quote service from the settings file, "" when it holds no http or https address.
std::string marginpagesite(const std::filesystem::path& inifile);

// Walks master records 2 to stock_count, showing each code and the share done on `display` (which throws
// update::RunStopped on a stop), fetches each margin stock's page (update::pagefetch; the code percent-encoded)
// and keeps the last one in the work file. Unless the run was stopped or the host was taken as down, writes the
// day's file whole, replacing one of the same day; a stock without a line now keeps its line of that earlier file
// (`carried`); a run that gave no stock line keeps an earlier file of the day and writes none when stocks were asked
// for (only a master without margin stocks gets the date line alone). Codes and names lose any ",", which would
// split their line. Throws platform::FileError when a file cannot be written.
MarginPageReport marginpagerun(const MarginPageJob& job, update::RunDisplay& display);

// The messages shown after a run, in order (platform::kProductTitle, information icon unless `critical`).
struct MarginPageMessage {
    std::string text;
    bool critical = false;
};
std::vector<MarginPageMessage> marginpagemessages(const MarginPageReport& report);

} // namespace maintenance
