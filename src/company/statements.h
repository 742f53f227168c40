// The statement downloads: every stock's financial statements read from one of two web sources into one line of
// 118 fields each in yahoo/AccountHtm.txt, from which "vemo.acc" is rebuilt.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/download_keys.h"
#include "platform/http.h"
#include "store/database.h"

namespace company {

// The number a statement cell holds, as text: blanks and "," dropped, from the first digit (a "-" just before it
// belongs to it) as long as an optional leading "-", digits and one decimal point follow; `fallback` when the cell
// holds no digit. "-1,200百万円" gives "-1200", "▲300" gives "300", "1.2.3" gives "1.2".
std::string accnumparse(std::string_view cell, std::string_view fallback);
// The fiscal period a cell names as "yyyy/mm": blanks and "期" dropped, the rest yyyy年m月 or yyyy年m月d日 or
// yyyy/m or yyyy/m/d with a real month (and day); `fallback` otherwise.
std::string accdateparse(std::string_view cell, std::string_view fallback);

// The two sources' servers (scheme, host and port) are config::kStatementFirstSiteKey and
// config::kStatementSecondSiteKey in [Download] of vemo.ini: no address is built in.
inline constexpr long kStatementTimeoutSeconds = 60;
inline constexpr std::size_t kStatementPageMostBytes = 1000000;

struct StatementSites {
    std::string first; // "" when its key holds no http or https address
    std::string second;
    platform::HttpOptions options { kStatementTimeoutSeconds, kStatementPageMostBytes };
};
StatementSites statementsites(const std::filesystem::path& inifile);

// The first source's pages of a stock, in the order they are read.
enum class FirstSourcePage { Independent, Consolidated, Interim };

// The addresses: the code's blanks removed, the rest percent-encoded; the code 1001 asks for the average's page.
std::string accountfirsturl(std::string_view site, FirstSourcePage page, std::string_view code);
std::string accountsecondurl(std::string_view site, std::string_view code);

// A statement line's fields, 1-based (element 0 unused): 1 the code, 2 the name, 3 to 118 the values.
using StatementFields = std::vector<std::string>;
// The line of a stock whose pages gave nothing: "2000/01" in the eight date fields, "0" in the others.
StatementFields statementdefaults(std::string_view code, std::string_view name);
// What a page gave. A row is given when its label stands on the page and every one of its value lines does too (a
// page that does not end with a line end may be cut inside its last line, which then gives no value); the date row
// only when one of its cells names a period.
struct StatementScan {
    bool labelled = false; // one of its labels stood on the page: a page without any (an error page answered with
                           // 200, a page in another encoding, a changed layout) gave nothing
    bool dated = false; // its date row was given
    int rows = 0; // rows given
    int row_count = 0; // rows the page has
    std::vector<std::string> lacking; // the labels of the rows not given, in the page's order
    std::vector<bool> given; // per field of the line, 1-based: the page gave it
};
// Sets one page's block of `fields` to its defaults and fills it from the page's text: Shift_JIS bytes, as the
// page's EUC-JP is converted (the labels are compared as bytes; only the cells read become UTF-8).
StatementScan scanfirstpage(std::string_view text, FirstSourcePage page, StatementFields& fields);
// Sets fields 3 to 118 to their defaults and fills them from the second source's page (Shift_JIS, as above). Its
// first table is the consolidated one, its second the non-consolidated one; a table whose date row is not given
// gives no field, and a table without any of its labels is not counted among the page's rows.
StatementScan scansecondpage(std::string_view text, StatementFields& fields);
// Whether a page without any of its rows says that the company publishes no statements of its kind: a
// consolidated or interim page (Shift_JIS) that names them (連結 or 中間) and says there are none.
bool saysnostatements(std::string_view text, FirstSourcePage page);
// The fields joined by ",".
std::string statementline(const StatementFields& fields);

// What a run works with.
struct StatementJob {
    store::Database& db; // the master, the company tables and the slots refreshed after a rebuild
    std::filesystem::path system_dir; // vemo.acc
    std::filesystem::path program_dir; // yahoo/AccountHtm.txt
    platform::Http& http;
    const StatementSites& sites;
    int account_web_site = 1; // 2: the second source; any other value the first
    // Shows the stock in hand and the share done (0–100) and lets the window's events run: before each stock,
    // before each attempt and during a transfer. True when the user asked to stop. Empty: never stopped.
    std::function<bool(std::string_view code, int percent)> progress {};
    int accountcount = 0; // lines appended to the work file in this run
    // Pages in a row that did not arrive: the host-down rule counts pages, not stocks, so that a host that answers
    // now and then cannot hold the run a stock at a time.
    int failed_pages = 0;
};

// What became of one stock.
struct StatementStock {
    bool written = false; // a line was appended
    bool failed = false; // a page did not arrive or gave too few of its rows (none did when nothing was written)
    std::string reason; // the last failed page's reason
    std::string failed_pages; // the failed pages' names ("連結、中間"), first source only
    std::string lacking; // the rows that pages counted as good did not give ("連結：営業利益、経常利益")
    bool kept = false; // a field the pages did not give took the stock's stored value
};

// A page counts as good when it gives its date row and at least half of its rows; any other page that arrived
// counts as failed, except a consolidated or interim page that says the company has no such statements.
// A field that no good page gave keeps the stock's stored value in acc_table (accstoredfield), else its default.

// One stock from the first source: its three pages in turn; a line when at least one page was good. Once
// job.failed_pages reaches update::kHostDownAfter no further page is asked for. Throws update::RunStopped when the
// progress asks to stop and platform::FileError when the line cannot be appended.
StatementStock accountyahooget(StatementJob& job, std::string_view code, std::string_view name, int index);
// The same from the second source's one page.
StatementStock accountget2(StatementJob& job, std::string_view code, std::string_view name, int index);

struct StatementReport {
    int written = 0; // lines appended (accountcount)
    int entries = 0; // entries of the rebuilt vemo.acc
    bool rebuilt = false; // vemo.acc and acc_table were rebuilt
    bool stopped = false;
    bool host_down = false;
    std::string site_missing; // the message when the chosen source's server is not set; nothing was asked
    std::vector<std::string> failed; // "code：reason": no page gave anything, no line
    std::vector<std::string> partial; // "code：連結のページ：reason": a page failed, its block was kept
    std::vector<std::string> lacking; // "code：連結：営業利益、…": good pages without some of their rows
    std::vector<std::string> skipped; // lines of the work file that gave no entry
    std::vector<std::string> kept; // codes whose stored figures, or whole entry, the rebuilt vemo.acc carries over
};

// The statement run over every master record from 2 to stock_count: removes yahoo/AccountHtm.txt, fetches each
// stock from the chosen source, then, unless the run was stopped, the host was taken as down or no line was
// written, rebuilds vemo.acc, reloads it and refreshes the chart, second and working slots' entry numbers; the
// page work files are removed in every case. A stock that got no line because its pages failed keeps its entry of
// acc_table in the rebuilt file. Throws platform::FileError when the work file or vemo.acc cannot be written
// (vemo.acc and acc_table are then as they were).
StatementReport accountrun(StatementJob& job);

// Removes the page work files of earlier versions, yahoo/accountdata.txt and yahoo/accountdatax.txt (the pages
// now stay in memory); yahoo/AccountHtm.txt stays until the next run.
void accountcleanup(const std::filesystem::path& program_dir);

// One list of a run's report: the title and the count ("title（n件）："), then the first ten items a line each and
// how many more there are.
std::string reportlisttext(std::string_view title, const std::vector<std::string>& items);

// What the caller shows once after a run: "" when nothing needs saying.
std::string statementreporttext(const StatementReport& report);

} // namespace company
