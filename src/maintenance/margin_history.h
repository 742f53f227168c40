// The margin history re-fetch of the system-maintenance window: the week dates read from the index's history pages
// of a Japanese quote-history site, each margin stock's weekly balances from its own pages, one week file per date
// under the program folder's yahoo/, each applied by the margin update (oldest week last) and then archived in
// system_dir/credit/data/ as X<date>.txt.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/download_keys.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/update_run.h"

namespace maintenance {

// The path on the quote-history site (config::kMarginHistorySiteKey; there is no built-in one).
inline constexpr std::string_view kMarginHistoryPath = "/bt";
// Rows per page: page k starts at row 50 × k.
inline constexpr int kMarginHistoryRowsPerPage = 50;
// After this many margin stocks in a row without any page the host is taken as down.
inline constexpr int kMarginHistoryHostDownAfter = 10;

// One row of a history page: its date and the two balances as the page shows them (blanks and commas removed).
struct MarginHistoryRow {
    double date = 0;
    std::string sell;
    std::string buy;
};
// The rows of a page (Shift_JIS text; lines end at LF, CR LF or CR): part 4 a date (yyyy/m/d or yyyy年m月d日),
// parts 8 and 12 numbers.
std::vector<MarginHistoryRow> marginhistoryrows(std::string_view page);

// The page address: site + "/bt?c=1999&a=01&b=01&f=yyyy&d=mm&e=dd&g=d&s=" + the code percent-encoded + "&y=" +
// 50 × page + "&z=".
std::string marginhistoryurl(std::string_view site, std::string_view code, double today, int page);

// A balance in thousands as its shortest text ("12345" → "12.345", "3000" → "3").
std::string marginthousands(std::string_view value);

// The site of the quote-history site from the settings file, "" when it holds no http or https address.
std::string marginhistorysite(const std::filesystem::path& inifile);

struct MarginHistoryJob {
    store::Database& db;
    store::StoreOptions options; // system_dir (the archive), the margin files
    std::filesystem::path program_dir; // yahoo/ (the week files)
    platform::Http& http;
    std::string site; // "" when the settings name none
    const platform::Clock& clock;
    // Called with true when the week files start being applied, false when that ends (the window's label then
    // names the week instead of the code). May be empty.
    std::function<void(bool applying)> applying {};
};

struct MarginHistoryReport {
    int dates = 0; // week dates collected
    int stocks = 0; // margin stocks asked for
    int rows = 0; // stock lines written into the collected weeks' files
    int applied = 0; // week files the margin update wrote
    // "yyyy/mm/dd：why" of the week files the margin update refused, each followed by the archive file it went to
    std::vector<std::string> not_applied;
    std::vector<std::string> failed; // "code：reason" of the stocks whose first page did not arrive
    std::vector<std::string> rowless; // codes of the stocks whose pages arrived but gave no line to a week
    std::vector<std::string> missing; // codes of the week files that the master does not hold, each once
    bool site_missing = false;
    bool dates_failed = false; // a page of the date list did not arrive: nothing applied
    std::string dates_failure;
    bool host_down = false; // nothing applied
    bool stopped = false; // nothing applied
    std::string host; // the site's host, for the messages
};

// The whole re-fetch. After a failed date list, a host taken as down, a stop or stock pages that gave no line to
// any week nothing is applied and this run's week files are removed. Codes and names lose any ",", which would split
// their line. Old page work files (yahoo/yahoodayx.txt, yahoo/yahooday.txt) are removed in every case. Shows the code
// or week on `display` (which throws update::RunStopped on a stop). Throws platform::FileError when a file cannot be
// written.
MarginHistoryReport marginhistoryrun(const MarginHistoryJob& job, update::RunDisplay& display);

// The one message after a run, "" when nothing needs saying; critical for a run that applied nothing. A run that
// found no week date, or no stock row on any page, says so.
struct MarginHistoryMessage {
    std::string text;
    bool critical = false;
};
MarginHistoryMessage marginhistorymessage(const MarginHistoryReport& report);

} // namespace maintenance
