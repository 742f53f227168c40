// The download window's quote pages: the old daily-table pages of one stock, the Hong Kong and US quote pages and
// the quotes CSV fetched into yahoo/, and the parsers that turn them into quote lines of yahoo/YahooHtm.txt. No
// control of the window calls them; the fetch loops (quote_loops.h) drive them group by group.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/download_keys.h"
#include "platform/clock.h"
#include "platform/currency.h"
#include "platform/http.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/download_files.h"

namespace update {

// The work files of the quote pages in yahoo/.
inline constexpr std::string_view kHongKongPageFile = "chinanow.htm";
inline constexpr std::string_view kQuotePageTextFile = "htmltext.txt";
// The daily-table pages: "usaday" + page number + ".htm".
inline constexpr std::string_view kHistoryPagePrefix = "usaday";
inline constexpr int kMostHistoryPages = 100;
inline constexpr int kHistoryRowsPerPage = 200;

// The industry code that marks the indexes of the Hong Kong list.
inline constexpr int kHongKongIndexIndustry = 250;

// Where the pages come from: the bases and sites (scheme, host and port) and the limits of one answer.
struct QuoteSites {
    std::string history_table; // the daily-table base, ending in "/d?"
    std::string us_quote; // the US quote page's site (the quote service's)
    std::string hong_kong; // the Hong Kong site: its quote page and its quotes CSV
    std::string japanese_quote; // the Japanese quote site
    std::string new_listing; // the Japanese business site of the new-listing page
    platform::HttpOptions options;
};
// The sites of the settings file, each key's http or https site else its default.
QuoteSites quotesites(const std::filesystem::path& inifile);

// The window's controls that show the procedures' progress: Label3, meigaracodelbl and ProgressBar1 (0 to 100).
// Empty members show nothing.
struct QuoteDisplay {
    std::function<void(std::string_view)> status;
    std::function<void(std::string_view)> caption;
    std::function<void(double)> progress;
};

// What the fetching procedures work with.
struct QuoteJob {
    platform::Http& http;
    QuoteSites sites;
    std::filesystem::path program_dir; // yahoo/ lies under it
    const store::Database& db;
    store::StoreOptions options; // the price files whose day headers give the newest stored day
    const platform::Clock& clock;
    // Runs before each fetch attempt and during a transfer, and where a loop lets the window's events run.
    std::function<void()> yield;
    QuoteDisplay display;
};

// A date cell of the daily table: "yyyy-mm-dd" as it stands, "dd-Mon-yy" (English month abbreviations) read as its
// year, day and month; nothing for any other text.
std::optional<double> tablecelldate(std::string_view text);

// The page fetch of these procedures: `url` asked for through the page fetch (three attempts, a yield before each)
// and written to `file` whole, or `file` left empty when no page came, so that an old answer never survives.
// Returns the page's bytes. Throws platform::FileError when the file cannot be written.
std::string quotepagefetch(QuoteJob& job, const std::string& url, const std::filesystem::path& file);
// The same for an EUC-JP page: the bytes as received in `raw`, converted to Shift_JIS in `converted` (which may be
// `raw` itself); returns the converted bytes.
std::string quotepageconverted(
    QuoteJob& job, const std::string& url, const std::filesystem::path& raw, const std::filesystem::path& converted);

// The daily-table pages of `symbol` from the day after the newest stored day to US today, page p (1 to 100) into
// yahoo/usaday<p>.htm, the next page only while a page offers further records. `date` and `value` receive the
// first table row dated after the newest stored day whose value cell is a number (1960/03/30 and 0 when none);
// a later page overrides an earlier one. Throws platform::FileError when a work file cannot be written.
void kabugethistorypages(QuoteJob& job, std::string_view symbol, double& date, platform::Currency& value);

// The Hong Kong quote page of `symbols` (percent-encoded quote symbols joined by ",") into yahoo/chinanow.htm,
// converted from EUC-JP to Shift_JIS; an empty file when it could not be fetched.
void kabugethkpage(QuoteJob& job, std::string_view symbols);
// The US quote page of `symbols` into yahoo/usanow.htm and its texts, one a line, into yahoo/htmltext.txt.
void kabugetuspage(QuoteJob& job, std::string_view symbols);
// The Hong Kong site's quotes CSV of `symbols` into yahoo/usanow.htm (symbol, open, high, low, last, volume, date).
void kabugethkquotes(QuoteJob& job, std::string_view symbols);

// One stock of yahoo/chinanow.htm, searched from cell hkcellpos of each row of at least 150 cells: when its five
// values are there, the quote line is appended to yahoo/YahooHtm.txt, hkcellpos moves to the cell where the scan
// ended and quotelinecount grows by 1. `code` loses its blanks. Throws platform::FileError when the line cannot be
// appended.
void kabugethkparse(DownloadState& state, const std::filesystem::path& program_dir, std::string& code,
    std::string_view market, std::string_view industry, std::string_view name, std::string_view symbol);

// The quote lines of the quotes CSV yahoo/usanow.htm, not yet written.
struct UsQuoteLines {
    std::vector<std::string> lines; // one per line of a known code, in file order
    int zeros = 0; // of them, lines with open, high, low and last all 0
    std::vector<std::string> unknown; // codes that neither the master nor the download list knows: no line
};
// Reads the quotes CSV (its records first put one to a line) into quote lines: the master's code, listing code and
// name for a code the master holds, else the download list's from position index_count on. Writes nothing else.
UsQuoteLines usquotelines(DownloadState& state, const store::Database& db, const std::filesystem::path& program_dir);
// The same, appended to yahoo/YahooHtm.txt: quotelinecount grows by the lines and zerolinecount by their zero
// lines. Returns the unknown codes. Throws platform::FileError when the lines cannot be appended.
std::vector<std::string> kabugetusparse(
    DownloadState& state, const store::Database& db, const std::filesystem::path& program_dir);

// Appends to yahoo/usanow.htm a "^DJI" line of zeros, dated as the file's last line, unless a line of the file is
// one of ^DJI already. The file is replaced whole.
void kabugetdjicheck(const std::filesystem::path& program_dir);

// The position of `code` (exactly, with case) among the download list's entries index_count to kabugetcount, or
// −999.
int kabugetlistfind(const DownloadState& state, int index_count, std::string_view code);

} // namespace update
