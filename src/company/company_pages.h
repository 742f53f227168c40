// The company pages: one page of a stock fetched from the financial-news site and turned into plain text, the
// visible text of the page, one line per table row, line break or block, all markup dropped.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/download_keys.h"
#include "platform/http.h"
#include "store/database.h"

namespace platform {
class ProfileFile;
}

namespace company {

// Start markers: the company pages' text begins after their news line; the quote pages' after their search line.
inline constexpr std::string_view kCompanyPageMarker = "ニュース";
inline constexpr std::string_view kQuotePageMarker = "株価サーチ：";
// The statements page is kept whole, from no marker: it is the company's statements when a line of its text holds
// this word. An error page answered with 200, or a page in another encoding read as EUC-JP, holds none.
inline constexpr std::string_view kStatementPageMark = "決算";

// The text of a page (UTF-8), its lines ended by CR LF. Only a text-free upper-case BR, /TR, /TBODY, /TABLE or
// /DIV without attributes ends a line; cells of a line are joined by one blank, their own blanks removed; at most
// three empty lines follow one another; text after the last line end is dropped. Unless `keep_all`, lines are
// kept only after the first one that begins with `marker` (that line itself not). The page's CR, LF and TAB
// characters are dropped first, so a page reads the same whatever its line ends.
std::string companypagetext(std::string_view page, std::string_view marker, bool keep_all);
// The same, nothing when the page is to be kept from its start marker (not `keep_all`) and no line begins with it:
// such a page is not the company's page (an error page answered with 200, a changed layout).
std::optional<std::string> companypagetextmarked(std::string_view page, std::string_view marker, bool keep_all);

// The page kinds, by kind number; each kind's text is the note window's view of the same number (note_views.h).
struct CompanyPageKind {
    bool statements_server; // served by the statements server, else by the company server
    std::string_view path; // path and query; the code follows directly
    bool euc; // the page is EUC-JP, else Shift_JIS
    bool keep_all; // every line is kept, else those after the start marker's line
};
inline constexpr auto kCompanyPageKinds = std::to_array<CompanyPageKind>({
    { true, "/cgi-bin/k-detail.cgi?ID=1", true, true }, // 決算書データ
    { false, "/cdb/compinfo.cfm?scode=", false, false }, // 会社の概要
    { false, "/cdb/fininfo.cfm?scode=", false, false }, // 業績・財務の推移
    { false, "/cdb/stockinfo.cfm?scode=", false, false }, // 投資参考指標
});

// The two servers of the site (scheme, host and port) are in [Download] of vemo.ini, config::kCompanyStatementSiteKey
// for kind 0 and config::kCompanyPageSiteKey for kinds 1 to 3: no address is built in.
inline constexpr long kCompanyPageTimeoutSeconds = 60;

struct CompanySites {
    std::string statements; // "" when its key holds no http or https address
    std::string pages;
    platform::HttpOptions options { kCompanyPageTimeoutSeconds, 16u * 1024u * 1024u };
};
CompanySites companysites(const std::filesystem::path& inifile);

// The address of a kind's page for a code: the code's blanks removed, the rest percent-encoded, after the server's
// address; "" when that server is not set.
std::string companypageurl(const CompanySites& sites, int kind, std::string_view code);

// True when a code (blanks removed) may name a page's text file: letters, digits, "^" and "." only.
bool isfilecode(std::string_view code);

// What a fetch needs besides the stock: the client, the servers, the program folder (the texts lie in its
// nikkei/ folders), the start marker of kinds 1 to 3, the requests made per page, and the yield that runs
// before and during a request (none: it blocks).
struct CompanyPageJob {
    platform::Http& http;
    const CompanySites& sites;
    std::filesystem::path program_dir;
    std::string_view marker = kCompanyPageMarker;
    int attempts = 1;
    std::function<void()> yield {};
};

struct CompanyPageResult {
    bool ok = false;
    std::string reason; // why not, in Japanese, naming the host or the file ("" when ok)
};

// Fetches page `kind` (0..3) of the stock at `stock` in stock_table and writes its text whole, as CP932 with CR LF,
// to nikkei/<folder>/<code>.txt (the folder made when missing). The page stays in memory: no work file is written.
// Kind 0 is turned from EUC-JP into Shift_JIS first. A server not set, a code that cannot name a file, a fetch that
// failed, a page of kinds 1 to 3 without the start marker or with no text after its line, a page of kind 0 whose
// text holds no kStatementPageMark or a text that could not be written leaves the old text as it was and returns the
// reason. Shows no message.
CompanyPageResult noteinfoget(const store::Database& db, int stock, int kind, const CompanyPageJob& job);

} // namespace company
