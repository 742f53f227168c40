// The company address lists: 企業url.txt rebuilt from saved 投資レーダー list pages or written from memory, the
// addresses of the stocks without one looked up on the company-data site, and the US profile conversion.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/download_keys.h"
#include "config/folders.h"
#include "maintenance/web_fetch.h"
#include "platform/http.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kUrlListFile = "企業url.txt";
inline constexpr std::string_view kOldUrlListFile = "企業oldurl.txt";
inline constexpr std::string_view kNoUrlListFile = "urlなし企業.txt";
// The saved list pages: system_dir/html/listshare1.htm … listshare9.htm.
inline constexpr std::string_view kListSharePrefix = "listshare";
inline constexpr int kListSharePages = 9;
// The list extracted from them, under the program folder's html/.
inline constexpr std::string_view kRadarUrlListFile = "投資レーダー企業url.txt";
inline constexpr std::string_view kHtmlFolder = config::kHtmlFolder;
// The page path and query key on the company-data site of the address lookup (config::kCompanyDataSiteKey).
inline constexpr std::string_view kCompanyDataPath = "/CGI/databank/k_syousai.cgi?s_code=";
// The US profile conversion's files under the program folder's yahoo/, and the [Download] key of the source's
// placeholder address for a company without one (none when not set).
inline constexpr std::string_view kProfileFile = "usaprofile.txt";
inline constexpr std::string_view kProfileIndexFile = "usaindex.txt";
inline constexpr std::size_t kProfileFields = 13;

inline constexpr std::string_view kUrlRebuildTask = "企業ＵＲＬ";
inline constexpr std::string_view kCompanyUrlTask = "東洋経済から企業のｕｒｌを求める";

// An address line: code, name and address separated by ",".
std::string addressline(std::string_view code, std::string_view name, std::string_view address);

// The address line of a saved list page's line (blanks removed first), or nothing when the line does not begin
// with "href=" or has no ")". Characters, not bytes, are cut off.
std::optional<std::string> listshareline(std::string_view line);

// The address line of every master stock (entries 2 to stock_count, master order) with its address from
// url_table, or with `all` false only those without an address.
std::vector<std::string> urllistlines(const store::Database& db, bool all);

// The rebuild: reads all nine saved pages first (a missing one throws BuildRefused and changes no file), writes the
// extracted list to program_dir/html/投資レーダー企業url.txt, keeps system_dir/企業url.txt as 企業oldurl.txt (an
// empty one when there was none), puts the extracted list in its place and loads it into url_table, then writes
// 企業url.txt anew from the master. Each file is written whole. Throws platform::FileError when one cannot.
void urlrebuild(store::Database& db, const std::filesystem::path& system_dir, const std::filesystem::path& program_dir);

// 投資ﾚｰﾀﾞｰ: asks whether to rebuild from the saved pages (Yes: urlrebuild) or to write from memory (No: asks
// again, Yes writing 企業url.txt with every stock, No urlなし企業.txt with those without an address); Cancel
// changes nothing. Throws as urlrebuild.
void urllistcommand(store::Database& db, const std::filesystem::path& system_dir,
    const std::filesystem::path& program_dir, platform::Prompter& prompter);

// The address a company-data page names: its lines joined without CR, LF and TAB, the first text between two tags
// that (blanks removed) begins with "http:", without trailing blanks; "" when there is none.
std::string companypageaddress(std::string_view page);

struct CompanyUrlJob {
    const store::Database& db;
    std::filesystem::path system_dir; // urlなし企業.txt
    std::filesystem::path program_dir; // html/企業url.txt
    platform::Http& http;
    std::string site; // the company-data site (scheme, host and port)
    platform::HttpOptions options;
    update::RunDisplay& run;
};
// Looks up every stock of urlなし企業.txt (field 1, matched exactly as an 8-character code) on the company-data
// site, one attempt a page, and appends the lines of the addresses found to program_dir/html/企業url.txt at the
// end, all at once; a stop or a host taken as down appends nothing. Codes the master lacks go to `missing`.
// Throws BuildRefused when urlなし企業.txt cannot be read, platform::FileError when the list cannot be written.
WebFetchReport companyurlfetch(CompanyUrlJob& job);

// The US profile conversion: program_dir/yahoo/usaprofile.txt into usaindex.txt and 企業url.txt there, both
// written whole. A line of fewer than kProfileFields fields is passed over and its number put in `skipped`. An
// address of "http://" alone or `placeholder` (when not empty) is written empty. Throws BuildRefused when the
// profile file cannot be read.
void profileconvert(const std::filesystem::path& program_dir, std::string_view placeholder, std::vector<int>& skipped);

} // namespace maintenance
